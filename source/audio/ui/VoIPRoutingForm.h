// TVoIPRoutingForm ("VoIP Routing"): the gateway's unit-to-unit route and its four telnet routes,
// shown from the mirror; each change goes to the gateway at once as a route command.
#pragma once

#include <QDialog>
#include <functional>

#include "source/mirror/MirrorObserver.h"

class CommandEncoder;
class CommandSink;
class DeviceMirror;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class Ipv4AddressEdit;

class TVoIPRoutingForm final : public QDialog, public MirrorObserver {
    Q_OBJECT
public:
    // sink: the link's sending switch, closed while the window copies mirror values.
    TVoIPRoutingForm(const DeviceMirror& mirror, CommandEncoder& encoder, CommandSink& sink,
                     QWidget* parent = nullptr,
                     std::function<void(const QString&)> show_message = {});
    ~TVoIPRoutingForm() override;

    void Fill();
    void WatchRefusalsAndCancels(Ipv4AddressEdit* editor);
    bool EditingEnabled() const { return editing_enabled_; }

    // MirrorObserver
    void RefreshVoIPRouting() override;

    // Handlers.
    void cbVoIPRoutingEnabledClick(bool checked);
    void VoIPRoutingAddressChange(const QString& address);
    void cbTelnetClick(int route, bool checked);
    void TelnetAddressChange(int route, const QString& address);
    void btnEnableEditingClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildControls();

    const DeviceMirror& mirror_;
    CommandEncoder& encoder_;
    CommandSink& sink_;
    std::function<void(const QString&)> show_message_;
    bool editing_enabled_ = false;

    QLabel* ApdStatusLight1 = nullptr;
    QCheckBox* cbVoIPRoutingEnabled = nullptr;
    Ipv4AddressEdit* VoIPRoutingAddress = nullptr;
    QGroupBox* route_group_ = nullptr;
    QCheckBox* cbTelnet[4] = {};
    Ipv4AddressEdit* TelnetAddress[4] = {};
    QPushButton* btnEnableEditing = nullptr;
};
