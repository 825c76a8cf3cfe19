// TVoIPForm ("VoIP Settings"): the VoIP manager's switches and latencies, its counters and log.
// It is the manager's view; every control forwards to the manager.
#pragma once

#include <QDialog>
#include <QString>
#include <QUrl>
#include <functional>

#include "source/audio/VoipHooks.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStatusBar;
class QTimer;
class Ipv4AddressEdit;
class VoIPManager_t;

class TVoIPForm final : public QDialog, public VoipView {
    Q_OBJECT
public:
    // open_url opens the public-address page; show_message shows a modal message (a message box
    // unless a test hands in its own).
    TVoIPForm(VoIPManager_t& manager, const VoipLinkInfo& link, QWidget* parent = nullptr,
              std::function<void(const QString&)> show_message = {});

    // The page "Get Public IP Address" opens (PublicAddressUrl). Only an http or https address
    // enables the button; otherwise its tooltip says why it is disabled.
    void SetPublicAddressPage(const QString& address);
    // The main window's VoIP status label, kept by its owner.
    void SetConnectionLabelListener(std::function<void(const QString&)> listener) {
        connection_label_ = std::move(listener);
    }
    // Redraws the settings and the counters from the manager (after settings were applied).
    void ShowSettings();
    void RefreshCounters();

    // VoipView
    void ShowEnabled(bool enabled) override;
    void ShowUseFirewall(bool use_firewall) override;
    void ShowConnectionLabel(const std::string& text) override;
    void ShowStatusPanel(int panel, const std::string& text) override;
    void ShowMessage(const std::string& text) override;
    void Log(const std::string& line) override;

    // Handlers.
    void cbEnableBuiltInClick(bool checked);
    void rbLANClick();
    void rbInternetClick();
    void FirewallIPAddressEditorChange(const QString& address);
    void GetIPButtonClick();
    void edtCaptureLatencyChange(int value);
    void edtPlaybackLatencyChange(int value);
    void ClearCounterButtonClick();
    void Button4Click();
    void DoneClick();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void BuildControls();

    VoIPManager_t& manager_;
    const VoipLinkInfo& link_;
    std::function<void(const QString&)> show_message_;
    std::function<void(const QString&)> connection_label_;
    QUrl public_address_page_;

    QCheckBox* cbEnableBuiltIn = nullptr;
    QLabel* lblUnavailable = nullptr;
    QGroupBox* grpboxStreamingVoIP = nullptr;
    QRadioButton* rbLAN = nullptr;
    QLabel* lblLocalIPs = nullptr;
    QRadioButton* rbInternet = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* lblFirewallAddress = nullptr;
    Ipv4AddressEdit* FirewallIPAddressEditor = nullptr;
    QPushButton* GetIPButton = nullptr;
    QSpinBox* edtCaptureLatency = nullptr;
    QSpinBox* edtPlaybackLatency = nullptr;
    QLabel* counter_labels_[6] = {};
    QPushButton* ClearCounterButton = nullptr;
    QLabel* cursor_labels_[3] = {};
    QPushButton* Button4 = nullptr;
    QLabel* lblVoIPConnection = nullptr;
    QLabel* status_panels_[2] = {};
    QStatusBar* StatusBar1 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* Done = nullptr;
    QTimer* counter_timer_ = nullptr;
};
