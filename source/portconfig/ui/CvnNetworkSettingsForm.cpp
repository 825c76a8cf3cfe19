// Network settings window. Showing it asks the gateway for its settings; the answer comes back
// through the mirror and the window redraws under the sending scope guard.
#include "source/portconfig/ui/CvnNetworkSettingsForm.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "source/encoder/CommandEncoder.h"
#include "source/link/CommandSink.h"
#include "source/mirror/DeviceMirror.h"
#include "source/portconfig/NetworkSettingsLogic.h"
#include "source/portconfig/ui/AddressEdit.h"
#include "source/portconfig/ui/NetworkWizardForm.h"
#include "source/ui/common/GatewayText.h"

namespace {

using network_settings::PendingPanel;

// Pages of the pending settings area, in PendingPanel order.
constexpr int PanelPage(PendingPanel panel) {
    // Maps the view's panel to a page index of PendingPanels, which must match the order
    // CreatePendingPanels adds the pages: NoChanges 0, Dhcp 1, StaticAddresses 2.
    switch (panel) {
        case PendingPanel::NoChanges:
            return 0;
        case PendingPanel::Dhcp:
            return 1;
        case PendingPanel::StaticAddresses:
            return 2;
    }
    // Reached only for a value outside the three enumerators; the "no changes" page is shown then.
    return 0;
}

// Centred, word-wrapped text page for the pending stack, named so it can be found by object name.
QLabel* PanelText(const char* name, const QString& text) {
    auto* label = new QLabel(text);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// An absent value leaves the edit's text as it stands; a present one is converted from gateway
// text and passed to ShowAddressIfDifferent.
void ShowField(QLineEdit* edit, const std::optional<std::string>& text) {
    if (text) {
        ShowAddressIfDifferent(edit, FromGatewayText(*text));
    }
}

}  // namespace

// Builds the widgets only; nothing is requested from the gateway until showEvent.
TCvnNetworkSettingsForm::TCvnNetworkSettingsForm(const DeviceMirror& mirror,
                                                 CommandEncoder& encoder, CommandSink& sink,
                                                 TNetworkWizardForm& wizard, QWidget* parent)
    : QDialog(parent), mirror_(mirror), encoder_(encoder), sink_(sink), wizard_(wizard) {
    setObjectName("CvnNetworkSettingsForm");
    setWindowTitle("CVN Network Settings");
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);

    cbNetworkEnabled = new QCheckBox("Network Enabled", this);
    cbNetworkEnabled->setObjectName("cbNetworkEnabled");
    cbUsingDhcp = new QCheckBox("Using DHCP", this);
    cbUsingDhcp->setObjectName("cbUsingDhcp");
    eCurrentIpAddress = MakeAddressEdit(this, "eCurrentIpAddress");
    eCurrentIpNetmask = MakeAddressEdit(this, "eCurrentIpNetmask");
    eCurrentIpGateway = MakeAddressEdit(this, "eCurrentIpGateway");
    // Read-only: a click on a box puts back what the gateway reported.
    for (QCheckBox* box : {cbNetworkEnabled, cbUsingDhcp}) {
        box->setEnabled(false);
        connect(box, &QCheckBox::clicked, this, [this] { Refresh(); });
    }
    // The current addresses are both read-only and disabled; the pending ones below stay enabled.
    for (QLineEdit* edit : {eCurrentIpAddress, eCurrentIpNetmask, eCurrentIpGateway}) {
        edit->setReadOnly(true);
        edit->setEnabled(false);
    }

    auto* current = new QGroupBox("Current Settings", this);
    auto* current_form = new QFormLayout(current);
    auto* flags = new QHBoxLayout;
    flags->addWidget(cbNetworkEnabled);
    flags->addWidget(cbUsingDhcp);
    current_form->addRow(flags);
    current_form->addRow("Current IP Address :", eCurrentIpAddress);
    current_form->addRow("Current IP Netmask :", eCurrentIpNetmask);
    current_form->addRow("Current IP Gateway :", eCurrentIpGateway);

    auto* pending = new QGroupBox("Pending Settings", this);
    auto* pending_layout = new QVBoxLayout(pending);
    // CreatePendingPanels sets PendingPanels and the three pending edits, which Refresh uses, so
    // it must run in the constructor.
    pending_layout->addWidget(CreatePendingPanels());

    auto* setup = new QGroupBox("Network Setup", this);
    auto* setup_layout = new QVBoxLayout(setup);
    setup_layout->addWidget(current);
    setup_layout->addWidget(pending);

