// The edit filters bound to QLineEdit key and change events.
#include "source/ui/common/LineEditFilter.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

#include "source/ui/common/GatewayText.h"

using editfilters::ChangeResult;
using editfilters::EditState;
using editfilters::KeyVerdict;
using editfilters::TEditTimerFilters;

// Backspace and Enter are mapped before the modifier test, so Ctrl+Backspace or Alt+Enter still
// reach the key filter; only the first character of the event text is looked at.
std::optional<char> FilterCharacterOf(int key, Qt::KeyboardModifiers modifiers,
                                      const QString& text) {
    if (key == Qt::Key_Backspace) {
        return editfilters::kBackspace;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        return editfilters::kEnter;
    }
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier)) {
        return std::nullopt;
    }
    // Control characters below 0x20 and DEL give nothing, so the edit handles them itself without
    // the key filter seeing them.
    if (text.isEmpty() || text.at(0).unicode() < 0x20 || text.at(0).unicode() == 0x7F) {
        return std::nullopt;
    }
    // Example: 'é' (0xE9) reaches the filters as the char 0xE9, while '€' (U+20AC) is above 0xFF
    // and arrives as 0x01.
    return text.at(0).unicode() > 0xFF ? '\x01' : static_cast<char>(text.at(0).unicode());
}

// The edit is the QObject parent, so the filter is deleted with its edit.
LineEditFilter::LineEditFilter(QLineEdit* edit, KeyFilter key_filter, ChangeFilter change_filter,
                               AcceptedHandler on_accepted)
    : QObject(edit),
      edit_(edit),
      key_filter_(std::move(key_filter)),
      change_filter_(std::move(change_filter)),
      on_accepted_(std::move(on_accepted)) {
    // Seeds the stored text and caret, so a refusal before any accepted change returns to the text
    // the edit held when the filter was attached.
    filters_.Remember(edit->text().toLatin1().toStdString(), edit->cursorPosition());
    // Key presses reach eventFilter before QLineEdit applies them, so a refused key never changes
    // the text.
    edit->installEventFilter(this);
    // textEdited is raised for operator changes, not for setText, so the silent rewrites in
    // ShowText, ApplyText and TextEdited do not come back here.
    connect(edit, &QLineEdit::textEdited, this, &LineEditFilter::TextEdited);
}

// The key filter captures nothing; min and max are captured by value into the change filter.
LineEditFilter* LineEditFilter::Decimal(QLineEdit* edit, double min, double max,
                                        AcceptedHandler on_accepted) {
    return new LineEditFilter(
        edit,
        [](TEditTimerFilters& filters, const EditState& state, char key) {
            return filters.DecimalEditKeyFilter(state, key);
        },
        [min, max](TEditTimerFilters& filters, const EditState& state) {
            return filters.DecimalEditChangeFilter(state, min, max);
        },
        std::move(on_accepted));
}

LineEditFilter* LineEditFilter::Integer(QLineEdit* edit, long min, long max,
                                        AcceptedHandler on_accepted) {
    return new LineEditFilter(
        edit,
        [](TEditTimerFilters& filters, const EditState& state, char key) {
            return filters.IntegerEditKeyFilter(state, key);
        },
        [min, max](TEditTimerFilters& filters, const EditState& state) {
            return filters.IntegerEditChangeFilter(state, min, max);
        },
        std::move(on_accepted));
}

LineEditFilter* LineEditFilter::RangedInteger(QLineEdit* edit, int min, int max,
                                              AcceptedHandler on_accepted) {
    return new LineEditFilter(
        edit,
        [min, max](TEditTimerFilters&, const EditState& state, char key) {
            // Ranged keys are judged by a free function and do not touch the shared filter state.
            return editfilters::RangedIntegerKeyFilter(state, key, min, max);
        },
        // The whole text is checked, whatever made it (a key over a selection, a paste, a drop):
        // a number outside min..max brings the last accepted text back and sends nothing.
        [min, max](TEditTimerFilters& filters, const EditState& state) {
            ChangeResult result;
            if (state.text.empty()) {
                // The stored text is not updated here, so a later refusal returns to the text held
                // before the edit was emptied.
                return result;  // nothing to send yet
            }
            // Example with min 0 and max 31: "45" parses to 45, which is above max, so the stored
            // text and caret are put back and the handler is not called.
            const std::optional<long> number = editfilters::ParseInteger(state.text);
            if (!number || *number < min || *number > max) {
                result.text = filters.StoredText();
                result.caret = filters.StoredCaret();
                return result;
            }
            // Remembered before returning, so the next refusal comes back to this text.
            filters.Remember(state.text, state.caret);
            result.accepted = true;
            // The handler reads the number from value.
            result.value = static_cast<double>(*number);
            return result;
        },
        std::move(on_accepted));
}

