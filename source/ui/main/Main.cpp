// The main window frame: regions, menus, status bar, keyboard, first show and close steps. The
// port/group view is in MainPortGroups.cpp, the side panel and push-to-talk in MainTalk.cpp.
#include "source/ui/main/Main.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSessionManager>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>
#include <optional>
#include <utility>

#include "source/encoder/CommandEncoder.h"
#include "source/link/CommandSink.h"
#include "source/ui/common/WebPageAddress.h"
#include "source/ui/main/DestinationsSidePanel.h"
#include "source/ui/main/MainViewSource.h"
#include "source/ui/main/MainWindowDetail.h"
#include "source/ui/main/PatchButton.h"
#include "source/ui/main/ResourceTreeWidget.h"
#include "source/ui/main/WhenOnScreen.h"

using port_groups::NodeKind;

using main_window::Place;

// A null host falls back to default_host_; the push-to-talk controller is made here, before the
// body runs, because the button handlers wired in CreateRegions call it.
TForm1::TForm1(const MainViewSource& source, CommandEncoder& encoder, CommandSink& sink,
               Authorizer& authorizer, MainWindowHost* host, QWidget* parent)
    : QMainWindow(parent),
      source_(source),
      encoder_(encoder),
      sink_(sink),
      authorizer_(authorizer),
      host_(host != nullptr ? *host : default_host_),
      push_to_talk_(std::make_unique<PushToTalkController>(AsTalkHost(), encoder)) {
    setObjectName("Form1");
    // The regions, menus and status bar must exist before the end of the constructor disables menu
    // items and calls ShowRegions, which touch their widgets.
    CreateRegions();
    CreateMenus();
    CreateStatusBar();
    setWindowTitle("ZIR-ZORAxx");
    resize(1020, 724);

    // Both timers tick every 500 ms; PTTRepeat is only created and connected here, while
    // ScrollBoxTimer starts at once and keeps running for the window's life.
    ptt_repeat_ = new QTimer(this);
    ptt_repeat_->setObjectName("PTTRepeat");
    ptt_repeat_->setInterval(500);
    connect(ptt_repeat_, &QTimer::timeout, this, &TForm1::PTTRepeatTimer);
    scroll_box_timer_ = new QTimer(this);
    scroll_box_timer_->setObjectName("ScrollBoxTimer");
    scroll_box_timer_->setInterval(500);
    connect(scroll_box_timer_, &QTimer::timeout, this, &TForm1::ScrollBoxTimerTick);
    scroll_box_timer_->start();

    // Space and "P" belong to push-to-talk and page whichever control has the focus; popups and
    // modal windows anywhere in the console end a hold whose release they would take.
    qApp->installEventFilter(this);
    // Another program becoming active ends any hold: key and mouse releases made there never reach
    // this application.
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state != Qt::ApplicationActive) {
                    ReleaseTalk();
                }
            });
#ifndef QT_NO_SESSIONMANAGER
    // Log-off or shut-down may go ahead; the window closes itself so its close steps run.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { close(); });
#endif
    // The not-connected look, without asking the host: its parts may not exist yet. The creator
    // calls ShowConnectedView once they do, which also enables the menu items.
    push_to_talk_->SetAvailable(false);
    // False shows the not-connected label and hides the tree, side panel and button panel.
    ShowRegions(false);
    // Window items are disabled directly rather than through UpdateMenuEnabling, which would ask
    // host_.ProvidesWindow.
    for (auto& [item, window] : window_items_) {
        item->setEnabled(false);
    }
    save_settings_->setEnabled(false);
    reset_zora_->setEnabled(false);
    voip_console_menu_->menuAction()->setEnabled(false);
    zora_settings_menu_->menuAction()->setEnabled(false);
}

TForm1::~TForm1() {
    // The filter was installed on the whole application; without removing it, qApp could keep
    // calling eventFilter on this object while the rest of the program shuts down.
    qApp->removeEventFilter(this);
    // The children outlive this destructor; the box losing its focus as they go sends nothing.
    group_sets_->lineEdit()->disconnect(this);
}

// ---- construction ------------------------------------------------------------------------------

