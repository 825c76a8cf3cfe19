// RX activity tab. The access conditions go to the gateway as one set, so the tab keeps a copy
// of the port's seven flags and sends the whole copy on every click.
#include "source/portconfig/ui/RxActivityTab.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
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

namespace {

QCheckBox* MakeCheck(const char* name, const QString& caption, QWidget* parent) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    return box;
}

QRadioButton* MakeRadio(const char* name, const QString& caption, QWidget* parent) {
    auto* button = new QRadioButton(caption, parent);
    button->setObjectName(name);
    return button;
}

// Builds a Low/High pair of radio buttons in their own group box. They are written through the
// reference parameters into the caller's members. Sharing a parent makes the two exclusive.
QGroupBox* LevelBox(const char* name, const QString& caption, QRadioButton*& low,
                    QRadioButton*& high, const char* low_name, const char* high_name,
                    QWidget* parent) {
    auto* box = new QGroupBox(caption, parent);
    box->setObjectName(name);
    auto* layout = new QHBoxLayout(box);
    low = MakeRadio(low_name, "Low", box);
    high = MakeRadio(high_name, "High", box);
    layout->addWidget(low);
    layout->addWidget(high);
    return box;
}

}  // namespace

RxActivityTab::RxActivityTab(RadioTabContext& context, QWidget* parent)
    : RadioPropsTab(context, parent) {
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* multiple = new QGroupBox("Multiple Conditions", this);
    auto* multiple_layout = new QVBoxLayout(multiple);
    rbRequireAll =
        MakeRadio("rbRequireAll", "Require All Selected Conditions (eg. COR and CTCSS)", multiple);
    rbAcceptAny =
        MakeRadio("rbAcceptAny", "Accept Any Selected Condition (eg. COR or CTCSS)", multiple);
    multiple_layout->addWidget(rbRequireAll);
    multiple_layout->addWidget(rbAcceptAny);
    left->addWidget(multiple);

    auto* conditions = new QGroupBox("Conditions", this);
    auto* grid = new QGridLayout(conditions);
    cbCor = MakeCheck("cbCor", "COR", conditions);
    cbCtcss = MakeCheck("cbCtcss", "CTCSS", conditions);
    cbVox = MakeCheck("cbVox", "VOX", conditions);
    cbDtmf = MakeCheck("cbDtmf", "DTMF */#", conditions);
    cbVoip = MakeCheck("cbVoip", "VoIP Receiving Data", conditions);
    gbCorLevel = LevelBox("gbCorLevel", "COR Active", rbCorLow, rbCorHigh, "rbCorLow", "rbCorHigh",
                          conditions);
    gbCtcssLevel = LevelBox("gbCtcssLevel", "CTCSS Active", rbCtcssLow, rbCtcssHigh, "rbCtcssLow",
                            "rbCtcssHigh", conditions);
    grid->addWidget(cbCor, 0, 0);
    grid->addWidget(gbCorLevel, 0, 1);
    grid->addWidget(cbCtcss, 1, 0);
    grid->addWidget(gbCtcssLevel, 1, 1);
    grid->addWidget(cbVox, 2, 0);
    grid->addWidget(cbDtmf, 3, 0);
    grid->addWidget(cbVoip, 4, 0);
    left->addWidget(conditions);

    gbVox = new QGroupBox("VOX", this);
    gbVox->setObjectName("gbVox");
    auto* vox_layout = new QHBoxLayout(gbVox);
    eVoxThreshold = new QLineEdit("0", gbVox);
    eVoxThreshold->setObjectName("eVoxThreshold");
    eVoxThreshold->setMaximumWidth(50);
    vox_filter_ = LineEditFilter::Integer(
        eVoxThreshold, 0, 100, [this](const editfilters::ChangeResult& result) {
            UpDownVoxThreshold->SetPosition(static_cast<int>(result.value));
            eVoxThresholdAccepted(static_cast<int>(result.value));
        });
    UpDownVoxThreshold = new UpDownButtons(
        "UpDownVoxThreshold", 0, 100,
        [this](int position) { vox_filter_->ApplyText(QString::number(position)); }, gbVox);
    drpdwnVoxResponse = new QComboBox(gbVox);
    drpdwnVoxResponse->setObjectName("drpdwnVoxResponse");
    // Row order gives the response index sent by drpdwnVoxResponseSelect: Slow 0, Med 1, Fast 2.
    drpdwnVoxResponse->addItems({"Slow", "Med", "Fast"});
    vox_layout->addWidget(new QLabel("Threshold :", gbVox));
    vox_layout->addWidget(eVoxThreshold);
    vox_layout->addWidget(UpDownVoxThreshold);
    vox_layout->addWidget(new QLabel("VOX Response :", gbVox));
    vox_layout->addWidget(drpdwnVoxResponse);
    vox_layout->addStretch();
    left->addWidget(gbVox);
    left->addStretch();
    layout->addLayout(left, 1);

    auto* lights = new QGroupBox("Status", this);
    auto* lights_layout = new QGridLayout(lights);
    // Each entry pairs the member to fill with the light's object name and caption.
    const std::pair<StatusLight**, std::pair<const char*, const char*>> rows[] = {
        {&lightReceiverActive, {"lightReceiverActive", "RX Active"}},
        {&lightCor, {"lightCor", "COR"}},
        {&lightCtcss, {"lightCtcss", "CTCSS"}},
        {&lightVox, {"lightVox", "VOX"}},
        {&lightDtmf, {"lightDtmf", "DTMF */#"}},
        {&lightVoip, {"lightVoip", "VoIP"}},
    };
    int row = 0;
    for (const auto& [light, names] : rows) {
        *light = new StatusLight(names.first, lights);
        lights_layout->addWidget(*light, row, 0);
        lights_layout->addWidget(new QLabel(names.second, lights), row, 1);
        ++row;
    }
    // The stretch goes to the row after the last light, keeping the lights at the top.
    lights_layout->setRowStretch(row, 1);
    layout->addWidget(lights);

    connect(rbRequireAll, &QRadioButton::clicked, this,
            [this] { rbMultipleConditionsClick(true); });
    connect(rbAcceptAny, &QRadioButton::clicked, this,
            [this] { rbMultipleConditionsClick(false); });
    // All five boxes share one handler, which rereads every box.
    for (QCheckBox* box : {cbCor, cbCtcss, cbVox, cbDtmf, cbVoip}) {
        connect(box, &QCheckBox::clicked, this, &RxActivityTab::cbConditionClick);
    }
    // The four level buttons share one handler, which reads both High buttons.
    for (QRadioButton* button : {rbCorLow, rbCorHigh, rbCtcssLow, rbCtcssHigh}) {
        connect(button, &QRadioButton::clicked, this, &RxActivityTab::rbActiveLevelClick);
    }
    // activated fires only on the operator's choice, so Refresh's setCurrentIndex sends nothing.
    connect(drpdwnVoxResponse, &QComboBox::activated, this,
            &RxActivityTab::drpdwnVoxResponseSelect);
}

