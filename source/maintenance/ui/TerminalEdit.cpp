// The terminal's text area.
#include "source/maintenance/ui/TerminalEdit.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <algorithm>

#include "source/maintenance/TerminalText.h"

// Undo and redo are switched off and drops are refused. The protected-prompt rules are then
// enforced only through keys and pastes, in keyPressEvent and insertFromMimeData.
TerminalEdit::TerminalEdit(QWidget* parent) : QPlainTextEdit(parent) {
    setObjectName(QStringLiteral("Memo1"));
    setUndoRedoEnabled(false);
    setAcceptDrops(false);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QFont font(QStringLiteral("Monospace"));
    // The TypeWriter hint lets font matching fall back to some fixed-pitch family when none named
    // "Monospace" exists.
    font.setStyleHint(QFont::TypeWriter);
    setFont(font);
}

int TerminalEdit::InputStart() const {
    // The input line is always the document's last block, so its position is the input start.
    return document()->lastBlock().position();
}

QString TerminalEdit::InputLine() const {
    return document()->lastBlock().text();
}

// Selects from just after the prompt to the end of the document and replaces that span, leaving
// the caret after the new text. For example, with prompt length 2 and a last line "> ab", "xyz"
// gives "> xyz".
void TerminalEdit::SetTypedText(const QString& text) {
    QTextCursor cursor(document());
    cursor.setPosition(InputStart() + prompt_length_);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.insertText(text);
    setTextCursor(cursor);
}

bool TerminalEdit::PrepareEdit(int key_kind) {
    QTextCursor cursor = textCursor();
    const int input_start = InputStart();
    // The document counts one extra trailing paragraph separator, so end is the last position the
    // caret can take.
    const int end = document()->characterCount() - 1;
    int anchor = cursor.anchor();
    int position = cursor.position();
    // If the whole selection lies above the input line, it collapses to the caret at the end. If
    // it straddles the line, each end is clipped to the input start. For example, with input start
    // 100, anchor 90 and position 105 become 100 and 105. That is offsets 0 and 5, which go to
    // ProtectPrompt.
    if (std::max(anchor, position) < input_start) {
        anchor = position = end;  // typing elsewhere goes to the end of the input line
    } else {
        anchor = std::max(anchor, input_start);
        position = std::max(position, input_start);
    }
    const auto decision =
        terminal::ProtectPrompt(prompt_length_, anchor - input_start, position - input_start,
                                static_cast<terminal::EditKey>(key_kind));
    if (decision.ignore) {
        return false;
    }
    // ProtectPrompt returns offsets relative to the input line. Here they become document
    // positions, and the selection is set so the base handler edits exactly that span.
    cursor.setPosition(input_start + decision.start);
    cursor.setPosition(input_start + decision.end, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    return true;
}

void TerminalEdit::keyPressEvent(QKeyEvent* event) {
    // Emitted before any position is read, so InputStart reflects the text the window brings up to
    // date.
    emit AboutToAct();
    const int key = event->key();
    const bool on_input_line = textCursor().position() >= InputStart();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Enter never inserts a line break; the window receives the whole last line, prompt
        // included.
        emit EnterPressed(InputLine());
        return;
    }
    // Up and Down mean history only with no modifiers and the caret on the input line. Anywhere
    // else they move the caret as usual.
    if ((key == Qt::Key_Up || key == Qt::Key_Down) && on_input_line &&
        event->modifiers() == Qt::NoModifier) {
        emit HistoryRequested(key == Qt::Key_Up);
        return;
    }
    // Copy and Select All change nothing, so they skip the prompt checks.
    if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::SelectAll)) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    terminal::EditKey kind = terminal::EditKey::Other;
    if (key == Qt::Key_Backspace) {
        kind = terminal::EditKey::Backspace;
    } else if (key == Qt::Key_Delete) {
        kind = terminal::EditKey::Delete;
    } else if (event->text().isEmpty() && !event->matches(QKeySequence::Paste) &&
               !event->matches(QKeySequence::Cut)) {
        QPlainTextEdit::keyPressEvent(event);  // arrows, Home, End, page keys, modifiers
        return;
    }
    if (PrepareEdit(static_cast<int>(kind))) {
        QPlainTextEdit::keyPressEvent(event);
    }
}

// Pasted text goes onto the input line as one line: line ends and other control characters
// become blanks, so a paste can never be several commands.
void TerminalEdit::insertFromMimeData(const QMimeData* source) {
    emit AboutToAct();
    // Menu pastes and keyboard pastes both end here. A missing or non-text source, or a refusal
    // from PrepareEdit, inserts nothing.
    if (source == nullptr || !source->hasText() ||
        !PrepareEdit(static_cast<int>(terminal::EditKey::Other))) {
        return;
    }
    QString text = source->text();
    for (QChar& c : text) {
        if (terminal::EndsOrControlsALine(c.unicode())) {
            c = QLatin1Char(' ');
        }
    }
    // textCursor() now holds the span PrepareEdit chose, so the insert replaces that selection on
    // the input line.
    textCursor().insertText(text);
}
