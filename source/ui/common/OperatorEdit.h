// The one rule for text the operator is typing: an edit's modified flag marks text typed, pasted
// or dropped and not yet committed or cancelled. A redraw leaves such text alone; a commit takes
// it once; Escape or a commit clears the mark, so the next redraw shows the gateway's value.
#pragma once

#include <QLineEdit>
#include <QSignalBlocker>
#include <algorithm>

// A redraw: shows the gateway's text unless the operator has uncommitted text in the edit. Raises
// no change signal; a focused edit keeps its caret where it can.
inline void ShowUnlessTyped(QLineEdit* edit, const QString& text) {
    if (edit->isModified() || edit->text() == text) {
        return;
    }
    const QSignalBlocker blocker(edit);
    const int caret = edit->cursorPosition();
    edit->setText(text);
    if (edit->hasFocus()) {
        edit->setCursorPosition(std::min(caret, static_cast<int>(text.size())));
    }
}

// A commit: true, with the mark cleared, when the edit holds typed text to send.
inline bool TakeTypedText(QLineEdit* edit) {
    if (!edit->isModified()) {
        return false;
    }
    edit->setModified(false);
    return true;
}
