// TSynchronizerForm: offered after synchronising when the gateway's firmware is older than the
// console or its version cannot be read. Once closed it is not offered again in this run.
#pragma once

#include <QWidget>
#include <functional>
#include <string>

#include "source/link/LinkHooks.h"

class QPlainTextEdit;
class QPushButton;

class TSynchronizerForm final : public QWidget, public FirmwareCheckView {
    Q_OBJECT

public:
    struct Actions {
        std::function<void()> update_firmware;  // posts START_FIRMWARE_UPDATE
        std::function<void()> check_online;     // the update-check window, modal
    };

    explicit TSynchronizerForm(Actions actions, QWidget* main_window = nullptr);

    bool ClosedOnce() const { return closed_once_; }
    void ShowWindow();
    void CloseWindow() { close(); }
    // The "console older" message box; tests replace it.
    void SetMessageShower(std::function<void(const std::string&)> shower) {
        show_message_ = std::move(shower);
    }

    // FirmwareCheckView
    void ClearMemo() override;
    void AddMemoLine(const std::string& line) override;
    void SetUpdateFirmwareButtonVisible(bool visible) override;
    void SetCheckOnlineButtonVisible(bool visible) override;
    void ShowMessage(const std::string& text) override;

    void FirmwareUpdateButtonClick();
    void CheckOnlineButtonClick();
    void btnContinueClick();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    Actions actions_;
    QWidget* main_window_;
    bool closed_once_ = false;
    std::function<void(const std::string&)> show_message_;
    QPlainTextEdit* StatusMemo;
    QPushButton* FirmwareUpdateButton;
    QPushButton* CheckOnlineButton;
    QPushButton* btnContinue;
};