void TForm1::CreateRegions() {
    // The splitter holds the tree panel and the button panel; the side panel sits beside the
    // splitter, outside it, so dragging the splitter never resizes it.
    auto* central = new QWidget(this);
    auto* layout = new QHBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    splitter_ = new QSplitter(Qt::Horizontal, central);
    splitter_->setObjectName("Splitter1");
    splitter_->setChildrenCollapsible(false);

    tree_panel_ = new QWidget(splitter_);
    tree_panel_->setObjectName("TreePanel");
    // The minimum of 10 matches the lower bound SetTreeWidth clamps to.
    tree_panel_->setMinimumWidth(10);
    auto* tree_layout = new QVBoxLayout(tree_panel_);
    tree_layout->setContentsMargins(0, 0, 0, 0);
    tree_layout->setSpacing(0);
    auto* header = new QFrame(tree_panel_);
    header->setObjectName("TreeHeaderPanel");
    header->setStyleSheet("#TreeHeaderPanel { background: black; } QLabel { color: white; }");
    auto* header_layout = new QVBoxLayout(header);
    header_layout->setContentsMargins(6, 4, 6, 6);
    header_layout->addWidget(new QLabel("Group Sets :", header));
    group_sets_ = new QComboBox(header);
    group_sets_->setObjectName("drpdwnGroupSets");
    group_sets_->setEditable(true);
    // Typing renames the active group set and nothing else: no completion, no insertion, and
    // finishing an edit (Enter, focus leaving) must not select a line whose text matches what was
    // typed, which would switch the live group set. Only a line chosen from the list does that.
    group_sets_->setInsertPolicy(QComboBox::NoInsert);
    group_sets_->setCompleter(nullptr);
    // QComboBox's own handlers would match typed text against the list on Enter or focus loss;
    // with them gone, only drpdwnGroupSetsCommit, connected below, reacts.
    disconnect(group_sets_->lineEdit(), &QLineEdit::editingFinished, group_sets_, nullptr);
    disconnect(group_sets_->lineEdit(), &QLineEdit::returnPressed, group_sets_, nullptr);
    group_sets_->setMaxVisibleItems(10);
    // Keys and the wheel reach either the combo box or its line edit depending on focus, so both
    // are filtered and both are checked in eventFilter.
    group_sets_->installEventFilter(this);
    group_sets_->lineEdit()->installEventFilter(this);
    header_layout->addWidget(group_sets_);
    tree_layout->addWidget(header);
    tree_ = new ResourceTreeWidget(tree_panel_);
    tree_layout->addWidget(tree_, 1);
    // activated fires only for a line the user chooses, not for programmatic index changes;
    // textEdited fires only for typing, not for setText.
    connect(group_sets_, &QComboBox::activated, this, &TForm1::drpdwnGroupSetsSelect);
    connect(group_sets_->lineEdit(), &QLineEdit::textEdited, this, &TForm1::drpdwnGroupSetsChange);
    connect(group_sets_->lineEdit(), &QLineEdit::returnPressed, this,
            &TForm1::drpdwnGroupSetsCommit);
    connect(group_sets_->lineEdit(), &QLineEdit::editingFinished, this,
            &TForm1::drpdwnGroupSetsCommit);
    connect(tree_, &ResourceTreeWidget::nodeReleased, this, &TForm1::ResourceTreeMouseUp);
    connect(tree_, &ResourceTreeWidget::nodeDropped, this, &TForm1::ResourceTreeDragDrop);

    centre_panel_ = new QWidget(splitter_);
    centre_panel_->setObjectName("LMDSimpleButtonPanel");
    CreateButtonPanel(centre_panel_);
    // The stored width follows the user's dragging; value(0, tree_width_) keeps the old width if
    // sizes() comes back empty.
    connect(splitter_, &QSplitter::splitterMoved, this,
            [this] { tree_width_ = splitter_->sizes().value(0, tree_width_); });
    // Stretch 0 for the tree and 1 for the centre: when the window resizes, only the button panel
    // grows or shrinks.
    splitter_->setStretchFactor(0, 0);
    splitter_->setStretchFactor(1, 1);
    // 1020 is the window's starting width; for example a tree width of 200 leaves 1020 - 200 - 228
    // = 592 for the centre.
    splitter_->setSizes({tree_width_, 1020 - tree_width_ - 228});

    side_panel_ = new DestinationsSidePanel(source_, central);
    // Clicking the header and releasing the right button over an empty part of the scroll area
    // both open the destination editor.
    connect(side_panel_, &DestinationsSidePanel::rowClicked, this, &TForm1::DestinationRowClick);
    connect(side_panel_, &DestinationsSidePanel::headerClicked, this,
            &TForm1::OpenDestinationEditor);
    connect(side_panel_, &DestinationsSidePanel::emptyScrollBoxRightReleased, this,
            &TForm1::OpenDestinationEditor);
    connect(side_panel_, &DestinationsSidePanel::sendPageVisibilityChanged, this,
            &TForm1::UpdateSendPageVisibility);

    layout->addWidget(splitter_, 1);
    layout->addWidget(side_panel_);
    setCentralWidget(central);
}

