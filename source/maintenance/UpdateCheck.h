// The online update check: reads "Version.txt" from the maker's update folder, compares it with
// the console's own version and, when newer and wanted, downloads the installer, checks its
// detached signature and places it beside the executable. Every step writes its lines to the
// update window's text.
#pragma once

#include <string>

class HttpClient;

struct UpdateCheckConfig {
    std::string folder_url;      // UpdateFolderUrl: holds Version.txt, the installer, its ".sig"
    std::string public_key;      // UpdatePublicKey: base64 Ed25519
    std::string installer_name;  // InstallerFileName: a plain file name
    std::string own_version;     // FormatConsoleVersion of the running console
    std::string executable_folder;
    std::string executable_name;  // named in the question
    std::string temp_folder;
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
    kRefused = 8,  // the installer could not be trusted (key, signature, insecure redirect)
};

inline constexpr const char* kOldExecutableName = "OldExecutable.bak";
inline constexpr const char* kVersionFileName = "Version.txt";
inline constexpr const char* kSignatureSuffix = ".sig";

class UpdateCheck {
public:
    UpdateCheck(HttpClient& http, UpdateCheckView& view);

    UpdateCheckResult Run(const UpdateCheckConfig& config);

    // Where the last successful check placed the installer; empty before.
    const std::string& InstallerPath() const { return installer_path_; }

private:
    UpdateCheckResult ReadNewestVersion(const UpdateCheckConfig& config, std::string& newest);
    UpdateCheckResult FetchSignature(const UpdateCheckConfig& config, std::string& signature);
    UpdateCheckResult Download(const UpdateCheckConfig& config, const std::string& signature);
    UpdateCheckResult Place(const UpdateCheckConfig& config, const std::string& downloaded);
    UpdateCheckResult Refuse(const std::string& reason);

    HttpClient& http_;
    UpdateCheckView& view_;
    std::string installer_path_;
};
