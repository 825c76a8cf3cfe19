// Tells the operator why an edit was refused: a message box naming the field and the offending
// character, and a row in the log. The window redraws the control from what is stored.
#pragma once

#include <QString>

class QWidget;

// "The <field> was not changed: <reason>."
QString RefusedTextMessage(const QString& field, const QString& reason);

// Logs the message (category zoratovix.refused) and shows it in a modal warning box over parent,
// as plain text: the reason may quote gateway text.
void ShowRefusedText(QWidget* parent, const QString& field, const QString& reason);
