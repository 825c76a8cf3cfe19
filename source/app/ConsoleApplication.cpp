// Wiring of the device link, connection manager, mirror, encoder and windows.
#include "source/app/ConsoleApplication.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QStandardPaths>
#include <algorithm>
#include <climits>
#include <optional>

#include "source/access/AccessControl.h"
#include "source/access/DeviceMirrorAccess.h"
#include "source/access/ProtectedWindows.h"
#include "source/access/ui/AccessLevelSettingsForm.h"
#include "source/access/ui/ChangePasswords.h"
#include "source/access/ui/CommandEditor.h"
#include "source/access/ui/PasswordRequiredForm.h"
#include "source/app/CentralObjects.h"
#include "source/app/ConnectionWindow.h"
#include "source/app/ConsoleVoip.h"
#include "source/app/GatewayAccessTracker.h"
#include "source/app/GuardedWindow.h"
#include "source/app/InternalErrorReporter.h"
#include "source/app/LinkSettingsSource.h"
#include "source/app/MirrorLinkAdaptor.h"
#include "source/app/RefusedTextReporter.h"
#include "source/app/RoutedAuthorizer.h"
#include "source/audio/ui/DVRForm.h"
#include "source/destinations/DestinationCursor.h"
#include "source/destinations/ui/ImportExportFrequencyCSVForm.h"
#include "source/destinations/ui/IndividualDestForm.h"
#include "source/destinations/ui/NewPageForm.h"
#include "source/destinations/ui/TabbedDestinations.h"
#include "source/link/ConnectionManager.h"
#include "source/link/LinkEvents.h"
#include "source/link/SynchronisationProgress.h"
#include "source/link/ui/ConnectionStatusForm.h"
#include "source/maintenance/FirmwareUpdate.h"
#include "source/maintenance/LinkTerminalGateway.h"
#include "source/maintenance/VersionCompare.h"
#include "source/maintenance/qt/QtFirmwareSerialLine.h"
#include "source/maintenance/ui/AboutForm.h"
#include "source/maintenance/ui/BackupRestoreWindows.h"
#include "source/maintenance/ui/CommunicationsForm.h"
#include "source/maintenance/ui/FirmwareDialogsQt.h"
#include "source/maintenance/ui/FirmwareUpdateProgressForm.h"
#include "source/maintenance/ui/IncompatibleCVNForm.h"
#include "source/maintenance/ui/SynchronizerForm.h"
#include "source/maintenance/ui/UpdateForm.h"
#include "source/portconfig/ui/AdvancedRadioProps.h"
#include "source/portconfig/ui/CvnNetworkSettingsForm.h"
#include "source/portconfig/ui/GroupProps.h"
#include "source/portconfig/ui/IOSettings.h"
#include "source/portconfig/ui/MacroEditor.h"
#include "source/portconfig/ui/NetworkWizardForm.h"
#include "source/settings/ApplicationSettings.h"
#include "source/settings/FormGeometry.h"
#include "source/settings/SettingsFile.h"
#include "source/settings/SettingsLog.h"
#include "source/settings/WidgetGeometryTarget.h"
#include "source/transfer/qt/QtEventPump.h"
#include "source/ui/common/GatewayText.h"
#include "source/ui/main/Main.h"
#include "source/ui/main/MainWindowLinkAdaptor.h"
#include "source/ui/main/MirrorMainViewSource.h"
#ifdef ZT_HAVE_KEYCHAIN
#include "source/settings/qt/KeychainSecretStore.h"
#endif
#include "ConsoleVersion.h"

// Two separate categories let general console messages and connection traffic be switched on or
// off independently through Qt's logging rules.
Q_LOGGING_CATEGORY(lcConsole, "zoratovix.app")
Q_LOGGING_CATEGORY(lcConnection, "zoratovix.connection")

namespace {

// The status window, with its rows and state changes also in the log, so a run without a screen
// can be followed.
class LoggedConnectionStatus final : public ConnectionStatusView {
public:
    explicit LoggedConnectionStatus(TConnectionStatusForm& window) : window_(window) {}

    void ShowWindow() override { window_.ShowWindow(); }
    void HideWindow() override { window_.HideWindow(); }
    bool IsWindowVisible() const override { return window_.IsWindowVisible(); }
    void SetProgress(SynchronisationProgress* progress) { progress_ = progress; }
    void SetAccessTracker(GatewayAccessTracker* tracker) { access_tracker_ = tracker; }

    // The progress tracker hears every call, repeats included. The access tracker and the log hear
    // only changes. Because shown_state_ starts empty, the first state ever shown counts as a
    // change.
    void ShowState(ConnectionState state) override {
        if (progress_ != nullptr) {
            progress_->StateChanged(state);
        }
        if (state != shown_state_) {
            shown_state_ = state;
            if (access_tracker_ != nullptr) {
                access_tracker_->StateChanged(state);
            }
            qCInfo(lcConnection).noquote()
                << "state" << std::string(ConnectionStateName(state)).c_str();
        }
        window_.ShowState(state);
    }
    void SetConnectionInfo(const std::string& type, const std::string& location) override {
        qCInfo(lcConnection).noquote()
            << "connection" << FromGatewayText(type) << FromGatewayText(location);
        window_.SetConnectionInfo(type, location);
    }
    // Raw log rows go out at debug level, while states and connection info go out at info, so a
    // normal run logs transitions without every row.
    void AppendLogRow(const std::string& row) override {
        qCDebug(lcConnection).noquote() << FromGatewayText(row);
        window_.AppendLogRow(row);
    }
    bool StopScrollingChecked() const override { return window_.StopScrollingChecked(); }
    bool StayOpenAfterConnectingChecked() const override {
        return window_.StayOpenAfterConnectingChecked();
    }

private:
    TConnectionStatusForm& window_;
    SynchronisationProgress* progress_ = nullptr;
    GatewayAccessTracker* access_tracker_ = nullptr;
    std::optional<ConnectionState> shown_state_;
};

// Each gateway's last full report size, kept with the settings until they are saved at exit.
class GatewayReportSizes final : public ReportSizeMemory {
public:
    GatewayReportSizes(ApplicationSettings& settings, const AppLinkSettings& link,
                       const ConnectionSettingsSource& connection)
        : settings_(settings), link_(link), connection_(connection) {}