void TForm1::CreateButtonPanel(QWidget* centre) {
    auto* layout = new QVBoxLayout(centre);
    layout->setContentsMargins(0, 0, 0, 0);
    // The label and btn_panel_ share the column with stretch 1 each; ShowRegions keeps exactly one
    // of them visible.
    not_connected_label_ = new QLabel(
        "Not connected\r\n\r\nClick the Communication Settings menu item to connect", centre);
    not_connected_label_->setObjectName("NotConnectedLabel");
    not_connected_label_->setAlignment(Qt::AlignCenter);
    not_connected_label_->setWordWrap(true);
    not_connected_label_->setStyleSheet(
        "QLabel { color: #FFF8DC; background: #3C4650; font-size: 20pt; font-weight: bold; }");
    layout->addWidget(not_connected_label_, 1);

    btn_panel_ = new QScrollArea(centre);
    btn_panel_->setObjectName("btnPanel");
    // Not resizable: the contents keep the size the code gives them and the area scrolls instead
    // of squeezing them.
    btn_panel_->setWidgetResizable(false);
    btn_panel_contents_ = new QWidget;
    btn_panel_contents_->setObjectName("btnPanelContents");
    btn_panel_->setWidget(btn_panel_contents_);
    // Resize events of the viewport re-centre the frames, see the Resize case in eventFilter.
    btn_panel_->viewport()->installEventFilter(this);
    layout->addWidget(btn_panel_, 1);

    group_frame_ = new QFrame(btn_panel_contents_);
    group_frame_->setObjectName("groupFrame");
    group_frame_->setFrameShape(QFrame::StyledPanel);
    group_frame_->resize(port_groups::ButtonPanelLayout::kGroupFrameWidth,
                         port_groups::ButtonPanelLayout::kGroupFrameHeight);
    port_frame_ = new QFrame(btn_panel_contents_);
    port_frame_->setObjectName("portFrame");
    port_frame_->setFrameShape(QFrame::StyledPanel);

    // All kNumPorts port buttons and their time-out buttons are made up front and hidden; unlike
    // group buttons they are not placed here. Object names count from 1: index 0 becomes
    // PortButton1.
    for (int port_index = 0; port_index < kNumPorts; ++port_index) {
        auto* button = new PatchButton(PatchButton::Role::Port, port_index, port_frame_);
        button->setObjectName(QStringLiteral("PortButton%1").arg(port_index + 1));
        button->hide();
        connect(button, &PatchButton::released, this, [this, button](Qt::MouseButton b, bool ctrl) {
            PortButtonMouseUp(button, b, ctrl);
        });
        port_buttons_[port_index] = button;
        auto* timeout = new PatchButton(PatchButton::Role::Timeout, port_index, port_frame_);
        timeout->setObjectName(QStringLiteral("TimeoutButton%1").arg(port_index + 1));
        timeout->hide();
        // The time-out button reports its Index(), the 0-based port index given at construction.
        connect(timeout, &PatchButton::clicked, this,
                [this, timeout] { TimeoutButtonClick(timeout->Index()); });
        timeout_buttons_[port_index] = timeout;
    }
    for (int g = 0; g < kShownGroups; ++g) {
        auto* button = new PatchButton(PatchButton::Role::Group, g, group_frame_);
        button->setObjectName(QStringLiteral("GroupButton%1").arg(g + 1));
        // Group buttons sit at fixed places from ButtonPanelLayout and, besides releases, accept
        // drops forwarded with the dropped node's kind and index.
        Place(button, port_groups::ButtonPanelLayout::GroupButton(g));
        connect(button, &PatchButton::released, this, [this, button](Qt::MouseButton b, bool ctrl) {
            GroupButtonMouseUp(button, b, ctrl);
        });
        connect(button, &PatchButton::dropped, this, [this, button](NodeKind kind, int index) {
            GroupButtonDragDrop(button, kind, index);
        });
        group_buttons_[g] = button;
    }
    // Index -1: this button belongs to no port or group, and only its drops are connected.
    avail_resources_ = new PatchButton(PatchButton::Role::AvailResources, -1, group_frame_);
    avail_resources_->setObjectName("btnAvailResources");
    avail_resources_->setText("Avail. Resources");
    avail_resources_->SetImageIndex(port_groups::kGroupButtonAvailResources);
    Place(avail_resources_, port_groups::ButtonPanelLayout::AvailResources());
    connect(avail_resources_, &PatchButton::dropped, this, &TForm1::AvailResourcesDragDrop);

    use_multiple_ = new QCheckBox("Use Multiple Selections", btn_panel_contents_);
    use_multiple_->setObjectName("cbUseMultipleSelections");
    // Never shown here, yet UseMultiple and SetUseMultiple still read and set its check state.
    use_multiple_->hide();

    ptt_panel_ = new QFrame(btn_panel_contents_);
    ptt_panel_->setObjectName("PTTbuttonPanel");
    ptt_panel_->resize(port_groups::ButtonPanelLayout::kPushToTalkWidth,
                       port_groups::ButtonPanelLayout::kPushToTalkHeight);
    ptt_button_ = new QPushButton("Push To Talk", ptt_panel_);
    ptt_button_->setObjectName("btnPushToTalk");
    ptt_button_->setGeometry(0, 0, 366, 65);
    QFont font = ptt_button_->font();
    font.setBold(true);
    font.setItalic(true);
    font.setPointSize(14);
    ptt_button_->setFont(font);
    // No focus: a click leaves the keyboard where it was, and a focused button never reacts to
    // Space on its own beside the application-wide Space handling.
    ptt_button_->setFocusPolicy(Qt::NoFocus);
    send_page_button_ = new QPushButton("Send\r\nPage", ptt_panel_);
    send_page_button_->setObjectName("btnSendPage");
    send_page_button_->setGeometry(0, 0, 75, 65);
    send_page_button_->setFocusPolicy(Qt::NoFocus);
    send_page_button_->hide();
    // Mouse press and release map one to one onto the controller's button-down and button-up
    // events.
    connect(ptt_button_, &QPushButton::pressed, this,
            [this] { push_to_talk_->OnPttEvent(PttEvent::ButtonDown); });
    connect(ptt_button_, &QPushButton::released, this,
            [this] { push_to_talk_->OnPttEvent(PttEvent::ButtonUp); });
    connect(send_page_button_, &QPushButton::pressed, this,
            [this] { push_to_talk_->OnPageEvent(PageEvent::ButtonDown); });
    connect(send_page_button_, &QPushButton::released, this,
            [this] { push_to_talk_->OnPageEvent(PageEvent::ButtonUp); });

    // Until the first report: an empty port frame, frames centred.
    const port_groups::ButtonPanelLayout empty(0);
    port_frame_->resize(empty.FrameWidth(), empty.FrameHeight());
    CentreButtonPanel();
}

QAction* TForm1::AddItem(QMenu* menu, const char* name, const QString& caption,
                         void (TForm1::*handler)()) {
    // Each item gets an object name and a member handler; the action is returned so callers can
    // keep it or register it in window_items_.
    QAction* item = menu->addAction(caption);
    item->setObjectName(name);
    connect(item, &QAction::triggered, this, handler);
    return item;
}

