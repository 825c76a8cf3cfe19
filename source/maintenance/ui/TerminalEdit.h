// The terminal's text area: the shown lines above an input line whose prompt is protected.
// Edits reach only the input line; Enter and Up/Down go to the window.
#pragma once

#include <QPlainTextEdit>

class TerminalEdit final : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TerminalEdit(QWidget* parent = nullptr);

    void SetPromptLength(int length) { prompt_length_ = length; }
    // The input line (the last line), prompt included.
    QString InputLine() const;
    // Replaces what is typed after the prompt.
    void SetTypedText(const QString& text);
    // Offset of the input line's first character in the document.
    int InputStart() const;

signals:
    // Before a key or a paste acts: the window brings the text up to date first, so the key
    // acts on the prompt and lines as shown.
    void AboutToAct();
    void EnterPressed(const QString& input_line);
    // Up (older true) or Down on the input line.
    void HistoryRequested(bool older);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    // Puts the caret (or the part of the selection that lies there) on the input line; false
    // when the key must be ignored to keep the prompt.
    bool PrepareEdit(int key_kind);

    int prompt_length_ = 0;
};
