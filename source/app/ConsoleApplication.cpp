// Wiring of the device link, connection manager, mirror, encoder and windows.
#include "source/app/ConsoleApplication.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QMessageBox>
#include <algorithm>
#include <climits>
#include <optional>

#include "source/app/CentralObjects.h"
#include "source/app/ConnectionWindow.h"
#include "source/app/ConsoleVoip.h"
#include "source/app/InternalErrorReporter.h"
#include "source/app/LinkSettingsSource.h"
#include "source/app/MirrorLinkAdaptor.h"
#include "source/app/RefusedTextReporter.h"
#include "source/link/ConnectionManager.h"
#include "source/link/LinkEvents.h"
#include "source/link/SynchronisationProgress.h"
#include "source/link/ui/ConnectionStatusForm.h"
#include "source/settings/ApplicationSettings.h"
#include "source/settings/FormGeometry.h"
#include "source/settings/SettingsFile.h"
#include "source/settings/SettingsLog.h"
#include "source/settings/WidgetGeometryTarget.h"
#include "source/ui/common/GatewayText.h"
#include "source/ui/main/Main.h"
#include "source/ui/main/MainWindowLinkAdaptor.h"
#include "source/ui/main/MirrorMainViewSource.h"
#ifdef ZT_HAVE_KEYCHAIN
#include "source/settings/qt/KeychainSecretStore.h"
#endif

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

    void ShowState(ConnectionState state) override {
        if (progress_ != nullptr) {
            progress_->StateChanged(state);
        }
        if (state != shown_state_) {
            shown_state_ = state;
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
    std::optional<ConnectionState> shown_state_;
};

// Each gateway's last full report size, kept with the settings until they are saved at exit.
class GatewayReportSizes final : public ReportSizeMemory {
public:
    GatewayReportSizes(ApplicationSettings& settings, const AppLinkSettings& link,
                       const ConnectionSettingsSource& connection)
        : settings_(settings), link_(link), connection_(connection) {}

    std::uint64_t PreviousReportSize() const override {
        const auto found = settings_.FullReportSizes.find(Key());
        return found != settings_.FullReportSizes.end() ? found->second : 0;
    }
    void RememberReportSize(std::uint64_t bytes) override {
        settings_.FullReportSizes[Key()] =
            static_cast<int>(std::min<std::uint64_t>(bytes, INT_MAX));
    }

private:
    std::string Key() const {
        return GatewayReportKey(link_.tcp, link_.tcp ? link_.address : connection_.ComPortText());
    }

    ApplicationSettings& settings_;
    const AppLinkSettings& link_;
    const ConnectionSettingsSource& connection_;
};

// DVR, synchronizer and firmware windows come later.
class NoPeers final : public ConnectionPeers {
public:
    void SetVoipConnected(bool connected) override {
        if (voip != nullptr) {
            voip->SetConnected(connected);
        }
    }
    VoIPManager_t* voip = nullptr;
    bool DvrHasOpenFtpConnection() const override { return false; }
    void DvrDisconnectAndClearLists() override {}
    bool SynchronizerClosedOnce() const override { return true; }
    void ShowSynchronizer() override {}
    void CloseSynchronizer() override {}
    void HideFirmwareProgress() override {}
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
    auto* box = new QMessageBox(
        QMessageBox::Warning, QApplication::applicationName(),
        QString("The settings file\n%1\ncould not be read. The console runs on its default "
                "settings and will not save over that file.")
            .arg(file),
        QMessageBox::Ok, &owner);
    box->setObjectName("SettingsFileUnreadableBox");
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);  // start-up goes on; the box waits for the operator
    box->show();
}

void ShowOnTop(QWidget& window) {
    window.show();
    window.raise();
    window.activateWindow();
}

class LoggedSettings final : public SettingsLog {
public:
    void StatusLine(const std::string& line) override { qCInfo(lcConsole) << line.c_str(); }
};

}  // namespace