void RxActivityTab::WindowShown() {
    // Loading the copies here means a click before the first redraw still sends the port's current
    // flags.
    LoadCopies();
}

void RxActivityTab::LoadCopies() {
    const int port_index = PortIndex();
    // The copy holds all the conditions for the port, including require_all, and is sent as one
    // set.
    access_ = AccessConditionsOf(Mirror(), port_index);
    cor_active_high_ = PortBitSet(Mirror().cor_active_high, port_index);
    ctcss_active_high_ = PortBitSet(Mirror().pl_active_high, port_index);
}

void RxActivityTab::Refresh(bool port_changed) {
    const int port_index = PortIndex();
    if (port_index < 0 || port_index >= kRadioPorts) {
        return;
    }
    // A redraw comes after the gateway has caught up with this console's commands, so the
    // mirror holds at least what the copy was sent as; after a port change it is the new port's.
    static_cast<void>(port_changed);
    // The copies are reloaded before they are shown, so the controls and the next send match the
    // mirror.
    LoadCopies();
    ShowCopies();

    if (!OperatorIsTyping(eVoxThreshold, port_changed)) {
        vox_filter_->ShowText(QString::number(Mirror().vox_threshold[port_index]));
    }
    // The arrows follow the gateway even while the operator types in the threshold edit.
    UpDownVoxThreshold->SetPosition(static_cast<int>(Mirror().vox_threshold[port_index]));
    drpdwnVoxResponse->setCurrentIndex(static_cast<int>(Mirror().vox_response[port_index]));

    // The lights show the gateway's live status bits for the port on every redraw.
    lightReceiverActive->SetLit(PortBitSet(Mirror().port_active, port_index));
    lightCor->SetLit(PortBitSet(Mirror().cor_active, port_index));
    lightCtcss->SetLit(PortBitSet(Mirror().pl_active, port_index));
    lightVox->SetLit(PortBitSet(Mirror().vox_active, port_index));
    lightDtmf->SetLit(PortBitSet(Mirror().star_pound_active, port_index));
    lightVoip->SetLit(PortBitSet(Mirror().voip_active, port_index));
}

