// "Network Setup Wizard": three pages that choose DHCP or a static address, send the new settings
// and reset the gateway now or later.
#pragma once

#include <QDialog>
#include <functional>

#include "source/portconfig/NetworkSettingsLogic.h"

class CommandEncoder;
class DeviceMirror;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

class TNetworkWizardForm final : public QDialog {
    Q_OBJECT

public:
    // What "Apply and Reset Now" does beyond this window: hide the settings window and show the
    // connection status window, so the operator sees the link drop and come back.
    struct Hooks {
        std::function<void()> hide_settings_window;
        std::function<void()> show_connection_status;
    };

    TNetworkWizardForm(const DeviceMirror& mirror, CommandEncoder& encoder, Hooks hooks,
                       QWidget* parent = nullptr);

    // Always starts at the first page.
    void ShowModal() { exec(); }
    network_settings::WizardPage Page() const { return page_; }

    void bNextClick();
    void bCancelClick();
    void bApplyLaterClick();
    void bApplyNowClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* CreateWelcomePage();
    QWidget* CreateStaticPage();
    QWidget* CreateFinishedPage();
    void ShowPage(network_settings::WizardPage page);
    void PlaceButtons();
    network_settings::AddressChoice Choice() const;
    void Apply();

    const DeviceMirror& mirror_;
    CommandEncoder& encoder_;
    Hooks hooks_;
    network_settings::WizardPage page_ = network_settings::WizardPage::Welcome;

    QStackedWidget* Pages;
    QRadioButton* rbDynamicIp;
    QRadioButton* rbStaticIp;
    QLineEdit* eNewIpAddress;
    QLineEdit* eNewIpNetmask;
    QLineEdit* eNewIpGateway;
    QWidget* button_bar_;
    QPushButton* bCancel;
    QPushButton* bNext;
    QPushButton* bApplyLater;
    QPushButton* bApplyNow;
};
