// Timers tab: decimal edits in 0.01 s, the time-out in whole seconds.
#include "source/portconfig/ui/TimersTab.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "source/encoder/CommandEncoder.h"
#include "source/mirror/DeviceMirror.h"
#include "source/portconfig/EditFilters.h"
#include "source/portconfig/RadioPortRules.h"
#include "source/ui/common/LineEditFilter.h"

using timervalues::TimerKind;

namespace {

// Upper limit of the RX Audio Delay row, a quarter of a second.
constexpr double kMaxRxAudioDelay = 0.25;
constexpr double kLongTimerSeconds = 9999;
// The gateway keeps 16-bit settings: a 0.01 s timer ends at 655.35 s.
constexpr double kLongestHundredthsTimer = 655.35;

}  // namespace

TimersTab::TimersTab(RadioTabContext& context, std::function<void(TimerKind)> open_keypad,
                     QWidget* parent)
    : RadioPropsTab(context, parent), open_keypad_(std::move(open_keypad)) {
    auto* layout = new QVBoxLayout(this);
    auto* box = new QGroupBox("Timers (sec)", this);
    auto* grid = new QGridLayout(box);
    rows_.reserve(9);
    // min(9999, 655.35) gives 655.35, so the four long timers are held to the gateway's 16-bit
    // hundredths limit.
    const double long_timer = std::min(kLongTimerSeconds, kLongestHundredthsTimer);
    AddRow(grid, "Mini Hang-Time :", "eMiniHangTime", TimerKind::MiniHang, 60);
    AddRow(grid, "Hang-Time :", "eHangTime", TimerKind::Hang, 60);
    AddRow(grid, "Time-out :", "eTimeOut", TimerKind::TimeOut, 300);
    AddRow(grid, "Initial Delay :", "eInitialDelay", TimerKind::KeyupDelay, long_timer);
    AddRow(grid, "Half Duplex :", "eHalfDuplex", TimerKind::HalfDuplex, 10);
    AddRow(grid, "Initial ID :", "eInitialId", TimerKind::InitialId, long_timer);
    AddRow(grid, "Pending ID :", "ePendingId", TimerKind::PendingId, long_timer);
    AddRow(grid, "Impolite ID :", "eImpoliteId", TimerKind::ImpoliteId, long_timer);
    // No timer kind: this row edits the receive audio delay.
    AddRow(grid, "RX Audio Delay :", "eRxAudioDelay", std::nullopt, kMaxRxAudioDelay);
    // Column 4 takes the spare width, which keeps the label, edit, arrow and keypad columns
    // compact.
    grid->setColumnStretch(4, 1);
    layout->addWidget(box);
    layout->addStretch();
}

