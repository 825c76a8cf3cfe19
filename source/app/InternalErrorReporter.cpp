// The box is modeless and opened from the event loop, not from inside the shared code: a modal
// box there would run window messages in the middle of a parse or a dispatch.
#include "source/app/InternalErrorReporter.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QMessageBox>

#include "zir_345/internal_error.h"

Q_LOGGING_CATEGORY(lcInternalError, "zoratovix.internal")

InternalErrorReporter::InternalErrorReporter(QWidget* owner) : owner_(owner) {
    set_internal_error_handler(
        [this](const char* rule, const char* file, int line) { Report(rule, file, line); });
}

InternalErrorReporter::~InternalErrorReporter() {
    set_internal_error_handler({});
}

void InternalErrorReporter::Report(const char* rule, const char* file, int line) {
    const QString where = QStringLiteral("%1:%2").arg(QString::fromLocal8Bit(file)).arg(line);
    const QString broken = QString::fromLatin1(rule);
    qCCritical(lcInternalError).noquote() << "internal error:" << broken << "at" << where;
    if (++reports_ > 1 || owner_.isNull()) {
        return;
    }
    const QString text = QStringLiteral(
                             "An internal error was detected and logged. The console carries "
                             "on; later internal errors are only logged.\n\n%1\n(%2)")
                             .arg(broken, where);
    QWidget* owner = owner_.data();
    QMetaObject::invokeMethod(
        owner, [owner, text] { ShowBox(owner, text); }, Qt::QueuedConnection);
}

void InternalErrorReporter::ShowBox(QWidget* owner, const QString& text) {
    auto* box = new QMessageBox(QMessageBox::Warning, QApplication::applicationName(), text,
                                QMessageBox::Ok, owner);
    box->setObjectName("InternalErrorBox");
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
}
