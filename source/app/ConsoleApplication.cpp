// Wiring of the device link, connection manager, mirror, encoder and windows.
#include "source/app/ConsoleApplication.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QMessageBox>

#include "source/app/ConnectionWindow.h"
#include "source/app/InternalErrorReporter.h"
#include "source/app/LinkSettingsSource.h"
#include "source/encoder/CommandEncoder.h"
#include "source/encoder/DeviceMirrorSettings.h"
#include "source/link/ConnectionManager.h"
#include "source/link/LinkEvents.h"
#include "source/link/MirrorLinkAdaptor.h"
#include "source/link/SerialCommClass.h"
#include "source/link/qt/QtConnectionManagerTimer.h"
#include "source/link/qt/QtSerialLinkPort.h"
#include "source/link/qt/QtTcpLinkPort.h"
#include "source/link/qt/QtWaitClock.h"
#include "source/link/ui/TConnectionStatusForm.h"
#include "source/mirror/DeviceMirror.h"
#include "source/settings/ApplicationSettings.h"
#include "source/settings/FormGeometry.h"
#include "source/settings/SettingsFile.h"
#include "source/settings/SettingsLog.h"
#include "source/settings/WidgetGeometryTarget.h"
#include "source/ui/common/AuthorizationActions.h"
#include "source/ui/common/PasswordRequiredForm.h"
#include "source/ui/main/EncoderMainWindowCommands.h"
#include "source/ui/main/Main.h"
#include "source/ui/main/MainWindowLinkAdaptor.h"
#include "source/ui/main/MirrorMainViewSource.h"
#include "zir_345/PersistenceBuffer.h"
#ifdef ZT_HAVE_KEYCHAIN
#include "source/settings/KeychainSecretStore.h"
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
    void ShowState(int state) override {
        if (state != shown_state_) {
            shown_state_ = state;
            qCInfo(lcConnection).noquote()
                << "state" << ConnectionManager::StateName(state).c_str();
        }
        window_.ShowState(state);
    }
    void SetConnectionInfo(const std::string& type, const std::string& location) override {
        qCInfo(lcConnection).noquote() << "connection" << type.c_str() << location.c_str();
        window_.SetConnectionInfo(type, location);
    }
    void AppendLogRow(const std::string& row) override {
        qCDebug(lcConnection).noquote() << QString::fromLatin1(row.data(), qsizetype(row.size()));
        window_.AppendLogRow(row);
    }
    bool StopScrollingChecked() const override { return window_.StopScrollingChecked(); }
    bool StayOpenAfterConnectingChecked() const override {
        return window_.StayOpenAfterConnectingChecked();
    }

private:
    TConnectionStatusForm& window_;
    int shown_state_ = -1;
};

// VoIP, DVR, synchronizer and firmware windows come later.
class NoPeers final : public ConnectionPeers {
public:
    void SetVoipConnected(bool) override {}
    bool DvrHasOpenFtpConnection() const override { return false; }
    void DvrDisconnectAndClearLists() override {}
    bool SynchronizerClosedOnce() const override { return true; }
    void ShowSynchronizer() override {}
    void CloseSynchronizer() override {}
    void HideFirmwareProgress() override {}
};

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

class LoggedSettings final : public SettingsLog {
public:
    void StatusLine(const std::string& line) override { qCInfo(lcConsole) << line.c_str(); }
};

}  // namespace

// Members are built in declaration order, which is the windows' creation order at start-up.
struct ConsoleApplication::Parts {
    Parts(ConsoleApplication& host, const CommandLineOptions& options, SecretStore* secrets)
        : link_source(link_settings),
          link(serial_port, tcp_port, link_source, clock),
          mirror_settings(mirror),
          encoder(link, mirror_settings, persistence_buffer),
          mirror_hooks(mirror),
          view_source(mirror),
          commands(encoder),
          form(view_source, commands, &link, &host),
          form_link(form),
          connection_window(
              link_settings,
              {[this] { link.CloseLink(); }, [this] { manager.Dispatch(START_CONNECTING); },
               [this] { manager.Dispatch(STOP_CONNECTING); },
               [this](const std::string& line) { form_link.LogVerbose(line); }},
              &form),
          status_form({[] { return TPasswordRequiredForm::Authorize(access_action::kReconnect); },
                       [this] { manager.Dispatch(START_CONNECTING); },
                       [this] { connection_window.ShowModal(); }},
                      &form),
          status(status_form),
          manager(link, encoder, link_source,
                  ConnectionManager::Hooks{timer, status, form_link, peers, clock}),
          settings_file(SettingsFilePath(options.settings_path.value_or(std::string()))),
          form_widget_geometry(form),
          form_geometry(&form_widget_geometry, kMainFormSection),
          status_widget_geometry(status_form),
          status_geometry(&status_widget_geometry, kConnectionStatusFormSection),
          secret_store(secrets) {
        internal_errors.SetOwner(&form);
        link_settings.telnet_port = options.telnet_port;
        link.SetEventSink(&manager);
        link.SetMirrorHooks(&mirror_hooks);
        link.SetView(&form_link);
        link.SetConnectionCommands(&encoder);
        mirror.SetCommandSink(&link);
        mirror.AddObserver(&form);
        timer.SetOnExpired([this] { manager.Dispatch(TIMER_EXPIRED); });
    }

