// Connects TConnectionForm to the link settings, the connection manager and access control.
#include "source/app/ConnectionWindow.h"

#include <QLoggingCategory>

#include "source/settings/ConnectionFormModel.h"
#include "source/settings/ui/ConnectionForm.h"

Q_LOGGING_CATEGORY(lcConnectionWindow, "zoratovix.app.connection")

namespace {

// Acts as the form's view of the console. Link setters write straight into the shared
// AppLinkSettings that the link reads when it opens a port. Actions go to the window's callbacks,
// and each call is skipped when its callback was left empty.
class FormConsole final : public ConnectionFormConsole {
public:
    FormConsole(AppLinkSettings& settings, Authorizer& authorizer,
                ConnectionWindow::Callbacks callbacks)
        : settings_(settings), authorizer_(authorizer), callbacks_(std::move(callbacks)) {}

    void SetLinkComPort(int com_number) override { settings_.com_number = com_number; }
    void SetLinkBaudRate(int baud_rate) override { settings_.baud = baud_rate; }
    void SetLinkTcpAddress(const std::string& address) override { settings_.address = address; }
    // Every kind other than dlWinsock turns TCP off, which means the serial port is used.
    void SetLinkPortKind(LinkPortKind kind) override { settings_.tcp = kind == LinkPortKind::dlWinsock; }
    void CloseLink() override { Call(callbacks_.close_link); }
    void StartConnecting() override { Call(callbacks_.start_connecting); }
    void StopConnecting() override { Call(callbacks_.stop_connecting); }
    // Whether a reconnect may happen is left entirely to the authorizer, under the Reconnect
    // action.
    bool AuthorizeReconnect() override {
        return authorizer_.Authorize(AccessAction::Reconnect);
    }
    // VoIP streaming comes with its own window; nothing to tell yet.
    void SetVoipConnected(bool) override {}
    void SetVoipEnabled(bool) override {}
    void LogVerbose(const std::string& line) override {
        if (callbacks_.log_verbose) {
            callbacks_.log_verbose(line);
        }
    }

private:
    // Calling an empty std::function throws, so unset callbacks are silently skipped.
    static void Call(const std::function<void()>& f) {
        if (f) {
            f();
        }
    }
    AppLinkSettings& settings_;
    Authorizer& authorizer_;
    ConnectionWindow::Callbacks callbacks_;
};

}  // namespace

// console is declared before form because the form is built with a reference to it; swapping the
// two members would hand the form an unbuilt console.
struct ConnectionWindow::Impl {
    Impl(AppLinkSettings& settings, Authorizer& authorizer, Callbacks callbacks, QWidget* parent)
        : console(settings, authorizer, std::move(callbacks)), form(console, parent) {}
    FormConsole console;
    TConnectionForm form;
};

// The two functions placed into link_settings read the form's model each time they are called. The
// link therefore gets the COM port text and password the form holds at that moment, not a copy
// taken here.
ConnectionWindow::ConnectionWindow(AppLinkSettings& link_settings, Authorizer& authorizer,
                                   Callbacks callbacks, QWidget* parent)
    : impl_(std::make_unique<Impl>(link_settings, authorizer, std::move(callbacks), parent)) {
    const ConnectionFormModel* model = &impl_->form.Model();
    link_settings.com_port_text = [model] { return model->ComPortText(); };
    link_settings.device_password = [model] { return model->Password(); };
}

ConnectionWindow::~ConnectionWindow() = default;

void ConnectionWindow::Load(const SavedConnectionList& list,
                            const std::string& new_entry_password) {
    impl_->form.Model().SetNewEntryPassword(new_entry_password);
    impl_->form.LoadSavedConnections(list);
}

SavedConnectionList ConnectionWindow::SavedConnections() const {
    return impl_->form.SavedConnections();
}

void ConnectionWindow::ShowModal() {
    // exec() blocks until the window closes, while Open() returns at once and leaves the window
    // modal.
    impl_->form.exec();
}

void ConnectionWindow::Open() {
    impl_->form.open();
}

QWidget& ConnectionWindow::Window() {
    return impl_->form;
}