void TimersTab::AddRow(QGridLayout* grid, const QString& caption, const char* name,
                       std::optional<TimerKind> timer, double max_seconds) {
    QWidget* owner = grid->parentWidget();
    // The handlers capture this index rather than a reference, so they still find the right row if
    // rows_ reallocates when rows are added.
    const int index = static_cast<int>(rows_.size());
    rows_.push_back({});
    TimerRow& row = rows_.back();
    row.timer = timer;
    // Only the time-out counts whole seconds. Every other row counts hundredths.
    row.whole_seconds = timer == TimerKind::TimeOut;
    row.edit = new QLineEdit(row.whole_seconds ? "0" : "0.00", owner);
    row.edit->setObjectName(name);
    row.edit->setMaximumWidth(80);
    auto accepted = [this, index](const editfilters::ChangeResult& result) {
        TimerRow& changed = rows_[static_cast<std::size_t>(index)];
        // When the filter reports no arrow position, the accepted value cast to int is used.
        if (result.updown_position) {
            changed.updown->SetPosition(*result.updown_position);
        } else {
            changed.updown->SetPosition(static_cast<int>(result.value));
        }
        Accepted(changed, result.value);
    };
    row.filter = row.whole_seconds ? LineEditFilter::Integer(
                                         row.edit, 0, static_cast<long>(max_seconds), accepted)
                                   : LineEditFilter::Decimal(row.edit, 0, max_seconds, accepted);
    // Arrows on decimal rows count hundredths. Hang-Time's 60 s becomes 6000 steps and RX Audio
    // Delay's 0.25 s becomes 25. The time-out keeps 300 steps of one second.
    const int updown_max =
        row.whole_seconds ? static_cast<int>(max_seconds) : static_cast<int>(max_seconds * 100);
    const bool whole = row.whole_seconds;
    LineEditFilter* filter = row.filter;
    // name + 1 drops the leading 'e', so "eHangTime" gives "UpDownHangTime".
    row.updown = new UpDownButtons(
        QString("UpDown") + (name + 1), 0, updown_max,
        [filter, whole](int position) {
            // Arrow positions become text for the filter: on a decimal row, position 150 gives
            // "1.50"; on the time-out row, position 45 gives "45".
            filter->ApplyText(whole ? QString::number(position)
                                    : QString::asprintf("%0.2f", position * 0.01));
        },
        owner);
    grid->addWidget(new QLabel(caption, owner), index, 0);
    grid->addWidget(row.edit, index, 1);
    grid->addWidget(row.updown, index, 2);
    // A keypad button appears only for a timer whose keypad_kind is not negative. The audio delay
    // row never gets one.
    if (timer && timervalues::TimerOf(*timer).keypad_kind >= 0) {
        row.keypad = new QPushButton("...", owner);
        row.keypad->setObjectName(QString("bKeypad") + (name + 1));
        row.keypad->setMaximumWidth(30);
        grid->addWidget(row.keypad, index, 3);
        const TimerKind kind = *timer;
        connect(row.keypad, &QPushButton::clicked, this, [this, kind] {
            // With no open_keypad_ function given, the click does nothing.
            if (open_keypad_) {
                open_keypad_(kind);
            }
        });
    }
}

// Raw device setting for the row: the audio delay comes from rx_audio_delay, and a timer comes
// from the rst of its gateway timer number.
int TimersTab::SettingOf(const TimerRow& row) const {
    const int port_index = PortIndex();
    if (!row.timer) {
        return static_cast<int>(Mirror().rx_audio_delay[port_index]);
    }
    return Mirror().timers[timervalues::GatewayTimerNumber(*row.timer, port_index)].rst;
}

QString TimersTab::TextOf(const TimerRow& row, int setting) const {
    if (row.whole_seconds) {
        return QString::number(setting);
    }
    return QString::fromStdString(HundredthsText(static_cast<std::uint32_t>(setting)));
}

void TimersTab::Refresh(bool port_changed) {
    const int port_index = PortIndex();
    // A port index outside 0 to kRadioPorts - 1 leaves every row as it is.
    if (port_index < 0 || port_index >= kRadioPorts) {
        return;
    }
    for (TimerRow& row : rows_) {
        const int setting = SettingOf(row);
        // The arrows step from what the box shows: a typed value keeps its own position.
        if (OperatorIsTyping(row.edit, port_changed)) {
            continue;
        }
        row.updown->SetPosition(setting);
        const QString text = TextOf(row, setting);
        const QString shown = row.edit->text();
        const std::optional<double> number = editfilters::ParseDecimal(shown.toStdString());
        const double value = row.whole_seconds ? setting : setting * 0.01;
        // The text is rewritten only when it does not parse, differs from the setting by more than
        // 0.001, or the port has changed. A shown "1.5" with setting 150 is therefore left as
        // typed.
        if (!number || std::abs(*number - value) > 0.001 || port_changed) {
            row.filter->ShowText(text);
        }
    }
}

void TimersTab::Accepted(const TimerRow& row, double seconds) {
    if (row.timer) {
        Encoder().SetTimer(*row.timer, PortIndex(), seconds);
    } else {
        // The audio delay command takes the port number from 1, while SetTimer takes the 0-based
        // index.
        Encoder().SetRxAudioDelay(PortIndex() + 1, seconds);
    }
}
