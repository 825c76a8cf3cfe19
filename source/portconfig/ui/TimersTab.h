// Tab "Timers": the port's eight timers and its receive audio delay, in seconds.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "source/portconfig/TimerValues.h"
#include "source/portconfig/ui/RadioPropsTab.h"

class LineEditFilter;
class QLineEdit;
class QPushButton;

class TimersTab final : public RadioPropsTab {
    Q_OBJECT

public:
    // open_keypad: opens the keypad window on the window port for a timer.
    TimersTab(RadioTabContext& context, std::function<void(timervalues::TimerKind)> open_keypad,
              QWidget* parent);

    void Refresh(bool port_changed) override;

private:
    // One edit row; no timer for the receive audio delay.
    struct TimerRow {
        std::optional<timervalues::TimerKind> timer;
        QLineEdit* edit = nullptr;
        LineEditFilter* filter = nullptr;
        UpDownButtons* updown = nullptr;
        QPushButton* keypad = nullptr;
        bool whole_seconds = false;
    };
    void AddRow(class QGridLayout* grid, const QString& caption, const char* name,
                std::optional<timervalues::TimerKind> timer, double max_seconds);
    void Accepted(const TimerRow& row, double seconds);
    QString TextOf(const TimerRow& row, int setting) const;
    int SettingOf(const TimerRow& row) const;

    std::function<void(timervalues::TimerKind)> open_keypad_;
    std::vector<TimerRow> rows_;
};
