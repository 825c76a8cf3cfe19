// The online update check: reads "Version.txt" from the maker's update folder, compares it with
// the console's own version and, when newer and wanted, checks the installer's signed manifest,
// downloads the installer, checks it against the manifest and places it beside the executable
// (or, for a packaged install, in the operator's cache folder). Every step writes its lines to
// the update window's text.
#pragma once

#include <string>

#include "source/maintenance/UpdateManifest.h"
#include "source/maintenance/UpdatePlacement.h"

class HttpClient;

struct UpdateCheckConfig {
    std::string folder_url;      // UpdateFolderUrl: Version.txt, the installer, its manifest
    std::string public_key;      // UpdatePublicKey: base64 Ed25519, signs the manifest
    std::string installer_name;  // InstallerFileName: a plain file name
    std::string own_version;     // FormatConsoleVersion of the running console
    std::string executable_folder;
    std::string executable_name;  // named in the question
    std::string temp_folder;
    std::string cache_folder;  // the operator's own, for a packaged install
    InstallKind install_kind = InstallKind::kRunFromFolder;
};

// What a successful check leaves: where the installer is and what the signed manifest says of
// it, so it can be checked again before it is started or handed on.
struct PlacedInstaller {
    std::string path;
    InstallerFacts facts;
};

class UpdateCheckView {
public:
    virtual ~UpdateCheckView() = default;
    virtual void AddLine(const std::string& line) = 0;
    // The download's progress dots, on the current last line.
    virtual void AppendText(const std::string& text) = 0;
    virtual void MakeVisible() = 0;
    // Modal Yes/No question with a question icon; true for Yes.
    virtual bool AskYesNo(const std::string& text, const std::string& caption) = 0;
};

// Only success (0) matters to the caller; the others tell the steps apart in tests.
enum class UpdateCheckResult {
    kSuccess = 0,
    kInternetFailure = 1,
    kSessionError = 2,
    kVersionInfoFailed = 3,
    kDownloadFailed = 4,
    kNoOwnVersion = 5,
    kNoUpdateRequired = 6,
    kAbortedOrNotWritten = 7,
    kRefused = 8,  // the update could not be trusted (key, manifest, hash, insecure redirect)
};

// The window's line for an update that cannot be trusted.
inline std::string UpdateRefusedLine(const std::string& reason) {
    return "  -Error: Update refused: " + reason;
}

inline constexpr const char* kOldExecutableName = "OldExecutable.bak";
inline constexpr const char* kVersionFileName = "Version.txt";
inline constexpr const char* kManifestSuffix = ".manifest";
inline constexpr const char* kSignatureSuffix = ".sig";

class UpdateCheck {
public:
    UpdateCheck(HttpClient& http, UpdateCheckView& view);

    UpdateCheckResult Run(const UpdateCheckConfig& config);

    // What the last successful check placed; an empty path before.
    const PlacedInstaller& Placed() const { return placed_; }
    const std::string& InstallerPath() const { return placed_.path; }

private:
    UpdateCheckResult ReadNewestVersion(const UpdateCheckConfig& config, std::string& newest);
    UpdateCheckResult FetchManifest(const UpdateCheckConfig& config, const std::string& newest,
                                    UpdateManifest& manifest);
    UpdateCheckResult FetchSigned(const UpdateCheckConfig& config, const std::string& name,
                                  const std::string& what, std::string& content);
    UpdateCheckResult Download(const UpdateCheckConfig& config, const UpdateManifest& manifest);
    UpdateCheckResult Place(const UpdateCheckConfig& config, const std::string& downloaded,
                            const InstallerFacts& facts);
    UpdateCheckResult Refuse(const std::string& reason);

    HttpClient& http_;
    UpdateCheckView& view_;
    PlacedInstaller placed_;
};