    bResetNow = new QPushButton("Reset Now", this);
    bResetNow->setObjectName("bResetNow");
    bSetupNetwork = new QPushButton("Setup Network", this);
    bSetupNetwork->setObjectName("bSetupNetwork");
    bDone = new QPushButton("Done", this);
    bDone->setObjectName("bDone");
    // With auto-default off, a focused button does not become the dialog's default, so Enter does
    // not press Reset Now, Setup Network or Done.
    for (QPushButton* button : {bResetNow, bSetupNetwork, bDone}) {
        button->setAutoDefault(false);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(bResetNow);
    buttons->addStretch(1);
    buttons->addWidget(bSetupNetwork);
    buttons->addWidget(bDone);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(setup);
    layout->addLayout(buttons);
    // The dialog takes its layout's size hint and cannot be resized; the stacked widget's hint
    // covers its largest page, so switching pages does not change the window size.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(bResetNow, &QPushButton::clicked, this, &TCvnNetworkSettingsForm::bResetNowClick);
    connect(bSetupNetwork, &QPushButton::clicked, this,
            &TCvnNetworkSettingsForm::bSetupNetworkClick);
    connect(bDone, &QPushButton::clicked, this, &TCvnNetworkSettingsForm::bDoneClick);
}

QWidget* TCvnNetworkSettingsForm::CreatePendingPanels() {
    PendingPanels = new QStackedWidget(this);
    PendingPanels->setObjectName("PendingPanels");
    PendingPanels->addWidget(
        PanelText("NoChangesPanel", "There are no changes pending at this time."));
    PendingPanels->addWidget(
        PanelText("DhcpPanel", "The unit will acquire network address via DHCP upon reset."));
    auto* addresses = new QWidget;
    addresses->setObjectName("PendingAddressPanel");
    ePendingIpAddress = MakeAddressEdit(addresses, "ePendingIpAddress");
    ePendingIpNetmask = MakeAddressEdit(addresses, "ePendingIpNetmask");
    ePendingIpGateway = MakeAddressEdit(addresses, "ePendingIpGateway");
    auto* form = new QFormLayout(addresses);
    form->addRow("Pending IP Address :", ePendingIpAddress);
    form->addRow("Pending IP Netmask :", ePendingIpNetmask);
    form->addRow("Pending IP Gateway :", ePendingIpGateway);
    // Read-only but still enabled, unlike the current-address edits.
    for (QLineEdit* edit : {ePendingIpAddress, ePendingIpNetmask, ePendingIpGateway}) {
        edit->setReadOnly(true);
    }
    PendingPanels->addWidget(addresses);
    return PendingPanels;
}

void TCvnNetworkSettingsForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The request goes out before Refresh and outside its no-sending guard; Refresh then draws
    // what the mirror already holds, and the answer arrives later through RefreshNetworkSettings.
    encoder_.RequestNetworkSettings();
    Refresh();
}

void TCvnNetworkSettingsForm::Refresh() {
    // For the rest of this method the sink sends nothing, so widget changes made here cannot emit
    // a command to the gateway.
    DisableSendingZirCommandsUntilExitScope_t no_sending(sink_);
    // The whole display derives from these three mirror fields.
    const auto view =
        network_settings::SettingsViewOf(mirror_.CurrentNetworkConfig, mirror_.NetworkConfigStruct,
                                         mirror_.NetworkConfigurationChanged);
    bResetNow->setVisible(view.reset_now_visible);
    PendingPanels->setCurrentIndex(PanelPage(view.panel));
    // The pending edits are updated only for the static-address page; on the other pages they keep
    // their earlier text.
    if (view.panel == PendingPanel::StaticAddresses) {
        ShowField(ePendingIpAddress, view.pending.address);
        ShowField(ePendingIpNetmask, view.pending.netmask);
        ShowField(ePendingIpGateway, view.pending.gateway);
    }
    {
        // The blockers last only for this block, so setChecked emits no signal to any listener
        // while the boxes are set.
        const QSignalBlocker enabled_blocker(cbNetworkEnabled);
        const QSignalBlocker dhcp_blocker(cbUsingDhcp);
        cbNetworkEnabled->setChecked(view.network_enabled);
        cbUsingDhcp->setChecked(view.using_dhcp);
    }
    ShowField(eCurrentIpAddress, view.current.address);
    ShowField(eCurrentIpNetmask, view.current.netmask);
    ShowField(eCurrentIpGateway, view.current.gateway);
}

void TCvnNetworkSettingsForm::bResetNowClick() {
    // The reset command is sent and the dialog closes at once, without waiting for the gateway.
    encoder_.ResetGateway();
    accept();
}

void TCvnNetworkSettingsForm::bSetupNetworkClick() {
    // The wizard runs modally on top; this dialog stays open and redraws through its
    // notifications.
    wizard_.ShowModal();
}

void TCvnNetworkSettingsForm::bDoneClick() {
    accept();
}
