// The VoIP routing window.
#include "source/audio/ui/VoIPRoutingForm.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <cstring>
#include <string_view>

#include "source/audio/VoipAudioFormat.h"
#include "source/audio/ui/Ipv4AddressEdit.h"
#include "source/encoder/CommandEncoder.h"
#include "source/link/CommandSink.h"
#include "source/mirror/DeviceMirror.h"
#include "source/ui/common/RefusedTextNotice.h"

namespace {

// Route number the encoder takes for the unit-to-unit route; the telnet routes built below use 1
// to 4, so this one sits just past them.
constexpr int kUnitToUnitRoute = 5;

std::string_view MirroredText(const char (&text)[16]) {
    return std::string_view(text, strnlen(text, sizeof text));
}

// An editor takes a mirrored address only when it is a whole dotted address, and never over
// what the operator is typing.
void ShowAddress(Ipv4AddressEdit* editor, std::string_view mirrored) {
    // A partial mirror value such as "10.0.0" leaves the editor with whatever it showed before
    // rather than clearing it.
    if (!voip::ParseDottedIPv4(mirrored)) {
        return;
    }
    // Latin-1 turns each byte into one character, and the view carries its own length, so no
    // terminator is needed.
    editor->ShowAddress(QString::fromLatin1(mirrored.data(), qsizetype(mirrored.size())));
}

// Signals are blocked only while the state is set, so anything listening to the box's state
// signals sees no change that came from the mirror.
void ShowChecked(QCheckBox* box, bool checked) {
    const QSignalBlocker blocker(box);
    box->setChecked(checked);
}

}  // namespace

TVoIPRoutingForm::TVoIPRoutingForm(const DeviceMirror& mirror, CommandEncoder& encoder,
                                   CommandSink& sink, QWidget* parent,
                                   std::function<void(const QString&)> show_message)
    : QDialog(parent),
      mirror_(mirror),
      encoder_(encoder),
      sink_(sink),
      show_message_(std::move(show_message)) {
    // The default box is built at call time, so it carries the window title set below; a test may
    // pass its own function and see the text instead.
    if (!show_message_) {
        show_message_ = [this](const QString& text) {
            QMessageBox box(QMessageBox::Warning, windowTitle(), text, QMessageBox::Ok, this);
            box.exec();
        };
    }
    setObjectName("VoIPRoutingForm");
    setWindowTitle("VoIP Routing");
    BuildControls();
    setFixedSize(440, 278);
    // BuildControls must run before Fill, which dereferences every widget pointer.
    Fill();
}

// The address edits commit when they lose the focus, which they do while the window goes.
TVoIPRoutingForm::~TVoIPRoutingForm() {
    // With these links gone, a focus-loss commit fired while the children are torn down reaches no
    // handler of the half-destroyed form and sends no command.
    disconnect(VoIPRoutingAddress, nullptr, this, nullptr);
    for (Ipv4AddressEdit* editor : TelnetAddress) {
        disconnect(editor, nullptr, this, nullptr);
    }
}

void TVoIPRoutingForm::BuildControls() {
    // The layout is parented to the dialog, so every widget added below becomes the dialog's child
    // and is deleted with it.
    auto* layout = new QVBoxLayout(this);

    auto* lamp_row = new QHBoxLayout;
    ApdStatusLight1 = new QLabel;
    ApdStatusLight1->setObjectName("ApdStatusLight1");
    ApdStatusLight1->setFixedSize(16, 16);
    lamp_row->addWidget(ApdStatusLight1);
    lamp_row->addWidget(new QLabel("VoIP Activity"));
    lamp_row->addStretch(1);
    layout->addLayout(lamp_row);

    auto* unit_group = new QGroupBox("Unit-to-Unit VoIP Settings");
    auto* unit_layout = new QHBoxLayout(unit_group);
    cbVoIPRoutingEnabled = new QCheckBox("Unit to Unit Routing Enabled");
    cbVoIPRoutingEnabled->setObjectName("cbVoIPRoutingEnabled");
    connect(cbVoIPRoutingEnabled, &QCheckBox::clicked, this,
            &TVoIPRoutingForm::cbVoIPRoutingEnabledClick);
    VoIPRoutingAddress = new Ipv4AddressEdit;
    VoIPRoutingAddress->setObjectName("VoIPRoutingAddress");
    connect(VoIPRoutingAddress, &Ipv4AddressEdit::AddressEntered, this,
            &TVoIPRoutingForm::VoIPRoutingAddressChange);
    WatchRefusalsAndCancels(VoIPRoutingAddress);
    unit_layout->addWidget(cbVoIPRoutingEnabled);
    unit_layout->addWidget(VoIPRoutingAddress);
    layout->addWidget(unit_group);

    route_group_ = new QGroupBox("Unit-to-Tovix VoIP Settings");
    auto* routes = new QGridLayout(route_group_);
    // Route numbers start at 1 while the arrays start at 0; each lambda captures its route by
    // value, so each handler knows which route it serves.
    for (int i = 0; i < 4; ++i) {
        const int route = i + 1;
        cbTelnet[i] = new QCheckBox(QStringLiteral("Telnet Route %1 Enabled").arg(route));
        cbTelnet[i]->setObjectName(QStringLiteral("cbTelnet%1").arg(route));
        connect(cbTelnet[i], &QCheckBox::clicked, this,
                [this, route](bool checked) { cbTelnetClick(route, checked); });
        TelnetAddress[i] = new Ipv4AddressEdit;
        TelnetAddress[i]->setObjectName(QStringLiteral("Telnet%1Address").arg(route));
        connect(TelnetAddress[i], &Ipv4AddressEdit::AddressEntered, this,
                [this, route](const QString& address) { TelnetAddressChange(route, address); });
        WatchRefusalsAndCancels(TelnetAddress[i]);
        routes->addWidget(cbTelnet[i], i, 0);
        routes->addWidget(TelnetAddress[i], i, 1);
    }
    btnEnableEditing = new QPushButton("Enable Editing   ");
    btnEnableEditing->setObjectName("btnEnableEditing");
    btnEnableEditing->setAutoDefault(false);  // Enter belongs to the address being typed
    connect(btnEnableEditing, &QPushButton::clicked, this,
            &TVoIPRoutingForm::btnEnableEditingClick);
    routes->addWidget(btnEnableEditing, 4, 1, Qt::AlignRight);
    layout->addWidget(route_group_);
    layout->addStretch(1);
}