    // A gateway with no remembered size gives 0.
    std::uint64_t PreviousReportSize() const override {
        const auto found = settings_.FullReportSizes.find(Key());
        return found != settings_.FullReportSizes.end() ? found->second : 0;
    }
    // The settings map stores int, so sizes are clamped. For example, 3,000,000,000 bytes is
    // stored as 2147483647.
    void RememberReportSize(std::uint64_t bytes) override {
        settings_.FullReportSizes[Key()] =
            static_cast<int>(std::min<std::uint64_t>(bytes, INT_MAX));
    }

private:
    // TCP gateways are keyed by address and serial ones by the COM port text of the connection
    // settings; access_tracker builds its key the same way.
    std::string Key() const {
        return GatewayReportKey(link_.tcp, link_.tcp ? link_.address : connection_.ComPortText());
    }

    ApplicationSettings& settings_;
    const AppLinkSettings& link_;
    const ConnectionSettingsSource& connection_;
};

// The VoIP manager, the DVR manager, the synchronizer and the firmware progress window.
class ConsolePeers final : public ConnectionPeers {
public:
    // dvr and voip are filled in after construction in the Parts constructor body; the null checks
    // cover calls before that.
    ConsolePeers(TSynchronizerForm& synchronizer, TFirmwareUpdateProgressForm& progress,
                 AccessControl& access, Authorizer& gate)
        : synchronizer_(synchronizer), progress_(progress), access_(access), gate_(gate) {}

    void SetVoipConnected(bool connected) override {
        if (voip != nullptr) {
            voip->SetConnected(connected);
        }
    }
    bool DvrHasOpenFtpConnection() const override {
        return dvr != nullptr && dvr->HasOpenFtpConnection();
    }
    void DvrDisconnectAndClearLists() override {
        if (dvr != nullptr) {
            dvr->DisconnectAndClearLists();
        }
    }
    bool SynchronizerClosedOnce() const override { return synchronizer_.ClosedOnce(); }
    void ShowSynchronizer() override { synchronizer_.ShowWindow(); }
    // Closing is asked for only while the window is shown.
    void CloseSynchronizer() override {
        if (synchronizer_.isVisible()) {
            synchronizer_.CloseWindow();
        }
    }
    void HideFirmwareProgress() override { progress_.CloseWindow(); }
    bool SerialRecoveryCheckable() const override { return access_.SerialRecoveryCheckable(); }
    bool AuthorizeSerialRecovery() override { return gate_.AuthorizeSerialRecovery(); }

    DvrManager* dvr = nullptr;
    VoIPManager_t* voip = nullptr;

private:
    TSynchronizerForm& synchronizer_;
    TFirmwareUpdateProgressForm& progress_;
    AccessControl& access_;
    Authorizer& gate_;
};

// Access control is built before the main window (which asks it), the prompt window after it (it
// is centred on it): until then nothing protected can run, so nothing is granted.
class PromptOnMainWindow final : public PasswordPrompt {
public:
    void SetWindow(PasswordPrompt* window) { window_ = window; }
    // window_ is set in the Parts constructor body, once the password window exists; until then
    // Ask returns a default outcome.
    PasswordPromptOutcome Ask(AccessLevel level, const PasswordChecker& checker) override {
        return window_ != nullptr ? window_->Ask(level, checker) : PasswordPromptOutcome{};
    }
    void ShowRefusal(std::string_view reason) override {
        if (window_ != nullptr) {
            window_->ShowRefusal(reason);
        }
    }

private:
    PasswordPrompt* window_ = nullptr;
};

// "Logout" is offered exactly while a login is remembered.
class LogoutMenuItem final : public RememberedLoginObserver {
public:
    explicit LogoutMenuItem(TForm1& form) : form_(form) {}
    void RememberedLoginChanged(bool remembered) override { form_.SetLogoutVisible(remembered); }

private:
    TForm1& form_;
};

// The terminal's view of which command source the gateway gave this console; the connection
// manager that knows it is created after the windows.
class ManagerCommandSource final : public LinkEventSink {
public:
    explicit ManagerCommandSource(CentralObjects& central) : central_(central) {}
    // Manager() dereferences the connection manager, so these calls are valid only after
    // CentralObjects::ConnectViews, which the Parts constructor runs.
    void Dispatch(int event) override { central_.Manager().Dispatch(event); }
    int CommandSource() const override { return central_.Manager().CommandSource(); }

private:
    CentralObjects& central_;
};

// No saved connection in the file (no file at all, an unreadable one, or a first start closed
// without choosing): nobody chose a connection yet, so none is opened unasked.
bool IsFirstStart(const SettingsFile& file) {
    return file.SectionValues(kSavedConnectionsSection).empty();
}

// Said once, at loading: the console runs on defaults and leaves the file alone.
void ReportUnreadableSettingsFile(QWidget& owner, const std::string& path) {
    const QString file = QString::fromStdString(path);
    qCWarning(lcConsole) << "settings file could not be read:" << file;
    // The box is owned by owner, deletes itself when closed, and is non-modal, so loading goes on
    // behind it.
    auto* box = new QMessageBox(
        QMessageBox::Warning, QApplication::applicationName(),
        QString("The settings file\n%1\ncould not be read. The console runs on its default "
                "settings and will not save over that file.")
            .arg(file),
        QMessageBox::Ok, &owner);
    box->setObjectName("SettingsFileUnreadableBox");
    // Plain text keeps a path containing markup characters from being read as markup.
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);  // start-up goes on; the box waits for the operator
    box->show();
}

// Shows a window that may already be open, in front.
void ShowOnTop(QWidget& window) {
    window.show();
    window.raise();
    window.activateWindow();
}