void TForm1::CreateMenus() {
    QMenuBar* bar = menuBar();
    QMenu* file = bar->addMenu("&File");
    file->setObjectName("File1");
    save_settings_ = AddItem(file, "SaveSettingsOnZora1", "Save Settings (on ZORA)",
                             &TForm1::SaveSettingsOnZora1Click);
    reset_zora_ = AddItem(file, "ResetZora1", "Reset ZORA", &TForm1::ResetZora1Click);
    import_export_ = AddItem(file, "ImportExport1", "Import/Export", &TForm1::ImportExport1Click);
    // window_items_ pairs each item with the window it opens; UpdateMenuEnabling enables each one
    // from host_.ProvidesWindow.
    window_items_.push_back({import_export_, MenuWindow::ImportExport});
    window_items_.push_back(
        {AddItem(file, "BackupSettings1", "Backup Settings...", &TForm1::BackupSettings1Click),
         MenuWindow::BackupSettings});
    window_items_.push_back(
        {AddItem(file, "RestoreSettings1", "Restore Settings...", &TForm1::RestoreSettings1Click),
         MenuWindow::RestoreSettings});
    file->addSeparator();
    AddItem(file, "Exit1", "Exit", &TForm1::Exit1Click);

    QMenu* communications = bar->addMenu("&Communications");
    communications->setObjectName("Communications1");
    window_items_.push_back(
        {AddItem(communications, "CommunicationsSettings1", "Communications Settings",
                 &TForm1::CommunicationsSettings1Click),
         MenuWindow::CommunicationsSettings});
    window_items_.push_back({AddItem(communications, "CommunicationsStatus1",
                                     "Communications Status", &TForm1::CommunicationsStatus1Click),
                             MenuWindow::CommunicationsStatus});
    window_items_.push_back(
        {AddItem(communications, "Terminal1", "Terminal", &TForm1::Terminal1Click),
         MenuWindow::Terminal});

    voip_console_menu_ = bar->addMenu("&VoIP Console");
    voip_console_menu_->setObjectName("VoIPConsole1");
    on_port_menu_ = voip_console_menu_->addMenu("On Port...");
    on_port_menu_->setObjectName("OnPort1");
    on_port_group_ = new QActionGroup(this);
    on_port_group_->setExclusive(true);
    // p runs from 0 to kNumPorts inclusive, so on_port_items_ has kNumPorts + 1 entries: 0 is None
    // and p is "Port p", which is why SetConsolePort indexes new_index + 1.
    for (int p = 0; p <= kNumPorts; ++p) {
        QAction* item =
            on_port_menu_->addAction(p == 0 ? QString("None") : QStringLiteral("Port %1").arg(p));
        item->setObjectName(p == 0 ? QString("OnPortNone") : QStringLiteral("OnPort%1").arg(p));
        item->setCheckable(true);
        // Only None starts enabled; the exclusive group keeps one item checked at a time.
        item->setEnabled(p == 0);
        on_port_group_->addAction(item);
        connect(item, &QAction::triggered, this, [this, item] { OnPortItemClick(item); });
        on_port_items_.push_back(item);
    }
    // Nothing enables the sub-menu: the console port normally comes from the settings file.
    on_port_menu_->menuAction()->setEnabled(false);
    window_items_.push_back(
        {AddItem(voip_console_menu_, "VoIPSettings1", "VoIP Settings", &TForm1::VoIPSettings1Click),
         MenuWindow::VoipSettings});
    window_items_.push_back({AddItem(voip_console_menu_, "PasswordSettings1", "Password Settings",
                                     &TForm1::PasswordSettings1Click),
                             MenuWindow::PasswordSettings});

    zora_settings_menu_ = bar->addMenu("ZORA Settings");
    zora_settings_menu_->setObjectName("ZORASettings1");
    window_items_.push_back({AddItem(zora_settings_menu_, "NetworkSettings1", "Network Settings",
                                     &TForm1::NetworkSettings1Click),
                             MenuWindow::NetworkSettings});
    // No handler and hidden, and not in window_items_, so UpdateMenuEnabling never enables it.
    QAction* radio_ports = zora_settings_menu_->addAction("Radio Ports");
    radio_ports->setObjectName("RadioPorts1");
    radio_ports->setVisible(false);
    window_items_.push_back(
        {AddItem(zora_settings_menu_, "MacroEditor1", "Macro Editor", &TForm1::MacroEditor1Click),
         MenuWindow::MacroEditor});
    window_items_.push_back({AddItem(zora_settings_menu_, "CommandSettings1", "Command Settings",
                                     &TForm1::CommandSettings1Click),
                             MenuWindow::CommandSettings});
    io_settings_ =
        AddItem(zora_settings_menu_, "IOSettings1", "IO Settings", &TForm1::IOSettings1Click);
    // Disabled until UpdateMenuEnabling runs after the first show.
    io_settings_->setEnabled(false);
    window_items_.push_back({io_settings_, MenuWindow::IoSettings});
    window_items_.push_back({AddItem(zora_settings_menu_, "VoIPRouting1", "VoIP Routing...",
                                     &TForm1::VoIPRouting1Click),
                             MenuWindow::VoipRouting});
    window_items_.push_back(
        {AddItem(zora_settings_menu_, "DVRControl1", "DVR Control...", &TForm1::DVRControl1Click),
         MenuWindow::DvrControl});
    // The destinations: the grid of all 999, and the editor of the grid's current one.
    window_items_.push_back({AddItem(zora_settings_menu_, "Destinations1", "Destinations...",
                                     &TForm1::Destinations1Click),
                             MenuWindow::Destinations});
    window_items_.push_back({AddItem(zora_settings_menu_, "DestinationEditor1",
                                     "Destination Editor...", &TForm1::DestinationEditor1Click),
                             MenuWindow::DestinationEditor});

    QMenu* preferences = bar->addMenu("&Preferences");
    preferences->setObjectName("Preferences1");
    use_old_radio_props_ =
        AddItem(preferences, "UseOldRadioPropertiesForm1", "Use Old Radio Properties Form",
                &TForm1::UseOldRadioPropertiesForm1Click);
    use_old_radio_props_->setCheckable(true);
    check_for_updates_ =
        AddItem(preferences, "CheckForUpdatesOnStartup1", "Check For Updates On Start-up",
                &TForm1::CheckForUpdatesOnStartup1Click);
    check_for_updates_->setCheckable(true);
    // Checked by default; StartSteps reads it to decide whether to run the update check.
    check_for_updates_->setChecked(true);

    QMenu* help = bar->addMenu("&Help");
    help->setObjectName("Help1");
    help->setToolTipsVisible(true);
    online_tutorial_ =
        AddItem(help, "OnlineTutorial1", "Online Tutorial", &TForm1::OnlineTutorial1Click);
    // An empty address disables the item and sets the tooltip explaining that no address is set.
    SetTutorialAddress(QString());
    window_items_.push_back(
        {AddItem(help, "About1", "About", &TForm1::About1Click), MenuWindow::About});

    // An action on the menu bar itself, hidden until SetLogoutVisible(true); Logout1Click hides it
    // again.
    logout_ = bar->addAction("Logout");
    logout_->setObjectName("Logout1");
    connect(logout_, &QAction::triggered, this, &TForm1::Logout1Click);
    logout_->setVisible(false);
}

