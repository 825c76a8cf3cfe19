// The DVR manager's window; see DVRForm.h.
#include "source/audio/ui/DVRForm.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStorageInfo>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "source/audio/ui/TxtDialog.h"
#include "source/ui/common/GatewayText.h"

namespace {

// MIME format of a drag from the drive list: the dragged row numbers, as RowsToBytes writes them.
// LocalFileList reads it as drive rows when the track format is absent.
constexpr const char* kDriveRowsMime = "application/x-zoratovix-dvr-drive-rows";
// MIME format of a drag from the track list. LocalFileList checks for it first, so a payload
// carrying both formats is taken as tracks.
constexpr const char* kTrackRowsMime = "application/x-zoratovix-dvr-track-rows";
// Role under which each gateway row keeps its position in the vector the manager last sent, so
// selections map back to the manager's items.
constexpr int kRowRole = Qt::UserRole;
// Both progress bars run from 0 to 1000, so ShowProgress maps any done/maximum pair to
// thousandths; for example, 250 of 1000 bytes sets 250.
constexpr int kBarSteps = 1000;
// The active view button; the others keep the normal colour.
constexpr const char* kSkyBlue = "background-color: rgb(166, 202, 240);";

// Writes row numbers as comma-separated Latin-1 text: {2, 5, 7} becomes "2,5,7", and an empty
// vector gives empty bytes.
QByteArray RowsToBytes(const std::vector<int>& rows) {
    QStringList parts;
    for (const int row : rows) {
        parts << QString::number(row);
    }
    return parts.join(',').toLatin1();
}

// Reverses RowsToBytes. Empty parts are skipped, so an empty payload gives no rows, and a part
// that is not a number becomes 0 through toInt.
std::vector<int> RowsFromBytes(const QByteArray& bytes) {
    std::vector<int> rows;
    for (const auto& part : QString::fromLatin1(bytes).split(',', Qt::SkipEmptyParts)) {
        rows.push_back(part.toInt());
    }
    return rows;
}

// A gateway list: drags carry the selected rows; local files dropped on it go to the gateway.
class RemoteList final : public QTreeWidget {
public:
    // mime names the format this list's drags carry. dropped receives the local paths taken from a
    // drop of files.
    RemoteList(const char* mime, std::function<void(const QStringList&)> dropped, QWidget* parent)
        : QTreeWidget(parent), mime_(mime), dropped_(std::move(dropped)) {
        setDragEnabled(true);
        setAcceptDrops(true);
        setDragDropMode(QAbstractItemView::DragDrop);
        setDefaultDropAction(Qt::CopyAction);
    }

protected:
    // Declares file lists as the format this view handles. Outgoing drags are built by mimeData
    // below under mime_, not under this type.
    QStringList mimeTypes() const override { return {"text/uri-list"}; }
    // The drag payload holds the kRowRole indices of the dragged items, in the order Qt passes
    // them, under this list's own format.
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override {
        std::vector<int> rows;
        for (const auto* item : items) {
            rows.push_back(item->data(0, kRowRole).toInt());
        }
        // The new QMimeData is handed to Qt's drag machinery, which takes ownership of an object
        // returned from mimeData.
        auto* data = new QMimeData;
        data->setData(mime_, RowsToBytes(rows));
        return data;
    }
    // Enter and move both have to accept, or the cursor shows that no drop is possible over the
    // list.
    void dragEnterEvent(QDragEnterEvent* event) override { AcceptFiles(event); }
    void dragMoveEvent(QDragMoveEvent* event) override { AcceptFiles(event); }
    // Only local-file URLs become paths, and the rest are dropped silently. The drop is accepted
    // even when no path remains, and then the callback is not called.
    void dropEvent(QDropEvent* event) override {
        QStringList paths;
        for (const QUrl& url : event->mimeData()->urls()) {
            if (url.isLocalFile()) {
                paths << url.toLocalFile();
            }
        }
        event->acceptProposedAction();
        if (!paths.isEmpty()) {
            // The callback set in BuildGatewayPane posts LocalFilesDropped on a zero-delay timer,
            // so the uploads start after the drop has returned.
            dropped_(paths);
        }
    }

private:
    // A template because QDragEnterEvent and QDragMoveEvent share these calls. Any drag with URLs
    // is accepted here, and filtering down to local files happens in dropEvent.
    template <typename Event>
    void AcceptFiles(Event* event) {
        if (event->mimeData()->hasUrls()) {
            event->acceptProposedAction();
        } else {
            event->ignore();
        }
    }

