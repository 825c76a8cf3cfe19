// The operator's notice of a refused edit.
#include "source/ui/common/RefusedTextNotice.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QMessageBox>

Q_LOGGING_CATEGORY(lcRefused, "zoratovix.refused")

QString RefusedTextMessage(const QString& field, const QString& reason) {
    // Example: field "hang time" and reason "'x' is not a digit" give "The hang time was not
    // changed: 'x' is not a digit."
    return QStringLiteral("The %1 was not changed: %2.").arg(field, reason);
}

void ShowRefusedText(QWidget* parent, const QString& field, const QString& reason) {
    const QString message = RefusedTextMessage(field, reason);
    qCWarning(lcRefused).noquote() << message;
    // exec runs a nested event loop and returns only when the box is closed; the box lives on the
    // stack and is destroyed on return.
    QMessageBox box(QMessageBox::Warning, QApplication::applicationName(), message, QMessageBox::Ok,
                    parent);
    box.setObjectName("RefusedTextBox");
    box.setTextFormat(Qt::PlainText);
    box.exec();
}