void TForm1::CreateStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName("StatusBar1");
    bar->setSizeGripEnabled(false);
    // Four fixed widths for panels 0 to 3; panel 3 is freed just below.
    const int widths[4] = {200, 350, 300, 50};
    for (int i = 0; i < 4; ++i) {
        auto* panel = new QLabel(bar);
        panel->setTextFormat(Qt::PlainText);  // prompt texts and addresses come from outside
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setFixedWidth(widths[i]);
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        bar->addWidget(panel);
        status_panels_[i] = panel;
    }
    sync_progress_ = new QProgressBar(bar);
    sync_progress_->setObjectName("SyncProgress");
    sync_progress_->setFixedWidth(160);
    sync_progress_->setFormat("Synchronizing %p%");
    sync_progress_->hide();
    bar->addPermanentWidget(sync_progress_);
    // "Updating..." needs more than its nominal 50 pixels to be read.
    status_panels_[3]->setMinimumWidth(50);
    status_panels_[3]->setMaximumWidth(QWIDGETSIZE_MAX);
}

// ---- operations ------------------------------------------------------------------------------

void TForm1::SetStatusPanelText(int panel, const QString& text) {
    // Indices outside 0..3 are ignored; StatusPanelText returns an empty string for them.
    if (panel >= 0 && panel < 4) {
        status_panels_[panel]->setText(text);
    }
}

QString TForm1::StatusPanelText(int panel) const {
    return panel >= 0 && panel < 4 ? status_panels_[panel]->text() : QString();
}

void TForm1::ClearUpdatingStatus() {
    SetStatusPanelText(3, QString());
}

void TForm1::ShowSynchronisationProgress(qint64 received, qint64 expected) {
    // An expected size of zero or less sets the range 0..0, which the progress bar shows as busy
    // rather than as a percentage.
    if (expected <= 0) {
        sync_progress_->setRange(0, 0);
    } else {
        // In kilobytes: a report of any size fits the bar's int range. A report that outgrows
        // the last one stays at full until it is done.
        const int maximum = static_cast<int>(std::min<qint64>(expected / 1024 + 1, INT_MAX));
        sync_progress_->setRange(0, maximum);
        sync_progress_->setValue(static_cast<int>(std::min<qint64>(received / 1024, maximum)));
    }
    sync_progress_->show();
}

void TForm1::HideSynchronisationProgress() {
    sync_progress_->hide();
    // Reset clears the old value, so the next show does not start from the last percentage.
    sync_progress_->reset();
}

void TForm1::SetLogoutVisible(bool visible) {
    logout_->setVisible(visible);
}

void TForm1::ShowConnectedView(bool connected) {
    connected_ = connected;
    // The push-to-talk panel disappears with the connection: whatever was held is let go, and
    // nothing keys again until the operator presses afresh on the new connection.
    if (!connected) {
        ReleaseTalk();
        // Set on every disconnect and cleared only on a connected call while sending is enabled;
        // if sending is still off at reconnection, the repeat "off" waits for a later call.
        link_was_down_ = true;
    }
    push_to_talk_->SetAvailable(connected);
    // An "off" sent while the link was going down never reached the gateway: once commands flow
    // again it goes once more, so the port does not stay keyed until the gateway's time-out.
    if (connected && link_was_down_ && sink_.SendingEnabled()) {
        link_was_down_ = false;
        // std::exchange reads and clears the flag in one step, so one keying causes at most one
        // repeated "off"; console port 0 means no console port, so nothing is sent.
        if (std::exchange(keyed_since_connected_, false) && console_port_ > 0) {
            encoder_.PttOff(console_port_);
        }
    }
    ShowRegions(connected);
    // connected_ is already set, so the menu enabling below reads the new state.
    host_.SetAboutFirmwareButtonEnabled(connected);
    UpdateMenuEnabling();
}

void TForm1::ShowRegions(bool connected) {
    not_connected_label_->setVisible(!connected);
    tree_panel_->setVisible(connected);
    side_panel_->setVisible(connected);
    btn_panel_->setVisible(connected);
    // The keyboard starts on the tree, never in the group-set box, whose keys would rename the
    // live group set.
    QWidget* focus = focusWidget();
    const bool in_group_set_box = focus == group_sets_ || focus == group_sets_->lineEdit();
    // Focus moves only when connected and either nothing has focus, or the group-set box has it
    // with no name typed yet; a name being typed keeps its focus.
    if (connected && (focus == nullptr || (in_group_set_box && !group_set_name_typed_))) {
        tree_->setFocus(Qt::OtherFocusReason);
    }
}

void TForm1::UpdateMenuEnabling() {
    save_settings_->setEnabled(connected_);
    reset_zora_->setEnabled(connected_);
    voip_console_menu_->menuAction()->setEnabled(connected_);
    zora_settings_menu_->menuAction()->setEnabled(connected_);
    for (auto& [item, window] : window_items_) {
        bool enabled = host_.ProvidesWindow(window);
        // Import/Export also needs a connection and IO Settings the first show; every other item
        // depends only on the host, while the VoIP Console and ZORA Settings menus as a whole
        // follow connected_.
        if (window == MenuWindow::ImportExport) {
            enabled = enabled && connected_;
        } else if (window == MenuWindow::IoSettings) {
            enabled = enabled && first_show_done_;
        }
        item->setEnabled(enabled);
    }
}

