// TForm1, the console's main window: the group-set box and port/group tree on the left, the
// button panel with push-to-talk in the centre, the destinations side panel on the right, the
// menu bar and the status bar. It shows what the mirror holds and turns gestures into commands.
#pragma once

#include <QMainWindow>
#include <QUrl>
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "source/access/Authorizer.h"
#include "source/mirror/MirrorObserver.h"
#include "source/ui/main/MainWindowHost.h"
#include "source/ui/main/PortGroupView.h"
#include "source/ui/main/PushToTalkController.h"

class CommandEncoder;
class CommandSink;
class DestinationsSidePanel;
class MainViewSource;
class PatchButton;
class QAction;
class QActionGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QSplitter;
class QTimer;
class QTreeWidgetItem;
class ResourceTreeWidget;

class TForm1 final : public QMainWindow, public MirrorObserver, private PushToTalkHost {
    Q_OBJECT

public:
    // Gestures go out through the encoder; sending through the sink (the encoder's) is switched
    // off while the window redisplays. The authorizer decides every protected action the window
    // offers. host may be null (defaults).
    TForm1(const MainViewSource& source, CommandEncoder& encoder, CommandSink& sink,
           Authorizer& authorizer, MainWindowHost* host, QWidget* parent = nullptr);
    ~TForm1() override;

    // ---- operations other parts call ---------------------------------------------------------
    // The window starts in the not-connected look without asking its host anything; the creator
    // calls this once the host's parts exist.
    void ShowConnectedView(bool connected);
    void SetConsolePort(int new_index);  // 0-based, -1 none
    void SetStatusPanelText(int panel, const QString& text);
    QString StatusPanelText(int panel) const;
    void SetLogoutVisible(bool visible);
    // The full report's progress in the status bar while synchronising: bytes received against
    // the expected size, or a bar without measure while the size is not known (expected 0).
    void ShowSynchronisationProgress(qint64 received, qint64 expected);
    void HideSynchronisationProgress();
    // The maker's tutorial page (TutorialUrl); "Online Tutorial" is disabled while it is empty.
    void SetTutorialAddress(const QString& address);

    // MirrorObserver
    void RefreshMainView() override;
    void RefreshGroupSetsBox() override;
    void ClearUpdatingStatus() override;
    void PortActivityChanged() override;
    void TonesChanged() override;
    void RebuildSelectedPortDestinations() override;
    void ResourceTypeChanged(int port_index) override;
    void CurrentDestinationChanged(int port_index) override;

    void RebuildTree();
    void RebuildButtonPanel();
    void CentreButtonPanel();

    // ---- state kept with the settings file ---------------------------------------------------
    int ConsolePort() const override { return console_port_; }
    // As read from the settings file: negative values mean none.
    void SetStoredConsolePort(int port_number) {
        console_port_ = port_number < 0 ? 0 : port_number;
    }
    int SelectedPort() const;
    void SetSelectedPort(int port_number);
    int TreeWidth() const;
    void SetTreeWidth(int width);
    bool UseOldRadioPropsForm() const;
    void SetUseOldRadioPropsForm(bool on);
    bool CheckForUpdatesOnStartUp() const;
    void SetCheckForUpdatesOnStartUp(bool on);
    bool UseMultiple() const;
    void SetUseMultiple(bool on);
    // The first show's connection start and update check have run (they wait until the window
    // is on screen).
    bool StartStepsRun() const { return start_steps_run_; }

