// The DVR manager's prompt; see TxtDialog.h.
#include "source/audio/ui/TxtDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

TTxtDialog::TTxtDialog(QWidget* parent)
    : QDialog(parent),
      lblDescription(new QLabel(this)),
      eText(new QLineEdit(this)),
      UpDownNumber(new QSpinBox(this)) {
    setObjectName("TxtDialog");
    // Blocks input only to the parent window and its ancestors, not to other top-level windows.
    setWindowModality(Qt::WindowModal);
    lblDescription->setObjectName("lblDescription");
    lblDescription->setTextFormat(Qt::PlainText);
    eText->setObjectName("eText");
    UpDownNumber->setObjectName("UpDownNumber");
    UpDownNumber->setRange(0, 999);
    UpDownNumber->setFixedWidth(80);
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("bOK");
    // As the default button, OK is the one Enter presses while the text box has focus.
    ok->setDefault(true);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("bCancel");
    connect(ok, &QPushButton::clicked, this, &TTxtDialog::bOKClick);
    connect(cancel, &QPushButton::clicked, this, &TTxtDialog::bCancelClick);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblDescription);
    layout->addWidget(eText);
    layout->addWidget(UpDownNumber);
    layout->addLayout(buttons);
    setMinimumWidth(300);
}

bool TTxtDialog::Run(const QString& caption, const QString& description, bool number) {
    setWindowTitle(caption);
    lblDescription->setText(description);
    // Only one of the two inputs is visible; the same dialog serves both kinds of prompt.
    eText->setVisible(!number);
    UpDownNumber->setVisible(number);
    (number ? static_cast<QWidget*>(UpDownNumber) : eText)->setFocus();
    // A close by the window frame rejects, as Cancel does.
    return exec() == QDialog::Accepted;
}

std::optional<QString> TTxtDialog::AskText(const QString& caption, const QString& description,
                                           const QString& initial) {
    eText->setText(initial);
    // Selected, so the first key the operator types replaces the initial text.
    eText->selectAll();
    if (!Run(caption, description, false)) {
        return std::nullopt;
    }
    return eText->text();
}

std::optional<int> TTxtDialog::AskNumber(const QString& caption, const QString& description,
                                         int initial) {
    // QSpinBox clamps to the range set in the constructor, so an initial value of 1200 shows as
    // 999.
    UpDownNumber->setValue(initial);
    if (!Run(caption, description, true)) {
        return std::nullopt;
    }
    // Parses digits still being typed in the spinner, so a number typed and then confirmed with OK
    // is the one returned.
    UpDownNumber->interpretText();
    return UpDownNumber->value();
}

void TTxtDialog::bOKClick() {
    accept();
}

void TTxtDialog::bCancelClick() {
    reject();
}