void TForm1::SetConsolePort(int new_index) {
    // The "off" must reach the port that was keyed, and a hidden panel can no longer be let go.
    ReleaseTalk();
    // Operation 5 with the previous console port as text goes out on every call, before the
    // switch, even when the port was 0 or stays the same.
    encoder_.Patch(5, 0, 0, 0, std::to_string(console_port_));
    // Three cases: -1 means None and hides the panel; from None to a port shows the panel with the
    // page button hidden; from one port to another only moves the check and the number.
    if (new_index == -1) {
        on_port_items_[0]->setChecked(true);
        ptt_panel_->hide();
        console_port_ = 0;
    } else if (console_port_ == 0) {
        // new_index must be 0..kNumPorts - 1: index 2 checks "Port 3" and stores 3.
        on_port_items_[new_index + 1]->setChecked(true);
        ptt_panel_->show();
        send_page_button_->hide();
        console_port_ = new_index + 1;
    } else if (new_index + 1 != console_port_) {
        on_port_items_[new_index + 1]->setChecked(true);
        console_port_ = new_index + 1;
    }
}

int TForm1::SelectedPort() const {
    return side_panel_->Logic().SelectedPort();
}

void TForm1::SetSelectedPort(int port_number) {
    // A page held for the radio the panel showed ends with it.
    if (port_number != SelectedPort()) {
        TalkControlGone(send_page_button_);
    }
    side_panel_->Logic().SetSelectedPort(port_number);
}

int TForm1::TreeWidth() const {
    return tree_width_;
}

void TForm1::SetTreeWidth(int width) {
    // Clamped to the tree panel's minimum of 10; the centre gets the rest of the current total,
    // never below 0. For example sizes 300 and 500 with width 200 become 200 and 600.
    tree_width_ = std::max(10, width);
    const QList<int> sizes = splitter_->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    splitter_->setSizes({tree_width_, std::max(0, total - tree_width_)});
}

bool TForm1::UseOldRadioPropsForm() const {
    // These preferences live only in the menu check states; setChecked does not emit triggered, so
    // setting them in code asks for no authorization.
    return use_old_radio_props_->isChecked();
}
void TForm1::SetUseOldRadioPropsForm(bool on) {
    use_old_radio_props_->setChecked(on);
}
bool TForm1::CheckForUpdatesOnStartUp() const {
    return check_for_updates_->isChecked();
}
void TForm1::SetCheckForUpdatesOnStartUp(bool on) {
    check_for_updates_->setChecked(on);
}
bool TForm1::UseMultiple() const {
    return use_multiple_->isChecked();
}
void TForm1::SetUseMultiple(bool on) {
    use_multiple_->setChecked(on);
}

// ---- first show and close ------------------------------------------------------------------

void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // FirstShow runs once even if the window is hidden and shown again.
    if (!first_show_done_) {
        first_show_done_ = true;
        FirstShow();
    }
}

void TForm1::FirstShow() {
    UpdateMenuEnabling();  // enables "IO Settings"
    host_.LoadApplicationSettings();
    host_.ApplyWindowGeometries();
    // Runs after the host has loaded settings and reapplies whatever console_port_ holds then: 0
    // becomes -1 (None), port 3 becomes index 2.
    SetConsolePort(console_port_ == 0 ? -1 : console_port_ - 1);
    // Connecting may open the status window and message boxes: they come once this window is on
    // screen, so the operator sees where they are.
    RunWhenOnScreen(*this, [this] { StartSteps(); });
}

void TForm1::StartSteps() {
    // A window closed before it reached the screen never starts connecting.
    if (closed_) {
        return;
    }
    start_steps_run_ = true;
    host_.StartConnecting();
    if (CheckForUpdatesOnStartUp()) {
        host_.RunUpdateCheck();
    }
}

void TForm1::closeEvent(QCloseEvent* event) {
    // The close steps run at most once, whether closing comes from Exit, the title bar or the
    // session manager; the event is accepted each time.
    if (!closed_) {
        closed_ = true;
        // Talk is released first, while the link is still open; the raw byte also goes out before
        // CloseLink, and settings are saved last.
        ReleaseTalk();
        host_.StopVoipStreaming();
        host_.SendRawByte(0x18);
        host_.LogVerbose("Closing serial port.");
        host_.CloseLink();
        host_.SaveApplicationSettings();
    }
    event->accept();
}

// ---- menu commands ------------------------------------------------------------------------

void TForm1::ShowGuarded(MenuWindow window, std::optional<AccessAction> action) {
    // With no action the window opens without asking; a refused authorization leaves it closed.
    if (action && !authorizer_.Authorize(*action)) {
        return;
    }
    host_.ShowWindow(window);
}

void TForm1::SaveSettingsOnZora1Click() {
    if (!authorizer_.Authorize(AccessAction::SaveSettingsOnZora)) {
        return;
    }
    // No is the default button, so pressing Enter declines the save.
    const auto answer = QMessageBox::warning(
        this, "Save Advanced Settings...",
        "Saving settings will cause you to lose communications temporarily.\nDo you want to "
        "continue?",
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer == QMessageBox::Yes) {
        encoder_.SaveSettings();
    }
}

void TForm1::ResetZora1Click() {
    if (authorizer_.Authorize(AccessAction::ResetZora)) {
        encoder_.ResetGateway();
    }
}

