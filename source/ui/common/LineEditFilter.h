// Puts the edit filters (source/portconfig/EditFilters.h) on a QLineEdit: the key filter sees
// every typed character before the edit does, the change filter every text the operator makes.
//
//   auto* filter = LineEditFilter::Decimal(eHangTime, 0, 60, [this](const ChangeResult& r) {
//       encoder.SetHangTimer(port_index, r.value);   // only accepted values arrive here
//   });
//   filter->ShowText("2.50");   // a redraw: no change event, and the text a refusal returns to
//
// A refused text is replaced by the last accepted one without raising textEdited again, so
// nothing is sent for it. Keys that type no character (arrows, Delete, Tab) and shortcuts with
// Ctrl pass untouched; a pasted text still goes through the change filter.
#pragma once

#include <QObject>
#include <QString>
#include <cstddef>
#include <functional>
#include <optional>

#include "source/portconfig/EditFilters.h"

class QLineEdit;

class LineEditFilter final : public QObject {
    Q_OBJECT

public:
    using KeyFilter = std::function<editfilters::KeyVerdict(editfilters::TEditTimerFilters&,
                                                            const editfilters::EditState&, char)>;
    using ChangeFilter = std::function<editfilters::ChangeResult(editfilters::TEditTimerFilters&,
                                                                 const editfilters::EditState&)>;
    using AcceptedHandler = std::function<void(const editfilters::ChangeResult&)>;

    // Owned by the edit. A change filter is optional: without one every operator text counts as
    // accepted (result.value stays 0) and reaches the handler.
    LineEditFilter(QLineEdit* edit, KeyFilter key_filter, ChangeFilter change_filter,
                   AcceptedHandler on_accepted);

    // Timer and latency edits: DecimalEditKeyFilter and DecimalEditChangeFilter(min, max).
    static LineEditFilter* Decimal(QLineEdit* edit, double min, double max,
                                   AcceptedHandler on_accepted);
    // Whole numbers: IntegerEditKeyFilter and IntegerEditChangeFilter(min, max).
    static LineEditFilter* Integer(QLineEdit* edit, long min, long max,
                                   AcceptedHandler on_accepted);
    // Level edits: RangedIntegerKeyFilter(min, max); every non-empty operator text reaches the
    // handler with its number (the key filter kept it in range). Enter commits.
    static LineEditFilter* RangedInteger(QLineEdit* edit, int min, int max,
                                         AcceptedHandler on_accepted);
    // Gateway names: NameKeyFilter(max_length), and the edit's length limit for pasted text.
    static LineEditFilter* Name(QLineEdit* edit, std::size_t max_length,
                                AcceptedHandler on_accepted);

    // Enter pressed in an edit whose key filter reports "commit"; without a handler the edit's
    // editingFinished is raised. Either way no button of the window sees the key.
    void SetCommitHandler(std::function<void()> on_commit) { on_commit_ = std::move(on_commit); }

    // Shows a text from a redraw: raises no change and becomes the text a refusal returns to.
    void ShowText(const QString& text);
    // Runs the change filter on the edit's current text as if the operator had typed it (an
    // up-down writing a new value goes this way). The text before counts as the last accepted.
    void ApplyText(const QString& text);

    QLineEdit* Edit() const { return edit_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void TextEdited();
    editfilters::EditState StateOfEdit() const;

    QLineEdit* edit_;
    KeyFilter key_filter_;
    ChangeFilter change_filter_;
    AcceptedHandler on_accepted_;
    std::function<void()> on_commit_;
    editfilters::TEditTimerFilters filters_;
};

// The typed character as the filters see it: Backspace as '\b', Enter as '\r', a Latin-1
// character as itself and any other character as 0x01 (which no number filter takes); nothing
// for keys that type no character and for shortcuts with Ctrl or Alt.
std::optional<char> FilterCharacterOf(int key, Qt::KeyboardModifiers modifiers,
                                      const QString& text);
