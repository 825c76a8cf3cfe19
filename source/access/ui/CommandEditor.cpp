// Command Editor window. Redraws run under the sending scope guard and signal blockers, so they
// send nothing; the filling flag keeps the change handlers quiet as well.
#include "source/access/ui/CommandEditor.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include "source/access/CommandEditorLogic.h"
#include "source/encoder/CommandEncoder.h"
#include "source/link/CommandSink.h"
#include "source/ui/common/GatewayText.h"
#include "source/ui/common/OperatorEdit.h"
#include "source/ui/common/RefusedTextNotice.h"

namespace {

QLineEdit* MakeEdit(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

QToolButton* MakeArrow(QWidget* parent, Qt::ArrowType arrow, const char* name) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setArrowType(arrow);
    // The arrow takes no focus, so clicking it leaves focus in the receivers box. That is why
    // UpDownCmdNumClick has to end a receiver edit itself.
    button->setFocusPolicy(Qt::NoFocus);
    // Auto-repeat means holding an arrow keeps clicking, moving the number one step per repeat.
    button->setAutoRepeat(true);
    return button;
}

// The typed character as the filters see it; nothing for keys that type no character (arrows,
// Delete, Tab), which pass untouched. A character beyond Latin-1 reads as 0x01, which every filter
// refuses or warns about.
std::optional<char> TypedCharacter(const QKeyEvent& key) {
    // Backspace is mapped to kBackspace before the control-character check below. Its text is
    // 0x08, which would otherwise reach no filter.
    if (key.key() == Qt::Key_Backspace) {
        return kBackspace;
    }
    const QString text = key.text();
    // Control characters and DEL return nothing, so the key goes to the edit unfiltered.
    if (text.isEmpty() || text.at(0).unicode() < 0x20 || text.at(0).unicode() == 0x7F) {
        return std::nullopt;
    }
    return text.at(0).unicode() > 0xFF ? '\x01' : static_cast<char>(text.at(0).unicode());
}

}  // namespace