    QString mime_;
    std::function<void(const QStringList&)> dropped_;
};

// The local file list: drags carry file addresses; gateway rows dropped on it are downloaded.
class LocalFileList final : public QListWidget {
public:
    // path_of gives the full local path of an item. dropped receives true for track rows, false
    // for drive rows, and the row numbers.
    LocalFileList(std::function<QString(const QListWidgetItem*)> path_of,
                  std::function<void(bool, const std::vector<int>&)> dropped, QWidget* parent)
        : QListWidget(parent), path_of_(std::move(path_of)), dropped_(std::move(dropped)) {
        setDragEnabled(true);
        setAcceptDrops(true);
        setDragDropMode(QAbstractItemView::DragDrop);
        setDefaultDropAction(Qt::CopyAction);
    }

protected:
    QStringList mimeTypes() const override { return {kDriveRowsMime, kTrackRowsMime}; }
    // Outgoing drags carry file URLs built through path_of_, which RemoteList accepts as files to
    // upload.
    QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override {
        QList<QUrl> urls;
        for (const auto* item : items) {
            urls << QUrl::fromLocalFile(path_of_(item));
        }
        auto* data = new QMimeData;
        data->setUrls(urls);
        return data;
    }
    void dragEnterEvent(QDragEnterEvent* event) override { AcceptRows(event); }
    void dragMoveEvent(QDragMoveEvent* event) override { AcceptRows(event); }
    // Track rows win when both formats are present. A payload that parses to nothing still reaches
    // dropped_ as an empty row vector.
    void dropEvent(QDropEvent* event) override {
        const QMimeData* data = event->mimeData();
        const bool tracks = data->hasFormat(kTrackRowsMime);
        const auto rows = RowsFromBytes(data->data(tracks ? kTrackRowsMime : kDriveRowsMime));
        event->acceptProposedAction();
        dropped_(tracks, rows);
    }

private:
    // Only drags coming from one of the gateway lists are accepted. Files dragged in from
    // elsewhere are ignored.
    template <typename Event>
    void AcceptRows(Event* event) {
        if (event->mimeData()->hasFormat(kDriveRowsMime) ||
            event->mimeData()->hasFormat(kTrackRowsMime)) {
            event->acceptProposedAction();
        } else {
            event->ignore();
        }
    }

    std::function<QString(const QListWidgetItem*)> path_of_;
    std::function<void(bool, const std::vector<int>&)> dropped_;
};

// The editor button: the right button has a meaning of its own.
class EditorButton final : public QPushButton {
public:
    // pressed is called with true on a right-button release. Left clicks go through the normal
    // clicked signal, which the form wires up on its own.
    EditorButton(const QString& text, std::function<void(bool)> pressed, QWidget* parent)
        : QPushButton(text, parent), pressed_(std::move(pressed)) {}

protected:
    // A right release inside the button calls pressed_ and skips the base handler. A right release
    // outside the button, and every other button, goes to QPushButton as usual.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::RightButton && rect().contains(event->position().toPoint())) {
            pressed_(true);
            return;
        }
        QPushButton::mouseReleaseEvent(event);
    }

private:
    std::function<void(bool)> pressed_;
};

// The built-in DvrDialogs, made of modal Qt dialogs. SetDialogs can put another implementation in
// its place.
class QtDvrDialogs final : public DvrDialogs {
public:
    // Plain text, so gateway text is never parsed as rich text. The caption is the parent's window
    // title, so parent must not be null.
    void ShowMessage(QWidget* parent, const QString& text) override {
        QMessageBox box(QMessageBox::Information, parent->windowTitle(), text, QMessageBox::Ok,
                        parent);
        box.setTextFormat(Qt::PlainText);
        box.exec();
    }
    // True only for Yes. Closing the box counts as No.
    bool Confirm(QWidget* parent, const QString& caption, const QString& text) override {
        QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No,
                        parent);
        box.setTextFormat(Qt::PlainText);
        return box.exec() == QMessageBox::Yes;
    }
    // A fresh dialog for each prompt. Its empty optional, meaning cancelled, is passed straight
    // back.
    std::optional<QString> PromptText(QWidget* parent, const QString& caption, const QString& text,
                                      const QString& initial) override {
        TTxtDialog dialog(parent);
        return dialog.AskText(caption, text, initial);
    }
    std::optional<int> PromptNumber(QWidget* parent, const QString& caption, const QString& text,
                                    int initial) override {
        TTxtDialog dialog(parent);
        return dialog.AskNumber(caption, text, initial);
    }
    // Returns an empty string on cancel, which ChooseExecutable in the form treats as no choice.
    QString ChooseExecutable(QWidget* parent) override {
        return QFileDialog::getOpenFileName(parent, "Audio Editor", QString(), "Executables (*)");
    }
    bool StartProgram(const QString& program, const QStringList& arguments) override {
        // Started directly, never through a shell: the file name is one argument, whatever it
        // holds.
        return QProcess::startDetached(program, arguments);
    }
};

QPushButton* MakeButton(const QString& text, const char* name, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    return button;
}

// The array reference only binds to a table of exactly four columns, and both the header titles
// and the column widths come from it.
QTreeWidget* SetUpList(QTreeWidget* list, const char* name, const DvrColumn (&columns)[4]) {
    list->setObjectName(name);
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setSortingEnabled(false);  // the manager's order (by item text) is kept
    list->setUniformRowHeights(true);
    QStringList titles;
    for (const auto& column : columns) {
        titles << column.title;
    }
    list->setHeaderLabels(titles);
    for (int i = 0; i < 4; ++i) {
        list->setColumnWidth(i, columns[i].width);
    }
    return list;
}

