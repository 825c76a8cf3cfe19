// The DVR track manager: a two-pane file manager between the computer and the gateway's DVR
// tracks, USB drive and RAM disk, over two FTP connections (A lists, downloads and deletes
// tracks; B browses the drives, uploads, renames, deletes and makes folders). The window shows
// what this object decides and hands it the operator's gestures; everything here is free of Qt.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "source/audio/DvrFtpSession.h"
#include "source/audio/DvrListing.h"
#include "source/audio/DvrNames.h"

inline constexpr const char* kDvrCancelledText = "The operation was cancelled.";

enum class DvrViewKind { kUsbDrive = 0, kDvrTracks = 1, kControllerRam = 2 };

// Left: transfers to the computer; right: transfers to the gateway.
enum class DvrBar { kLeft, kRight };

// What the window shows around the lists after a refresh.
struct DvrScreen {
    DvrViewKind view = DvrViewKind::kDvrTracks;
    bool add_folder_enabled = false;
    // The track list with its transfer panel, else the drive list with the standard panel.
    bool track_panel = true;
    std::string heading;
};

// A file of the computer offered for upload: where it is, and its name in the gateway's 8-bit
// text (the window converts and refuses names that do not fit).
struct DvrLocalFile {
    std::string path;
    std::string gateway_name;
};

// What the manager needs of its window.
class DvrWindow {
public:
    virtual ~DvrWindow() = default;
    virtual void ShowMessage(const std::string& text) = 0;
    // Yes/No question; true for Yes.
    virtual bool Confirm(const std::string& caption, const std::string& text) = 0;
    // The text prompt; nothing when cancelled.
    virtual std::optional<std::string> PromptText(const std::string& caption,
                                                  const std::string& text,
                                                  const std::string& initial) = 0;
    // The number prompt (0..999); nothing when cancelled.
    virtual std::optional<int> PromptNumber(const std::string& caption, const std::string& text,
                                            int initial) = 0;
    virtual void ShowScreen(const DvrScreen& screen) = 0;
    virtual void ShowDriveItems(const std::vector<DvrDriveItem>& items) = 0;
    virtual void ShowTrackItems(const std::vector<DvrTrackItem>& items) = 0;
    virtual void ShowClientStatus(const std::string& text) = 0;
    virtual void ShowLastReply(const std::string& text) = 0;
    virtual void ShowProgress(DvrBar bar, std::uint64_t done, std::uint64_t maximum) = 0;
    virtual void RereadLocalFolder() = 0;
    // While an operation runs the window keeps painting but offers no other operation.
    virtual void ShowBusy(bool busy) = 0;
    // The audio editor: started as a program with the file as its one argument, no shell.
    virtual bool StartProgram(const std::string& program,
                              const std::optional<std::string>& argument) = 0;
    virtual std::optional<std::string> ChooseExecutable() = 0;
};

class DvrManager final : private DvrFtpEvents {
public:
    struct Setup {
        DvrFtpSession& connection_a;
        DvrFtpSession& connection_b;
        DvrWindow& window;
        // Host and password of the current connection settings, user "root".
        std::function<FtpConnectionSettings()> connection_settings;
        // The settings file's AudioEditorPath.
        std::string& audio_editor_path;
        // Progress lines for the terminal's verbose log; may be empty.
        std::function<void(const std::string&)> log_verbose;
    };
    explicit DvrManager(Setup setup);
    ~DvrManager() override;
    DvrManager(const DvrManager&) = delete;
    DvrManager& operator=(const DvrManager&) = delete;

    // Showing the window connects unless both connections are already open.
    void WindowShown();
    void Reconnect();
    void Refresh();
    void SelectView(DvrViewKind view);

    // Drive list (USB and RAM views); rows index DriveItems().
    void PointAtDriveItem(int row);
    void DriveDoubleClick(const std::vector<int>& selected_rows);
    void UploadToDrive(const DvrLocalFile& file);
    void DownloadFromDrive(const std::vector<int>& selected_rows, const std::string& local_folder);
    void DeleteFromDrive(const std::vector<int>& selected_rows);
    void AddFolder();
    void AddPointedAsTrack();
    void RenamePointed();
    void DeletePointed();

    // Track list (DVR view); rows index TrackItems(). Returns the "Filename" box's new text.
    std::string PointAtTrack(int row);
    void AddTrack(const DvrLocalFile& file, int track_number);
    // Returns the "Filename" box's text afterwards (cleared once a download was tried).
    std::string DownloadTrack(const std::vector<int>& selected_rows, const std::string& typed_name,
                              const std::string& local_folder);
    void DeleteTrack(const std::vector<int>& selected_rows);

    // The audio editor button: the right button chooses the editor, any other starts it.
    void EditorButton(bool right_button, const std::optional<std::string>& local_file);

    // The window's Cancel: ends the running operation, which reports only that it was cancelled.
    void CancelOperation() { StopOperation(Stop::kCancelled); }
    // The window closes: a running operation ends, and nothing of it is shown any more.
    void WindowClosed() { StopOperation(Stop::kWindowClosed); }

    // For the connection manager.
    bool HasOpenFtpConnection() const;
    void DisconnectAndClearLists();

    DvrViewKind View() const { return view_; }
    const std::string& UsbPath() const { return usb_path_; }
    const std::vector<DvrDriveItem>& DriveItems() const { return drive_items_; }
    const std::vector<DvrTrackItem>& TrackItems() const { return track_items_; }
    int PointedItem() const { return pointed_item_; }
    bool Busy() const { return busy_; }

private:
    template <typename Body>
    void RunOperation(Body&& body);
    void ThrowIfStopping() const;
    void ConnectBoth();
    void RefreshView();
    void ListDrive();
    void ListTracks();
    void ClearLists();
    bool DeleteDriveItem(const DvrDriveItem& item);
    void StartTransfer(DvrBar bar, std::uint64_t maximum);
    void Upload(const std::string& local_path, const std::string& remote_name);
    std::vector<DvrDriveItem> SelectedDriveItems(const std::vector<int>& rows) const;
    const DvrDriveItem* PointedDriveItem() const;

    // DvrFtpEvents of both connections.
    void DvrFtpStatus(const std::string& text) override;
    void DvrFtpReply(const std::string& line) override;
    void DvrFtpProgress(std::uint64_t done) override;
    void DvrFtpTransferEnded() override;

    DvrFtpSession& a_;
    DvrFtpSession& b_;
    DvrWindow& window_;
    std::function<FtpConnectionSettings()> connection_settings_;
    std::string& audio_editor_path_;
    std::function<void(const std::string&)> log_verbose_;

    DvrViewKind view_ = DvrViewKind::kDvrTracks;
    std::string usb_path_ = kDvrUsbDir;
    std::vector<DvrDriveItem> drive_items_;
    std::vector<DvrTrackItem> track_items_;
    int pointed_item_ = -1;
    DvrBar bar_ = DvrBar::kLeft;
    std::uint64_t bar_maximum_ = 0;
    bool busy_ = false;
    bool disconnect_when_done_ = false;
    // Why the running operation was stopped by the window, if it was.
    enum class Stop { kNone, kCancelled, kWindowClosed };
    void StopOperation(Stop why);
    Stop stop_ = Stop::kNone;
};
