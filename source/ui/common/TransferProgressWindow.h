// The small window shown while a file transfer runs: what is being transferred, and its Cancel.
// Closing it by its frame cancels too. It stands alone (no parent), so it can be clicked while
// the window that started the transfer is disabled.
#pragma once

#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;

class TransferProgressWindow final : public QWidget {
    Q_OBJECT

public:
    explicit TransferProgressWindow(QWidget* centre_on = nullptr);

    // Shows the window with the text given; cancel runs once on Cancel.
    void Start(const QString& what, std::function<void()> cancel);
    // Hides the window; a Cancel after this does nothing.
    void End();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Cancel();

    QWidget* centre_on_;
    QLabel* lblTransfer;
    QPushButton* btnCancelTransfer;
    std::function<void()> cancel_;
};