void RxActivityTab::ShowCopies() {
    rbRequireAll->setChecked(access_.require_all);
    rbAcceptAny->setChecked(!access_.require_all);
    cbCor->setChecked(access_.cor);
    cbCtcss->setChecked(access_.ctcss);
    cbVox->setChecked(access_.vox);
    cbDtmf->setChecked(access_.dtmf_star_pound);
    cbVoip->setChecked(access_.voip_receiving);
    rbCorHigh->setChecked(cor_active_high_);
    rbCorLow->setChecked(!cor_active_high_);
    rbCtcssHigh->setChecked(ctcss_active_high_);
    rbCtcssLow->setChecked(!ctcss_active_high_);
    // Each level box and the VOX group is usable only while its condition is selected.
    gbCorLevel->setEnabled(access_.cor);
    gbCtcssLevel->setEnabled(access_.ctcss);
    gbVox->setEnabled(access_.vox);
}

void RxActivityTab::rbMultipleConditionsClick(bool require_all) {
    access_.require_all = require_all;
    // The whole set is sent. For example, COR and CTCSS checked with require_all true makes both
    // required.
    Encoder().SetReceiverAccess(PortIndex() + 1, access_);
}

void RxActivityTab::cbConditionClick() {
    // All five boxes are reread so the copy matches them whatever box was clicked; require_all
    // stays as the copy holds it.
    access_.cor = cbCor->isChecked();
    access_.ctcss = cbCtcss->isChecked();
    access_.vox = cbVox->isChecked();
    access_.dtmf_star_pound = cbDtmf->isChecked();
    access_.voip_receiving = cbVoip->isChecked();
    gbCorLevel->setEnabled(access_.cor);
    gbCtcssLevel->setEnabled(access_.ctcss);
    gbVox->setEnabled(access_.vox);
    Encoder().SetReceiverAccess(PortIndex() + 1, access_);
}

void RxActivityTab::rbActiveLevelClick() {
    // Low is the unchecked state of High, so reading the High buttons gives both levels. They are
    // sent together.
    cor_active_high_ = rbCorHigh->isChecked();
    ctcss_active_high_ = rbCtcssHigh->isChecked();
    Encoder().SetActiveLevels(PortIndex() + 1, cor_active_high_, ctcss_active_high_);
}

void RxActivityTab::eVoxThresholdAccepted(int threshold) {
    // Like the other commands on this tab, it takes the port as index + 1.
    Encoder().SetVoxThreshold(PortIndex() + 1, threshold);
}

void RxActivityTab::drpdwnVoxResponseSelect(int index) {
    // The index is the combo row: Slow, Med or Fast.
    Encoder().SetVoxResponse(PortIndex() + 1, index);
}