void TForm1::ImportExport1Click() {
    ShowGuarded(MenuWindow::ImportExport, std::nullopt);
}
void TForm1::BackupSettings1Click() {
    ShowGuarded(MenuWindow::BackupSettings, std::nullopt);
}
void TForm1::RestoreSettings1Click() {
    ShowGuarded(MenuWindow::RestoreSettings, std::nullopt);
}
void TForm1::Exit1Click() {
    close();
}
void TForm1::CommunicationsSettings1Click() {
    ShowGuarded(MenuWindow::CommunicationsSettings, std::nullopt);
}
void TForm1::CommunicationsStatus1Click() {
    ShowGuarded(MenuWindow::CommunicationsStatus, std::nullopt);
}
void TForm1::Terminal1Click() {
    ShowGuarded(MenuWindow::Terminal, AccessAction::AccessTerminal);
}
void TForm1::VoIPSettings1Click() {
    ShowGuarded(MenuWindow::VoipSettings, AccessAction::EditVoipSettings);
}
void TForm1::PasswordSettings1Click() {
    ShowGuarded(MenuWindow::PasswordSettings, AccessAction::EditPasswordSettings);
}
void TForm1::NetworkSettings1Click() {
    ShowGuarded(MenuWindow::NetworkSettings, AccessAction::EditZoraIpSettings);
}
void TForm1::MacroEditor1Click() {
    ShowGuarded(MenuWindow::MacroEditor, AccessAction::EditMacros);
}
void TForm1::Destinations1Click() {
    ShowGuarded(MenuWindow::Destinations, AccessAction::EditDestinationSettings);
}
void TForm1::DestinationEditor1Click() {
    ShowGuarded(MenuWindow::DestinationEditor, AccessAction::EditDestinationSettings);
}
// The editor shows and changes the programming-mode code: always the administrator's.
void TForm1::CommandSettings1Click() {
    if (authorizer_.AuthorizeAdministrator()) {
        host_.ShowWindow(MenuWindow::CommandSettings);
    }
}
void TForm1::IOSettings1Click() {
    ShowGuarded(MenuWindow::IoSettings, std::nullopt);
}
void TForm1::VoIPRouting1Click() {
    ShowGuarded(MenuWindow::VoipRouting, std::nullopt);
}

void TForm1::DVRControl1Click() {
    // A serial connection is refused before the window opens; the check does not involve the
    // authorizer.
    if (host_.IsSerialConnection()) {
        QMessageBox::information(this, windowTitle(),
                                 "Cannot access DVR manager with a serial connection.");
        return;
    }
    ShowGuarded(MenuWindow::DvrControl, std::nullopt);
}

void TForm1::OnPortItemClick(QAction* item) {
    if (!authorizer_.Authorize(AccessAction::ChangeConsolePort)) {
        return;
    }
    // Qt may add '&' shortcut markers to captions, so they are removed before comparing.
    QString caption = item->text();
    caption.remove('&');
    if (caption == "None") {
        SetConsolePort(-1);
        return;
    }
    bool ok = false;
    // mid(5) skips "Port ": "Port 12" gives 12 and selects index 11; text that is not a number, or
    // 0, does nothing.
    const int number = caption.mid(5).toInt(&ok);
    if (ok && number != 0) {
        SetConsolePort(number - 1);
    }
}

void TForm1::UseOldRadioPropertiesForm1Click() {
    // The action has already toggled itself, so this is the new state; restoring it with
    // setChecked emits no triggered and cannot loop.
    const bool wanted = use_old_radio_props_->isChecked();
    // The action toggles itself; a refused check puts it back.
    if (!authorizer_.Authorize(AccessAction::EditMainPreferences)) {
        use_old_radio_props_->setChecked(!wanted);
    }
}

void TForm1::CheckForUpdatesOnStartup1Click() {
    const bool wanted = check_for_updates_->isChecked();
    if (!authorizer_.Authorize(AccessAction::EditMainPreferences)) {
        check_for_updates_->setChecked(!wanted);
    }
}

void TForm1::SetTutorialAddress(const QString& address) {
    const QString text = address.trimmed();
    const QUrl url = WebPageAddress(text.toStdString());
    const bool web = url.isValid();
    // Stored even when invalid; OnlineTutorial1Click checks validity again before opening it.
    tutorial_address_ = url;
    // The item is enabled only for a valid address, and the tooltip tells an empty setting apart
    // from unusable text.
    online_tutorial_->setEnabled(web);
    if (web) {
        online_tutorial_->setToolTip(url.toDisplayString());
    } else if (text.isEmpty()) {
        online_tutorial_->setToolTip(
            "No tutorial address is set (TutorialUrl in the settings file).");
    } else {
        online_tutorial_->setToolTip(
            "The tutorial address (TutorialUrl in the settings file) is not an http or https "
            "address.");
    }
}

void TForm1::OnlineTutorial1Click() {
    if (tutorial_address_.isValid()) {
        QDesktopServices::openUrl(tutorial_address_);
    }
}
void TForm1::About1Click() {
    ShowGuarded(MenuWindow::About, std::nullopt);
}
void TForm1::Logout1Click() {
    host_.Logout();
    // The host logs out first; the action then hides itself.
    SetLogoutVisible(false);
}

// ---- keyboard and focus ---------------------------------------------------------------------

void TForm1::ReleaseTalk() {
    space_down_ = false;
    p_down_ = false;
    // A button forced up ignores the release of the mouse still held on it.
    ptt_button_->setDown(false);
    send_page_button_->setDown(false);
    // ReleaseAll ends both talk and page in the controller, after the buttons' pressed look is
    // cleared.
    push_to_talk_->ReleaseAll();
}