// Members are built in declaration order, which is the windows' creation order at start-up.
struct ConsoleApplication::Parts {
    Parts(ConsoleApplication& host, const CommandLineOptions& options, SecretStore* secrets)
        : link_source(link_settings),
          central(link_source),
          view_source(central.mirror),
          form(view_source, central.encoder, central.link, authorizer, &host),
          refused_texts(&form, [this] { central.mirror.RedrawOpenWindows(); }),
          form_link(form),
          voip(central, link_settings, options.voip_port, form),
          connection_window(link_settings, authorizer,
                            {[this] {
                                 voip.Manager().SetConnected(false);
                                 central.link.CloseLink();
                             },
                             [this] {
                                 first_start = false;  // the operator chose this connection
                                 if (!link_settings.tcp) {
                                     voip.Manager().SetEnabled(false);  // VoIP needs telnet
                                 }
                                 central.Manager().Dispatch(START_CONNECTING);
                             },
                             [this] { central.Manager().Dispatch(STOP_CONNECTING); },
                             [this](const std::string& line) { form_link.LogVerbose(line); }},
                            &form),
          status_form({[this] { return authorizer.Authorize(AccessAction::Reconnect); },
                       [this] {
                           first_start = false;
                           central.Manager().Dispatch(START_CONNECTING);
                       },
                       [this] { connection_window.ShowModal(); }},
                      &form),
          status(status_form),
          settings_file(SettingsFilePath(options.settings_path.value_or(std::string()))),
          form_widget_geometry(form),
          form_geometry(form_widget_geometry),
          status_widget_geometry(status_form),
          status_geometry(status_widget_geometry),
          secret_store(secrets) {
        internal_errors.SetOwner(&form);
        link_settings.telnet_port = options.telnet_port;
        peers.voip = &voip.Manager();
        central.ConnectViews({status, form_link, peers, form_link});
        central.encoder.SetErrorSink(&refused_texts);
        central.mirror.AddObserver(&form);
        status.SetProgress(&sync_progress);
        form_link.SetByteCountListener(
            [this](std::uint64_t total) { sync_progress.BytesReceived(total); });
        // Everything the main window may ask of its host exists now.
        form.ShowConnectedView(false);
    }

    // First, so that broken rules met while the rest is built are reported too.
    InternalErrorReporter internal_errors;
    AppLinkSettings link_settings;
    LinkSettingsSource link_source;
    CentralObjects central;
    MirrorMainViewSource view_source;
    // Every protected action may run until access control takes over the decision.
    PermitAllAuthorizer authorizer;
    TForm1 form;
    RefusedTextReporter refused_texts;
    MainWindowLinkAdaptor form_link;
    NoPeers peers;
    ConsoleVoip voip;
    ConnectionWindow connection_window;
    TConnectionStatusForm status_form;
    LoggedConnectionStatus status;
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
    SecretStore* secret_store;
    bool first_start = false;
    SavedConnectionList first_start_connections;  // as loaded, to tell whether the operator chose
    // False until the settings file was read whole: a close before that (a termination request
    // while the secret store is still being asked) must not save defaults over the file.
    bool settings_loaded = false;
#ifdef ZT_HAVE_KEYCHAIN
    // Asked at start-up before the first connect; a locked or slow store holds it up this long
    // once (then the passwords are kept where they are and may be typed).
    KeychainSecretStore keychain{QStringLiteral("ZoraTovix"), 3000};
    SecretStore* store() {
        return secret_store != nullptr ? secret_store : &keychain;
    }
#else
    SecretStore* store() {
        return secret_store;
    }
#endif
};

ConsoleApplication::ConsoleApplication(const CommandLineOptions& options, SecretStore* secrets)
    : parts_(std::make_unique<Parts>(*this, options, secrets)) {}

ConsoleApplication::~ConsoleApplication() = default;

TForm1& ConsoleApplication::MainWindow() {
    return parts_->form;
}

TConnectionStatusForm& ConsoleApplication::StatusWindow() {
    return parts_->status_form;
}

const ConnectionManager& ConsoleApplication::Manager() const {
    return parts_->central.Manager();
}

QWidget& ConsoleApplication::ConnectionSettingsWindow() {
    return parts_->connection_window.Window();
}

void ConsoleApplication::Show() {
    parts_->form.show();
}