// The grid's File > "Import/Export", when this build has that window.
std::function<void()> ImportExportOpener(MainWindowHost& host) {
    // An empty function tells the grid there is no Import/Export entry.
    // ConsoleApplication::ProvidesWindow answers without touching the parts, so asking it while
    // they are still being built works.
    if (!host.ProvidesWindow(MenuWindow::ImportExport)) {
        return {};
    }
    return [&host] { host.ShowWindow(MenuWindow::ImportExport); };
}

class LoggedSettings final : public SettingsLog {
public:
    void StatusLine(const std::string& line) override { qCInfo(lcConsole) << line.c_str(); }
};

}  // namespace

// Members are built in declaration order, which is the windows' creation order at start-up.
struct ConsoleApplication::Parts {
    // The initializer list is written out of order, but the members are built in declaration
    // order. The in-class members access_settings, authorizer and gate therefore exist before form
    // receives gate. Lambdas that capture this and name later members only run after construction.
    Parts(ConsoleApplication& host, const CommandLineOptions& options, SecretStore* secrets)
        : link_source(link_settings),
          central(link_source),
          view_source(central.mirror),
          form(view_source, central.encoder, central.link, gate, &host),
          refused_texts(&form, [this] { central.mirror.RedrawOpenWindows(); }),
          form_link(form),
          voip(central, link_settings, options.voip_port, form),
          firmware_progress(&form),
          synchronizer({[this] {
                            // The synchronizer's update button asks for the protected action first
                            // and starts the update only once it is granted.
                            if (gate.Authorize(AccessAction::UpdateFirmware)) {
                                PostStartFirmwareUpdate();
                            }
                        },
                        [this] { update_form.ShowModalCheck(); }},
                       &form),
          peers(synchronizer, firmware_progress, authorizer, gate),
          firmware_dialogs(&form,
                           [this] {
                               // close_about_window is assigned in the constructor body and may be
                               // replaced through SetCloseAboutWindow; until then this call does
                               // nothing.
                               if (close_about_window) {
                                   close_about_window();
                               }
                           }),
          firmware_line(central.serial_port, firmware_pump),
          firmware_update(
              {firmware_progress, firmware_dialogs, firmware_line, link_source, firmware_pump,
               [this](const std::string& line) { form_link.LogVerbose(line); }},
              FirmwareOptions(options)),
          connection_window(link_settings, gate,
                            {[this] {
                                 // The VoIP stream is marked disconnected before the link it
                                 // depends on is closed.
                                 voip.Manager().SetConnected(false);
                                 central.link.CloseLink();
                             },
                             [this] {
                                 first_start = false;  // the operator chose this connection
                                 if (!link_settings.tcp) {
                                     // A serial connection has no telnet path, so VoIP is switched
                                     // off before connecting.
                                     voip.Manager().SetEnabled(false);  // VoIP needs telnet
                                 }
                                 central.Manager().Dispatch(START_CONNECTING);
                             },
                             [this] { central.Manager().Dispatch(STOP_CONNECTING); },
                             [this](const std::string& line) { form_link.LogVerbose(line); }},
                            &form),
          status_form({[this] {
                           // && short-circuits, so answering No to the firmware warning ends this
                           // without a password prompt, and the warning always comes before the
                           // prompt.
                           return MayInterruptFirmwareUpdate() &&
                                  gate.Authorize(AccessAction::Reconnect);
                       },
                       [this] {
                           first_start = false;
                           central.Manager().Dispatch(START_CONNECTING);
                       },
                       [this] { ShowConnectionSettings(); }},
                      &form),
          status(status_form),
          new_page_form(central.encoder, destination_cursor, central.mirror.after_page_hang_time,
                        &form),
          destination_editor(
              central.mirror.destination_container, central.encoder, central.link,
              destination_cursor, new_page_form, [this] { ShowOnTop(destinations); }, {}, &form),
          destinations(
              central.mirror.destination_container, central.encoder, central.link,
              destination_cursor,
              [this] {
                  // The editor opened from the grid is registered with protected_windows through
                  // ShowGranted, with no new Authorize call here.
                  ShowGranted(destination_editor_guard, [this] { ShowOnTop(destination_editor); });
              },
              ImportExportOpener(host), {}, &form),
          settings_file(SettingsFilePath(options.settings_path.value_or(std::string()))),
          form_widget_geometry(form),
          form_geometry(form_widget_geometry),
          status_widget_geometry(status_form),
          status_geometry(status_widget_geometry),
          secret_store(secrets),
          advanced_radio_props(
              central.mirror, central.encoder, central.link,
              RadioPropsHooks{[this](int macro_number) { macro_editor.ShowMacro(macro_number); },
                              [this] { return voip.Manager().IsEnabled(); }},
              &form),
          advanced_radio_widget_geometry(advanced_radio_props),
          advanced_radio_geometry(advanced_radio_widget_geometry) {
        // These steps need every member built, which is why they run in the body and not in the
        // initializer list.
        internal_errors.SetOwner(&form);
        close_about_window = [this] { about_form.reject(); };
        prompt_on_main_window.SetWindow(&password_prompt);
        authorizer.SetLoginObserver(&logout_item);
        // The terminal follows the gateway's text while hidden too, so the prompt that ended the
        // last reply is known when it opens; it shows nothing until then.
        form_link.SetTerminal([] { return true; },
                              [this](std::string_view text) { terminal.ReceiveText(text); },
                              [this](const std::string& line) { terminal.LogVerbose(line); });
        // The telnet port comes only from the command line; it is written into the shared link
        // settings before any connect can read them.
        link_settings.telnet_port = options.telnet_port;
        peers.voip = &voip.Manager();
        ftp_port = options.ftp_port;
        // The connection manager is created here, and form_link serves as both the main-window
        // view and the link view. No code before this line may call central.Manager().
        central.ConnectViews({status, form_link, peers, form_link});
        central.link.SetFirmwareCheckView(&synchronizer);
        central.Manager().SetFirmwareUpdateSteps(&firmware_update);
        // Texts refused by the encoder and by the terminal gateway are reported through the same
        // reporter, which redraws open windows.
        central.encoder.SetErrorSink(&refused_texts);
        terminal_gateway.SetRefusalSink(&refused_texts);
        // Mirror observers are told of device state changes. Windows not registered here do not
        // follow the mirror.
        central.mirror.AddObserver(&form);
        central.mirror.AddObserver(&command_editor);
        central.mirror.AddObserver(&advanced_radio_props);
        central.mirror.AddObserver(&destinations);
        central.mirror.AddObserver(&destination_editor);
        central.mirror.AddObserver(&new_page_form);
        // The status wrapper passes every state to sync_progress, which also counts the bytes
        // received below.
        status.SetProgress(&sync_progress);
        WireFrequencyCsvImport();
        form_link.SetByteCountListener(
            [this](std::uint64_t total) { sync_progress.BytesReceived(total); });
        for (MirrorObserver* window : std::initializer_list<MirrorObserver*>{
                 &group_props, &network_settings, &macro_editor, &io_settings}) {
            central.mirror.AddObserver(window);
        }
        central.encoder.SetNetworkSettingsDisplay(&network_settings);
        // Both FTP port copies come from the same option: this one for the DVR and ftp_port for
        // backup and restore.
        dvr_ftp_port = options.ftp_port;
        peers.dvr = &dvr_form.Manager();
        // protected_windows hears grants and registers each guarded window with the action that
        // opens it.
        authorizer.SetGrantObserver(&protected_windows);
        protected_windows.Add(terminal_guard, AccessAction::AccessTerminal);
        protected_windows.Add(voip_settings_guard, AccessAction::EditVoipSettings);
        protected_windows.Add(destinations_guard, AccessAction::EditDestinationSettings);
        protected_windows.Add(destination_editor_guard, AccessAction::EditDestinationSettings);
        protected_windows.Add(access_levels_guard, AccessAction::EditPasswordSettings);
        // The command editor is tied to the Admin level itself rather than to an action.
        protected_windows.AddAtLevel(command_editor_guard, AccessLevel::Admin);
        protected_windows.Add(network_settings_guard, AccessAction::EditZoraIpSettings);
        protected_windows.Add(macro_editor_guard, AccessAction::EditMacros);
        protected_windows.Add(group_props_guard, AccessAction::EditPortGroupSettings);
        protected_windows.Add(advanced_radio_props_guard, AccessAction::EditPortGroupSettings);
        status.SetAccessTracker(&access_tracker);
        // Everything the main window may ask of its host exists now.
        form.ShowConnectedView(false);
    }