// Builds one row with its texts converted from gateway text, and its index into the manager's
// vector stored in column 0. The caller owns the item until it is added to a list.
QTreeWidgetItem* MakeRow(int row, const std::vector<std::string>& columns) {
    auto* item = new QTreeWidgetItem;
    for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
        item->setText(i, FromGatewayText(columns[static_cast<size_t>(i)]));
    }
    item->setData(0, kRowRole, row);
    return item;
}

// The computer's own default folder for tracks, else the home folder.
QString DefaultLocalFolder() {
    const QString dvr = QDir::home().filePath("Arvola/ZORA/DVR");
    return QFileInfo(dvr).isDir() ? dvr : QDir::homePath();
}

}  // namespace

// Both FTP sessions share the one pump_, and the manager is given both plus this window as its
// DvrWindow. The manager is built only after every widget and status panel exists, so any call it
// makes back into the Show methods finds them in place. The final ShowScreen with a default
// DvrScreen sets the starting view, panel and heading.
TDVRForm::TDVRForm(Setup setup, QWidget* parent)
    : QMainWindow(parent),
      connection_a_(MakeDvrFtpClientSession(pump_)),
      connection_b_(MakeDvrFtpClientSession(pump_)),
      own_dialogs_(std::make_unique<QtDvrDialogs>()),
      dialogs_(own_dialogs_.get()) {
    setObjectName("DVRForm");
    setWindowTitle("DVR Manager");
    setWindowFlag(Qt::Window);
    // The window has a fixed size, and the fixed pane widths below (280 local, 104 transfer) are
    // laid out within it.
    setFixedSize(808, 612);

    auto* central = new QWidget(this);
    auto* layout = new QHBoxLayout(central);
    layout->setContentsMargins(6, 6, 6, 6);
    auto* local = new QWidget(central);
    auto* gateway = new QWidget(central);
    BuildLocalPane(local);
    BuildGatewayPane(gateway);
    // The gateway's lists have more columns than the local pane.
    local->setFixedWidth(280);
    layout->addWidget(local);
    layout->addWidget(BuildTransferPanels());
    layout->addWidget(gateway, 1);
    setCentralWidget(central);

    QStatusBar* bar = statusBar();
    bar->setObjectName("StatusBar1");
    bar->setSizeGripEnabled(false);
    // Widths of the three status panels. Panel 0 gets the client status, panel 1 the view name
    // from ShowScreen, and panel 2 the last reply.
    const int widths[3] = {300, 120, 360};
    for (int i = 0; i < 3; ++i) {
        auto* panel = new QLabel(bar);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setTextFormat(Qt::PlainText);
        panel->setFixedWidth(widths[i]);
        bar->addWidget(panel);
        status_panels_[i] = panel;
    }
    status_panels_[0]->setText("Client Status: Disconnected.");

    manager_ = std::make_unique<DvrManager>(DvrManager::Setup{
        *connection_a_, *connection_b_, *this, std::move(setup.connection_settings),
        setup.audio_editor_path, std::move(setup.log_verbose)});
    ShowScreen(DvrScreen{});
}

// The manager is destroyed explicitly, before any other member, so it never outlives the sessions
// and the window it holds references to.
TDVRForm::~TDVRForm() {
    manager_.reset();
}

// Null restores the built-in dialogs. The caller keeps ownership of what it passes and must keep
// it alive while it is set.
void TDVRForm::SetDialogs(DvrDialogs* dialogs) {
    dialogs_ = dialogs != nullptr ? dialogs : own_dialogs_.get();
}