void ConsoleApplication::LoadApplicationSettings() {
    Parts& p = *parts_;
    if (!p.settings_file.Open()) {
        ReportUnreadableSettingsFile(p.form, p.settings_file.Path());
    }
    p.first_start = IsFirstStart(p.settings_file);
    ::LoadApplicationSettings(p.settings_file, p.settings, p.store(), p.settings_log);
    p.connection_window.Load(p.settings.SavedConnections, p.settings.DefaultDevicePassword);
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
    p.central.Manager().SetKeepAlive(keep_alive);
    p.form_geometry.load(p.settings.MainForm);
    FormGeometry status_place = p.settings.ConnectionStatusForm;
    status_place.Width = p.status_form.minimumWidth();  // it always opens at its minimum width
    p.status_geometry.load(status_place);
    p.status_position_saved =
        p.settings_file.Value(kConnectionStatusFormSection, "Top").has_value() ||
        p.settings_file.Value(kConnectionStatusFormSection, "Left").has_value();
    p.form.SetTutorialAddress(QString::fromStdString(p.settings.TutorialUrl));
    p.voip.Manager().ApplySettings(p.settings);
    p.voip.SettingsWindow().ShowSettings();
    p.settings_loaded = true;
}

void ConsoleApplication::ApplyWindowGeometries() {
    parts_->form_geometry.apply();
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
    if (parts_->settings.SoftwareUpdatesUrl.empty()) {
        qCInfo(lcConsole) << "no software update address is set (SoftwareUpdatesUrl)";
        return;
    }
    qCInfo(lcConsole) << "online update check not available in this build";
}

void ConsoleApplication::SendRawByte(char byte) {
    parts_->central.link.SendText(std::string(1, byte));
}

void ConsoleApplication::LogVerbose(const std::string& line) {
    parts_->form_link.LogVerbose(line);
}

void ConsoleApplication::CloseLink() {
    parts_->central.link.CloseLink();
}

void ConsoleApplication::SaveApplicationSettings() {
    Parts& p = *parts_;
    if (!p.settings_loaded) {
        qCWarning(lcConsole) << "closed before the settings were read; the settings file is left as"
                                " it was";
        return;
    }
    p.settings.SavedConnections = p.connection_window.SavedConnections();
    p.settings.ConsolePortC = p.form.ConsolePort();
    p.settings.UseMultiple = p.form.UseMultiple();
    p.settings.UseOldRadioPropsForm = p.form.UseOldRadioPropsForm();
    p.settings.CheckForUpdatesOnStartUp = p.form.CheckForUpdatesOnStartUp();
    p.settings.TreeWidth = p.form.TreeWidth();
    p.settings.MainForm = p.form_geometry.current();
    p.settings.ConnectionStatusForm = p.status_geometry.current();
    p.voip.Manager().StoreSettings(p.settings);
    ::SaveApplicationSettings(p.settings_file, p.settings, p.store(), p.settings_log,
                              KeepsSavedConnections());
}

// A first start closed without a connection chosen and the default entry untouched leaves no saved
// connection behind, so the next start asks again instead of opening a port nobody chose.
bool ConsoleApplication::KeepsSavedConnections() const {
    const Parts& p = *parts_;
    return !p.first_start || p.connection_window.SavedConnections() != p.first_start_connections;
}

int ConsoleApplication::ConsolePttTimeoutSeconds() const {
    return parts_->settings.CPTTTimeout;
}

bool ConsoleApplication::ProvidesWindow(MenuWindow window) const {
    return window == MenuWindow::CommunicationsSettings ||
           window == MenuWindow::CommunicationsStatus || window == MenuWindow::VoipSettings ||
           window == MenuWindow::VoipRouting;
}

void ConsoleApplication::ShowWindow(MenuWindow window) {
    switch (window) {
        case MenuWindow::CommunicationsSettings:
            parts_->connection_window.ShowModal();
            break;
        case MenuWindow::CommunicationsStatus:
            parts_->status_form.ShowWindow();
            break;
        case MenuWindow::VoipSettings:
            ShowOnTop(parts_->voip.SettingsWindow());
            break;
        case MenuWindow::VoipRouting:
            ShowOnTop(parts_->voip.RoutingWindow());
            break;
        default:
            break;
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
