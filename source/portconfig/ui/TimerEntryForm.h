// The timer keypad: a small modal window in which the operator enters one port timer in seconds
// on a numeric pad; Enter (or a unit button) sends it and closes.
#pragma once

#include <QDialog>

#include "source/portconfig/TimerKeypad.h"

class CommandEncoder;
class DeviceMirror;
class QLabel;
class QLineEdit;
class QGridLayout;
class QPushButton;

class TTimerEntryForm final : public QDialog {
    Q_OBJECT

public:
    TTimerEntryForm(const DeviceMirror& mirror, CommandEncoder& encoder, QWidget* parent = nullptr);

    // Shows the port's (0-based) current setting of the timer, wholly selected.
    void Prepare(int port_index, timervalues::TimerKind kind);
    // Prepare, then run modally.
    void ShowModalFor(int port_index, timervalues::TimerKind kind);

    int PortIndex() const { return port_index_; }
    const TimerKeypad& Keypad() const { return keypad_; }

    // Handlers.
    void DigitClick(char character);
    void bBkspClick();
    void bClearClick();
    void UnitClick(KeypadUnit unit);
    void bEnterClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPushButton* AddButton(const QString& caption, const char* name, int row, int column,
                           int column_span = 1);
    void ShowText();
    void Commit();

    const DeviceMirror& mirror_;
    CommandEncoder& encoder_;
    TimerKeypad keypad_;
    int port_index_ = 0;

    QLabel* lblCurrentTime;
    QLabel* lblRefused;
    QLineEdit* eTimerValue;
    QLineEdit* eTimerUnits;
    QGridLayout* pad_ = nullptr;
};