LineEditFilter* LineEditFilter::Name(QLineEdit* edit, std::size_t max_length,
                                     AcceptedHandler on_accepted) {
    // QLineEdit then cuts pasted or dropped text to max_length before the change filter sees it.
    edit->setMaxLength(static_cast<int>(max_length));
    return new LineEditFilter(
        edit,
        [max_length](TEditTimerFilters&, const EditState& state, char key) {
            return editfilters::NameKeyFilter(state, key, max_length);
        },
        // A pasted or dropped text is held to what the keys may type.
        [max_length](TEditTimerFilters& filters, const EditState& state) {
            ChangeResult result;
            // A name carries no number, so on acceptance value stays at its default.
            if (!editfilters::NameTextAccepted(state.text, max_length)) {
                result.text = filters.StoredText();
                result.caret = filters.StoredCaret();
                return result;
            }
            filters.Remember(state.text, state.caret);
            result.accepted = true;
            return result;
        },
        std::move(on_accepted));
}

void LineEditFilter::ShowText(const QString& text) {
    // Blocks the edit's signals during setText, so other listeners see no change. The caret stored
    // is the one setText leaves, at the end of the text.
    const QSignalBlocker blocker(edit_);
    edit_->setText(text);
    filters_.Remember(text.toLatin1().toStdString(), edit_->cursorPosition());
}

void LineEditFilter::ApplyText(const QString& text) {
    // The current text is stored first, so a refusal of the new text returns to it.
    filters_.Remember(edit_->text().toLatin1().toStdString(), edit_->cursorPosition());
    {
        const QSignalBlocker blocker(edit_);
        edit_->setText(text);
    }
    // Called directly because setText does not raise textEdited.
    TextEdited();
}

bool LineEditFilter::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses on the watched edit are filtered; everything else goes to the base
    // handling.
    if (watched != edit_ || event->type() != QEvent::KeyPress) {
        return QObject::eventFilter(watched, event);
    }
    const auto* key_event = static_cast<QKeyEvent*>(event);
    const std::optional<char> key =
        FilterCharacterOf(key_event->key(), key_event->modifiers(), key_event->text());
    if (!key) {
        // Keys that type nothing pass to the edit untouched.
        return false;
    }
    // The key filter sees the text, caret and selection as they are before the key is applied.
    switch (key_filter_(filters_, StateOfEdit(), *key)) {
        case KeyVerdict::Accept:
            return false;
        case KeyVerdict::Refuse:
            return true;
        case KeyVerdict::Commit:
            // Enter belongs to the edit: it commits, and no button of the window fires.
            if (on_commit_) {
                on_commit_();
            } else {
                emit edit_->editingFinished();
            }
            return true;
    }
    // A verdict other than the three listed lets the key through.
    return false;
}

void LineEditFilter::TextEdited() {
    // The state is read after the edit has applied the change.
    const EditState state = StateOfEdit();
    ChangeResult result;
    if (change_filter_) {
        result = change_filter_(filters_, state);
    } else {
        // Without a change filter every operator text is accepted with a default result.
        result.accepted = true;
    }
    // A result text replaces what the operator made; signals are blocked so no further textEdited
    // or textChanged follows, and the caret is set after the text because setText moves it.
    if (result.text) {
        const QSignalBlocker blocker(edit_);
        edit_->setText(FromGatewayText(*result.text));
        edit_->setCursorPosition(result.caret);
    }
    // The handler runs only for accepted results.
    if (result.accepted && on_accepted_) {
        on_accepted_(result);
    }
}

// A character Latin-1 cannot hold reaches the filters as "?": the window's handler refuses it
// with the reason (the gateway's text is 8-bit).
EditState LineEditFilter::StateOfEdit() const {
    EditState state;
    state.text = edit_->text().toLatin1().toStdString();
    state.caret = edit_->cursorPosition();
    // The key filters get the selection length so a key typed over a selection can be judged
    // against what remains.
    state.selection_length = static_cast<int>(edit_->selectedText().size());
    return state;
}
