// "MaxShownLinesForm": the visible-lines limit.
#include "source/maintenance/ui/MaxShownLinesForm.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

#include "source/maintenance/TerminalLines.h"

TMaxShownLinesForm::TMaxShownLinesForm(QWidget* parent)
    : QDialog(parent), eMaxLines(new QSpinBox(this)) {
    setObjectName(QStringLiteral("MaxShownLinesForm"));
    setWindowTitle(QStringLiteral("Lines"));
    eMaxLines->setObjectName(QStringLiteral("eMaxLines"));
    // A spin box takes digits only; Enter closes through the default button.
    eMaxLines->setRange(0, TerminalLines::kMaxLimit);
    // The default applies until SetLimit is called.
    eMaxLines->setValue(TerminalLines::kDefaultLimit);
    auto* label = new QLabel(QStringLiteral("Maximum Visible Lines :"), this);
    label->setTextFormat(Qt::PlainText);
    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(eMaxLines);
    // There is only an Ok button. Closing the window from its frame rejects the dialog instead.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
}

void TMaxShownLinesForm::SetLimit(int limit) {
    // QSpinBox clamps to its range, so a value above TerminalLines::kMaxLimit, or below 0, is
    // stored as the nearest bound.
    eMaxLines->setValue(limit);
}

int TMaxShownLinesForm::Limit() const {
    return eMaxLines->value();
}