// A control that holds the key went away (hidden, disabled): the operator can no longer let go of
// it. The page button takes only the page with it.
void TForm1::TalkControlGone(QObject* control) {
    if (control == send_page_button_) {
        send_page_button_->setDown(false);
        push_to_talk_->ReleasePage();
    } else {
        ReleaseTalk();
    }
}

bool TForm1::TakesInputFromTheMainWindow(const QWidget& shown) {
    // Only top-level popups and modal windows count; they take the keyboard and mouse the main
    // window would otherwise see released.
    return shown.isWindow() && (shown.windowType() == Qt::Popup || shown.isModal());
}

bool TForm1::HandleKey(QKeyEvent* event, bool pressed) {
    const int key = event->key();
    // Keys other than Space and P pass through untouched.
    if (key != Qt::Key_Space && key != Qt::Key_P) {
        return false;
    }
    // Typing a group set name keeps its blanks and letters; the push-to-talk logic ignores the
    // Space there anyway, and a "P" typed into a name must not start a page.
    const bool typing = group_set_box_has_focus_;
    if (event->isAutoRepeat()) {
        // Repeats are swallowed outside the name box; inside it only Space repeats are swallowed,
        // and only while a hold begun outside typing continues.
        return !typing || (key == Qt::Key_Space && space_talking_);
    }
    if (key == Qt::Key_Space) {
        space_down_ = pressed;
        // space_talking_ is set only for a press made outside the name box, which is what
        // HandleTalkKeyElsewhere later checks.
        space_talking_ = pressed && !typing;
        push_to_talk_->OnPttEvent(pressed ? PttEvent::SpaceDown : PttEvent::SpaceUp);
    } else if (!typing) {
        p_down_ = pressed;
        push_to_talk_->OnPageEvent(pressed ? PageEvent::PDown : PageEvent::PUp);
    }
    // Only presses outside the name box are consumed; releases always pass on, so widgets still
    // see them.
    return pressed && !typing;
}

// The talk key held while another window took the keyboard (a dialog, a menu): it never types
// there, and its release still ends the hold.
bool TForm1::HandleTalkKeyElsewhere(QKeyEvent* event, bool pressed) {
    // Only Space, and only while a hold started in this window, is handled in other windows.
    if (event->key() != Qt::Key_Space || !space_talking_) {
        return false;
    }
    // Presses and repeats are swallowed; only the real release ends the hold.
    if (!event->isAutoRepeat() && !pressed) {
        space_talking_ = false;
        space_down_ = false;
        push_to_talk_->OnPttEvent(PttEvent::SpaceUp);
    }
    return true;
}

// Stepping through the closed group-set box with the arrow keys or the wheel would switch the live
// group set line by line; the keys open the list instead, and the wheel does nothing.
bool TForm1::GroupSetsBoxStep(QEvent* event) {
    // While the list is open, the keys and wheel go to it as usual.
    if (group_sets_->view()->isVisible()) {
        return false;
    }
    if (event->type() == QEvent::Wheel) {
        return true;
    }
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            group_sets_->showPopup();
            return true;
        default:
            return false;
    }
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    // The group-set box check comes first, so its arrow keys open the list before key handling
    // sees them.
    if ((watched == group_sets_ || watched == group_sets_->lineEdit()) && GroupSetsBoxStep(event)) {
        return true;
    }
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            // The filter sees events for every object in the application; key events of
            // non-widgets are left alone.
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget == nullptr) {
                break;
            }
            auto* key = static_cast<QKeyEvent*>(event);
            const bool pressed = event->type() == QEvent::KeyPress;
            // Keys aimed at any other window matter only for a Space hold already running.
            if (widget->window() != this) {
                if (HandleTalkKeyElsewhere(key, pressed)) {
                    return true;
                }
                break;
            }
            return HandleKey(key, pressed);
        }
        case QEvent::Show: {
            auto* widget = qobject_cast<QWidget*>(watched);
            // Any popup or modal window that appears anywhere in the application, other than this
            // window, ends the hold.
            if (widget != nullptr && widget != this && TakesInputFromTheMainWindow(*widget)) {
                ReleaseTalk();
            }
            break;
        }
        case QEvent::Hide:
        case QEvent::EnabledChange:
            // The application-wide filter sees the two talk buttons; hiding either, or disabling
            // it, releases what it held.
            if (watched == ptt_button_ || watched == send_page_button_) {
                const auto* control = static_cast<QWidget*>(watched);
                if (event->type() == QEvent::Hide || !control->isEnabled()) {
                    TalkControlGone(watched);
                }
            }
            break;
        case QEvent::FocusIn:
            if (watched == group_sets_ || watched == group_sets_->lineEdit()) {
                group_set_box_has_focus_ = true;
            }
            break;
        case QEvent::FocusOut:
            if (watched == group_sets_ || watched == group_sets_->lineEdit()) {
                // Recomputed from both widgets, so focus passing between the combo box and its own
                // line edit keeps the flag set.
                group_set_box_has_focus_ =
                    group_sets_->hasFocus() || group_sets_->lineEdit()->hasFocus();
            }
            break;
        case QEvent::WindowDeactivate:
            // Keys and buttons released in another window are never reported here.
            if (watched == this) {
                // Only this window's deactivation counts; other windows deactivating do not end
                // the hold.
                ReleaseTalk();
            }
            break;
        case QEvent::WindowStateChange:
            if (watched == this && isMinimized()) {
                // Minimising releases too, since the buttons can no longer be reached.
                ReleaseTalk();
            }
            break;
        case QEvent::Resize:
            // Any size change of the viewport re-centres the frames.
            if (watched == btn_panel_->viewport()) {
                CentreButtonPanel();
            }
            break;
        default:
            break;
    }
    // Every case that does not return earlier passes the event on; Show, Hide, focus and resize
    // events are never consumed here.
    return QMainWindow::eventFilter(watched, event);
}