void TDVRForm::BuildLocalPane(QWidget* pane) {
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* top = new QHBoxLayout;
    drpdwnDrive = new QComboBox(pane);
    drpdwnDrive->setObjectName("drpdwnDrive");
    // Only volumes that are valid and ready are listed, and each one's root path becomes a
    // starting folder that can be chosen.
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (volume.isValid() && volume.isReady()) {
            drpdwnDrive->addItem(volume.rootPath());
        }
    }
    // activated fires only on a choice by the user, not on programmatic changes to the combo box.
    connect(drpdwnDrive, &QComboBox::activated, this, &TDVRForm::drpdwnDriveSelect);
    // A right-button release reaches bEditorClick(true) through the button's callback. The
    // ordinary click connected just below passes false.
    bEditor = new EditorButton(
        "Edit", [this](bool right) { bEditorClick(right); }, pane);
    bEditor->setObjectName("bEditor");
    bEditor->setToolTip("Open the selected file in the audio editor (right click: choose it)");
    connect(bEditor, &QPushButton::clicked, this, [this] { bEditorClick(false); });
    top->addWidget(drpdwnDrive, 1);
    top->addWidget(bEditor);
    layout->addLayout(top);

    // The model lists directories and drives only, rooted at the file system root so every folder
    // can be reached. All columns except the name are hidden below.
    folder_model_ = new QFileSystemModel(this);
    folder_model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    folder_model_->setRootPath(QString());
    tvFolders = new QTreeView(pane);
    tvFolders->setObjectName("tvFolders");
    tvFolders->setModel(folder_model_);
    for (int column = 1; column < folder_model_->columnCount(); ++column) {
        tvFolders->hideColumn(column);
    }
    tvFolders->setHeaderHidden(true);
    connect(tvFolders, &QTreeView::clicked, this, &TDVRForm::FolderTreeClicked);
    layout->addWidget(tvFolders, 1);

    // Item paths are the current folder joined with the item text. Drops of gateway rows are
    // posted on a zero-delay timer, with the rows copied into the lambda, so the download starts
    // after the drop event has returned.
    lvLocalFiles = new LocalFileList(
        [this](const QListWidgetItem* item) { return QDir(local_folder_).filePath(item->text()); },
        [this](bool tracks, const std::vector<int>& rows) {
            QTimer::singleShot(0, this, [this, tracks, rows] { RemoteRowsDropped(tracks, rows); });
        },
        pane);
    lvLocalFiles->setObjectName("lvLocalFiles");
    layout->addWidget(lvLocalFiles, 1);

    auto* bottom = new QHBoxLayout;
    bRefreshLocal = MakeButton("Refresh", "bRefreshLocal", pane);
    connect(bRefreshLocal, &QPushButton::clicked, this, &TDVRForm::RereadLocalFolder);
    pbLeft = new QProgressBar(pane);
    pbLeft->setObjectName("pbLeft");
    pbLeft->setRange(0, kBarSteps);
    pbLeft->setTextVisible(false);
    bottom->addWidget(bRefreshLocal);
    bottom->addWidget(pbLeft, 1);
    layout->addLayout(bottom);
}

QWidget* TDVRForm::BuildTransferPanels() {
    // The widget has no parent yet, because the constructor's layout takes it. Index 0 is the
    // standard panel and index 1 the track panel, and ShowScreen picks them by those indices, so
    // the order of addWidget below matters.
    panels_ = new QStackedWidget;
    panels_->setObjectName("TransferPanels");
    panels_->setFixedWidth(104);

    auto* standard = new QWidget;
    standard->setObjectName("StandardTransferPanel");
    auto* standard_layout = new QVBoxLayout(standard);
    standard_layout->addStretch();
    bUpload = MakeButton(">>>>", "bUpload", standard);
    bUpload->setToolTip("Copy the selected local file to the gateway");
    bDownload = MakeButton("<<<<", "bDownload", standard);
    bDownload->setToolTip("Copy the selected gateway files to the local folder");
    standard_layout->addWidget(bUpload);
    standard_layout->addWidget(bDownload);
    standard_layout->addStretch();
    connect(bUpload, &QPushButton::clicked, this, &TDVRForm::bUploadClick);
    connect(bDownload, &QPushButton::clicked, this, &TDVRForm::bDownloadClick);

    auto* tracks = new QWidget;
    tracks->setObjectName("DvrTransferPanel");
    auto* track_layout = new QVBoxLayout(tracks);
    track_layout->addStretch();
    track_layout->addWidget(new QLabel("Track", tracks));
    UpDownTrack = new QSpinBox(tracks);
    UpDownTrack->setObjectName("UpDownTrack");
    // The track number can be chosen from 0 up to kDvrMaxTrackNumber, and this value is what
    // AddTrack receives.
    UpDownTrack->setRange(0, kDvrMaxTrackNumber);
    track_layout->addWidget(UpDownTrack);
    bAddTrack = MakeButton("Add>>", "bAddTrack", tracks);
    track_layout->addWidget(bAddTrack);
    track_layout->addSpacing(20);
    track_layout->addWidget(new QLabel("Filename", tracks));
    eFilename = new QLineEdit(tracks);
    eFilename->setObjectName("eFilename");
    track_layout->addWidget(eFilename);
    bDownloadTrack = MakeButton("<<Download", "bDownloadTrack", tracks);
    track_layout->addWidget(bDownloadTrack);
    track_layout->addStretch();
    connect(bAddTrack, &QPushButton::clicked, this, &TDVRForm::bAddTrackClick);
    connect(bDownloadTrack, &QPushButton::clicked, this, &TDVRForm::bDownloadTrackClick);

    panels_->addWidget(standard);
    panels_->addWidget(tracks);
    return panels_;
}