    // The firmware update uses the home folder and the command-line FTP port.
    static FirmwareUpdateOptions FirmwareOptions(const CommandLineOptions& options) {
        FirmwareUpdateOptions firmware;
        firmware.home_folder = QDir::homePath().toStdString();
        firmware.ftp_port = options.ftp_port;
        return firmware;
    }

    // Reconnecting or opening the connection settings ends a firmware update in progress, which
    // can leave the gateway without working firmware: whatever the access settings, the operator
    // confirms it first.
    bool MayInterruptFirmwareUpdate() {
        // This relies on the enum's order: every state from StartingFirmwareUpdate through
        // WaitingToReconnect counts as an update in progress, and any other state passes without
        // asking.
        const ConnectionState state = central.Manager().State();
        if (state < ConnectionState::StartingFirmwareUpdate ||
            state > ConnectionState::WaitingToReconnect) {
            return true;
        }
        // The box is modal and blocks here, and No is the default so that pressing Enter keeps the
        // update running.
        QMessageBox box(QMessageBox::Warning, "Firmware Update",
                        "A firmware update is in progress. Stopping it now can leave the gateway "
                        "without working firmware.\nStop the firmware update?",
                        QMessageBox::Yes | QMessageBox::No, &form);
        box.setObjectName("InterruptFirmwareUpdateBox");
        box.setDefaultButton(QMessageBox::No);
        box.setTextFormat(Qt::PlainText);
        return box.exec() == QMessageBox::Yes;
    }

    void ShowConnectionSettings() {
        if (MayInterruptFirmwareUpdate()) {
            connection_window.ShowModal();
        }
    }

    // Posted, not run here: the button's window closes before the update's file dialog opens.
    void PostStartFirmwareUpdate() {
        // Queued on the form's thread, the dispatch runs once control returns to the event loop.
        QMetaObject::invokeMethod(
            &form, [this] { central.Manager().Dispatch(START_FIRMWARE_UPDATE); },
            Qt::QueuedConnection);
    }

    // The frequency table import advances on the link's caught-up calls; steps that send nothing
    // go on at once while the gateway is connected and caught up.
    void WireFrequencyCsvImport() {
        // The link's caught-up call drives the import forward one step at a time.
        central.mirror_hooks.SetFrequencyImportStep([this] { import_export_form.CaughtUp(); });
        // Caught up means connected, with the mirror holding the answers to every command sent
        // from this console's command source up to the link's current sequence counter.
        import_export_form.SetCaughtUpProbe([this] {
            return central.Manager().State() == ConnectionState::Connected &&
                   central.mirror.CommandsCaughtUp(central.Manager().CommandSource(),
                                                   central.link.SequenceCounter());
        });
        // The grid, while shown, follows the import to the destination just written.
        import_export_form.SetDestinationImported([this](int destination) {
            if (destinations.isVisible()) {
                destinations.GoToDestination(destination);
            }
        });
        import_export_form.SetSaveSettings([this] {
            // The action is looked up by object name; if the main window has none by that name,
            // nothing is saved.
            if (auto* save = form.findChild<QAction*>("SaveSettingsOnZora1")) {
                save->trigger();
            }
        });
    }

