// TDVRForm ("DVR Manager"): the window of the DVR track manager. Left the computer's folders and
// files, right the gateway's DVR tracks, USB drive or RAM disk; buttons, the pop-up menu and drag
// and drop in both directions hand the gestures to DvrManager, which decides and calls back.
#pragma once

#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "source/audio/DvrManager.h"
#include "source/transfer/qt/QtEventPump.h"

class QComboBox;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTreeView;
class QTreeWidget;
class QWidget;

// The dialogs and the program start of the window; tests hand in stand-ins.
class DvrDialogs {
public:
    virtual ~DvrDialogs() = default;
    virtual void ShowMessage(QWidget* parent, const QString& text) = 0;
    virtual bool Confirm(QWidget* parent, const QString& caption, const QString& text) = 0;
    virtual std::optional<QString> PromptText(QWidget* parent, const QString& caption,
                                              const QString& text, const QString& initial) = 0;
    virtual std::optional<int> PromptNumber(QWidget* parent, const QString& caption,
                                            const QString& text, int initial) = 0;
    // Empty when cancelled.
    virtual QString ChooseExecutable(QWidget* parent) = 0;
    virtual bool StartProgram(const QString& program, const QStringList& arguments) = 0;
};

class TDVRForm final : public QMainWindow, private DvrWindow {
    Q_OBJECT
public:
    struct Setup {
        // Host and device password of the current connection settings (and the FTP port).
        std::function<FtpConnectionSettings()> connection_settings;
        // The settings file's AudioEditorPath, read and written in place.
        std::string& audio_editor_path;
        std::function<void(const std::string&)> log_verbose;
    };
    explicit TDVRForm(Setup setup, QWidget* parent = nullptr);
    ~TDVRForm() override;

    void SetDialogs(DvrDialogs* dialogs);
    DvrManager& Manager() { return *manager_; }

    // Shows the window centred on the main window.
    void ShowCentredOn(const QWidget* main_window);

    QString LocalFolder() const { return local_folder_; }
    void SetLocalFolder(const QString& folder);
    // Selects a file of the local file list by name; false when it is not listed.
    bool SelectLocalFile(const QString& name);
    // Selects the rows of the list the current view shows.
    void SelectRemoteRows(const std::vector<int>& rows);

    // Handlers.
    void bDVRClick();
    void bUSBClick();
    void bRAMClick();
    void bReconnectClick();
    void bRefreshClick();
    void bUploadClick();
    void bDownloadClick();
    void bTrashClick();
    void bAddFolderClick();
    void bAddTrackClick();
    void bDownloadTrackClick();
    void bEditorClick(bool right_button);
    void lvDriveDblClick();
    void mnuAddAsTrackClick();
    void mnuRenameClick();
    void mnuDeleteClick();
    void drpdwnDriveSelect(int index);

    // Drag and drop, after the drag has ended.
    void LocalFilesDropped(const QStringList& paths);
    void RemoteRowsDropped(bool tracks, const std::vector<int>& rows);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // DvrWindow
    void ShowMessage(const std::string& text) override;
    bool Confirm(const std::string& caption, const std::string& text) override;
    std::optional<std::string> PromptText(const std::string& caption, const std::string& text,
                                          const std::string& initial) override;
    std::optional<int> PromptNumber(const std::string& caption, const std::string& text,
                                    int initial) override;
    void ShowScreen(const DvrScreen& screen) override;
    void ShowDriveItems(const std::vector<DvrDriveItem>& items) override;
    void ShowTrackItems(const std::vector<DvrTrackItem>& items) override;
    void ShowClientStatus(const std::string& text) override;
    void ShowLastReply(const std::string& text) override;
    void ShowProgress(DvrBar bar, std::uint64_t done, std::uint64_t maximum) override;
    void RereadLocalFolder() override;
    void ShowBusy(bool busy) override;
    bool StartProgram(const std::string& program,
                      const std::optional<std::string>& argument) override;
    std::optional<std::string> ChooseExecutable() override;

    void BuildLocalPane(QWidget* pane);
    void BuildGatewayPane(QWidget* pane);
    QWidget* BuildTransferPanels();
    QString SelectedLocalPath() const;
    std::optional<DvrLocalFile> LocalFile(const QString& path);
    std::vector<int> SelectedRows(const QTreeWidget* list) const;
    void FolderTreeClicked();

    QtEventPump pump_;
    std::unique_ptr<DvrFtpSession> connection_a_;
    std::unique_ptr<DvrFtpSession> connection_b_;
    std::unique_ptr<DvrDialogs> own_dialogs_;
    DvrDialogs* dialogs_;
    std::unique_ptr<DvrManager> manager_;
    QString local_folder_;
    bool shown_before_ = false;

    QComboBox* drpdwnDrive = nullptr;
    QPushButton* bEditor = nullptr;
    QFileSystemModel* folder_model_ = nullptr;
    QTreeView* tvFolders = nullptr;
    QListWidget* lvLocalFiles = nullptr;
    QPushButton* bRefreshLocal = nullptr;
    QProgressBar* pbLeft = nullptr;
    QPushButton* bDVR = nullptr;
    QPushButton* bUSB = nullptr;
    QPushButton* bRAM = nullptr;
    QPushButton* bReconnect = nullptr;
    QLabel* lblHeading = nullptr;
    QStackedWidget* lists_ = nullptr;
    QTreeWidget* lvDrive = nullptr;
    QTreeWidget* lvTracks = nullptr;
    QStackedWidget* panels_ = nullptr;
    QPushButton* bUpload = nullptr;
    QPushButton* bDownload = nullptr;
    QSpinBox* UpDownTrack = nullptr;
    QLineEdit* eFilename = nullptr;
    QPushButton* bAddTrack = nullptr;
    QPushButton* bDownloadTrack = nullptr;
    QPushButton* bTrash = nullptr;
    QPushButton* bAddFolder = nullptr;
    QPushButton* bRefresh = nullptr;
    QPushButton* bCancelTransfer = nullptr;
    QProgressBar* pbRight = nullptr;
    QMenu* popup_ = nullptr;
    QLabel* status_panels_[3] = {};
};