void TDVRForm::BuildGatewayPane(QWidget* pane) {
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* views = new QHBoxLayout;
    bDVR = MakeButton("DVR", "bDVR", pane);
    bUSB = MakeButton("USB", "bUSB", pane);
    bRAM = MakeButton("RAM", "bRAM", pane);
    bReconnect = MakeButton("Reconnect", "bReconnect", pane);
    // The three view buttons come first. ShowScreen highlights whichever matches the current view.
    for (auto* button : {bDVR, bUSB, bRAM}) {
        views->addWidget(button);
    }
    views->addStretch();
    views->addWidget(bReconnect);
    connect(bDVR, &QPushButton::clicked, this, &TDVRForm::bDVRClick);
    connect(bUSB, &QPushButton::clicked, this, &TDVRForm::bUSBClick);
    connect(bRAM, &QPushButton::clicked, this, &TDVRForm::bRAMClick);
    connect(bReconnect, &QPushButton::clicked, this, &TDVRForm::bReconnectClick);
    layout->addLayout(views);

    lblHeading = new QLabel(pane);
    lblHeading->setObjectName("lblHeading");
    lblHeading->setTextFormat(Qt::PlainText);
    QFont bold = lblHeading->font();
    bold.setBold(true);
    lblHeading->setFont(bold);
    layout->addWidget(lblHeading);

    // lvDrive sits at index 0 and lvTracks at index 1. ShowScreen chooses between them by widget
    // pointer.
    lists_ = new QStackedWidget(pane);
    // Both gateway lists share one upload handler, deferred on a zero-delay timer like the local
    // drops. LocalFilesDropped decides per view what each file becomes.
    const auto upload = [this](const QStringList& paths) {
        QTimer::singleShot(0, this, [this, paths] { LocalFilesDropped(paths); });
    };
    lvDrive =
        SetUpList(new RemoteList(kDriveRowsMime, upload, lists_), "lvDrive", kDvrDriveColumns);
    lvTracks =
        SetUpList(new RemoteList(kTrackRowsMime, upload, lists_), "lvTracks", kDvrTrackColumns);
    lvTracks->headerItem()->setTextAlignment(0, Qt::AlignCenter);
    lists_->addWidget(lvDrive);
    lists_->addWidget(lvTracks);
    layout->addWidget(lists_, 1);

    // A right click selects only the row under the pointer, tells the manager which row is pointed
    // at (-1 over empty space), and then shows the menu. The menu's actions work on that pointed
    // item.
    lvDrive->setContextMenuPolicy(Qt::CustomContextMenu);
    popup_ = new QMenu(this);
    popup_->setObjectName("DrivePopupMenu");
    // Adds a named menu action wired to a handler of the form that takes no arguments.
    const auto add_item = [this](const char* text, const char* name, void (TDVRForm::*handler)()) {
        QAction* action = popup_->addAction(text);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, handler);
    };
    add_item("Add as DVR Track...", "mnuAddAsTrack", &TDVRForm::mnuAddAsTrackClick);
    add_item("Rename", "mnuRename", &TDVRForm::mnuRenameClick);
    add_item("Delete", "mnuDelete", &TDVRForm::mnuDeleteClick);
    // Refresh in the menu runs the same handler as the Refresh button.
    add_item("Refresh", "mnuRefresh", &TDVRForm::bRefreshClick);
    connect(lvDrive, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QTreeWidgetItem* item = lvDrive->itemAt(at);
        if (item != nullptr) {
            lvDrive->clearSelection();
            item->setSelected(true);
        }
        manager_->PointAtDriveItem(item != nullptr ? item->data(0, kRowRole).toInt() : -1);
        popup_->popup(lvDrive->viewport()->mapToGlobal(at));
    });
    connect(lvDrive, &QTreeWidget::itemDoubleClicked, this, &TDVRForm::lvDriveDblClick);
    // Pressing a track tells the manager which track is pointed at and puts the name it returns
    // into the filename box, replacing whatever was typed there.
    connect(lvTracks, &QTreeWidget::itemPressed, this, [this](QTreeWidgetItem* item, int) {
        eFilename->setText(
            FromGatewayText(manager_->PointAtTrack(item->data(0, kRowRole).toInt())));
    });

    auto* bottom = new QHBoxLayout;
    bTrash = MakeButton("Delete", "bTrash", pane);
    bTrash->setToolTip("Delete the selected gateway files");
    bAddFolder = MakeButton("Add Folder", "bAddFolder", pane);
    bRefresh = MakeButton("Refresh", "bRefresh", pane);
    // Offered only while an operation runs (see ShowBusy).
    bCancelTransfer = MakeButton("Cancel", "bCancelTransfer", pane);
    bCancelTransfer->setEnabled(false);
    bottom->addWidget(bTrash);
    bottom->addWidget(bAddFolder);
    bottom->addWidget(bRefresh);
    bottom->addWidget(bCancelTransfer);
    // The button is disabled at once, so a second click cannot ask for a cancel again. ShowBusy
    // enables it again when the next operation starts.
    connect(bCancelTransfer, &QPushButton::clicked, this, [this] {
        bCancelTransfer->setEnabled(false);
        manager_->CancelOperation();
    });
    connect(bTrash, &QPushButton::clicked, this, &TDVRForm::bTrashClick);
    connect(bAddFolder, &QPushButton::clicked, this, &TDVRForm::bAddFolderClick);
    connect(bRefresh, &QPushButton::clicked, this, &TDVRForm::bRefreshClick);
    layout->addLayout(bottom);
    pbRight = new QProgressBar(pane);
    pbRight->setObjectName("pbRight");
    pbRight->setRange(0, kBarSteps);
    pbRight->setTextVisible(false);
    layout->addWidget(pbRight);
}

