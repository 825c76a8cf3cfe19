// A dotted-quad address editor: digits and dots only, at most "255.255.255.255". Whether the text
// is an address is the encoder's check, where it is sent.
#pragma once

#include <QLineEdit>
#include <QRegularExpressionValidator>

inline QLineEdit* MakeAddressEdit(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(15);
    edit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,3}(\\.[0-9]{0,3}){0,3}")), edit));
    return edit;
}

// Shows text unless it already shows it, so an unchanged field keeps its cursor.
inline void ShowAddressIfDifferent(QLineEdit* edit, const QString& text) {
    if (edit->text() != text) {
        edit->setText(text);
    }
}
