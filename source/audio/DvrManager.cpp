// The DVR track manager's operations; see DvrManager.h.
#include "source/audio/DvrManager.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "source/transfer/FtpListing.h"

namespace {

// Shown by Upload when B's transfer throws FtpError and no cancel, window close or disconnect is
// pending; the refresh still runs afterwards.
constexpr const char* kTransferError =
    "Error Transferring File.  Device May be Full, please press reconnect.";
// Used by ConnectBoth as it stands and by ListTracks with "  Using ramdisk." appended; both then
// switch the view to the controller RAM.
constexpr const char* kSelectedDirError =
    "Error reading selected directory.  If USB drive is already inserted, please reboot your "
    "controller.";
constexpr const char* kNotATrackDirectory = "Cannot add directory as DVR track.";

// The type comes from DvrFileType, so a name without a dot gives "Cannot add files of type '' as
// DVR track." and "a.b.wav" gives type 'b'.
std::string TypeRefusal(const std::string& type) {
    return "Cannot add files of type '" + type + "' as DVR track.";
}

std::string DeleteQuestion(const std::string& name) {
    return "Are you sure to want to delete '" + name + "'?  This operation cannot be undone.";
}

// The error_code overload reports a missing or unreadable file as 0 instead of throwing; that 0
// becomes the progress bar's maximum.
std::uint64_t LocalFileSize(const std::string& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    return error ? 0 : size;
}

// The library's own status words, shown the way the status label documents them
// ("Client Status: Connected.").
std::string StatusSentence(std::string text) {
    // Example: "Connected" becomes "Connected.", while "Logged in (root)" and an empty text stay
    // as they are.
    if (!text.empty() && text.back() != '.' && text.back() != ':' && text.back() != ')') {
        text += '.';
    }
    return text;
}

// std::filesystem's operator/ replaces the folder when the name is absolute, so callers pass only
// names that passed IsSafeLocalFileName.
std::string LocalPath(const std::string& folder, const std::string& name) {
    return (std::filesystem::path(folder) / name).string();
}

}  // namespace

// Only references are kept to the sessions, the window and the editor path, so all of them must
// outlive the manager.
DvrManager::DvrManager(Setup setup)
    : a_(setup.connection_a),
      b_(setup.connection_b),
      window_(setup.window),
      connection_settings_(std::move(setup.connection_settings)),
      audio_editor_path_(setup.audio_editor_path),
      log_verbose_(std::move(setup.log_verbose)) {
    // Both sessions report to this object, so status, progress and transfer-end events from either
    // end up in the same window widgets.
    a_.SetEvents(this);
    b_.SetEvents(this);
}

// Unregistering stops the sessions from calling back into a destroyed manager.
DvrManager::~DvrManager() {
    a_.SetEvents(nullptr);
    b_.SetEvents(nullptr);
}

// One operator gesture at a time: the FTP work processes window events while it waits, so a
// second click must not start another operation on a connection that is busy.
template <typename Body>
void DvrManager::RunOperation(Body&& body) {
    // A gesture that arrives while an operation runs is dropped without a message.
    if (busy_) {
        return;
    }
    busy_ = true;
    // Reset on each start so that a cancel aimed at the previous operation cannot silence this
    // one's errors.
    stop_ = Stop::kNone;
    window_.ShowBusy(true);
    try {
        body();
    } catch (const std::exception& error) {
        // Aborted for the connection manager's disconnect or a closed window: nothing for the
        // operator to read.
        if (stop_ == Stop::kWindowClosed || disconnect_when_done_) {
        } else if (stop_ == Stop::kCancelled) {
            window_.ShowMessage(kDvrCancelledText);
        } else {
            // Only std::exception-derived failures are reported; the message is the exception's
            // own text.
            window_.ShowMessage(error.what());
        }
    }
    // Cleared before DisconnectAndClearLists so that call takes its idle path and really
    // disconnects instead of only aborting again.
    busy_ = false;
    if (stop_ != Stop::kWindowClosed) {
        window_.ShowBusy(false);
    }
    // std::exchange resets the flag before disconnecting, so the deferred request is handled once.
    if (std::exchange(disconnect_when_done_, false)) {
        DisconnectAndClearLists();
    }
}

