// Wiring of the device link, connection manager, mirror, encoder and windows.
#include "source/app/ConsoleApplication.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QScreen>

#include "source/app/ConnectionWindow.h"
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
#include "source/mirror/DeviceMirror.h"
#include "zir_345/PersistenceBuffer.h"
#include "source/settings/ApplicationSettings.h"
#include "source/settings/FormGeometry.h"
#include "source/settings/SettingsFile.h"
#include "source/settings/SettingsLog.h"
#include "source/ui/main/EncoderMainWindowCommands.h"
#include "source/ui/main/Main.h"
#include "source/ui/main/MainWindowLinkAdaptor.h"
#include "source/ui/main/MirrorMainViewSource.h"
#ifdef ZT_HAVE_KEYCHAIN
#include "source/settings/KeychainSecretStore.h"
#endif

Q_LOGGING_CATEGORY(lcConsole, "zoratovix.app")

namespace {

// The connection status window is not built yet: its rows go to the log.
class LoggedConnectionStatus final : public ConnectionStatusView {
public:
    void ShowWindow() override {}
    void HideWindow() override {}
    bool IsWindowVisible() const override { return false; }
    void ShowState(int state) override {
        qCInfo(lcConsole) << "state" << ConnectionManager::StateName(state).c_str();
    }
    void SetConnectionInfo(const std::string& type, const std::string& location) override {
        qCInfo(lcConsole) << "connection" << type.c_str() << location.c_str();
    }
    void AppendLogRow(const std::string& row) override { qCInfo(lcConsole) << row.c_str(); }
    bool StopScrollingChecked() const override { return false; }
    bool StayOpenAfterConnectingChecked() const override { return false; }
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

class LoggedSettings final : public SettingsLog {
public:
    void StatusLine(const std::string& line) override { qCInfo(lcConsole) << line.c_str(); }
};

class WidgetGeometry final : public GeometryTarget {
public:
    explicit WidgetGeometry(QWidget& widget) : widget_(widget) {}
    // Top and left are the outer corner of the window, frame included, so they round-trip.
    FormGeometry CurrentGeometry() const override {
        return {widget_.y(), widget_.x(), widget_.width(), widget_.height()};
    }
    void SetGeometry(const FormGeometry& g) override {
        widget_.move(g.Left, g.Top);
        widget_.resize(g.Width, g.Height);
    }
    int VirtualDesktopLeft() const override {
        const QScreen* screen = QGuiApplication::primaryScreen();
        return screen != nullptr ? screen->virtualGeometry().left() : 0;
    }

private:
    QWidget& widget_;
};

}  // namespace

struct ConsoleApplication::Parts {
    Parts(ConsoleApplication& host, const CommandLineOptions& options)
        : link_source(link_settings),
          link(serial_port, tcp_port, link_source, clock),
          mirror_settings(mirror),
          encoder(link, mirror_settings, persistence_buffer),
          mirror_hooks(mirror),
          view_source(mirror),
          commands(encoder),
          form(view_source, commands, &link, &host),
          form_link(form),
          manager(link, encoder, link_source,
                  ConnectionManager::Hooks{timer, status, form_link, peers, clock}),
          connection_window(
              link_settings,
              {[this] { link.CloseLink(); }, [this] { manager.Dispatch(START_CONNECTING); },
               [this] { manager.Dispatch(STOP_CONNECTING); },
               [this](const std::string& line) { form_link.LogVerbose(line); }},
              &form),
          settings_file(options.settings_path.value_or(form.SettingsFilePath().toStdString())),
          form_geometry(&form_widget_geometry, kMainFormSection),
          form_widget_geometry(form) {
        link_settings.telnet_port = options.telnet_port;
        link.SetEventSink(&manager);
        link.SetMirrorHooks(&mirror_hooks);
        link.SetView(&form_link);
        link.SetConnectionCommands(&encoder);
        mirror.SetCommandSink(&link);
        mirror.AddObserver(&form);
        timer.SetOnExpired([this] { manager.Dispatch(TIMER_EXPIRED); });
    }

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
    LoggedConnectionStatus status;
    NoPeers peers;
    ConnectionManager manager;
    ConnectionWindow connection_window;
    SettingsFile settings_file;
    PersistentFormSettingsType form_geometry;
    WidgetGeometry form_widget_geometry;
    ApplicationSettings settings;
    LoggedSettings settings_log;
#ifdef ZT_HAVE_KEYCHAIN
    KeychainSecretStore secret_store;
    SecretStore* store() {
        return &secret_store;
    }
#else
    SecretStore* store() {
        return nullptr;
    }
#endif
};

ConsoleApplication::ConsoleApplication(const CommandLineOptions& options)
    : parts_(std::make_unique<Parts>(*this, options)) {}

ConsoleApplication::~ConsoleApplication() = default;

TForm1& ConsoleApplication::MainWindow() {
    return parts_->form;
}

void ConsoleApplication::Show() {
    parts_->form.show();
}

void ConsoleApplication::LoadApplicationSettings() {
    Parts& p = *parts_;
    if (!p.settings_file.Open()) {
        qCWarning(lcConsole) << "settings file could not be read:"
                             << p.settings_file.Path().c_str();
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
}

void ConsoleApplication::ApplyWindowGeometries() {
    parts_->form_geometry.apply();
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
    p.settings.SavedConnections = p.connection_window.SavedConnections();
    p.settings.ConsolePortC = p.form.ConsolePort();
    p.settings.UseMultiple = p.form.UseMultiple();
    p.settings.UseOldRadioPropsForm = p.form.UseOldRadioPropsForm();
    p.settings.CheckForUpdatesOnStartUp = p.form.CheckForUpdatesOnStartUp();
    p.settings.TreeWidth = p.form.TreeWidth();
    p.settings.MainForm = p.form_widget_geometry.CurrentGeometry();
    ::SaveApplicationSettings(p.settings_file, p.settings, p.store(), p.settings_log);
}

int ConsoleApplication::ConsolePttTimeoutSeconds() const {
    return parts_->settings.CPTTTimeout;
}

bool ConsoleApplication::ProvidesWindow(MenuWindow window) const {
    return window == MenuWindow::CommunicationsSettings;
}

void ConsoleApplication::ShowWindow(MenuWindow window) {
    if (window == MenuWindow::CommunicationsSettings) {
        parts_->connection_window.ShowModal();
    }
}

bool ConsoleApplication::IsSerialConnection() const {
    return parts_->link.IsSerialLink();
}
