// Radio name tab: both texts are sent on every change; the gateway's copy comes back on redraw.
#include "source/portconfig/ui/RadioNameTab.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <cstring>
#include <utility>

#include "source/encoder/CommandEncoder.h"
#include "source/mirror/DeviceMirror.h"
#include "source/portconfig/EditFilters.h"
#include "source/portconfig/RadioPortRules.h"
#include "source/ui/common/GatewayText.h"
#include "source/ui/common/LineEditFilter.h"
#include "source/ui/common/RefusedTextNotice.h"

namespace {

// Copies at most N characters, stopping at the first NUL, so a field filled to its full size with
// no terminator still converts. For example, a char[10] holding "RPT1" then NULs gives "RPT1".
template <std::size_t N>
QString MirroredText(const char (&text)[N]) {
    return FromGatewayText(std::string_view(text, strnlen(text, N)));
}

}  // namespace

RadioNameTab::RadioNameTab(RadioTabContext& context, QWidget* parent)
    : RadioPropsTab(context, parent) {
    auto* layout = new QFormLayout(this);
    eRadioName = new QLineEdit(this);
    eRadioName->setObjectName("eRadioName");
    // Keystrokes only edit the name (a stray Space never renames the radio on the gateway);
    // Enter or leaving the field sends it.
    name_filter_ = LineEditFilter::Name(eRadioName, editfilters::kMaxNameLength,
                                        [this](const editfilters::ChangeResult&) {
                                            // std::exchange returns the old flag, so only the
                                            // first keystroke after a send or redraw records the
                                            // port. A name is later sent to the port it was typed
                                            // for, even if the window has moved on.
                                            if (!std::exchange(name_typed_, true)) {
                                                typed_port_index_ = PortIndex();
                                            }
                                        });
    connect(eRadioName, &QLineEdit::editingFinished, this, &RadioNameTab::eRadioNameChange);
    memoDescription = new QPlainTextEdit(this);
    memoDescription->setObjectName("memoDescription");
    // The filter sees each key press before the description box does, so eventFilter can refuse
    // it.
    memoDescription->installEventFilter(this);
    layout->addRow("Radio Name :", eRadioName);
    layout->addRow("Description :", memoDescription);
    connect(memoDescription, &QPlainTextEdit::textChanged, this,
            &RadioNameTab::memoDescriptionChange);
}

void RadioNameTab::Refresh(bool port_changed) {
    const int port_index = PortIndex();
    if (port_index < 0 || port_index >= kRadioPorts) {
        return;
    }
    const QString name = MirroredText(Mirror().radio_name[port_index]);
    // The window sends a pending name before it shows another port; one still pending here was
    // typed for a port no longer shown.
    if (name_typed_ && typed_port_index_ != port_index) {
        name_typed_ = false;
    }
    // The name is rewritten only when it differs, the operator is not typing, and no typed name is
    // still waiting to be sent.
    if (eRadioName->text() != name && !OperatorIsTyping(eRadioName, port_changed) && !name_typed_) {
        name_filter_->ShowText(name);
    }
    const QString description = MirroredText(Mirror().radio_description[port_index]);
    // A QPlainTextEdit gives no modified flag here, so focus on the same port counts as typing.
    const bool typing = !port_changed && memoDescription->hasFocus();
    if (memoDescription->toPlainText() != description && !typing) {
        // Without the blocker, setPlainText would raise textChanged and memoDescriptionChange
        // would send the mirror's own text back to the gateway.
        const QSignalBlocker blocker(memoDescription);
        memoDescription->setPlainText(description);
    }
}

void RadioNameTab::eRadioNameChange() {
    // The flag is cleared even if the text is then refused. Focus leaving an untouched field, or
    // CommitPendingEdits with nothing typed, sends nothing.
    if (!std::exchange(name_typed_, false)) {
        return;
    }
    const std::optional<std::string> name = ToGatewayText(eRadioName->text());
    if (!name) {
        ShowRefusedText(this, "radio name",
                        NotLatin1Reason(*FirstNonLatin1Character(eRadioName->text())));
        return;
    }
    Encoder().SetRadioName(typed_port_index_ + 1, *name);
}

void RadioNameTab::memoDescriptionChange() {
    QString text = memoDescription->toPlainText();
    if (text.size() > static_cast<qsizetype>(editfilters::kMaxDescriptionLength)) {
        // Pasted text beyond the gateway's 100 characters is cut there.
        text.truncate(static_cast<qsizetype>(editfilters::kMaxDescriptionLength));
        // Blocked so the shortened text does not re-enter this handler. The cursor goes to the end
        // because setPlainText moves it to the start. For example, a 130-character paste keeps the
        // first 100.
        const QSignalBlocker blocker(memoDescription);
        memoDescription->setPlainText(text);
        memoDescription->moveCursor(QTextCursor::End);
    }
    const std::optional<std::string> description = ToGatewayText(text);
    if (!description) {
        ShowRefusedText(this, "radio description", NotLatin1Reason(*FirstNonLatin1Character(text)));
        return;
    }
    // Every change sends the whole description, to the port shown now.
    Encoder().SetRadioDescription(PortIndex(), *description);
}

bool RadioNameTab::eventFilter(QObject* watched, QEvent* event) {
    if (watched != memoDescription || event->type() != QEvent::KeyPress) {
        return RadioPropsTab::eventFilter(watched, event);
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    const std::optional<char> character =
        FilterCharacterOf(key->key(), key->modifiers(), key->text());
    // Keys the filter does not map to a character are passed on to the edit untouched.
    if (!character) {
        return false;
    }
    if (*character == editfilters::kEnter) {
        return true;  // the gateway's command line cannot carry a line break
    }
    editfilters::EditState state;
    // The verdict is worked out from the current text and selection length; returning true
    // swallows the key.
    state.text = memoDescription->toPlainText().toLatin1().toStdString();
    state.selection_length = static_cast<int>(memoDescription->textCursor().selectedText().size());
    return editfilters::NameKeyFilter(state, *character, editfilters::kMaxDescriptionLength) ==
           editfilters::KeyVerdict::Refuse;
}
