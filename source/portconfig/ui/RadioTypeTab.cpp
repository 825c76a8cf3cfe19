// Radio type tab.
#include "source/portconfig/ui/RadioTypeTab.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "source/encoder/CommandEncoder.h"
#include "source/mirror/DeviceMirror.h"
#include "source/portconfig/RadioPortRules.h"
#include "source/ui/common/LineEditFilter.h"
#include "zir_345/resources.h"

namespace {

// Number of entries put into the channel control box. Each row index equals the resource type
// passed to get_resource_type_pretty_string.
constexpr int kResourceTypes = 3;

QRadioButton* MakeRadio(const char* name, const QString& caption, QWidget* parent) {
    auto* button = new QRadioButton(caption, parent);
    button->setObjectName(name);
    return button;
}

QLineEdit* MakeNumberEdit(const char* name, QWidget* parent) {
    // A new edit shows "0.00" until the first redraw, and is narrow enough to sit beside its
    // arrows.
    auto* edit = new QLineEdit("0.00", parent);
    edit->setObjectName(name);
    edit->setMaximumWidth(70);
    return edit;
}

}  // namespace

RadioTypeTab::RadioTypeTab(RadioTabContext& context, QWidget* parent)
    : RadioPropsTab(context, parent) {
    auto* layout = new QVBoxLayout(this);

    auto* type_box = new QGroupBox("Type", this);
    auto* type_layout = new QHBoxLayout(type_box);
    rbTypeLink = MakeRadio("rbTypeLink", "Link / Remote Base", type_box);
    rbTypeRepeater = MakeRadio("rbTypeRepeater", "Repeater", type_box);
    type_layout->addWidget(rbTypeLink);
    type_layout->addWidget(rbTypeRepeater);
    layout->addWidget(type_box);

    gbLinkPortSettings = new QGroupBox("Link Port Settings", this);
    gbLinkPortSettings->setObjectName("gbLinkPortSettings");
    auto* link_layout = new QVBoxLayout(gbLinkPortSettings);
    cbHalfDuplex = new QCheckBox("Force Half-Duplex Operation", gbLinkPortSettings);
    cbHalfDuplex->setObjectName("cbHalfDuplex");
    link_layout->addWidget(cbHalfDuplex);
    pnlHalfDuplexTime = new QWidget(gbLinkPortSettings);
    pnlHalfDuplexTime->setObjectName("pnlHalfDuplexTime");
    auto* time_layout = new QHBoxLayout(pnlHalfDuplexTime);
    time_layout->setContentsMargins(20, 0, 0, 0);
    eHalfDuplexTime = MakeNumberEdit("eHalfDuplexTime", pnlHalfDuplexTime);
    // Both typed text and arrow clicks end in this callback. It moves the arrows to the filter's
    // position, when one is given, before sending the accepted seconds.
    half_duplex_filter_ = LineEditFilter::Decimal(
        eHalfDuplexTime, 0, 10, [this](const editfilters::ChangeResult& result) {
            if (result.updown_position) {
                UpDownHalfDuplexTime->SetPosition(*result.updown_position);
            }
            eHalfDuplexTimeAccepted(result.value);
        });
    UpDownHalfDuplexTime = new UpDownButtons(
        "UpDownHalfDuplexTime", 0, 2000,
        [this](int position) {
            // A position counts hundredths, so position 150 applies "1.50" through the filter as
            // if typed.
            half_duplex_filter_->ApplyText(QString::asprintf("%0.2f", position * 0.01));
        },
        pnlHalfDuplexTime);
    time_layout->addWidget(new QLabel("Time (sec):", pnlHalfDuplexTime));
    time_layout->addWidget(eHalfDuplexTime);
    time_layout->addWidget(UpDownHalfDuplexTime);
    time_layout->addStretch();
    link_layout->addWidget(pnlHalfDuplexTime);
    layout->addWidget(gbLinkPortSettings);

    auto* ptt_box = new QGroupBox("PTT Control", this);
    auto* ptt_layout = new QHBoxLayout(ptt_box);
    rbPttEnabled = MakeRadio("rbPttEnabled", "PTT Enabled", ptt_box);
    rbPttDisabled = MakeRadio("rbPttDisabled", "PTT Disabled", ptt_box);
    rbPttEmLoop = MakeRadio("rbPttEmLoop", "E+M PTT Loop", ptt_box);
    for (QRadioButton* button : {rbPttEnabled, rbPttDisabled, rbPttEmLoop}) {
        ptt_layout->addWidget(button);
    }
    layout->addWidget(ptt_box);

    auto* form = new QFormLayout;
    auto* delay_row = new QHBoxLayout;
    eAudioDelay = MakeNumberEdit("eAudioDelay", this);
    audio_delay_filter_ =
        LineEditFilter::Decimal(eAudioDelay, 0, 5, [this](const editfilters::ChangeResult& result) {
            if (result.updown_position) {
                UpDownAudioDelay->SetPosition(*result.updown_position);
            }
            eAudioDelayAccepted(result.value);
        });
    UpDownAudioDelay = new UpDownButtons(
        "UpDownAudioDelay", 0, 1000,
        [this](int position) {
            // As with the half-duplex time, position 25 applies "0.25".
            audio_delay_filter_->ApplyText(QString::asprintf("%0.2f", position * 0.01));
        },
        this);
    delay_row->addWidget(eAudioDelay);
    delay_row->addWidget(UpDownAudioDelay);
    delay_row->addStretch();
    form->addRow("Audio Delay (sec) :", delay_row);
    drpdwnRadioChannelControl = new QComboBox(this);
    drpdwnRadioChannelControl->setObjectName("drpdwnRadioChannelControl");
    form->addRow("Radio Channel Control:", drpdwnRadioChannelControl);
    layout->addLayout(form);
    layout->addStretch();

    // Both type buttons share one handler; the link button sends false.
    connect(rbTypeLink, &QRadioButton::clicked, this, [this] { rbTypeClick(false); });
    connect(rbTypeRepeater, &QRadioButton::clicked, this, [this] { rbTypeClick(true); });
    connect(cbHalfDuplex, &QCheckBox::clicked, this, &RadioTypeTab::cbHalfDuplexClick);
    // The PTT choice is passed as an int and cast back to PttControl in rbPttControlClick.
    connect(rbPttEnabled, &QRadioButton::clicked, this,
            [this] { rbPttControlClick(static_cast<int>(PttControl::Enabled)); });
    connect(rbPttDisabled, &QRadioButton::clicked, this,
            [this] { rbPttControlClick(static_cast<int>(PttControl::Disabled)); });
    connect(rbPttEmLoop, &QRadioButton::clicked, this,
            [this] { rbPttControlClick(static_cast<int>(PttControl::EmLoop)); });
    // activated fires only on the operator's choice, not on Refresh's setCurrentIndex, so a redraw
    // sends nothing.
    connect(drpdwnRadioChannelControl, &QComboBox::activated, this,
            &RadioTypeTab::drpdwnRadioChannelControlSelect);
    // The time panel stays while its edit has the focus, and goes when the focus leaves.
    connect(eHalfDuplexTime, &QLineEdit::editingFinished, this, [this] { ShowHalfDuplexPanel(); });
}