    // First, so that broken rules met while the rest is built are reported too.
    InternalErrorReporter internal_errors;
    // link_settings precedes link_source and central, which are built on it.
    AppLinkSettings link_settings;
    LinkSettingsSource link_source;
    CentralObjects central;
    MirrorMainViewSource view_source;
    DeviceMirrorAccessSettings access_settings{central.mirror};
    PromptOnMainWindow prompt_on_main_window;
    AccessControl authorizer{access_settings, prompt_on_main_window};
    // Every window and button asks through here.
    RoutedAuthorizer gate{authorizer};
    TForm1 form;
    RefusedTextReporter refused_texts;
    MainWindowLinkAdaptor form_link;
    ConsoleVoip voip;
    TPasswordRequiredForm password_prompt{&form};
    LogoutMenuItem logout_item{form};
    // Password changes are sent only while connected and while the link allows sending.
    TChangePasswords change_passwords{authorizer, central.encoder,
                                      [this] {
                                          return central.Manager().State() ==
                                                     ConnectionState::Connected &&
                                                 central.link.SendingEnabled();
                                      },
                                      &form};
    TAccessLevelSettingsForm access_levels{access_settings, central.encoder, change_passwords,
                                           &form};
    DeviceMirrorCommandSettings command_settings{central.mirror};
    TCommandEditor command_editor{command_settings, central.encoder, central.link, &form};
    // The terminal gateway reaches the connection manager through this forwarder, because the
    // manager exists only after ConnectViews.
    ManagerCommandSource terminal_command_source{central};
    LinkTerminalGateway terminal_gateway{central.link, central.mirror, terminal_command_source};
    TCommunicationsForm terminal{terminal_gateway, &form};
    // Both windows come before peers, which keeps references to them.
    TFirmwareUpdateProgressForm firmware_progress;
    TSynchronizerForm synchronizer;
    ConsolePeers peers;
    // Declared before firmware_dialogs, whose callback reads it.
    std::function<void()> close_about_window;
    FirmwareDialogsQt firmware_dialogs;
    // firmware_pump precedes firmware_line and firmware_update, which are built with it.
    QtEventPump firmware_pump;
    QtFirmwareSerialLine firmware_line;
    FirmwareUpdate firmware_update;
    ConnectionWindow connection_window;
    TConnectionStatusForm status_form;
    // Wraps status_form, declared just above; the connection manager reports to this wrapper, not
    // to the form.
    LoggedConnectionStatus status;
    // Group, network, macro and IO settings windows.
    TGroupProps group_props{central.mirror, central.encoder, central.link, &form};
    // The wizard's callbacks name network_settings, which is built later; they only run once the
    // wizard is used.
    TNetworkWizardForm network_wizard{
        central.mirror,
        central.encoder,
        {[this] { network_settings.accept(); }, [this] { status_form.ShowWindow(); }},
        &form};
    TCvnNetworkSettingsForm network_settings{central.mirror, central.encoder, central.link,
                                             network_wizard, &form};
    TMacroEditor macro_editor{central.mirror, central.encoder, central.link, &form};
    TIOSettings io_settings{central.mirror, central.encoder, central.link, &form};
    // The destination windows share the grid's current destination.
    DestinationCursor destination_cursor;
    TNewPageForm new_page_form;
    TIndividualDestForm destination_editor;
    TTabbedDestinations destinations;
    TImportExportFrequencyCSVForm import_export_form{
        central.encoder, central.mirror.destination_container, gate, &form};
    // Reads the path only; Open() in LoadApplicationSettings reads the contents.
    SettingsFile settings_file;
    WidgetGeometryTarget form_widget_geometry;
    PersistentFormSettingsType form_geometry;
    WidgetGeometryTarget status_widget_geometry;
    PersistentFormSettingsType status_geometry;
    // Without a saved place the status window centres itself on the main window.
    bool status_position_saved = false;
    ApplicationSettings settings;
    LoggedSettings settings_log;
    GatewayReportSizes report_sizes{settings, link_settings, link_source};
    SynchronisationProgress sync_progress{form_link, report_sizes};
    // Backup and restore, the update check, About and the incompatible-gateway window.
    int ftp_port = 21;
    BackupRestoreWindows backup_restore{
        form,
        {[this] {
             // The FTP account is built at each use, so it follows address, password and port
             // changes made after start-up.
             return GatewayFtpAccount{link_settings.address, link_source.DevicePassword(),
                                      ftp_port};
         },
         [this](const std::string& text) { return central.link.SendText(text); },
         [this](const std::string& line) { form_link.LogVerbose(line); }}};
    // Running the installer ends the console: the windows a check may run inside close first.
    TUpdateForm update_form{{[this] { return UpdateConfig(); },
                             [this] {
                                 // The update window, About and the main window are closed in that
                                 // order.
                                 update_form.accept();
                                 about_form.reject();
                                 form.close();
                             },
                             {}},
                            &form};
    // "Update Firmware" asks for its protected action; the update's first step closes About.
    TAboutForm about_form{
        {OwnVersion(), [this] { return std::string(central.mirror.BuildDateTimeCurrent); },
         [this] { update_form.ShowModalCheck(); },
         [this] {
             if (gate.Authorize(AccessAction::UpdateFirmware)) {
                 PostStartFirmwareUpdate();
             }
         }},
        &form};
    TIncompatibleCVNForm incompatible_form{&form};
    // The version is assembled from the four build-time numbers.
    static std::string OwnVersion() {
        return FormatConsoleVersion(console_version::kMajor, console_version::kMinor,
                                    console_version::kPatch, console_version::kTweak);
    }
    // Every field is read at the moment of the check; the install kind is worked out from the
    // executable's folder.
    UpdateCheckConfig UpdateConfig() const {
        UpdateCheckConfig config;
        config.folder_url = settings.UpdateFolderUrl;
        config.public_key = settings.UpdatePublicKey;
        config.installer_name = settings.InstallerFileName;
        config.own_version = OwnVersion();
        config.executable_folder = QCoreApplication::applicationDirPath().toStdString();
        config.executable_name =
            QFileInfo(QCoreApplication::applicationFilePath()).fileName().toStdString();
        config.temp_folder = QDir::tempPath().toStdString();
        config.cache_folder =
            QStandardPaths::writableLocation(QStandardPaths::CacheLocation).toStdString();
        config.install_kind = InstallKindOf(config.executable_folder);
        return config;
    }
    // May be null; store() decides what is used instead.
    SecretStore* secret_store;
    // Port properties; its Advanced buttons open the macro editor, and its VoIP buttons follow
    // "Enable VoIP Streaming".
    TAdvancedRadioProps advanced_radio_props;
    WidgetGeometryTarget advanced_radio_widget_geometry;
    PersistentFormSettingsType advanced_radio_geometry;
    // Worked out by LoadApplicationSettings and cleared once the operator starts a connection.
    bool first_start = false;
    SavedConnectionList first_start_connections;  // as loaded, to tell whether the operator chose
    // False until the settings file was read whole: a close before that (a termination request
    // while the secret store is still being asked) must not save defaults over the file.
    bool settings_loaded = false;
    // The DVR manager reaches the gateway by FTP at the address and password of the connection.
    int dvr_ftp_port = 21;
    // The FTP settings are rebuilt at each use. The password is empty when no device_password
    // function is installed, which ConnectionWindow's constructor does for these link settings.
    TDVRForm dvr_form{
        {[this] {
             FtpConnectionSettings ftp;
             ftp.host = link_settings.address;
             ftp.port = dvr_ftp_port;
             ftp.password =
                 link_settings.device_password ? link_settings.device_password() : std::string();
             return ftp;
         },
         settings.AudioEditorPath, [this](const std::string& line) { form_link.LogVerbose(line); }},
        &form};
    // Windows opened through a protected action follow the grant that opened them.
    ProtectedWindows protected_windows{authorizer};
    // The terminal stays open when access is withdrawn; it is locked with the reason and unlocked
    // again on the next grant.
    GuardedWindow terminal_guard{terminal,
                                 [this](std::string_view reason) { terminal.Lock(reason); },
                                 [this] { terminal.Unlock(); }};
    GuardedWindow voip_settings_guard{voip.SettingsWindow()};
    GuardedWindow destinations_guard{destinations};
    GuardedWindow destination_editor_guard{destination_editor};
    GuardedWindow access_levels_guard{access_levels};
    GuardedWindow command_editor_guard{command_editor};
    GuardedWindow network_settings_guard{network_settings};
    GuardedWindow macro_editor_guard{macro_editor};
    GuardedWindow group_props_guard{group_props};
    GuardedWindow advanced_radio_props_guard{advanced_radio_props};
    // Keyed the same way as GatewayReportSizes, so both follow one gateway identity.
    GatewayAccessTracker access_tracker{authorizer, protected_windows, [this] {
                                            return GatewayReportKey(
                                                link_settings.tcp, link_settings.tcp
                                                                       ? link_settings.address
                                                                       : link_source.ComPortText());
                                        }};
    // Opens a window its protected action has just granted.
    void ShowGranted(ProtectedWindow& guard, const std::function<void()>& show) {
        // The guard is registered with protected_windows before the window is shown.
        protected_windows.Opened(guard);
        show();
    }
#ifdef ZT_HAVE_KEYCHAIN
    // Asked at start-up before the first connect; a locked or slow store holds it up this long
    // once (then the passwords are kept where they are and may be typed).
    KeychainSecretStore keychain{QStringLiteral("ZoraTovix"), 3000};
    // A store passed in by the caller takes precedence over the keychain.
    SecretStore* store() {
        return secret_store != nullptr ? secret_store : &keychain;
    }
#else
    // Without keychain support the caller's store is used as given, null included.
    SecretStore* store() {
        return secret_store;
    }
#endif
};