    // First, so that broken rules met while the rest is built are reported too.
    InternalErrorReporter internal_errors;
    AppLinkSettings link_settings;
    LinkSettingsSource link_source;
    QtSerialLinkPort serial_port;
    QtTcpLinkPort tcp_port;
    QtWaitClock clock;
    SerialCommClass link;
    DeviceMirror mirror;
    DeviceMirrorSettings mirror_settings;
    PersistenceBuffer persistence_buffer;
    CommandEncoder encoder;
    MirrorLinkAdaptor mirror_hooks;
    MirrorMainViewSource view_source;
    EncoderMainWindowCommands commands;
    TForm1 form;
    MainWindowLinkAdaptor form_link;
    QtConnectionManagerTimer timer;
    NoPeers peers;
    ConnectionWindow connection_window;
    TConnectionStatusForm status_form;
    LoggedConnectionStatus status;
    ConnectionManager manager;
    SettingsFile settings_file;
    WidgetGeometryTarget form_widget_geometry;
    PersistentFormSettingsType form_geometry;
    WidgetGeometryTarget status_widget_geometry;
    PersistentFormSettingsType status_geometry;
    ApplicationSettings settings;
    LoggedSettings settings_log;
    SecretStore* secret_store;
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
    return parts_->manager;
}

void ConsoleApplication::Show() {
    parts_->form.show();
}

void ConsoleApplication::LoadApplicationSettings() {
    Parts& p = *parts_;
    if (!p.settings_file.Open()) {
        ReportUnreadableSettingsFile(p.form, p.settings_file.Path());
    }
    ::LoadApplicationSettings(p.settings_file, p.settings, p.store(), p.settings_log);
    p.connection_window.Load(p.settings.SavedConnections, p.settings.DefaultDevicePassword);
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
    p.manager.SetKeepAlive(keep_alive);
    const FormGeometry& g = p.settings.MainForm;
    p.form_geometry.load(p.settings_file, g.Top, g.Left, g.Width, g.Height);
    const FormGeometry& s = kConnectionStatusFormDefaultGeometry;
    p.status_geometry.load(p.settings_file, s.Top, s.Left, s.Width, s.Height);
    p.status_geometry.replace_width(p.status_form.minimumWidth());
    p.settings_loaded = true;
}

void ConsoleApplication::ApplyWindowGeometries() {
    parts_->form_geometry.apply();
    parts_->status_geometry.apply();
}

void ConsoleApplication::StartConnecting() {
    parts_->manager.Dispatch(START_CONNECTING);
}

void ConsoleApplication::RunUpdateCheck() {
    qCInfo(lcConsole) << "online update check not available in this build";
}

void ConsoleApplication::SendRawByte(char byte) {
    parts_->link.SendText(std::string(1, byte));
}

void ConsoleApplication::LogVerbose(const std::string& line) {
    parts_->form_link.LogVerbose(line);
}

void ConsoleApplication::CloseLink() {
    parts_->link.CloseLink();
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
    p.settings.MainForm = p.form_widget_geometry.CurrentGeometry();
    p.settings.ConnectionStatusForm = p.status_widget_geometry.CurrentGeometry();
    ::SaveApplicationSettings(p.settings_file, p.settings, p.store(), p.settings_log);
}

int ConsoleApplication::ConsolePttTimeoutSeconds() const {
    return parts_->settings.CPTTTimeout;
}

// Asked while the main window is being built, before the parts exist: a fixed list.
bool ConsoleApplication::ProvidesWindow(MenuWindow window) const {
    return window == MenuWindow::CommunicationsSettings ||
           window == MenuWindow::CommunicationsStatus;
}

void ConsoleApplication::ShowWindow(MenuWindow window) {
    switch (window) {
        case MenuWindow::CommunicationsSettings:
            parts_->connection_window.ShowModal();
            break;
        case MenuWindow::CommunicationsStatus:
            parts_->status_form.ShowWindow();
            break;
        default:
            break;
    }
}

bool ConsoleApplication::IsSerialConnection() const {
    return parts_->link.IsSerialLink();
}
