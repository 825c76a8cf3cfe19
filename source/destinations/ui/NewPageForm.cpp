// The new page window.
#include "source/destinations/ui/NewPageForm.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "source/destinations/DestinationCursor.h"
#include "source/destinations/DestinationEditorLogic.h"
#include "source/ui/common/GatewayText.h"

using namespace destination_editor;

namespace {

// Converts with toStdString, which yields UTF-8, so the result equals the gateway's Latin-1 bytes
// only while the edit holds plain ASCII.
std::string Text(const QLineEdit* edit) {
    return edit->text().toStdString();  // the key filter lets only digits and "." in
}

}  // namespace

// The encoder, cursor and mirrored hang time are held by reference, so they must outlive the form.
// The hang time reference is read both here, to fill the hang time edit, and again on each Done.
TNewPageForm::TNewPageForm(CommandEncoder& encoder, const DestinationCursor& cursor,
                           const std::uint16_t& mirrored_hang_time, QWidget* parent)
    : QDialog(parent), encoder_(encoder), cursor_(cursor), mirrored_hang_time_(mirrored_hang_time) {
    setObjectName("NewPageForm");
    setWindowTitle("New Page");
    auto* layout = new QVBoxLayout(this);

    auto* tones = new QGroupBox("Two-Tone Page Settings", this);
    auto* grid = new QGridLayout(tones);
    grid->addWidget(new QLabel("Frequency (Hz)", tones), 0, 1);
    grid->addWidget(new QLabel("Duration (seconds)", tones), 0, 2);
    grid->addWidget(new QLabel("Delay After This Tone (Seconds)", tones), 0, 3);
    grid->addWidget(new QLabel("Tone 1", tones), 1, 0);
    grid->addWidget(new QLabel("Tone 2", tones), 2, 0);
    Tone1FreqEdit = AddEdit("Tone1FreqEdit");
    Tone1DurationEdit = AddEdit("Tone1DurationEdit");
    AfterTone1PauseEdit = AddEdit("AfterTone1PauseEdit");
    Tone2FreqEdit = AddEdit("Tone2FreqEdit");
    Tone2DurationEdit = AddEdit("Tone2DurationEdit");
    AfterTone2PauseEdit = AddEdit("AfterTone2PauseEdit");
    grid->addWidget(Tone1FreqEdit, 1, 1);
    grid->addWidget(Tone1DurationEdit, 1, 2);
    grid->addWidget(AfterTone1PauseEdit, 1, 3);
    grid->addWidget(Tone2FreqEdit, 2, 1);
    grid->addWidget(Tone2DurationEdit, 2, 2);
    grid->addWidget(AfterTone2PauseEdit, 2, 3);
    // The edit is created, placed and filtered like the others but never shown, and no code here
    // gives it text. DoneButtonClick still reads it into tone2_pause.
    AfterTone2PauseEdit->hide();
    layout->addWidget(tones);

    auto* all_pages = new QGroupBox("Settings That Affect All Pages", this);
    auto* hang = new QHBoxLayout(all_pages);
    hang->addWidget(
        new QLabel("After send page, keep transmitters keyed for this long (seconds)", all_pages));
    AfterPageHangTimeEdit = AddEdit("AfterPageHangTimeEdit");
    // Only the starting text comes from the mirrored value. Later mirror changes arrive through
    // ShowAfterPageHangTime.
    AfterPageHangTimeEdit->setText(QString::fromStdString(HangTimeText(mirrored_hang_time_)));
    hang->addWidget(AfterPageHangTimeEdit);
    layout->addWidget(all_pages);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* done = new QPushButton("Done", this);
    done->setObjectName("DoneButton");
    // As the dialog's default button, Done is pressed by Enter in any of the edits.
    done->setDefault(true);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("CancelButton");
    connect(done, &QPushButton::clicked, this, &TNewPageForm::DoneButtonClick);
    connect(cancel, &QPushButton::clicked, this, &TNewPageForm::CancelButtonClick);
    buttons->addWidget(done);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // The dialog takes the layout's size hint and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QLineEdit* TNewPageForm::AddEdit(const char* name) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(name);
    edit->setMaximumWidth(90);
    // The form filters this edit's events, so eventFilter sees each key press before the edit
    // does.
    edit->installEventFilter(this);
    // Pasted text keeps to the same form as typed text.
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression("[0-9]*\\.?[0-9]*"), edit));
    return edit;
}

// Returning true swallows the key. A single printable ASCII character is swallowed when
// KeyAccepted refuses it under the Decimal rule, given the text already in the edit. Any single
// character at or above 0x7F is always swallowed. Control keys, navigation keys and
// multi-character text fall through to the edit unchanged.
bool TNewPageForm::eventFilter(QObject* watched, QEvent* event) {
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (edit != nullptr && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString typed = key->text();
        if (typed.size() == 1 && typed[0].unicode() >= 0x20 && typed[0].unicode() < 0x7F &&
            !KeyAccepted(KeyRule::Decimal, edit->text().toStdString(), typed[0].toLatin1())) {
            return true;
        }
        if (typed.size() == 1 && typed[0].unicode() >= 0x7F) {
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The raw texts of all seven edits are passed as they stand, with no checks here. Together with
// the cursor's current destination and the mirrored hang time, they go to SendNewPage, and then
// accept closes the dialog.
void TNewPageForm::DoneButtonClick() {
    NewPageInput input;
    input.tone1_frequency = Text(Tone1FreqEdit);
    input.tone1_duration = Text(Tone1DurationEdit);
    input.tone1_pause = Text(AfterTone1PauseEdit);
    input.tone2_frequency = Text(Tone2FreqEdit);
    input.tone2_duration = Text(Tone2DurationEdit);
    input.tone2_pause = Text(AfterTone2PauseEdit);
    input.after_page_hang_time = Text(AfterPageHangTimeEdit);
    SendNewPage(encoder_, cursor_.CurrentDestination(), input, mirrored_hang_time_);
    accept();
}

void TNewPageForm::CancelButtonClick() {
    reject();
}

void TNewPageForm::ShowAfterPageHangTime(std::string_view text) {
    // This overwrites whatever the user has typed in the hang time edit but not yet sent.
    AfterPageHangTimeEdit->setText(FromGatewayText(text));
}