ConsoleApplication::ConsoleApplication(const CommandLineOptions& options, SecretStore* secrets)
    : parts_(std::make_unique<Parts>(*this, options, secrets)) {
    // about_window_ is set only after Parts is fully built; SetAboutFirmwareButtonEnabled checks
    // it for calls made during construction.
    about_window_ = &parts_->about_form;
}

ConsoleApplication::~ConsoleApplication() = default;

// The protected action is asked for before anything else; the update itself starts only from
// "Connected" (the connection manager ignores it elsewhere).
std::function<void()> ConsoleApplication::UpdateFirmwareAction() {
    return [this] {
        if (parts_->gate.Authorize(AccessAction::UpdateFirmware)) {
            parts_->PostStartFirmwareUpdate();
        }
    };
}

void ConsoleApplication::SetCloseAboutWindow(std::function<void()> close_about) {
    parts_->close_about_window = std::move(close_about);
}

TSynchronizerForm& ConsoleApplication::SynchronizerWindow() {
    return parts_->synchronizer;
}

TFirmwareUpdateProgressForm& ConsoleApplication::FirmwareProgressWindow() {
    return parts_->firmware_progress;
}

TForm1& ConsoleApplication::MainWindow() {
    return parts_->form;
}

TConnectionStatusForm& ConsoleApplication::StatusWindow() {
    return parts_->status_form;
}

const ConnectionManager& ConsoleApplication::Manager() const {
    return parts_->central.Manager();
}

const AccessControl& ConsoleApplication::Access() const {
    return parts_->authorizer;
}

AccessControl& ConsoleApplication::Access() {
    return parts_->authorizer;
}

void ConsoleApplication::RouteAuthorization(Authorizer* authorizer) {
    parts_->gate.Route(authorizer);
}

QWidget& ConsoleApplication::ConnectionSettingsWindow() {
    return parts_->connection_window.Window();
}

void ConsoleApplication::Show() {
    parts_->form.show();
}