void RadioTypeTab::WindowShown() {
    // Filled only once, so showing the window again does not add duplicate rows.
    if (drpdwnRadioChannelControl->count() == 0) {
        for (int type = 0; type < kResourceTypes; ++type) {
            drpdwnRadioChannelControl->addItem(get_resource_type_pretty_string(type));
        }
    }
}

void RadioTypeTab::Refresh(bool port_changed) {
    const int port_index = PortIndex();
    if (port_index < 0 || port_index >= kRadioPorts) {
        return;
    }
    // Kept for ShowHalfDuplexPanel, which also runs later from editingFinished.
    port_changed_since_refresh_ = port_changed;
    const bool repeater = PortIsRepeater(Mirror(), port_index);
    rbTypeRepeater->setChecked(repeater);
    rbTypeLink->setChecked(!repeater);
    // The link settings apply only to a link port and are hidden for a repeater.
    gbLinkPortSettings->setVisible(!repeater);

    const std::uint16_t half_duplex = HalfDuplexTicks(Mirror(), port_index);
    // Any nonzero tick count shows half-duplex as on.
    cbHalfDuplex->setChecked(half_duplex != 0);
    if (!OperatorIsTyping(eHalfDuplexTime, port_changed)) {
        half_duplex_filter_->ShowText(QString::fromStdString(HundredthsText(half_duplex)));
    }
    // The arrows get the raw count even while the operator types. The next click then steps one
    // tick from the gateway's value.
    UpDownHalfDuplexTime->SetPosition(half_duplex);
    // Called after the checkbox is set, so the panel follows the new state.
    ShowHalfDuplexPanel();

    switch (PttControlOf(Mirror(), port_index)) {
        case PttControl::Enabled:
            rbPttEnabled->setChecked(true);
            break;
        case PttControl::Disabled:
            rbPttDisabled->setChecked(true);
            break;
        case PttControl::EmLoop:
            rbPttEmLoop->setChecked(true);
            break;
    }
    const int resource_type = Mirror().resource_manager.get_resource_type(port_index);
    // Set only when it differs, which keeps the box's current row unchanged across redraws.
    if (drpdwnRadioChannelControl->currentIndex() != resource_type) {
        drpdwnRadioChannelControl->setCurrentIndex(resource_type);
    }
}

void RadioTypeTab::ShowHalfDuplexPanel() {
    // Example: half-duplex unchecked while the edit has focus keeps the panel open until focus
    // leaves. After a port change, focus alone no longer holds it.
    pnlHalfDuplexTime->setVisible(cbHalfDuplex->isChecked() ||
                                  (eHalfDuplexTime->hasFocus() && !port_changed_since_refresh_));
}

void RadioTypeTab::rbTypeClick(bool repeater) {
    // This command takes the port as index + 1.
    Encoder().SetPortType(PortIndex() + 1, repeater);
}

void RadioTypeTab::cbHalfDuplexClick(bool checked) {
    Encoder().SetHalfDuplex(PortIndex(), checked);
}

void RadioTypeTab::eHalfDuplexTimeAccepted(double seconds) {
    Encoder().SetHalfDuplexTimer(PortIndex(), seconds);
}

void RadioTypeTab::rbPttControlClick(int choice) {
    // The choice is turned into the gateway's value by PttControlCommandValue, not sent as the
    // enum number.
    Encoder().SetPttControl(PortIndex(), PttControlCommandValue(static_cast<PttControl>(choice)));
}

void RadioTypeTab::eAudioDelayAccepted(double seconds) {
    Encoder().SetTxAudioDelay(PortIndex() + 1, seconds);
}

void RadioTypeTab::drpdwnRadioChannelControlSelect(int index) {
    // The row index is the resource type, since WindowShown fills rows in type order from 0.
    Encoder().SetResourceType(PortIndex() + 1, index);
}