// A refused address is named; a refused or cancelled one shows the gateway's again.
void TVoIPRoutingForm::WatchRefusalsAndCancels(Ipv4AddressEdit* editor) {
    // The default message box is modal, so Fill runs only after the operator dismisses it.
    connect(editor, &Ipv4AddressEdit::AddressRefused, this, [this](const QString& text) {
        show_message_(RefusedTextMessage(
            "VoIP route address",
            QStringLiteral("\"%1\" is not an address of four numbers 0-255").arg(text)));
        Fill();
    });
    connect(editor, &Ipv4AddressEdit::EditCancelled, this, &TVoIPRoutingForm::Fill);
}

void TVoIPRoutingForm::Fill() {
    // Held until Fill returns, so it covers every setter below, including those whose signals are
    // not blocked.
    const DisableSendingZirCommandsUntilExitScope_t no_sending(sink_);
    ShowAddress(VoIPRoutingAddress, MirroredText(mirror_.voip_address_string));
    ShowChecked(cbVoIPRoutingEnabled, mirror_.voip_enabled);
    for (int i = 0; i < 4; ++i) {
        ShowAddress(TelnetAddress[i], MirroredText(mirror_.multi_voip_address_string[i]));
        ShowChecked(cbTelnet[i], mirror_.multi_voip_enabled[i]);
        // The telnet controls follow editing_enabled_ on every refill and stay disabled until
        // btnEnableEditing is pressed; the unit-to-unit controls are not disabled here.
        cbTelnet[i]->setEnabled(editing_enabled_);
        TelnetAddress[i]->setEnabled(editing_enabled_);
    }
    // Any nonzero voip_active lights the lamp; the radius of 8 is half the fixed 16-pixel size, so
    // the label draws as a circle, bright or dark green.
    const bool active = mirror_.voip_active != 0;
    ApdStatusLight1->setProperty("lit", active);
    ApdStatusLight1->setStyleSheet(
        QStringLiteral("background-color: %1; border: 1px solid #404040; border-radius: 8px;")
            .arg(active ? "#20d020" : "#204020"));
}

void TVoIPRoutingForm::RefreshVoIPRouting() {
    // Notifications that arrive while the window is hidden are dropped; showEvent refills on the
    // next show, so nothing stale appears.
    if (isVisible()) {
        Fill();
    }
}

void TVoIPRoutingForm::showEvent(QShowEvent* event) {
    // Filling before the base class shows the window means the first frame already holds the
    // mirror values.
    Fill();
    QDialog::showEvent(event);
}

void TVoIPRoutingForm::cbVoIPRoutingEnabledClick(bool checked) {
    // The box is not reset here; it keeps the clicked state until the next Fill copies the
    // gateway's value.
    encoder_.SetVoipRoute(kUnitToUnitRoute, checked);
}

void TVoIPRoutingForm::VoIPRoutingAddressChange(const QString& address) {
    if (address.toStdString() != MirroredText(mirror_.voip_address_string)) {
        encoder_.SetVoipRouteAddress(kUnitToUnitRoute, address.toStdString());
    }
}

void TVoIPRoutingForm::cbTelnetClick(int route, bool checked) {
    // Checked again here, so a direct call while editing is locked sends nothing even though the
    // boxes are disabled.
    if (editing_enabled_) {
        encoder_.SetVoipRoute(route, checked);
    }
}

void TVoIPRoutingForm::TelnetAddressChange(int route, const QString& address) {
    if (editing_enabled_ &&
        address.toStdString() != MirroredText(mirror_.multi_voip_address_string[route - 1])) {
        encoder_.SetVoipRouteAddress(route, address.toStdString());
    }
}

void TVoIPRoutingForm::btnEnableEditingClick() {
    // The warning comes first and is modal by default. Unlocking is one-way: the button is hidden,
    // and no member shown here clears editing_enabled_.
    show_message_(
        "Unit-to-Tovix VoIP settings are normally controlled automatically. Changing them can "
        "disrupt active Tovix connections.");
    btnEnableEditing->hide();
    // Hiding the button frees its row, so the window shrinks from the constructor's 278 to 253 and
    // the group is fixed at 169.
    setMaximumHeight(253);
    setFixedHeight(253);
    route_group_->setFixedHeight(169);
    editing_enabled_ = true;
    // The refill enables the telnet controls now that editing_enabled_ is true.
    Fill();
}