// A failure caused by the abort for the connection manager's disconnect ends the whole operation
// instead of leading to a fallback view.
void DvrManager::ThrowIfStopping() const {
    // Call only inside a catch handler: the bare throw rethrows the exception being handled, which
    // then reaches RunOperation instead of the caller's fallback.
    if (disconnect_when_done_ || stop_ != Stop::kNone) {
        throw;
    }
}

// A closed window outranks a cancel: with the window gone, not even the cancel is reported.
void DvrManager::StopOperation(Stop why) {
    // Idle: nothing to abort, and stop_ is left alone.
    if (!busy_) {
        return;
    }
    // The enum orders kNone < kCancelled < kWindowClosed, so a cancel after a close cannot
    // downgrade it, and a close after a cancel upgrades it.
    stop_ = std::max(stop_, why);
    // Both sessions are aborted because the running operation may be waiting on either one.
    a_.Abort();
    b_.Abort();
}

// ---- connecting -------------------------------------------------------------------------------

void DvrManager::WindowShown() {
    // Either connection missing is enough to reconnect both.
    if (a_.Connected() && b_.Connected()) {
        return;
    }
    Reconnect();
}

void DvrManager::Reconnect() {
    RunOperation([this] { ConnectBoth(); });
}

void DvrManager::ConnectBoth() {
    // Both are dropped first, so a reconnect always starts fresh and the old lists are cleared
    // before any new listing.
    a_.Disconnect();
    b_.Disconnect();
    ClearLists();
    FtpConnectionSettings settings = connection_settings_();
    settings.user = "root";
    // Each connection is tried on its own: a failure on A is reported and B is still attempted.
    try {
        a_.Connect(settings);
    } catch (const std::exception&) {
        ThrowIfStopping();
        window_.ShowMessage("Connection failed on FTP1");
    }
    try {
        b_.Connect(settings);
    } catch (const std::exception&) {
        ThrowIfStopping();
        window_.ShowMessage("Connection failed on FTP2");
    }
    // Every connect returns to the track view with the USB path at its root.
    usb_path_ = kDvrUsbDir;
    view_ = DvrViewKind::kDvrTracks;
    if (b_.Connected()) {
        try {
            // B is probed here; on failure the view falls back to the controller RAM before the
            // first refresh.
            b_.ChangeDir(kDvrSelectedDir);
        } catch (const FtpError&) {
            ThrowIfStopping();
            window_.ShowMessage(kSelectedDirError);
            view_ = DvrViewKind::kControllerRam;
        }
    }
    // One working connection is enough to show a view; the other view's list stays empty.
    if (a_.Connected() || b_.Connected()) {
        RefreshView();
    } else {
        window_.ShowMessage("DVR client connection failed.");
    }
}

bool DvrManager::HasOpenFtpConnection() const {
    return a_.Connected() || b_.Connected();
}

void DvrManager::DisconnectAndClearLists() {
    // A nested call from event processing cannot disconnect under the running body; it aborts the
    // transfers and leaves the disconnect to RunOperation's end.
    if (busy_) {
        // Called from inside a running operation's event processing: end that operation first.
        disconnect_when_done_ = true;
        a_.Abort();
        b_.Abort();
        return;
    }
    a_.Disconnect();
    b_.Disconnect();
    ClearLists();
}

void DvrManager::ClearLists() {
    drive_items_.clear();
    track_items_.clear();
    // The pointer is cleared with the lists, so PointedDriveItem cannot return an item from a
    // stale list.
    pointed_item_ = -1;
    window_.ShowDriveItems(drive_items_);
    window_.ShowTrackItems(track_items_);
}

// ---- refreshing -------------------------------------------------------------------------------

void DvrManager::Refresh() {
    RunOperation([this] { RefreshView(); });
}

void DvrManager::SelectView(DvrViewKind view) {
    RunOperation([this, view] {
        view_ = view;
        RefreshView();
    });
}

