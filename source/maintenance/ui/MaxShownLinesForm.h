// "MaxShownLinesForm": asks for the terminal's visible-lines limit.
#pragma once

#include <QDialog>

class QSpinBox;

class TMaxShownLinesForm final : public QDialog {
    Q_OBJECT
public:
    explicit TMaxShownLinesForm(QWidget* parent = nullptr);

    void SetLimit(int limit);
    int Limit() const;
    QSpinBox* NumberBox() const { return eMaxLines; }

private:
    QSpinBox* eMaxLines;
};
