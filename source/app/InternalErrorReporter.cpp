// The box is modeless and opened from the event loop, not from inside the shared code: a modal
// box there would run window messages in the middle of a parse or a dispatch.
#include "source/app/InternalErrorReporter.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QMessageBox>

Q_LOGGING_CATEGORY(lcInternalError, "zoratovix.internal")

void InternalErrorReporter::SetOwner(QWidget* owner) {
    owner_ = owner;
    if (box_pending_) {
        PostBox();
    }
}

void InternalErrorReporter::Report(const char* rule, const char* file, int line) {
    const QString where = QStringLiteral("%1:%2").arg(QString::fromLocal8Bit(file)).arg(line);
    const QString broken = QString::fromLatin1(rule);
    qCCritical(lcInternalError).noquote() << "internal error:" << broken << "at" << where;
    if (++reports_ > 1) {
        return;
    }
    first_report_ = QStringLiteral(
                        "An internal error was detected and logged. The console carries on; "
                        "later internal errors are only logged.\n\n%1\n(%2)")
                        .arg(broken, where);
    box_pending_ = true;
    if (!owner_.isNull()) {
        PostBox();
    }
}

void InternalErrorReporter::PostBox() {
    box_pending_ = false;
    QWidget* owner = owner_.data();
    const QString text = first_report_;
    QMetaObject::invokeMethod(
        owner,
        [owner, text] {
            auto* box = new QMessageBox(QMessageBox::Warning, QApplication::applicationName(), text,
                                        QMessageBox::Ok, owner);
            box->setObjectName("InternalErrorBox");
            box->setAttribute(Qt::WA_DeleteOnClose);
            box->setWindowModality(Qt::NonModal);
            box->show();
        },
        Qt::QueuedConnection);
}