void DvrManager::RefreshView() {
    // Shown only at the end; each fallback path returns early after its recursive RefreshView has
    // already shown its own screen.
    DvrScreen screen;
    screen.view = view_;
    screen.add_folder_enabled = view_ != DvrViewKind::kDvrTracks;
    screen.track_panel = view_ == DvrViewKind::kDvrTracks;
    switch (view_) {
        case DvrViewKind::kDvrTracks:
            // A failure here is reported but the listing still goes on through A, which checks the
            // directory again itself.
            if (b_.Connected()) {
                try {
                    b_.ChangeDir(kDvrSelectedDir);
                } catch (const FtpError&) {
                    ThrowIfStopping();
                    window_.ShowMessage(
                        "Cannot read selected directory.  Please reset your controller.  If you "
                        "are using a USB device for storage, be sure that it is inserted before "
                        "you reset.");
                }
            }
            // ListTracks may switch to the RAM view and refresh it; the check below then stops
            // this call from overwriting that screen.
            ListTracks();
            if (view_ != DvrViewKind::kDvrTracks) {
                return;  // fell back to the RAM view, which has been shown
            }
            screen.heading = "DVR Tracks (" + a_.CurrentDir() + ")";
            break;
        case DvrViewKind::kControllerRam:
            // Unlike the other views there is no try here, so an FtpError goes straight to
            // RunOperation's message.
            if (b_.Connected()) {
                b_.ChangeDir(kDvrRamDiskDir);
            }
            screen.heading = "Controller RAM (" + b_.CurrentDir() + ")";
            ListDrive();
            break;
        case DvrViewKind::kUsbDrive:
            // No Connected check: a disconnected B throws here and falls back to the track view,
            // which may itself fall back to RAM; the RAM view does not recurse, so the chain ends
            // there.
            try {
                b_.ChangeDir(usb_path_);
            } catch (const FtpError&) {
                ThrowIfStopping();
                window_.ShowMessage("USB Device not found.");
                view_ = DvrViewKind::kDvrTracks;
                RefreshView();
                return;
            }
            screen.heading = "USB Drive (" + b_.CurrentDir() + ")";
            ListDrive();
            break;
    }
    window_.ShowScreen(screen);
    // Only B's last reply is shown, even in the track view, which A lists.
    window_.ShowLastReply(b_.LastReply());
    window_.RereadLocalFolder();
}

void DvrManager::ListDrive() {
    // A disconnected B lists as an empty line set, so the list is rebuilt from nothing.
    drive_items_ = DvrDriveItems(b_.Connected() ? b_.List() : std::vector<std::string>{});
    pointed_item_ = -1;
    window_.ShowDriveItems(drive_items_);
}

void DvrManager::ListTracks() {
    // Cleared and shown first so that stale tracks disappear even when A is down or the directory
    // change fails.
    track_items_.clear();
    pointed_item_ = -1;
    window_.ShowTrackItems(track_items_);
    if (!a_.Connected()) {
        return;
    }
    try {
        a_.ChangeDir(kDvrSelectedDir);
    } catch (const FtpError&) {
        ThrowIfStopping();
        window_.ShowMessage(std::string(kSelectedDirError) + "  Using ramdisk.");
        view_ = DvrViewKind::kControllerRam;
        RefreshView();
        return;
    }
    track_items_ = DvrTrackItems(a_.List());
    window_.ShowTrackItems(track_items_);
}

// ---- transfers --------------------------------------------------------------------------------

void DvrManager::StartTransfer(DvrBar bar, std::uint64_t maximum) {
    // Progress events report only the bytes done, so the bar and its maximum are kept here for
    // DvrFtpProgress.
    bar_ = bar;
    bar_maximum_ = maximum;
    window_.ShowProgress(bar, 0, maximum);
}

void DvrManager::DvrFtpProgress(std::uint64_t done) {
    window_.ShowProgress(bar_, done, bar_maximum_);
}

void DvrManager::DvrFtpTransferEnded() {
    // At the end of any transfer both bars return to zero, whichever bar was used.
    window_.ShowProgress(DvrBar::kLeft, 0, bar_maximum_);
    window_.ShowProgress(DvrBar::kRight, 0, bar_maximum_);
}

