// TConnectionStatusForm: the "Communications Status" window. Shows the connection manager's
// state, the connection type and location, and the log of every dispatched event.
#pragma once

#include <QWidget>
#include <array>
#include <functional>

#include "source/link/ConnectionManager.h"
#include "source/link/ConnectionManagerHooks.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

class TConnectionStatusForm final : public QWidget, public ConnectionStatusView {
public:
    static constexpr int kMinimumWidth = 248;
    static constexpr int kDetailsWidth = 675;
    static constexpr int kMaximumWidth = 920;
    static constexpr int kFixedHeight = 458;
    static constexpr int kLogPanelMinimumWidth = 450;
    // The log keeps the newest rows only, so a flood of events cannot fill memory.
    static constexpr int kLogRowLimit = 2000;

    struct Actions {
        // Asks for the protected action "Reconnect"; without an authorizer it is allowed.
        std::function<bool()> authorize_reconnect;
        // Dispatches START_CONNECTING.
        std::function<void()> reconnect;
        // Shows the connection settings window modally.
        std::function<void()> show_settings;
    };

    explicit TConnectionStatusForm(Actions actions, QWidget* parent = nullptr);

    // ConnectionStatusView
    void ShowWindow() override;
    void HideWindow() override { hide(); }
    bool IsWindowVisible() const override { return isVisible(); }
    void ShowState(ConnectionState state) override;
    void SetConnectionInfo(const std::string& type, const std::string& location) override;
    void AppendLogRow(const std::string& row) override;
    bool StopScrollingChecked() const override;
    bool StayOpenAfterConnectingChecked() const override;

    void RetryButtonClick();
    void SettingsButtonClick();
    void DetailsButtonClick();
    void ClearButtonClick();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void FormResize();

    Actions actions_;
    bool shown_once_ = false;
    QGroupBox* ConnectionStateRadio1;
    std::array<QRadioButton*, kConnectionStateCount> state_items_{};
    QGroupBox* GroupBox1;
    QLabel* LMDLEDLabel1;
    QLabel* LMDLEDLabel2;
    QPushButton* RetryButton;
    QPushButton* SettingsButton;
    QPushButton* DetailsButton;
    QWidget* log_panel_;
    QPlainTextEdit* ConnectionStatusMemo;
    QLabel* log_limit_note_;
    QPushButton* ClearButton;
    QCheckBox* StopScrollingCheckBox;
    QCheckBox* StayOpenAfterConnectingCheckBox;
};