void ConsoleApplication::LoadApplicationSettings() {
    Parts& p = *parts_;
    // A failed open is reported once, and loading goes on, so the settings keep their defaults.
    if (!p.settings_file.Open()) {
        ReportUnreadableSettingsFile(p.form, p.settings_file.Path());
    }
    // This must run before the settings are loaded, because it looks at the file as it was found.
    p.first_start = IsFirstStart(p.settings_file);
    ::LoadApplicationSettings(p.settings_file, p.settings, p.store(), p.settings_log);
    p.connection_window.Load(p.settings.SavedConnections, p.settings.DefaultDevicePassword);
    // A snapshot of the list as loaded, compared at save time to tell whether the operator changed
    // it.
    p.first_start_connections = p.connection_window.SavedConnections();
    p.form.SetStoredConsolePort(p.settings.ConsolePortC);
    p.form.SetUseMultiple(p.settings.UseMultiple);
    p.form.SetUseOldRadioPropsForm(p.settings.UseOldRadioPropsForm);
    p.form.SetCheckForUpdatesOnStartUp(p.settings.CheckForUpdatesOnStartUp);
    p.form.SetTreeWidth(p.settings.TreeWidth);
    KeepAliveSettings keep_alive;
    keep_alive.NormalPingTime = p.settings.NormalPingTime;
    keep_alive.MaxPingsWithoutPrompt = p.settings.MaxPingsWithoutPrompt;
    keep_alive.MaxPingsWithoutCRC = p.settings.MaxPingsWithoutCRC;
    keep_alive.MaxConnectionResponseTime = p.settings.MaxConnectionResponseTime;
    keep_alive.PasswordTimeoutLength = p.settings.PasswordTimeoutLength;
    // The ping and timeout settings reach the connection manager as one block.
    p.central.Manager().SetKeepAlive(keep_alive);
    p.form_geometry.load(p.settings.MainForm);
    p.advanced_radio_geometry.load(p.settings.AdvancedRadioPropertiesForm);
    FormGeometry status_place = p.settings.ConnectionStatusForm;
    // The stored width is replaced, so only the saved height and place are applied.
    status_place.Width = p.status_form.minimumWidth();  // it always opens at its minimum width
    p.status_geometry.load(status_place);
    // Either coordinate present counts as a saved position; a file with neither leaves the window
    // to centre itself.
    p.status_position_saved =
        p.settings_file.Value(kConnectionStatusFormSection, "Top").has_value() ||
        p.settings_file.Value(kConnectionStatusFormSection, "Left").has_value();
    p.form.SetTutorialAddress(QString::fromStdString(p.settings.TutorialUrl));
    p.voip.Manager().ApplySettings(p.settings);
    p.voip.SettingsWindow().ShowSettings();
    p.voip.SettingsWindow().SetPublicAddressPage(
        QString::fromStdString(p.settings.PublicAddressUrl));
    p.terminal.SetMaxLines(p.settings.MaxLines);
    p.terminal.SetTimeStamps(p.settings.ShowTimeStamps);
    p.about_form.SetAddresses(p.settings.TutorialUrl, p.settings.SupportMail,
                              !p.settings.UpdateFolderUrl.empty());
    p.incompatible_form.SetAddress(p.settings.SoftwareUpdatesUrl);
    // Set last, so that an early close does not save over the file.
    p.settings_loaded = true;
}

void ConsoleApplication::ApplyWindowGeometries() {
    parts_->form_geometry.apply();
    parts_->advanced_radio_geometry.apply();
    // A status window with no saved position keeps its own centred placement.
    if (parts_->status_position_saved) {
        parts_->status_geometry.apply();
    }
}

// A first start has no connection anybody chose; the operator chooses one in the settings window
// before any port is opened. Later starts connect to the saved connection.
void ConsoleApplication::StartConnecting() {
    if (parts_->first_start) {
        parts_->connection_window.Open();
        return;
    }
    parts_->central.Manager().Dispatch(START_CONNECTING);
}

void ConsoleApplication::RunUpdateCheck() {
    // An empty folder URL turns the check off and only logs why.
    if (parts_->settings.UpdateFolderUrl.empty()) {
        qCInfo(lcConsole) << "no update folder is set (UpdateFolderUrl): no update check";
        return;
    }
    parts_->update_form.StartCheck();
}

void ConsoleApplication::SendRawByte(char byte) {
    // The byte is sent as a one-character string.
    parts_->central.link.SendText(std::string(1, byte));
}

void ConsoleApplication::LogVerbose(const std::string& line) {
    parts_->form_link.LogVerbose(line);
}

void ConsoleApplication::Logout() {
    parts_->authorizer.Logout();
}

void ConsoleApplication::CloseLink() {
    parts_->central.link.CloseLink();
}

void ConsoleApplication::SaveApplicationSettings() {
    Parts& p = *parts_;
    // A close before loading finished leaves the file alone, so defaults never replace stored
    // settings.
    if (!p.settings_loaded) {
        qCWarning(lcConsole) << "closed before the settings were read; the settings file is left as"
                                " it was";
        return;
    }
    // Each value is gathered from its window at save time, not tracked as it changes.
    p.settings.SavedConnections = p.connection_window.SavedConnections();
    p.settings.ConsolePortC = p.form.ConsolePort();
    p.settings.UseMultiple = p.form.UseMultiple();
    p.settings.UseOldRadioPropsForm = p.form.UseOldRadioPropsForm();
    p.settings.CheckForUpdatesOnStartUp = p.form.CheckForUpdatesOnStartUp();
    p.settings.TreeWidth = p.form.TreeWidth();
    p.settings.MainForm = p.form_geometry.current();
    p.settings.AdvancedRadioPropertiesForm = p.advanced_radio_geometry.current();
    p.settings.ConnectionStatusForm = p.status_geometry.current();
    p.voip.Manager().StoreSettings(p.settings);
    p.settings.MaxLines = p.terminal.MaxLines();
    p.settings.ShowTimeStamps = p.terminal.TimeStamps();
    ::SaveApplicationSettings(p.settings_file, p.settings, p.store(), p.settings_log,
                              KeepsSavedConnections());
}

// A first start closed without a connection chosen and the default entry untouched leaves no saved
// connection behind, so the next start asks again instead of opening a port nobody chose.
bool ConsoleApplication::KeepsSavedConnections() const {
    const Parts& p = *parts_;
    // On a first start, the connections are kept only if the list differs from the snapshot taken
    // at load.
    return !p.first_start || p.connection_window.SavedConnections() != p.first_start_connections;
}

int ConsoleApplication::ConsolePttTimeoutSeconds() const {
    return parts_->settings.CPTTTimeout;
}