void DvrManager::DvrFtpStatus(const std::string& text) {
    // The label gets the completed sentence, while the verbose log keeps the library's raw text.
    window_.ShowClientStatus(StatusSentence(text));
    if (log_verbose_) {
        log_verbose_("DVR FTP: " + text);
    }
}

// Replies are ignored here; RefreshView shows B's LastReply instead.
void DvrManager::DvrFtpReply(const std::string&) {}

// A failed upload is reported but still followed by a refresh, so the listing shows what actually
// reached the device.
void DvrManager::Upload(const std::string& local_path, const std::string& remote_name) {
    StartTransfer(DvrBar::kRight, LocalFileSize(local_path));
    try {
        b_.Upload(local_path, remote_name);
    } catch (const FtpError&) {
        ThrowIfStopping();
        window_.ShowMessage(kTransferError);
    }
    RefreshView();
}

void DvrManager::UploadToDrive(const DvrLocalFile& file) {
    RunOperation(
        [&] { Upload(file.path, DvrRemoteUploadPath(b_.CurrentDir(), file.gateway_name)); });
}

void DvrManager::AddTrack(const DvrLocalFile& file, int track_number) {
    RunOperation([&] {
        if (!DvrIsWavName(file.gateway_name)) {
            window_.ShowMessage(TypeRefusal(DvrFileType(file.gateway_name)));
            return;
        }
        const auto track_file = DvrTrackFileName(track_number);
        // A number outside 0..kDvrMaxTrackNumber ends the operation without a message.
        if (!track_file) {
            return;
        }
        Upload(file.path, *track_file);
    });
}

void DvrManager::DownloadFromDrive(const std::vector<int>& selected_rows,
                                   const std::string& local_folder) {
    // Copied before the operation because each refresh inside it replaces drive_items_.
    const auto selected = SelectedDriveItems(selected_rows);
    RunOperation([&] {
        try {
            for (const auto& item : selected) {
                // Directories are not downloaded recursively; they and the parent item are
                // skipped.
                if (item.IsParent() || item.IsDirectory()) {
                    continue;
                }
                // The listed name becomes a local path only as a plain file name.
                if (!IsSafeLocalFileName(item.name)) {
                    throw FtpError(
                        "Refused remote file name '" + item.name + "': not a plain file name", "",
                        0);
                }
                StartTransfer(DvrBar::kLeft, item.size);
                // The remote name stays in its listed Latin-1 bytes for the server; only the local
                // file name is converted to UTF-8.
                b_.Download(item.name, LocalPath(local_folder, DvrLatin1ToUtf8(item.name)));
            }
        } catch (...) {
            window_.RereadLocalFolder();
            throw;
        }
        window_.RereadLocalFolder();
    });
}

std::string DvrManager::DownloadTrack(const std::vector<int>& selected_rows,
                                      const std::string& typed_name,
                                      const std::string& local_folder) {
    // Only the first selected row is used; each early return keeps the typed text, and after an
    // attempted download the box is cleared even if the download failed.
    if (selected_rows.empty() || busy_) {
        return typed_name;
    }
    const int row = selected_rows.front();
    if (row < 0 || row >= static_cast<int>(track_items_.size())) {
        return typed_name;
    }
    if (typed_name.empty()) {
        window_.ShowMessage("You must enter a valid filename.");
        return typed_name;
    }
    // A copy is needed because the refresh inside the operation replaces track_items_ while the
    // lambda still reads the track.
    const DvrTrackItem track = track_items_[static_cast<size_t>(row)];
    // Example: typed "mix.mp3" with track "track0012.wav" gives "mix.wav".
    const auto local_name = DvrTrackDownloadName(typed_name, DvrLatin1ToUtf8(track.name));
    if (!local_name) {
        window_.ShowMessage("You must enter a valid filename.");
        return typed_name;
    }
    RunOperation([&] {
        StartTransfer(DvrBar::kLeft, track.size);
        try {
            // The path is absolute, so the download does not depend on A's current directory.
            a_.Download(std::string(kDvrSelectedDir) + "/" + track.name,
                        LocalPath(local_folder, *local_name));
        } catch (const FtpError& error) {
            // Said rather than ignored: the operator would take a missing copy for a saved one.
            ThrowIfStopping();
            window_.ShowMessage(error.what());
        }
        RefreshView();
    });
    return std::string();
}