// Centres on the main window's frame, window border included. A null window leaves the position as
// it is. Raising and activating bring an already open window to the front.
void TDVRForm::ShowCentredOn(const QWidget* main_window) {
    if (main_window != nullptr) {
        const QRect frame = main_window->frameGeometry();
        move(frame.center() - QPoint(width() / 2, height() / 2));
    }
    show();
    raise();
    activateWindow();
}

// A running operation ends with the window: its result has no window left to be shown in.
void TDVRForm::closeEvent(QCloseEvent* event) {
    // The manager hears of the close before the base class handles the event.
    manager_->WindowClosed();
    QMainWindow::closeEvent(event);
}

// The default folder is chosen only on the first show and only if none was set, so reopening the
// window keeps the last folder. WindowShown is queued on every show.
void TDVRForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!shown_before_) {
        shown_before_ = true;
        if (local_folder_.isEmpty()) {
            SetLocalFolder(DefaultLocalFolder());
        }
    }
    // After the window is on screen: connecting processes events while it waits.
    QTimer::singleShot(0, this, [this] { manager_->WindowShown(); });
}

// ---- local pane -------------------------------------------------------------------------------

void TDVRForm::SetLocalFolder(const QString& folder) {
    // The absolute path is stored, so joins with file names and the model lookup agree. A folder
    // the model has no index for leaves the tree's selection as it was, but the file list is still
    // reread.
    local_folder_ = QDir(folder).absolutePath();
    const QModelIndex index = folder_model_->index(local_folder_);
    if (index.isValid()) {
        tvFolders->setCurrentIndex(index);
        tvFolders->scrollTo(index);
    }
    RereadLocalFolder();
}

void TDVRForm::FolderTreeClicked() {
    // An invalid index gives an empty path, which is ignored.
    const QString path = folder_model_->filePath(tvFolders->currentIndex());
    if (!path.isEmpty()) {
        SetLocalFolder(path);
    }
}

void TDVRForm::drpdwnDriveSelect(int index) {
    SetLocalFolder(drpdwnDrive->itemText(index));
}

