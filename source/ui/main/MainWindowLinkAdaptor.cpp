// Main window side of the link and connection manager hooks.
#include "source/ui/main/MainWindowLinkAdaptor.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QMessageBox>

#include "source/ui/common/GatewayText.h"
#include "source/ui/main/Main.h"

// This category is used only when no terminal logger has been set.
Q_LOGGING_CATEGORY(lcMainWindowLink, "zoratovix.mainwindow.link")

void MainWindowLinkAdaptor::SetTerminal(std::function<bool()> visible,
                                        std::function<void(std::string_view)> add,
                                        std::function<void(const std::string&)> log_verbose) {
    // The three callbacks are replaced together. Until this is called, each one is empty and the
    // methods below either fall back or do nothing.
    terminal_visible_ = std::move(visible);
    terminal_add_ = std::move(add);
    log_verbose_ = std::move(log_verbose);
}

void MainWindowLinkAdaptor::SetStatusPanel(int panel, const std::string& text) {
    form_.SetStatusPanelText(panel, FromGatewayText(text));
}

bool MainWindowLinkAdaptor::TerminalVisible() const {
    // An empty callback counts as not visible, so nothing is offered to a terminal before one
    // exists.
    return terminal_visible_ && terminal_visible_();
}

void MainWindowLinkAdaptor::TerminalAddText(std::string_view text) {
    if (terminal_add_) {
        terminal_add_(text);
    }
}

void MainWindowLinkAdaptor::ShowConnectedView(bool connected) {
    form_.ShowConnectedView(connected);
}

void MainWindowLinkAdaptor::ShowMessage(const std::string& text) {
    // The gateway text is converted and shown as plain text, so markup-like characters appear
    // literally. exec() blocks until the box is dismissed.
    QMessageBox box(QMessageBox::Information, QApplication::applicationName(),
                    FromGatewayText(text), QMessageBox::Ok, &form_);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool MainWindowLinkAdaptor::AskYesNo(const std::string& text, const std::string& caption) {
    // Only an explicit Yes returns true; No, or closing the box, gives false.
    QMessageBox box(QMessageBox::Critical, FromGatewayText(caption), FromGatewayText(text),
                    QMessageBox::Yes | QMessageBox::No, &form_);
    box.setTextFormat(Qt::PlainText);
    return box.exec() == QMessageBox::Yes;
}

void MainWindowLinkAdaptor::LogVerbose(const std::string& line) {
    // Without a terminal logger, the line goes to the Qt log at info level, and noquote keeps it
    // from being wrapped in quotes.
    if (log_verbose_) {
        log_verbose_(line);
    } else {
        qCInfo(lcMainWindowLink).noquote() << FromGatewayText(line);
    }
}

void MainWindowLinkAdaptor::SetByteCountListener(std::function<void(std::uint64_t)> listener) {
    byte_count_listener_ = std::move(listener);
}

void MainWindowLinkAdaptor::BytesReceived(std::uint64_t total) {
    // Totals that arrive before a listener is set are dropped, not queued.
    if (byte_count_listener_) {
        byte_count_listener_(total);
    }
}

void MainWindowLinkAdaptor::ShowSyncProgress(std::uint64_t received, std::uint64_t expected) {
    // The unsigned counts are passed to the form as signed 64-bit values for its progress display.
    form_.ShowSynchronisationProgress(static_cast<qint64>(received), static_cast<qint64>(expected));
}

void MainWindowLinkAdaptor::HideSyncProgress() {
    form_.HideSynchronisationProgress();
}