    PushToTalkController& PushToTalk() { return *push_to_talk_; }
    DestinationsSidePanel& SidePanel() { return *side_panel_; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateRegions();
    void CreateButtonPanel(QWidget* centre);
    void CreateMenus();
    void CreateStatusBar();
    QAction* AddItem(QMenu* menu, const char* name, const QString& caption,
                     void (TForm1::*handler)());
    void ShowRegions(bool connected);
    void UpdateMenuEnabling();
    void FirstShow();
    void StartSteps();

    // Menu handlers.
    void SaveSettingsOnZora1Click();
    void ResetZora1Click();
    void ImportExport1Click();
    void BackupSettings1Click();
    void RestoreSettings1Click();
    void Exit1Click();
    void CommunicationsSettings1Click();
    void CommunicationsStatus1Click();
    void Terminal1Click();
    void OnPortItemClick(QAction* item);
    void VoIPSettings1Click();
    void PasswordSettings1Click();
    void NetworkSettings1Click();
    void MacroEditor1Click();
    void CommandSettings1Click();
    void IOSettings1Click();
    void VoIPRouting1Click();
    void DVRControl1Click();
    void Destinations1Click();
    void DestinationEditor1Click();
    void UseOldRadioPropertiesForm1Click();
    void CheckForUpdatesOnStartup1Click();
    void OnlineTutorial1Click();
    void About1Click();
    void Logout1Click();
    void ShowGuarded(MenuWindow window, std::optional<AccessAction> action);

    // Tree, buttons and group-set box.
    void ResourceTreeMouseUp(QTreeWidgetItem* node, Qt::MouseButton button, bool ctrl);
    void ResourceTreeDragDrop(QTreeWidgetItem* source, QTreeWidgetItem* target);
    void PortButtonMouseUp(PatchButton* button, Qt::MouseButton mouse_button, bool ctrl);
    void GroupButtonMouseUp(PatchButton* button, Qt::MouseButton mouse_button, bool ctrl);
    void GroupButtonDragDrop(PatchButton* target, port_groups::NodeKind kind, int index);
    void AvailResourcesDragDrop(port_groups::NodeKind kind, int index);
    void TimeoutButtonClick(int port_index);
    void drpdwnGroupSetsSelect(int index);
    void drpdwnGroupSetsChange(const QString& text);
    // Enter or the focus leaving the box: the name the operator typed goes to the gateway.
    void drpdwnGroupSetsCommit();
    void ClickPatch(port_groups::NodeKind kind, int index, bool ctrl);

    // Side panel and push-to-talk.
    void DestinationRowClick(int row, Qt::MouseButton button);
    void OpenDestinationEditor();
    void UpdateSendPageVisibility(bool visible);
    void PTTRepeatTimer();
    void ScrollBoxTimerTick();

    // PushToTalkHost
    bool SpaceKeyDown() const override;
    bool PKeyDown() const override { return p_down_; }
    bool GroupSetBoxHasFocus() const override { return group_set_box_has_focus_; }
    std::uint16_t PortActive() const override;
    std::uint16_t TonesActive() const override;
    int ConsolePttTimeoutSeconds() const override;
    void StartRepeatTimer() override;
    void StopRepeatTimer() override;
    void SetTransmitting(bool on) override;
    void SetPushToTalkColour(TalkColour colour) override;
    void SetPageColour(TalkColour colour) override;
    void SendPage() override;

    bool HandleKey(QKeyEvent* event, bool pressed);
    bool HandleTalkKeyElsewhere(QKeyEvent* event, bool pressed);
    void ReleaseTalk();
    // A popup or a modal window takes the keyboard and the mouse: a release would go to it.
    static bool TakesInputFromTheMainWindow(const QWidget& shown);
    void TalkControlGone(QObject* control);
    bool GroupSetsBoxStep(QEvent* event);
    PushToTalkHost& AsTalkHost() { return *this; }

    const MainViewSource& source_;
    CommandEncoder& encoder_;
    CommandSink& sink_;
    Authorizer& authorizer_;
    MainWindowHost default_host_;
    MainWindowHost& host_;
    std::unique_ptr<PushToTalkController> push_to_talk_;

    int console_port_ = 5;
    bool connected_ = false;
    bool first_show_done_ = false;
    bool start_steps_run_ = false;
    bool closed_ = false;
    bool group_set_box_has_focus_ = false;
    bool space_down_ = false;
    // Space went down for talking: its auto-repeats and its release belong to push-to-talk,
    // whichever window has the keyboard by then.
    bool space_talking_ = false;
    // The radio was keyed since the last connection, and the link went down since: the "off"
    // is sent again once commands flow.
    bool keyed_since_connected_ = false;
    bool link_was_down_ = false;
    // The operator typed in the group-set box since the last commit or redraw.
    bool group_set_name_typed_ = false;
    bool p_down_ = false;
    int group_set_caret_ = 0;

    port_groups::ViewSnapshot tree_snapshot_;
    port_groups::ViewSnapshot button_snapshot_;
    std::vector<int> installed_port_list_;

    // Regions.
    QSplitter* splitter_ = nullptr;
    QWidget* tree_panel_ = nullptr;
    QComboBox* group_sets_ = nullptr;
    ResourceTreeWidget* tree_ = nullptr;
    QWidget* centre_panel_ = nullptr;
    QLabel* not_connected_label_ = nullptr;
    QScrollArea* btn_panel_ = nullptr;
    QWidget* btn_panel_contents_ = nullptr;
    QFrame* group_frame_ = nullptr;
    QFrame* port_frame_ = nullptr;
    QCheckBox* use_multiple_ = nullptr;
    QFrame* ptt_panel_ = nullptr;
    QPushButton* ptt_button_ = nullptr;
    QPushButton* send_page_button_ = nullptr;
    std::array<PatchButton*, kNumPorts> port_buttons_{};
    std::array<PatchButton*, kNumPorts> timeout_buttons_{};
    std::array<PatchButton*, kShownGroups> group_buttons_{};
    PatchButton* avail_resources_ = nullptr;
    DestinationsSidePanel* side_panel_ = nullptr;
    std::array<QLabel*, 4> status_panels_{};
    QProgressBar* sync_progress_ = nullptr;
    int tree_width_ = 260;

    // Menus.
    QMenu* voip_console_menu_ = nullptr;
    QMenu* zora_settings_menu_ = nullptr;
    QMenu* on_port_menu_ = nullptr;
    QActionGroup* on_port_group_ = nullptr;
    std::vector<QAction*> on_port_items_;
    QAction* save_settings_ = nullptr;
    QAction* reset_zora_ = nullptr;
    QAction* import_export_ = nullptr;
    QAction* use_old_radio_props_ = nullptr;
    QAction* check_for_updates_ = nullptr;
    QAction* logout_ = nullptr;
    QAction* online_tutorial_ = nullptr;
    QUrl tutorial_address_;
    QAction* io_settings_ = nullptr;
    std::vector<std::pair<QAction*, MenuWindow>> window_items_;

    QTimer* ptt_repeat_ = nullptr;
    QTimer* scroll_box_timer_ = nullptr;
};
