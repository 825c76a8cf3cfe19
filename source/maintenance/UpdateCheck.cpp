// The update check's steps.
#include "source/maintenance/UpdateCheck.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>

#include "source/maintenance/CheckedInstallerFile.h"
#include "source/maintenance/UpdateCheckSignature.h"
#include "source/maintenance/VersionCompare.h"
#include "source/transfer/HttpClient.h"

namespace fs = std::filesystem;

namespace {

// URLs longer than this are never requested, and ReadNewestVersion reports them as a session
// error.
constexpr size_t kMaxUrlLength = 1024;
// The read limit passed for Version.txt.
constexpr size_t kVersionInfoBytes = 4096;

std::string FileUrl(const std::string& folder, const std::string& name) {
    // A "/" is added only when the folder lacks one, so "dir" plus "a" and "dir/" plus "a" both
    // give "dir/a". An empty folder gives the name alone.
    if (!folder.empty() && folder.back() != '/') {
        return folder + "/" + name;
    }
    return folder + name;
}

// The name becomes a local path: nothing that could leave the folder it is put in.
bool IsPlainFileName(const std::string& name) {
    // The checks reject an empty name, ".", "..", and any name holding "/", "\", ":" or NUL, so
    // the name stays a single component inside its folder.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\:") == std::string::npos && name.find('\0') == std::string::npos;
}

// A folder of the console's own under the temporary folder, where nobody else can have put a
// file or link of the installer's name.
std::string MakePrivateFolder(const std::string& temp_folder) {
    // mkdtemp replaces the trailing six X's in place with a unique suffix and creates the folder
    // with owner-only access. pattern.data() is writable since C++17.
    std::string pattern = (fs::path(temp_folder) / "ZoraTovixUpdate-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        return {};
    }
    return pattern;
}

// Version.txt as it reads in a message: without its line end.
std::string FirstLine(const std::string& text) {
    // With no line end, find_first_of gives npos and the whole text is kept.
    return text.substr(0, text.find_first_of("\r\n"));
}

void RemoveFolder(const std::string& folder) {
    // The error_code overload keeps cleanup from throwing, and failures are ignored.
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

bool MoveFile(const fs::path& from, const fs::path& to) {
    std::error_code error;
    // rename is tried first. When it fails, the copy below replaces it.
    fs::rename(from, to, error);
    if (!error) {
        return true;
    }
    // Another drive: copy, then remove the original.
    if (!fs::copy_file(from, to, fs::copy_options::overwrite_existing, error)) {
        return false;
    }
    // The original lies in the private folder, which Download removes after a successful
    // placement.
    fs::remove(from, error);
    return true;
}

// A packaged install cannot write its program folder: its installer goes to the operator's cache
// folder instead.
fs::path InstallerFolder(const UpdateCheckConfig& config) {
    return config.install_kind == InstallKind::kPackaged ? config.cache_folder
                                                         : config.executable_folder;
}

// The cache folder may not exist yet; beside the executable the previous installer is kept.
bool MakeRoom(const UpdateCheckConfig& config, const fs::path& folder, const fs::path& target) {
    std::error_code error;
    // For a packaged install, only the cache folder and its parents are created.
    if (config.install_kind == InstallKind::kPackaged) {
        fs::create_directories(folder, error);
        return !error;
    }
    // Beside the executable, any older kept copy is deleted first. The current installer, if
    // present, is then renamed to kOldExecutableName, so exactly one previous installer survives.
    const fs::path old_copy = folder / kOldExecutableName;
    fs::remove(old_copy, error);
    // remove reports no error when the old copy is absent, so the rename still runs on a first
    // update.
    if (!error && fs::exists(target, error)) {
        fs::rename(target, old_copy, error);
    }
    return !error;
}

}  // namespace

// Both the client and the view are held by reference and must outlive the check.
UpdateCheck::UpdateCheck(HttpClient& http, UpdateCheckView& view) : http_(http), view_(view) {}

// Every refusal adds one explaining line and returns kRefused, which keeps refusals apart from
// network and disk failures.
UpdateCheckResult UpdateCheck::Refuse(const std::string& reason) {
    view_.AddLine(UpdateRefusedLine(reason));
    return UpdateCheckResult::kRefused;
}

// The steps run in order and each failure returns at once. The version info, own version,
// comparison, settings and signed manifest all come before the operator is asked or anything is
// downloaded.
UpdateCheckResult UpdateCheck::Run(const UpdateCheckConfig& config) {
    view_.AddLine("Checking for update");
    view_.AddLine("Opening Internet connection");
    if (config.folder_url.empty()) {
        view_.AddLine("  -Error: Internet Connection Failure");
        view_.AddLine("  (no update folder is set: UpdateFolderUrl in the settings file)");
        return UpdateCheckResult::kInternetFailure;
    }
    std::string newest;
    if (const auto result = ReadNewestVersion(config, newest);
        result != UpdateCheckResult::kSuccess) {
        return result;
    }
    view_.AddLine("  -Success");
    view_.AddLine("Determining version of your executable");
    if (config.own_version.empty()) {
        view_.AddLine("Error: Couldn't get your version");
        return UpdateCheckResult::kNoOwnVersion;
    }
    view_.AddLine("  -Success");
    view_.AddLine("Comparing your version with newest version");
    view_.AddLine("  - Update version: " + newest);
    view_.AddLine("  - Your version  : " + config.own_version);
    // Any order other than kOlder ends the check with no update.
    if (CompareWithNewest(config.own_version, newest) != VersionOrder::kOlder) {
        view_.AddLine("  -No update required");
        return UpdateCheckResult::kNoUpdateRequired;
    }
    view_.AddLine("  -Success");
    // The installer name forms both the manifest's URL and the local path, so it is checked before
    // anything is fetched.
    if (!IsPlainFileName(config.installer_name)) {
        return Refuse("no installer file name is set (InstallerFileName in the settings file)");
    }
    if (config.public_key.empty()) {
        return Refuse("no update signing key is set (UpdatePublicKey in the settings file)");
    }
    view_.AddLine("Checking the signed manifest");
    UpdateManifest manifest;
    if (const auto result = FetchManifest(config, newest, manifest);
        result != UpdateCheckResult::kSuccess) {
        return result;
    }
    view_.AddLine("  -Success");
    view_.AddLine("Downloading new version");
    char question[512];
    std::snprintf(question, sizeof question,
                  "An update of %s is now available. Proceed with the update?",
                  config.executable_name.c_str());
    // Declining gives the same result as failing to write the file.
    if (!view_.AskYesNo(question, "Update is available")) {
        view_.AddLine("  -Update aborted");
        return UpdateCheckResult::kAbortedOrNotWritten;
    }
    return Download(config, manifest);
}

UpdateCheckResult UpdateCheck::ReadNewestVersion(const UpdateCheckConfig& config,
                                                 std::string& newest) {
    const std::string url = FileUrl(config.folder_url, kVersionFileName);
    std::string text;
    std::optional<HttpError> failure;
    // An over-long URL is never requested. failure stays empty, so the URL-length check further
    // down catches it.
    if (url.size() <= kMaxUrlLength) {
        try {
            text = http_.ReadSmallFile(url, kVersionInfoBytes);
        } catch (const HttpError& error) {
            failure = error;
        }
    }
    // Only a not-online failure counts as an Internet failure. Every other outcome logs the
    // connection as a success before the session step.
    if (failure && failure->GetKind() == HttpError::Kind::kNotOnline) {
        view_.AddLine("  -Error: Internet Connection Failure");
        return UpdateCheckResult::kInternetFailure;
    }
    view_.AddLine("  -Success");
    view_.AddLine("Establishing Session");
    // A redirect from https to plain http is a refusal, not a session error.
    if (failure && failure->GetKind() == HttpError::Kind::kDowngrade) {
        return Refuse("the update folder redirected from https to plain http");
    }
    if (failure || url.size() > kMaxUrlLength) {
        view_.AddLine("  -Error: Session error");
        return UpdateCheckResult::kSessionError;
    }
    view_.AddLine("  -Success");
    view_.AddLine("Downloading newest Version Info");
    // Read into a zeroed buffer and used as a C string: a NUL ends the text.
    newest = text.substr(0, text.find('\0'));
    if (newest.empty()) {
        view_.AddLine("  -Error: Failed downloading Version Info");
        return UpdateCheckResult::kVersionInfoFailed;
    }
    return UpdateCheckResult::kSuccess;
}

// The manifest decides: its signature, then its installer and version, before anything is asked
// or downloaded.
UpdateCheckResult UpdateCheck::FetchManifest(const UpdateCheckConfig& config,
                                             const std::string& newest, UpdateManifest& manifest) {
    // The manifest's name is the installer name plus kManifestSuffix, and its signature's name
    // adds kSignatureSuffix on top of that.
    const std::string name = config.installer_name + kManifestSuffix;
    std::string text;
    std::string signature;
    if (const auto result = FetchSigned(config, name, "the signed manifest", text);
        result != UpdateCheckResult::kSuccess) {
        return result;
    }
    if (const auto result =
            FetchSigned(config, name + kSignatureSuffix, "the manifest's signature", signature);
        result != UpdateCheckResult::kSuccess) {
        return result;
    }
    // The signature is verified over the exact fetched bytes before anything parses them.
    if (const auto verdict = VerifyDetachedSignature(text, signature, config.public_key);
        verdict != SignatureVerdict::kGood) {
        return Refuse(SignatureVerdictText(verdict));
    }
    std::string error;
    const auto parsed = ParseUpdateManifest(text, error);
    if (!parsed) {
        return Refuse("the signed manifest cannot be read: " + error);
    }
    if (parsed->installer != config.installer_name) {
        return Refuse("the signed manifest is for " + parsed->installer + ", not for " +
                      config.installer_name + " (InstallerFileName in the settings file)");
    }
    // The signed version must be newer than ours on its own, not just according to Version.txt.
    if (CompareWithNewest(config.own_version, parsed->version) != VersionOrder::kOlder) {
        return Refuse("the signed version " + parsed->version + " is not newer than yours");
    }
    // The signed version must also match Version.txt, which was what the operator's comparison
    // showed.
    if (CompareWithNewest(parsed->version, newest) != VersionOrder::kSame) {
        return Refuse("Version.txt says " + FirstLine(newest) + ", the signed manifest " +
                      parsed->version);
    }
    // The manifest is written only on success, so the caller's copy stays untouched on any
    // refusal.
    manifest = *parsed;
    return UpdateCheckResult::kSuccess;
}

UpdateCheckResult UpdateCheck::FetchSigned(const UpdateCheckConfig& config, const std::string& name,
                                           const std::string& what, std::string& content) {
    try {
        content = http_.ReadSmallFile(FileUrl(config.folder_url, name), 4096);
    } catch (const HttpError& error) {
        switch (error.GetKind()) {
            case HttpError::Kind::kDowngrade:
                return Refuse("the update folder redirected from https to plain http");
            case HttpError::Kind::kServerError:
                // Only a 404 becomes a "missing" refusal. Every other status and error kind falls
                // through to a session error.
                if (error.Status() == 404) {
                    return Refuse(what + " (" + name + ") is missing");
                }
                break;
            default:
                break;
        }
        view_.AddLine("  -Error: Session error");
        return UpdateCheckResult::kSessionError;
    }
    // An empty body counts as missing, just like a 404.
    if (content.empty()) {
        return Refuse(what + " (" + name + ") is missing");
    }
    return UpdateCheckResult::kSuccess;
}

UpdateCheckResult UpdateCheck::Download(const UpdateCheckConfig& config,
                                        const UpdateManifest& manifest) {
    // The view is made visible before the download so that its progress dots are seen.
    view_.MakeVisible();
    const std::string folder = MakePrivateFolder(config.temp_folder);
    if (folder.empty()) {
        view_.AddLine("  -Error: Download failed");
        return UpdateCheckResult::kDownloadFailed;
    }
    const std::string downloaded = (fs::path(folder) / config.installer_name).string();
    std::uint64_t bytes = 0;
    try {
        bytes = http_.DownloadFile(FileUrl(config.folder_url, config.installer_name), downloaded,
                                   [this](std::uint64_t blocks, std::uint64_t, std::uint64_t) {
                                       // One dot per four blocks, on blocks 1, 5, 9 and so on. The
                                       // two other arguments are unused.
                                       if (blocks % 4 == 1) {
                                           view_.AppendText(".");
                                       }
                                   });
    } catch (const HttpError& error) {
        // Each failure after the private folder exists removes the folder together with any
        // partial download.
        RemoveFolder(folder);
        if (error.GetKind() == HttpError::Kind::kDowngrade) {
            return Refuse("the installer's address redirected from https to plain http");
        }
        view_.AddLine("  -Error: Download failed");
        return UpdateCheckResult::kDownloadFailed;
    }
    view_.AddLine("  - Downloaded " + std::to_string(bytes) + " bytes");
    view_.AddLine("Checking the installer against the signed manifest");
    // The download is checked against the manifest's facts while it is still in the private
    // folder, before it is moved anywhere.
    if (const CheckedInstallerFile checked(downloaded, manifest.facts); !checked.Matches()) {
        RemoveFolder(folder);
        return Refuse(checked.Refusal());
    }
    view_.AddLine("  -Success");
    const UpdateCheckResult placed = Place(config, downloaded, manifest.facts);
    if (placed == UpdateCheckResult::kSuccess) {
        // After a successful move the installer sits at the target, so removing the private folder
        // leaves it alone.
        RemoveFolder(folder);
    }
    return placed;
}

UpdateCheckResult UpdateCheck::Place(const UpdateCheckConfig& config, const std::string& downloaded,
                                     const InstallerFacts& facts) {
    const fs::path folder = InstallerFolder(config);
    const fs::path target = folder / config.installer_name;
    // The checks short-circuit: an empty folder fails without touching the disk, and the file is
    // moved only after MakeRoom succeeds.
    bool placed =
        !folder.empty() && MakeRoom(config, folder, target) && MoveFile(downloaded, target);
    // An installer handed over by running at exit gets execute bits added for owner, group and
    // others. Failing to set them counts as not written.
    if (placed && HandoverKindFor(config.installer_name) == HandoverKind::kRunAtExit) {
        std::error_code error;
        fs::permissions(target,
                        fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                        fs::perm_options::add, error);
        placed = !error;
    }
    if (!placed) {
        view_.AddLine("  -Error: Failed writing file to disk");
        return UpdateCheckResult::kAbortedOrNotWritten;
    }
    // placed_ records the target path and facts only once placement has fully succeeded.
    placed_ = {target.string(), facts};
    view_.AddLine("FINISHED");
    return UpdateCheckResult::kSuccess;
}