// ---- drive list gestures ----------------------------------------------------------------------

std::vector<DvrDriveItem> DvrManager::SelectedDriveItems(const std::vector<int>& rows) const {
    // Rows outside the current list are skipped without a message.
    std::vector<DvrDriveItem> items;
    for (const int row : rows) {
        if (row >= 0 && row < static_cast<int>(drive_items_.size())) {
            items.push_back(drive_items_[static_cast<size_t>(row)]);
        }
    }
    return items;
}

const DvrDriveItem* DvrManager::PointedDriveItem() const {
    // pointed_item_ is shared by both lists, so in the track view it is a track row and must not
    // index drive_items_.
    if (view_ == DvrViewKind::kDvrTracks || pointed_item_ < 0 ||
        pointed_item_ >= static_cast<int>(drive_items_.size())) {
        return nullptr;
    }
    return &drive_items_[static_cast<size_t>(pointed_item_)];
}

void DvrManager::PointAtDriveItem(int row) {
    // Not range-checked here; PointedDriveItem checks it on each use.
    pointed_item_ = row;
}

void DvrManager::DriveDoubleClick(const std::vector<int>& selected_rows) {
    const auto selected = SelectedDriveItems(selected_rows);
    RunOperation([&] {
        const bool parent = !selected.empty() && selected.front().IsParent();
        const std::string here = b_.CurrentDir();
        // Going up stops at the USB and RAM disk roots.
        if (parent && here != kDvrUsbDir && here != kDvrRamDiskDir) {
            b_.ChangeDirUp();
            if (view_ == DvrViewKind::kUsbDrive) {
                usb_path_ = b_.CurrentDir();
            }
            RefreshView();
        }
        // Only the USB view browses folders: its path is the one that is remembered.
        if (view_ != DvrViewKind::kUsbDrive) {
            return;
        }
        for (const auto& item : selected) {
            // Each selected directory except "dvr" is entered in turn from the directory the
            // previous refresh left, so with two selected the second is looked for inside the
            // first.
            if (item.IsDirectory() && item.name != "dvr") {
                usb_path_ = DvrRemoteUploadPath(b_.CurrentDir(), item.name);
                RefreshView();
            }
        }
    });
}

bool DvrManager::DeleteDriveItem(const DvrDriveItem& item) {
    // Returning true skips these items without stopping a multi-item delete.
    if (item.IsParent() || (item.IsDirectory() && item.name == "dvr")) {
        return true;
    }
    if (item.IsDirectory()) {
        if (!window_.Confirm("Confirm Directory Removal",
                             "Are you sure to want to delete the directory '" + item.name +
                                 "'?  This operation cannot be undone.")) {
            // False stops DeleteFromDrive's loop at this item; items deleted before it stay
            // deleted.
            return false;
        }
        b_.RemoveDir(item.name);
    } else {
        if (!window_.Confirm("Confirm File Delete", DeleteQuestion(item.name))) {
            return false;
        }
        b_.Delete(item.name);
    }
    // A refresh follows each deletion, which is why DeleteFromDrive works from its own copy.
    RefreshView();
    return true;
}

void DvrManager::DeleteFromDrive(const std::vector<int>& selected_rows) {
    // Taken before the first refresh replaces the list.
    const auto selected = SelectedDriveItems(selected_rows);
    RunOperation([&] {
        for (const auto& item : selected) {
            if (!DeleteDriveItem(item)) {
                break;
            }
        }
    });
}

void DvrManager::AddFolder() {
    RunOperation([this] {
        // The prompt runs inside the operation, so no other gesture can start while it is open.
        const auto name = window_.PromptText("Enter Folder Name", "Enter Name of New Folder:", "");
        if (!name || name->empty()) {
            return;
        }
        // The folder is made in B's current directory.
        b_.MakeDir(*name);
        RefreshView();
    });
}

