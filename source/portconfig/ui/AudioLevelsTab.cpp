// Audio levels tab.
#include "source/portconfig/ui/AudioLevelsTab.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QVBoxLayout>

#include "source/encoder/CommandEncoder.h"
#include "source/mirror/DeviceMirror.h"
#include "source/portconfig/RadioPortRules.h"
#include "source/ui/common/LineEditFilter.h"

namespace {

constexpr int kMaxLevel = 100;
constexpr int kMeterMaximum = 1000;

}  // namespace

AudioLevelsTab::AudioLevelsTab(RadioTabContext& context, QWidget* parent)
    : RadioPropsTab(context, parent) {
    auto* layout = new QVBoxLayout(this);
    auto* transmit = new QGroupBox("Transmit", this);
    auto* tx_grid = new QGridLayout(transmit);
    AddLevel(tx_gain_, tx_grid, 0, "Transmit Gain :", "eTxGain", &AudioLevelsTab::eTxGainAccepted);
    AddLevel(tone_gain_, tx_grid, 1, "Tone Gain :", "eToneGain",
             &AudioLevelsTab::eToneGainAccepted);
    AddLevel(voice_gain_, tx_grid, 2, "Voice Gain :", "eVoiceGain",
             &AudioLevelsTab::eVoiceGainAccepted);
    tx_grid->setColumnStretch(3, 1);
    layout->addWidget(transmit);

    auto* receive = new QGroupBox("Receive", this);
    auto* rx_grid = new QGridLayout(receive);
    AddLevel(rx_gain_, rx_grid, 0, "Receive Gain :", "eRxGain", &AudioLevelsTab::eRxGainAccepted);
    cbAgc = new QCheckBox("Enable Automatic Gain Control", receive);
    cbAgc->setObjectName("cbAgc");
    rx_grid->addWidget(cbAgc, 1, 0, 1, 4);
    lblRxLevel = new QLabel("RX Audio Level :", receive);
    lblRxLevel->setObjectName("lblRxLevel");
    rx_grid->addWidget(lblRxLevel, 2, 0);
    pbRxLevel = new QProgressBar(receive);
    pbRxLevel->setObjectName("pbRxLevel");
    pbRxLevel->setRange(0, kMeterMaximum);
    pbRxLevel->setTextVisible(false);
    rx_grid->addWidget(pbRxLevel, 2, 1, 1, 2);
    lblRxLevelPercent = new QLabel("0.0%", receive);
    lblRxLevelPercent->setObjectName("lblRxLevelPercent");
    rx_grid->addWidget(lblRxLevelPercent, 2, 3);
    rx_grid->setColumnStretch(3, 1);
    layout->addWidget(receive);
    layout->addStretch();
}

// Fills the member level in place: the edit's handler reaches the level's arrows through it.
void AudioLevelsTab::AddLevel(LevelEdit& level, QGridLayout* grid, int row, const QString& caption,
                              const char* name, void (AudioLevelsTab::*accepted)(int)) {
    QWidget* owner = grid->parentWidget();
    level.edit = new QLineEdit("0", owner);
    level.edit->setObjectName(name);
    level.edit->setMaximumWidth(50);
    // The arrows step from the value the box shows, typed or redrawn.
    level.filter = LineEditFilter::RangedInteger(
        level.edit, 0, kMaxLevel,
        [this, accepted, &level](const editfilters::ChangeResult& result) {
            level.updown->SetPosition(static_cast<int>(result.value));
            (this->*accepted)(static_cast<int>(result.value));
        });
    LineEditFilter* filter = level.filter;
    level.updown = new UpDownButtons(
        QString("UpDown") + (name + 1), 0, kMaxLevel,
        [filter](int position) { filter->ApplyText(QString::number(position)); }, owner);
    grid->addWidget(new QLabel(caption, owner), row, 0);
    grid->addWidget(level.edit, row, 1);
    grid->addWidget(level.updown, row, 2);
}

void AudioLevelsTab::WindowShown() {
    // The mic/line choice is not offered and automatic gain control is the gateway's to set.
    cbAgc->setEnabled(false);
    lblRxLevel->setText("RX Audio Level (Adjust to 40%) :");
}

namespace {

// A reported value outside 0..100 is shown as it is and marked, never wrapped or clamped.
QString LevelText(long long value) {
    return value >= 0 && value <= kMaxLevel ? QString::number(value)
                                            : QString("%1 (out of range)").arg(value);
}

}  // namespace

void AudioLevelsTab::ShowLevel(LevelEdit& level, long long value, bool port_changed) {
    // The arrows step from what the box shows: a typed value keeps its own position.
    if (OperatorIsTyping(level.edit, port_changed)) {
        return;
    }
    level.updown->SetPosition(value);
    const QString text = LevelText(value);
    if (level.edit->text() == text) {
        return;
    }
    const int caret = level.edit->cursorPosition();
    level.filter->ShowText(text);
    level.edit->setCursorPosition(caret);
}

void AudioLevelsTab::Refresh(bool port_changed) {
    const int port_index = PortIndex();
    if (port_index < 0 || port_index >= kRadioPorts) {
        return;
    }
    const DeviceMirror& mirror = Mirror();
    ShowLevel(tx_gain_, mirror.tx_audio_level[port_index], port_changed);
    ShowLevel(tone_gain_, mirror.tone_level0[port_index], port_changed);
    ShowLevel(voice_gain_, mirror.voice_gain[port_index], port_changed);
    ShowLevel(rx_gain_, mirror.rx_audio_level[port_index], port_changed);
    // The receive level command carries 1 minus this box and the gateway stores that flag in
    // rx_agc_enabled, so the box shows the bit's opposite: a level change then leaves the
    // gateway's setting as it is instead of flipping it.
    cbAgc->setChecked(!PortBitSet(mirror.rx_agc_enabled, port_index));
    const int level = mirror.current_rx_audio_level[port_index];
    pbRxLevel->setValue(std::min(level, kMeterMaximum));
    lblRxLevelPercent->setText(QString::fromStdString(LevelPercentText(level)));
}

void AudioLevelsTab::eTxGainAccepted(int level) {
    const int port_index = PortIndex();
    Encoder().SetTxLevel(port_index + 1, PortBitSet(Mirror().tx_line_not_mic_level, port_index),
                         level);
}

void AudioLevelsTab::eToneGainAccepted(int level) {
    Encoder().SetToneLevel(PortIndex() + 1, level);
}

void AudioLevelsTab::eVoiceGainAccepted(int level) {
    Encoder().SetVoiceGain(PortIndex() + 1, level);
}

void AudioLevelsTab::eRxGainAccepted(int level) {
    Encoder().SetRxLevel(PortIndex() + 1, !cbAgc->isChecked(), level);
}