TCommandEditor::TCommandEditor(const CommandSettingsSource& commands, CommandEncoder& encoder,
                               CommandSink& sink, QWidget* parent)
    : QDialog(parent), commands_(commands), encoder_(encoder), sink_(sink) {
    setObjectName("CommandEditor");
    setWindowTitle("Command Editor");
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setModal(true);
    resize(288, 204);

    eCmdNum = MakeEdit(this, "eCmdNum");
    // The box starts at "0", matching command_number_ and accepted_number_text_.
    eCmdNum->setText("0");
    UpDownCmdNumUp = MakeArrow(this, Qt::UpArrow, "UpDownCmdNumUp");
    UpDownCmdNumDown = MakeArrow(this, Qt::DownArrow, "UpDownCmdNumDown");
    eName = MakeEdit(this, "eName");
    // A seventh character is refused by the key filter; the limit also holds for pasted text.
    eName->setMaxLength(static_cast<int>(kMaxCommandNameLength));
    eAllowForRX = MakeEdit(this, "eAllowForRX");
    drpdwnSecurityLevel = new QComboBox(this);
    drpdwnSecurityLevel->setObjectName("drpdwnSecurityLevel");
    // Levels 0 to 7 are added in order, so a combo index equals its security level. Fill and
    // drpdwnSecurityLevelSelect both rely on this.
    for (int level = 0; level <= 7; ++level) {
        drpdwnSecurityLevel->addItem(QString::number(level));
    }
    auto* bDone = new QPushButton("Done", this);
    bDone->setObjectName("bDone");
    bDone->setAutoDefault(false);

    auto* spinner = new QVBoxLayout;
    spinner->setSpacing(0);
    spinner->addWidget(UpDownCmdNumUp);
    spinner->addWidget(UpDownCmdNumDown);
    auto* number_row = new QHBoxLayout;
    number_row->addWidget(eCmdNum);
    number_row->addLayout(spinner);
    auto* receivers = new QGroupBox("Allow execution from", this);
    auto* receivers_form = new QFormLayout(receivers);
    receivers_form->addRow("Receiver(s):", eAllowForRX);

    auto* form = new QFormLayout;
    form->addRow("Command Number :", number_row);
    form->addRow("Name :", eName);
    form->addRow("Security Level :", drpdwnSecurityLevel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(receivers);
    layout->addWidget(bDone, 0, Qt::AlignRight);

    for (QLineEdit* edit : {eCmdNum, eName, eAllowForRX}) {
        // One filter watches all three boxes. eventFilter tells them apart by the watched object.
        edit->installEventFilter(this);
    }
    // textChanged fires on setText as well as on typing. The arrows and eCmdNumExit therefore
    // reach eCmdNumChange through their setText calls.
    connect(eCmdNum, &QLineEdit::textChanged, this, &TCommandEditor::eCmdNumChange);
    connect(eCmdNum, &QLineEdit::editingFinished, this, &TCommandEditor::eCmdNumExit);
    connect(UpDownCmdNumUp, &QToolButton::clicked, this, [this] { UpDownCmdNumClick(+1); });
    connect(UpDownCmdNumDown, &QToolButton::clicked, this, [this] { UpDownCmdNumClick(-1); });
    // The name and the receivers are sent once, when the operator commits them.
    connect(eName, &QLineEdit::editingFinished, this, &TCommandEditor::eNameExit);
    connect(eAllowForRX, &QLineEdit::editingFinished, this, &TCommandEditor::eAllowForRXCommit);
    // activated fires only on the operator's choice, never on setCurrentIndex, so Fill's redraw of
    // the level sends nothing.
    connect(drpdwnSecurityLevel, &QComboBox::activated, this,
            &TCommandEditor::drpdwnSecurityLevelSelect);
    connect(bDone, &QPushButton::clicked, this, &QDialog::accept);
}

void TCommandEditor::showEvent(QShowEvent* event) {
    // Fill returns at once unless the window is visible, so it runs after the base show handling.
    QDialog::showEvent(event);
    Fill();
}

void TCommandEditor::Fill() {
    // While the window is hidden, mirror updates are ignored. The next showEvent redraws from the
    // mirror.
    if (!isVisible()) {
        return;
    }
    filling_ = true;
    // The guard stops the sink from sending until Fill returns.
    DisableSendingZirCommandsUntilExitScope_t no_sending(sink_);
    const CommandEditorValues values = CommandEditorValuesFor(commands_.Command(command_number_));
    ShowUnlessTyped(eName, FromGatewayText(values.name));
    ShowUnlessTyped(eAllowForRX, FromGatewayText(values.receivers));
    // Because index equals level, the combo is touched only when the mirror's level differs from
    // the one shown.
    if (drpdwnSecurityLevel->currentIndex() != values.security_level) {
        const QSignalBlocker blocker(drpdwnSecurityLevel);
        drpdwnSecurityLevel->setCurrentIndex(values.security_level);
    }
    filling_ = false;
}

bool TCommandEditor::eventFilter(QObject* watched, QEvent* event) {
    // The receivers box's focus changes are tracked here. The events still go on to normal
    // handling below.
    if (watched == eAllowForRX && event->type() == QEvent::FocusIn) {
        eAllowForRXEnter();
    } else if (watched == eAllowForRX && event->type() == QEvent::FocusOut) {
        eAllowForRXExit();
    }
    if (event->type() != QEvent::KeyPress) {
        return QDialog::eventFilter(watched, event);
    }
    auto* key_event = static_cast<QKeyEvent*>(event);
    // Up and Down in the number box step the command and are consumed, so the edit never moves its
    // cursor for them.
    if (watched == eCmdNum &&
        (key_event->key() == Qt::Key_Up || key_event->key() == Qt::Key_Down)) {
        UpDownCmdNumClick(key_event->key() == Qt::Key_Up ? +1 : -1);
        return true;
    }
    const std::optional<char> key = TypedCharacter(*key_event);
    if (!key) {
        return QDialog::eventFilter(watched, event);
    }
    bool accepted = true;
    if (watched == eCmdNum) {
        accepted = CommandNumberKey(*key) == KeyVerdict::Accept;
    } else if (watched == eName) {
        accepted = NameKeyAccepted(*key);
    } else if (watched == eAllowForRX) {
        accepted = ReceiversKey(*key) == KeyVerdict::Accept;
    }
    // Returning true swallows a refused key before the edit sees it. An accepted key continues to
    // normal handling.
    return accepted ? QDialog::eventFilter(watched, event) : true;
}

bool TCommandEditor::NameKeyAccepted(char key) {
    // The length passed in is the text before this key is inserted.
    switch (CommandNameKey(key, static_cast<std::size_t>(eName->text().size()))) {
        case KeyVerdict::Accept:
            return true;
        case KeyVerdict::Refuse:
            return false;
        case KeyVerdict::AskDtmfWarning:
            break;
    }
    if (key == '\x01') {
        // Not a character the gateway's 8-bit text can hold.
        return false;
    }
    // Only Ok lets the key through; Cancel, or closing the warning, refuses it.
    return QMessageBox::warning(this, QString::fromLatin1(kDtmfWarningTitle.data()),
                                QString::fromLatin1(kDtmfWarningText.data()),
                                QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

void TCommandEditor::eCmdNumChange(const QString& text) {
    // An empty box leaves accepted_number_text_ unchanged and skips the redraw.
    if (text.isEmpty()) {
        // An empty box counts as command 0; it is filled in when the operator leaves it.
        command_number_ = 0;
        return;
    }
    const auto bytes = ToGatewayText(text);
    const std::optional<int> number = bytes ? ParseCommandNumber(*bytes) : std::nullopt;
    if (!number) {
        // If the text does not parse, the box goes back to the last accepted text. For example,
        // typing a refused character after "12" restores "12". The blocker stops this setText from
        // re-entering eCmdNumChange.
        const QSignalBlocker blocker(eCmdNum);
        eCmdNum->setText(accepted_number_text_);
        return;
    }
    accepted_number_text_ = text;
    command_number_ = *number;
    Fill();
}

void TCommandEditor::eCmdNumExit() {
    if (eCmdNum->text().isEmpty()) {
        // This setText goes through eCmdNumChange like any other text, which parses it and
        // redraws.
        eCmdNum->setText("0");
    }
}

void TCommandEditor::UpDownCmdNumClick(int step) {
    if (editing_receivers_) {
        // The receiver edit ends before the number moves, so it is redrawn for the new command.
        eCmdNum->setFocus();
        eAllowForRXExit();
    }
    // The number is clamped to 0 .. kGatewayCommandCount - 1. For example, Down at 0 stays 0. If
    // the text does not change, no textChanged fires and nothing is redrawn.
    const int number = std::clamp(command_number_ + step, 0, kGatewayCommandCount - 1);
    eCmdNum->setText(QString::number(number));
}

void TCommandEditor::eNameChange(const QString& text) {
    // Nothing is sent during Fill or for empty text.
    if (filling_ || text.isEmpty()) {
        return;
    }
    const auto name = ToGatewayText(text);
    if (!name) {
        ShowRefusedText(this, "command name", NotLatin1Reason(*FirstNonLatin1Character(text)));
        return;
    }
    encoder_.SetCommandCode(command_number_, *name);
}

void TCommandEditor::eNameExit() {
    if (!TakeTypedText(eName)) {
        return;
    }
    if (eName->text().isEmpty()) {
        // A command needs a name: it is named after its number.
        eName->setText(QString::number(command_number_));
    }
    eNameChange(eName->text());
}

void TCommandEditor::eAllowForRXEnter() {
    // Set on focus-in, so a later focus-out or arrow click knows a receiver edit is open.
    editing_receivers_ = true;
}

void TCommandEditor::eAllowForRXCommit() {
    if (!TakeTypedText(eAllowForRX)) {
        return;
    }
    const QString text = eAllowForRX->text();
    const auto receivers = ToGatewayText(text);
    if (!receivers) {
        ShowRefusedText(this, "command receivers", NotLatin1Reason(*FirstNonLatin1Character(text)));
    } else if (!encoder_.SetCommandReceivers(command_number_, *receivers)) {
        ShowRefusedText(this, "command receivers",
                        "\"" + text + "\" is not a list of receiver ports 1 to 12 such as 1,3-5");
    }
    // The box is redrawn from the mirror in every case, so refused text is replaced by what the
    // mirror holds.
    Fill();
}

// Leaving the receivers commits them.
void TCommandEditor::eAllowForRXExit() {
    // This check keeps the commit from running twice when both the focus-out and an arrow click
    // end the same edit.
    if (!editing_receivers_) {
        return;
    }
    editing_receivers_ = false;
    eAllowForRXCommit();
    // Fill runs again after the flag is cleared. This redraw also covers the case where
    // eAllowForRXCommit returned early without filling.
    Fill();
}

void TCommandEditor::drpdwnSecurityLevelSelect(int index) {
    // The combo index is sent as the level, since the combo lists levels 0 to 7 in order.
    encoder_.SetCommandSecurityLevel(command_number_, index);
}