void DvrManager::AddPointedAsTrack() {
    const DvrDriveItem* pointed = PointedDriveItem();
    if (pointed == nullptr) {
        return;
    }
    // Copied because the lambda captures by reference and the refresh replaces drive_items_.
    const DvrDriveItem item = *pointed;
    RunOperation([&] {
        if (item.IsParent() || item.IsDirectory()) {
            window_.ShowMessage(kNotATrackDirectory);
            return;
        }
        if (!DvrIsWavName(item.name)) {
            window_.ShowMessage(TypeRefusal(DvrFileType(item.name)));
            return;
        }
        // The prompt allows 0..999; a number above kDvrMaxTrackNumber is then dropped without a
        // message.
        const auto number = window_.PromptNumber("Enter DVR Track", "Enter DVR track number:", 0);
        if (!number) {
            return;
        }
        const auto track_file = DvrTrackFileName(*number);
        if (!track_file) {
            return;
        }
        // The listed file is renamed to the full track path in the selected directory, e.g. track
        // 7 gives ".../track0007.wav".
        b_.Rename(item.name, *track_file);
        RefreshView();
    });
}

void DvrManager::RenamePointed() {
    const DvrDriveItem* pointed = PointedDriveItem();
    if (pointed == nullptr || pointed->IsParent()) {
        return;
    }
    const DvrDriveItem item = *pointed;
    RunOperation([&] {
        const auto name = window_.PromptText("Rename", "Enter new filename", item.name);
        // Cancel, an empty name or an unchanged name do nothing.
        if (!name || name->empty() || *name == item.name) {
            return;
        }
        b_.Rename(item.name, *name);
        RefreshView();
    });
}

void DvrManager::DeletePointed() {
    const DvrDriveItem* pointed = PointedDriveItem();
    if (pointed == nullptr) {
        return;
    }
    const DvrDriveItem item = *pointed;
    // The result of DeleteDriveItem is not needed here: there is no further item to stop.
    RunOperation([&] { DeleteDriveItem(item); });
}

// ---- track list gestures ----------------------------------------------------------------------

std::string DvrManager::PointAtTrack(int row) {
    // An out-of-range row clears the pointer and the Filename box.
    if (row < 0 || row >= static_cast<int>(track_items_.size())) {
        pointed_item_ = -1;
        return std::string();
    }
    pointed_item_ = row;
    // Example: "track0012.wav" puts "track0012" into the Filename box.
    return DvrNameWithoutExtension(track_items_[static_cast<size_t>(row)].name);
}

void DvrManager::DeleteTrack(const std::vector<int>& selected_rows) {
    // Only the first selected row is deleted.
    if (selected_rows.empty() || selected_rows.front() < 0 ||
        selected_rows.front() >= static_cast<int>(track_items_.size())) {
        return;
    }
    const DvrTrackItem track = track_items_[static_cast<size_t>(selected_rows.front())];
    RunOperation([&] {
        if (!window_.Confirm("Confirm DVR Track Delete", DeleteQuestion(track.name))) {
            return;
        }
        // The path is absolute, as in DownloadTrack.
        a_.Delete(std::string(kDvrSelectedDir) + "/" + track.name);
        RefreshView();
    });
}

// ---- audio editor -----------------------------------------------------------------------------

void DvrManager::EditorButton(bool right_button, const std::optional<std::string>& local_file) {
    // The choice is written through the reference into the settings' AudioEditorPath and nothing
    // is started.
    if (right_button) {
        if (const auto chosen = window_.ChooseExecutable()) {
            audio_editor_path_ = *chosen;
        }
        return;
    }
    if (audio_editor_path_.empty()) {
        window_.ShowMessage(
            "The audio editor path is not setup. \nPlease right click the edit button and select "
            "an executable as the default editor.");
        return;
    }
    // local_file may be empty; the window decides how the program starts without an argument.
    if (!window_.StartProgram(audio_editor_path_, local_file)) {
        window_.ShowMessage("The audio editor '" + audio_editor_path_ + "' could not be started.");
    }
}
