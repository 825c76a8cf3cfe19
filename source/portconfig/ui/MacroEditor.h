// "Macro Editor": the lines of one macro (300 to 999) as pairs of command and data edits, created
// and removed as the macro grows and shrinks. Every change sends the whole macro again; the
// window shows what the mirror holds.
#pragma once

#include <QDialog>
#include <optional>
#include <vector>

#include "source/mirror/MirrorObserver.h"
#include "source/portconfig/MacroEditorLogic.h"

class CommandEncoder;
class CommandSink;
class DeviceMirror;
class LineEditFilter;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QToolButton;

class TMacroEditor final : public QDialog, public MirrorObserver {
    Q_OBJECT

public:
    // The sink is the link whose sending is switched off while the window redraws.
    TMacroEditor(const DeviceMirror& mirror, CommandEncoder& encoder, CommandSink& sink,
                 QWidget* parent = nullptr);
    ~TMacroEditor() override;

    void ShowModal() { exec(); }
    // Opens the window modally on the given macro (the identification and courtesy-beep
    // "Advanced" buttons).
    void ShowMacro(int macro_number);
    // The number in the macro number box; nothing while it is empty.
    std::optional<int> MacroNumber() const;

    // Redraws from the mirror while visible; an edit being typed in keeps its text unless the
    // gateway now holds something else.
    void Refresh();
    void RefreshMacroEditor() override { Refresh(); }

    int LineCount() const { return static_cast<int>(lines_.size()); }
    QLineEdit* CommandEdit(int line) const { return lines_.at(line).command; }
    QLineEdit* DataEdit(int line) const { return lines_.at(line).data; }

    void eMacroNumChange();
    void UpDownMacroNumClick(int step);
    void bAddCmdClick();
    void bDeleteCmdClick();
    void bDoneClick();
    // A command or data edit was changed by the operator.
    void LineCommit();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct LinePair {
        QLineEdit* command;
        QLineEdit* data;
        LineEditFilter* command_filter;
    };

    void AddPair();
    void RemoveLastPair();
    void RemoveAllPairs();
    void PlaceLines();
    bool PairHasFocus(const LinePair& pair) const;
    void ShowLine(LinePair& pair, int command, const QString& data);
    void ShowEditable(bool editable);
    void ReportRefusal(const QString& reason);
    // The edits' texts as gateway text; nothing (and the operator told why) when one cannot be.
    std::optional<std::vector<macro_editor::LineTexts>> LineTextsOrRefuse();
    void ShowOutcome(const macro_editor::SendResult& result);

    const DeviceMirror& mirror_;
    CommandEncoder& encoder_;
    CommandSink& sink_;
    std::vector<LinePair> lines_;

    QLineEdit* eMacroNum;
    LineEditFilter* macro_number_filter_;
    QToolButton* UpDownMacroNumUp;
    QToolButton* UpDownMacroNumDown;
    QScrollArea* LineArea;
    QWidget* line_contents_;
    QLabel* Notice;
    QPushButton* bAddCmd;
    QPushButton* bDeleteCmd;
    QPushButton* bDone;
};