bool ConsoleApplication::ProvidesWindow(MenuWindow window) const {
    // These are the same 17 windows that ShowWindow opens. Any other value gives false, and
    // ShowWindow ignores it.
    switch (window) {
        case MenuWindow::CommunicationsSettings:
        case MenuWindow::CommunicationsStatus:
        case MenuWindow::Terminal:
        case MenuWindow::PasswordSettings:
        case MenuWindow::CommandSettings:
        case MenuWindow::NetworkSettings:
        case MenuWindow::MacroEditor:
        case MenuWindow::IoSettings:
        case MenuWindow::DvrControl:
        case MenuWindow::Destinations:
        case MenuWindow::DestinationEditor:
        case MenuWindow::ImportExport:
        case MenuWindow::BackupSettings:
        case MenuWindow::RestoreSettings:
        case MenuWindow::About:
        case MenuWindow::VoipSettings:
        case MenuWindow::VoipRouting:
            return true;
        default:
            return false;
    }
}

void ConsoleApplication::ShowWindow(MenuWindow window) {
    switch (window) {
        case MenuWindow::CommunicationsSettings:
            // Goes through the firmware-update confirmation before showing the connection settings
            // window.
            parts_->ShowConnectionSettings();
            break;
        case MenuWindow::CommunicationsStatus:
            parts_->status_form.ShowWindow();
            break;
        case MenuWindow::Terminal:
            // Each guarded window opens through ShowGranted. I/O settings, DVR, Import/Export,
            // backup, restore, About, status and VoIP routing open directly.
            parts_->ShowGranted(parts_->terminal_guard,
                                [this] { parts_->terminal.ShowCentredOn(&parts_->form); });
            break;
        case MenuWindow::PasswordSettings:
            // exec() keeps this call blocked until the password settings window closes.
            parts_->ShowGranted(parts_->access_levels_guard,
                                [this] { parts_->access_levels.exec(); });
            break;
        case MenuWindow::CommandSettings:
            parts_->ShowGranted(parts_->command_editor_guard,
                                [this] { parts_->command_editor.exec(); });
            break;
        case MenuWindow::NetworkSettings:
            parts_->ShowGranted(parts_->network_settings_guard,
                                [this] { parts_->network_settings.ShowModal(); });
            break;
        case MenuWindow::MacroEditor:
            parts_->ShowGranted(parts_->macro_editor_guard,
                                [this] { parts_->macro_editor.ShowModal(); });
            break;
        case MenuWindow::IoSettings:
            parts_->io_settings.ShowModal();
            break;
        case MenuWindow::DvrControl:
            parts_->dvr_form.ShowCentredOn(&parts_->form);
            break;
        case MenuWindow::Destinations:
            parts_->ShowGranted(parts_->destinations_guard,
                                [this] { ShowOnTop(parts_->destinations); });
            break;
        case MenuWindow::DestinationEditor:
            ShowDestinationEditor();
            break;
        case MenuWindow::ImportExport:
            parts_->import_export_form.ShowCentredOn(&parts_->form);
            break;
        case MenuWindow::BackupSettings:
            parts_->backup_restore.BackupSettings1Click();
            break;
        case MenuWindow::RestoreSettings:
            parts_->backup_restore.RestoreSettings1Click();
            break;
        case MenuWindow::About:
            parts_->about_form.ShowModal();
            break;
        case MenuWindow::VoipSettings:
            parts_->ShowGranted(parts_->voip_settings_guard,
                                [this] { ShowOnTop(parts_->voip.SettingsWindow()); });
            break;
        case MenuWindow::VoipRouting:
            ShowOnTop(parts_->voip.RoutingWindow());
            break;
        default:
            break;
    }
}

void ConsoleApplication::SetGroupPropertiesGroup(int group) {
    parts_->group_props.SetGroup(group);
}

void ConsoleApplication::ShowGroupPropertiesModal() {
    parts_->ShowGranted(parts_->group_props_guard, [this] { parts_->group_props.ShowModal(); });
}

TMacroEditor& ConsoleApplication::MacroEditorWindow() {
    return parts_->macro_editor;
}

void ConsoleApplication::SetAboutFirmwareButtonEnabled(bool enabled) {
    // Also asked while the parts are still being built; the button starts disabled anyway.
    if (about_window_ != nullptr) {
        about_window_->SetUpdateFirmwareEnabled(enabled);
    }
}

void ConsoleApplication::StopVoipStreaming() {
    parts_->voip.Manager().SetConnected(false);
}

void ConsoleApplication::SetTransmitting(bool on) {
    parts_->voip.Manager().SetTransmitting(on);
}

ConsoleVoip& ConsoleApplication::Voip() {
    return parts_->voip;
}

bool ConsoleApplication::IsSerialConnection() const {
    return parts_->central.link.IsSerialLink();
}

void ConsoleApplication::OpenAdvancedRadioProperties(int port_index) {
    // port_index is captured by value, so the port chosen at the call is the one opened.
    parts_->ShowGranted(parts_->advanced_radio_props_guard, [this, port_index] {
        parts_->advanced_radio_props.OpenOnPort(port_index);
    });
}

void ConsoleApplication::SetAdvancedRadioPortList(const std::vector<int>& ports) {
    parts_->advanced_radio_props.SetPortList(ports);
}

TAdvancedRadioProps& ConsoleApplication::AdvancedRadioPropertiesWindow() {
    return parts_->advanced_radio_props;
}

void ConsoleApplication::ShowDestinationInGrid(int destination_number) {
    // Moves the grid's selection whether or not the grid is shown.
    parts_->destinations.GoToDestination(destination_number);
}

// Every road to the editor passes "Edit Destination Settings" (the grid's was passed when the
// grid opened).
void ConsoleApplication::ShowDestinationEditor() {
    parts_->ShowGranted(parts_->destination_editor_guard,
                        [this] { ShowOnTop(parts_->destination_editor); });
}

TTabbedDestinations& ConsoleApplication::DestinationsWindow() {
    return parts_->destinations;
}

TIndividualDestForm& ConsoleApplication::DestinationEditorWindow() {
    return parts_->destination_editor;
}

TNewPageForm& ConsoleApplication::NewPageWindow() {
    return parts_->new_page_form;
}
