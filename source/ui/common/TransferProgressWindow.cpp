// See TransferProgressWindow.h.
#include "source/ui/common/TransferProgressWindow.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// A top-level window with no parent, kept above other windows; centre_on is used only for
// placement in Start and may be null.
TransferProgressWindow::TransferProgressWindow(QWidget* centre_on)
    : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint), centre_on_(centre_on) {
    setObjectName("TransferProgress");
    setWindowTitle("Transfer");
    auto* layout = new QVBoxLayout(this);
    lblTransfer = new QLabel(this);
    lblTransfer->setObjectName("lblTransfer");
    lblTransfer->setTextFormat(Qt::PlainText);
    btnCancelTransfer = new QPushButton("Cancel", this);
    btnCancelTransfer->setObjectName("btnCancelTransfer");
    layout->addWidget(lblTransfer);
    layout->addWidget(btnCancelTransfer, 0, Qt::AlignRight);
    connect(btnCancelTransfer, &QPushButton::clicked, this, &TransferProgressWindow::Cancel);
}

void TransferProgressWindow::Start(const QString& what, std::function<void()> cancel) {
    // A second Start replaces a pending cancel without running it.
    cancel_ = std::move(cancel);
    lblTransfer->setText(what);
    btnCancelTransfer->setEnabled(true);
    // The size is fitted to the new text first, so the centre taken from rect() matches the window
    // as shown.
    adjustSize();
    if (centre_on_ != nullptr) {
        move(centre_on_->geometry().center() - rect().center());
    }
    show();
    raise();
}

void TransferProgressWindow::End() {
    cancel_ = nullptr;
    hide();
}

void TransferProgressWindow::Cancel() {
    // The button is disabled and the text changed even when no cancel is pending; std::exchange
    // empties cancel_ before the call, so a second click or a close cannot run it twice.
    btnCancelTransfer->setEnabled(false);
    lblTransfer->setText("Cancelling...");
    if (auto cancel = std::exchange(cancel_, nullptr)) {
        cancel();
    }
}

void TransferProgressWindow::closeEvent(QCloseEvent* event) {
    // While a transfer is pending, closing cancels and the window stays open; once End or Cancel
    // has emptied cancel_, the close goes ahead.
    if (cancel_) {
        Cancel();
        event->ignore();  // hidden by End once the transfer has stopped
        return;
    }
    QWidget::closeEvent(event);
}