// The file selected before is selected again by name if it still exists. Only readable regular
// files are listed, sorted by name ignoring case.
void TDVRForm::RereadLocalFolder() {
    const QString selected =
        lvLocalFiles->currentItem() != nullptr ? lvLocalFiles->currentItem()->text() : QString();
    lvLocalFiles->clear();
    const QStringList names =
        QDir(local_folder_).entryList(QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    lvLocalFiles->addItems(names);
    if (!selected.isEmpty()) {
        SelectLocalFile(selected);
    }
}

// Looks for an exact text match and selects the first one found. Returns false, and leaves the
// selection as it is, when the name is no longer listed.
bool TDVRForm::SelectLocalFile(const QString& name) {
    const auto found = lvLocalFiles->findItems(name, Qt::MatchExactly);
    if (found.isEmpty()) {
        return false;
    }
    lvLocalFiles->setCurrentItem(found.front());
    return true;
}

QString TDVRForm::SelectedLocalPath() const {
    const QListWidgetItem* item = lvLocalFiles->currentItem();
    return item != nullptr ? QDir(local_folder_).filePath(item->text()) : QString();
}

// Returns nothing for an empty path, or when the file name cannot be written in gateway text; in
// that case the user is told which character is the cause. Only the name has to fit the gateway,
// while the full path is kept in the file system's own encoding.
std::optional<DvrLocalFile> TDVRForm::LocalFile(const QString& path) {
    if (path.isEmpty()) {
        return std::nullopt;
    }
    const QString name = QFileInfo(path).fileName();
    const auto gateway_name = ToGatewayText(name);
    if (!gateway_name) {
        const auto character = FirstNonLatin1Character(name);
        dialogs_->ShowMessage(this, QStringLiteral("The file name \"%1\" cannot be used on the "
                                                   "gateway: %2.")
                                        .arg(name, NotLatin1Reason(character.value_or(QString()))));
        return std::nullopt;
    }
    const QByteArray native = QFile::encodeName(path);
    return DvrLocalFile{std::string(native.constData(), static_cast<size_t>(native.size())),
                        *gateway_name};
}

// With no selected file the manager gets an empty optional. What the right button does is up to
// the manager.
void TDVRForm::bEditorClick(bool right_button) {
    const QString path = SelectedLocalPath();
    std::optional<std::string> file;
    if (!path.isEmpty()) {
        file = QFile::encodeName(path).toStdString();
    }
    manager_->EditorButton(right_button, file);
}

// ---- gateway pane -----------------------------------------------------------------------------

std::vector<int> TDVRForm::SelectedRows(const QTreeWidget* list) const {
    // Rows come back sorted ascending, whatever order they were selected in, and empty when
    // nothing is selected.
    std::vector<int> rows;
    for (const QTreeWidgetItem* item : list->selectedItems()) {
        rows.push_back(item->data(0, kRowRole).toInt());
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Works on the list of the current view. Row numbers past the end of the list are skipped.
void TDVRForm::SelectRemoteRows(const std::vector<int>& rows) {
    QTreeWidget* list = manager_->View() == DvrViewKind::kDvrTracks ? lvTracks : lvDrive;
    list->clearSelection();
    for (const int row : rows) {
        if (QTreeWidgetItem* item = list->topLevelItem(row)) {
            item->setSelected(true);
        }
    }
}

void TDVRForm::bDVRClick() {
    manager_->SelectView(DvrViewKind::kDvrTracks);
}
void TDVRForm::bUSBClick() {
    manager_->SelectView(DvrViewKind::kUsbDrive);
}
void TDVRForm::bRAMClick() {
    manager_->SelectView(DvrViewKind::kControllerRam);
}
void TDVRForm::bReconnectClick() {
    manager_->Reconnect();
}
void TDVRForm::bRefreshClick() {
    manager_->Refresh();
}

void TDVRForm::bUploadClick() {
    if (const auto file = LocalFile(SelectedLocalPath())) {
        manager_->UploadToDrive(*file);
    }
}

// The destination folder is passed in the file system's own encoding, like every local path handed
// to the manager.
void TDVRForm::bDownloadClick() {
    manager_->DownloadFromDrive(SelectedRows(lvDrive),
                                QFile::encodeName(local_folder_).toStdString());
}

// Delete acts on the track list in the DVR view and on the drive list in every other view.
void TDVRForm::bTrashClick() {
    if (manager_->View() == DvrViewKind::kDvrTracks) {
        manager_->DeleteTrack(SelectedRows(lvTracks));
    } else {
        manager_->DeleteFromDrive(SelectedRows(lvDrive));
    }
}

void TDVRForm::bAddFolderClick() {
    manager_->AddFolder();
}

void TDVRForm::bAddTrackClick() {
    if (const auto file = LocalFile(SelectedLocalPath())) {
        manager_->AddTrack(*file, UpDownTrack->value());
    }
}

void TDVRForm::bDownloadTrackClick() {
    // The text the manager returns replaces the filename box.
    const std::string left =
        manager_->DownloadTrack(SelectedRows(lvTracks), eFilename->text().toStdString(),
                                QFile::encodeName(local_folder_).toStdString());
    eFilename->setText(QString::fromStdString(left));
}

void TDVRForm::lvDriveDblClick() {
    manager_->DriveDoubleClick(SelectedRows(lvDrive));
}

void TDVRForm::mnuAddAsTrackClick() {
    manager_->AddPointedAsTrack();
}
void TDVRForm::mnuRenameClick() {
    manager_->RenamePointed();
}
void TDVRForm::mnuDeleteClick() {
    manager_->DeletePointed();
}

// Files whose names cannot be used are skipped, after a message for each. In the DVR view only the
// first usable file is added, under the spin box's current number. In other views every usable
// file is uploaded in order.
void TDVRForm::LocalFilesDropped(const QStringList& paths) {
    for (const QString& path : paths) {
        const auto file = LocalFile(path);
        if (!file) {
            continue;
        }
        if (manager_->View() == DvrViewKind::kDvrTracks) {
            manager_->AddTrack(*file, UpDownTrack->value());
            return;  // one track number, one file
        }
        manager_->UploadToDrive(*file);
    }
}

// For a track drop, the first row is pointed at, and its name fills the filename box only when the
// box is empty. The download then runs, and its returned text replaces the box. Empty rows still
// reach DownloadTrack.
void TDVRForm::RemoteRowsDropped(bool tracks, const std::vector<int>& rows) {
    const std::string folder = QFile::encodeName(local_folder_).toStdString();
    if (tracks) {
        if (!rows.empty()) {
            const std::string name = manager_->PointAtTrack(rows.front());
            if (eFilename->text().isEmpty()) {
                eFilename->setText(FromGatewayText(name));
            }
        }
        eFilename->setText(QString::fromStdString(
            manager_->DownloadTrack(rows, eFilename->text().toStdString(), folder)));
    } else {
        manager_->DownloadFromDrive(rows, folder);
    }
}

// ---- DvrWindow --------------------------------------------------------------------------------

void TDVRForm::ShowMessage(const std::string& text) {
    dialogs_->ShowMessage(this, FromGatewayText(text));
}

bool TDVRForm::Confirm(const std::string& caption, const std::string& text) {
    return dialogs_->Confirm(this, FromGatewayText(caption), FromGatewayText(text));
}

// Asks again until the answer is cancelled or can be written in gateway text. After a rejected
// answer the prompt opens once more with the first initial text, not with the rejected one.
std::optional<std::string> TDVRForm::PromptText(const std::string& caption, const std::string& text,
                                                const std::string& initial) {
    while (true) {
        const auto answer = dialogs_->PromptText(this, FromGatewayText(caption),
                                                 FromGatewayText(text), FromGatewayText(initial));
        if (!answer) {
            return std::nullopt;
        }
        if (const auto bytes = ToGatewayText(*answer)) {
            return bytes;
        }
        dialogs_->ShowMessage(
            this, QStringLiteral("This name cannot be used on the gateway: %1.")
                      .arg(NotLatin1Reason(FirstNonLatin1Character(*answer).value_or(QString()))));
    }
}

std::optional<int> TDVRForm::PromptNumber(const std::string& caption, const std::string& text,
                                          int initial) {
    return dialogs_->PromptNumber(this, FromGatewayText(caption), FromGatewayText(text), initial);
}

// Exactly one view button turns sky blue and the others lose their style. track_panel picks both
// the middle panel and the list, and it also takes precedence over view for status panel 1.
void TDVRForm::ShowScreen(const DvrScreen& screen) {
    bDVR->setStyleSheet(screen.view == DvrViewKind::kDvrTracks ? kSkyBlue : "");
    bUSB->setStyleSheet(screen.view == DvrViewKind::kUsbDrive ? kSkyBlue : "");
    bRAM->setStyleSheet(screen.view == DvrViewKind::kControllerRam ? kSkyBlue : "");
    bAddFolder->setEnabled(screen.add_folder_enabled);
    panels_->setCurrentIndex(screen.track_panel ? 1 : 0);
    lists_->setCurrentWidget(screen.track_panel ? static_cast<QWidget*>(lvTracks) : lvDrive);
    lblHeading->setText(FromGatewayText(screen.heading));
    status_panels_[1]->setText(screen.track_panel                      ? "DVR Tracks"
                               : screen.view == DvrViewKind::kUsbDrive ? "USB Drive"
                                                                       : "Controller RAM");
}

// Rows are numbered by their position in items, so kRowRole matches the manager's vector index.
// The rows shown before are discarded.
void TDVRForm::ShowDriveItems(const std::vector<DvrDriveItem>& items) {
    lvDrive->clear();
    for (size_t row = 0; row < items.size(); ++row) {
        lvDrive->addTopLevelItem(MakeRow(static_cast<int>(row), items[row].columns));
    }
}

// Column 0 is centred in each row, matching the centred header set in BuildGatewayPane.
void TDVRForm::ShowTrackItems(const std::vector<DvrTrackItem>& items) {
    lvTracks->clear();
    for (size_t row = 0; row < items.size(); ++row) {
        QTreeWidgetItem* item = MakeRow(static_cast<int>(row), items[row].columns);
        item->setTextAlignment(0, Qt::AlignCenter);
        lvTracks->addTopLevelItem(item);
    }
}

void TDVRForm::ShowClientStatus(const std::string& text) {
    status_panels_[0]->setText("Client Status: " + FromGatewayText(text));
}

void TDVRForm::ShowLastReply(const std::string& text) {
    status_panels_[2]->setText(FromGatewayText(text));
}

// A maximum of 0 gives an empty bar, and done is capped at maximum, so the bar never goes past
// full. For example, 3 of 8 sets 3 * 1000 / 8 = 375.
void TDVRForm::ShowProgress(DvrBar bar, std::uint64_t done, std::uint64_t maximum) {
    QProgressBar* target = bar == DvrBar::kLeft ? pbLeft : pbRight;
    const std::uint64_t capped = maximum == 0 ? 0 : std::min(done, maximum);
    target->setValue(maximum == 0 ? 0 : static_cast<int>(capped * kBarSteps / maximum));
}

// While busy, everything except Cancel is disabled. Add Folder comes back only when not busy, with
// a manager present, and outside the DVR view, which may differ from the add_folder_enabled that
// ShowScreen last set.
void TDVRForm::ShowBusy(bool busy) {
    for (QWidget* widget : std::initializer_list<QWidget*>{
             bDVR, bUSB, bRAM, bReconnect, bUpload, bDownload, bAddTrack, bDownloadTrack, bTrash,
             bRefresh, lvDrive, lvTracks, lvLocalFiles, bEditor}) {
        widget->setEnabled(!busy);
    }
    bAddFolder->setEnabled(!busy && manager_ != nullptr &&
                           manager_->View() != DvrViewKind::kDvrTracks);
    bCancelTransfer->setEnabled(busy);
    if (busy) {
        setCursor(Qt::BusyCursor);
    } else {
        unsetCursor();
    }
}

// The program and its argument are decoded from the file system's encoding. The argument stays a
// single list entry and is never split, and without an argument the list is empty.
bool TDVRForm::StartProgram(const std::string& program,
                            const std::optional<std::string>& argument) {
    QStringList arguments;
    if (argument) {
        arguments << QFile::decodeName(QByteArray::fromStdString(*argument));
    }
    return dialogs_->StartProgram(QFile::decodeName(QByteArray::fromStdString(program)), arguments);
}

// An empty choice means cancel. A choice that is not executable is refused with a message, and an
// accepted one comes back in the file system's own encoding.
std::optional<std::string> TDVRForm::ChooseExecutable() {
    const QString chosen = dialogs_->ChooseExecutable(this);
    if (chosen.isEmpty()) {
        return std::nullopt;
    }
    if (!QFileInfo(chosen).isExecutable()) {
        dialogs_->ShowMessage(this, QStringLiteral("\"%1\" is not a program.").arg(chosen));
        return std::nullopt;
    }
    return QFile::encodeName(chosen).toStdString();
}
