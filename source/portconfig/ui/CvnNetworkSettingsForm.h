// "CVN Network Settings": the gateway's current network settings and those pending until its
// next reset, read-only, with "Reset Now" and the wizard that changes them.
#pragma once

#include <QDialog>

#include "source/encoder/EncoderHooks.h"
#include "source/mirror/MirrorObserver.h"

class CommandEncoder;
class CommandSink;
class DeviceMirror;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class TNetworkWizardForm;

class TCvnNetworkSettingsForm final : public QDialog,
                                      public MirrorObserver,
                                      public NetworkSettingsDisplay {
    Q_OBJECT

public:
    // The sink is the link whose sending is switched off while the window redraws.
    TCvnNetworkSettingsForm(const DeviceMirror& mirror, CommandEncoder& encoder, CommandSink& sink,
                            TNetworkWizardForm& wizard, QWidget* parent = nullptr);

    void ShowModal() { exec(); }

    void Refresh();
    // The NetworkConfigStruct notification and the refresh after a block.
    void RefreshNetworkSettings() override { Refresh(); }
    // An address the encoder did not send: show the mirrored values again.
    void RedisplayNetworkSettings() override { Refresh(); }

    void bResetNowClick();
    void bSetupNetworkClick();
    void bDoneClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* CreatePendingPanels();

    const DeviceMirror& mirror_;
    CommandEncoder& encoder_;
    CommandSink& sink_;
    TNetworkWizardForm& wizard_;

    QCheckBox* cbNetworkEnabled;
    QCheckBox* cbUsingDhcp;
    QLineEdit* eCurrentIpAddress;
    QLineEdit* eCurrentIpNetmask;
    QLineEdit* eCurrentIpGateway;
    QStackedWidget* PendingPanels;
    QLineEdit* ePendingIpAddress;
    QLineEdit* ePendingIpNetmask;
    QLineEdit* ePendingIpGateway;
    QPushButton* bResetNow;
    QPushButton* bSetupNetwork;
    QPushButton* bDone;
};
