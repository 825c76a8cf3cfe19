// Timer keypad window: buttons and typed digits go through the keypad's append rule.
#include "source/portconfig/ui/TimerEntryForm.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "source/encoder/CommandEncoder.h"
#include "source/mirror/DeviceMirror.h"

using timervalues::TimerKind;

TTimerEntryForm::TTimerEntryForm(const DeviceMirror& mirror, CommandEncoder& encoder,
                                 QWidget* parent)
    : QDialog(parent), mirror_(mirror), encoder_(encoder) {
    setObjectName("TimerEntryForm");
    setWindowTitle("Timer Entry");
    // Stays above the main window and, being modal, blocks it until Commit accepts or the operator
    // closes the window.
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    lblCurrentTime = new QLabel(this);
    lblCurrentTime->setObjectName("lblCurrentTime");
    lblCurrentTime->setTextFormat(Qt::PlainText);
    layout->addWidget(lblCurrentTime);
    // Why a committed value was refused; the window stays open for another.
    lblRefused = new QLabel(this);
    lblRefused->setObjectName("lblRefused");
    lblRefused->setTextFormat(Qt::PlainText);
    lblRefused->setWordWrap(true);
    // Hidden until Commit refuses a value. Prepare hides it again for the next timer.
    lblRefused->hide();
    layout->addWidget(lblRefused);

    auto* value_row = new QHBoxLayout;
    eTimerValue = new QLineEdit(this);
    eTimerValue->setObjectName("eTimerValue");
    eTimerValue->setAlignment(Qt::AlignCenter);
    QFont large = eTimerValue->font();
    // Doubles the edit's point size, for example 9 pt becomes 18 pt.
    large.setPointSize(large.pointSize() * 2);
    large.setBold(true);
    eTimerValue->setFont(large);
    // Key presses in the value edit go to eventFilter, so typed characters follow the same keypad
    // rules as the buttons instead of the line edit's own editing.
    eTimerValue->installEventFilter(this);
    eTimerUnits = new QLineEdit("sec", this);
    eTimerUnits->setObjectName("eTimerUnits");
    eTimerUnits->setReadOnly(true);
    eTimerUnits->setFocusPolicy(Qt::NoFocus);
    eTimerUnits->setMaximumWidth(60);
    value_row->addWidget(eTimerValue, 1);
    value_row->addWidget(eTimerUnits);
    layout->addLayout(value_row);

    auto* pad = new QGridLayout;
    layout->addLayout(pad);
    // AddButton places buttons in pad_, so pad_ has to be set before the first AddButton call
    // below.
    pad_ = pad;
    // Calculator order: index i goes to row i / 3 and column i % 3, so '7' (i=0) lands at row 0
    // column 0, '4' (i=3) at row 1 column 0 and '3' (i=8) at row 2 column 2.
    const char* const digits = "789456123";
    for (int i = 0; i < 9; ++i) {
        const char digit = digits[i];
        // No name is passed here because the next line builds one from the digit, for example
        // "b7".
        QPushButton* button = AddButton(QString(QChar::fromLatin1(digit)), nullptr, i / 3, i % 3);
        button->setObjectName(QString("b%1").arg(QChar::fromLatin1(digit)));
        connect(button, &QPushButton::clicked, this, [this, digit] { DigitClick(digit); });
    }
    // '0' spans columns 0 and 1 of row 3, and the point takes column 2, under the digit grid.
    connect(AddButton("0", "b0", 3, 0, 2), &QPushButton::clicked, this,
            [this] { DigitClick('0'); });
    connect(AddButton(".", "bPoint", 3, 2), &QPushButton::clicked, this,
            [this] { DigitClick('.'); });
    connect(AddButton("Bksp", "bBksp", 0, 3), &QPushButton::clicked, this,
            &TTimerEntryForm::bBkspClick);
    connect(AddButton("Clear", "bClear", 1, 3), &QPushButton::clicked, this,
            &TTimerEntryForm::bClearClick);
    connect(AddButton("min", "bMin", 2, 3), &QPushButton::clicked, this,
            [this] { UnitClick(KeypadUnit::Min); });
    connect(AddButton("sec", "bSec", 3, 3), &QPushButton::clicked, this,
            [this] { UnitClick(KeypadUnit::Sec); });
    // Enter spans the three digit columns of row 4, and msec sits in the unit column beside it.
    connect(AddButton("Enter", "bEnter", 4, 0, 3), &QPushButton::clicked, this,
            &TTimerEntryForm::bEnterClick);
    connect(AddButton("msec", "bMsec", 4, 3), &QPushButton::clicked, this,
            [this] { UnitClick(KeypadUnit::Msec); });

    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QPushButton* TTimerEntryForm::AddButton(const QString& caption, const char* name, int row,
                                        int column, int column_span) {
    auto* button = new QPushButton(caption, this);
    if (name != nullptr) {
        button->setObjectName(name);
    }
    // The value edit keeps the focus and its selection while the pad is used.
    button->setFocusPolicy(Qt::NoFocus);
    // With auto-default off, no pad button becomes the dialog's default button, so Return is
    // handled only by eventFilter.
    button->setAutoDefault(false);
    button->setMinimumSize(48, 40);
    pad_->addWidget(button, row, column, 1, column_span);
    return button;
}

// Out-of-range timer numbers, negative ones included, give 0 ticks instead of reading past
// mirror_.timers.
void TTimerEntryForm::Prepare(int port_index, TimerKind kind) {
    port_index_ = port_index;
    const int timer_number = timervalues::GatewayTimerNumber(kind, port_index);
    const std::uint16_t ticks =
        timer_number >= 0 && timer_number < static_cast<int>(std::size(mirror_.timers))
            ? mirror_.timers[timer_number].rst
            : 0;
    keypad_.Open(kind, ticks);
    lblRefused->hide();
    eTimerUnits->setText("sec");
    lblCurrentTime->setText(QString::fromStdString(keypad_.CurrentTimeCaption()));
    eTimerValue->setText(QString::fromStdString(keypad_.Text()));
    // Selecting everything lets the first digit replace the shown value, because DigitClick passes
    // the selection to the keypad.
    eTimerValue->selectAll();
    eTimerValue->setFocus();
}

// exec returns when Commit accepts or the dialog is rejected.
void TTimerEntryForm::ShowModalFor(int port_index, TimerKind kind) {
    Prepare(port_index, kind);
    exec();
}

void TTimerEntryForm::DigitClick(char character) {
    // The selection is sent with every digit so the keypad can replace the selected part.
    // QLineEdit reports a start of -1 and an empty text when nothing is selected.
    keypad_.SetSelection(eTimerValue->selectionStart(),
                         static_cast<int>(eTimerValue->selectedText().size()));
    // Append returns false for a character it refuses. The edit is then left unchanged.
    if (keypad_.Append(character)) {
        ShowText();
    }
}

void TTimerEntryForm::bBkspClick() {
    // Backspace goes through the keypad because eventFilter swallows the Backspace key.
    keypad_.Backspace();
    ShowText();
}

void TTimerEntryForm::bClearClick() {
    keypad_.Clear();
    ShowText();
    // Puts the focus back in the value edit, so typed digits keep reaching eventFilter.
    eTimerValue->setFocus();
}

// A unit button sets the unit and commits at once. For example, typing 2 and pressing min sends
// two minutes and closes the window.
void TTimerEntryForm::UnitClick(KeypadUnit unit) {
    keypad_.SetUnit(unit);
    eTimerUnits->setText(QString::fromLatin1(KeypadUnitCaption(unit).data(),
                                             static_cast<int>(KeypadUnitCaption(unit).size())));
    Commit();
}

void TTimerEntryForm::bEnterClick() {
    Commit();
}

void TTimerEntryForm::ShowText() {
    eTimerValue->setText(QString::fromStdString(keypad_.Text()));
    // The cursor moves to the end and nothing stays selected, so the next digit appends.
    eTimerValue->setCursorPosition(static_cast<int>(keypad_.Text().size()));
}

void TTimerEntryForm::Commit() {
    if (keypad_.Text().empty()) {
        accept();  // nothing typed: nothing to send
        return;
    }
    // CommitSeconds gives nothing for a time the timer does not take. The window then stays open
    // and shows, for example, "12 min is not a time this timer takes (0 to 600 seconds)." for a
    // maximum of 600.
    const std::optional<double> seconds = keypad_.CommitSeconds();
    if (!seconds) {
        const std::string_view unit = KeypadUnitCaption(keypad_.Unit());
        lblRefused->setText(
            QString("%1 %2 is not a time this timer takes (0 to %3 seconds).")
                .arg(QString::fromStdString(keypad_.Text()))
                .arg(QString::fromLatin1(unit.data(), static_cast<int>(unit.size())))
                .arg(keypad_.Maximum()));
        lblRefused->show();
        return;
    }
    // The timer kind comes from the keypad and the port index from Prepare.
    encoder_.SetTimer(keypad_.Kind(), port_index_, *seconds);
    accept();
}

bool TTimerEntryForm::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses in the value edit are handled here. Every other event takes the dialog's
    // normal path.
    if (watched != eTimerValue || event->type() != QEvent::KeyPress) {
        return QDialog::eventFilter(watched, event);
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        Commit();
        return true;
    }
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab ||
        key->key() == Qt::Key_Escape) {
        // Returning false lets Tab, Backtab and Escape reach their normal handling, so Escape can
        // still close the dialog.
        return false;
    }
    const QString text = key->text();
    // Only one ASCII digit or a point is accepted. QChar::isDigit alone would also pass digits
    // from other scripts, which the check below 0x80 keeps out.
    if (text.size() == 1 && (text.at(0).isDigit() || text.at(0) == '.') &&
        text.at(0).unicode() < 0x80) {
        DigitClick(static_cast<char>(text.at(0).unicode()));
    }
    return true;  // every other key, Backspace included, is ignored
}
