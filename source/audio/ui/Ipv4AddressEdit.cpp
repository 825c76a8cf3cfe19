// The address edit of the VoIP windows.
#include "source/audio/ui/Ipv4AddressEdit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QRegularExpressionValidator>

#include "source/audio/VoipAudioFormat.h"
#include "source/ui/common/OperatorEdit.h"

Ipv4AddressEdit::Ipv4AddressEdit(QWidget* parent) : QLineEdit(parent) {
    setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral(R"(^(\d{1,3}(\.\d{0,3}){0,3})?$)")), this));
    // 15 is four groups of three digits plus three dots.
    setMaxLength(15);
}

bool Ipv4AddressEdit::HasValidAddress() const {
    return voip::ParseDottedIPv4(text().toStdString()).has_value();
}

void Ipv4AddressEdit::ShowAddress(const QString& shown) {
    ShowUnlessTyped(this, shown);
}

void Ipv4AddressEdit::Commit() {
    // Commits only when TakeTypedText reports typed text.
    if (!TakeTypedText(this)) {
        return;
    }
    if (HasValidAddress()) {
        emit AddressEntered(text());
    } else {
        emit AddressRefused(text());
    }
}

// Enter belongs to this edit: it commits and presses no button of the window.
void Ipv4AddressEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Commit();
        event->accept();
        return;
    }
    // Escape acts only on modified text; otherwise it goes to QLineEdit.
    if (event->key() == Qt::Key_Escape && isModified()) {
        setModified(false);
        emit EditCancelled();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void Ipv4AddressEdit::focusOutEvent(QFocusEvent* event) {
    // Focus lost to a pop-up, such as the context menu, does not commit.
    if (event->reason() != Qt::PopupFocusReason) {
        Commit();
    }
    QLineEdit::focusOutEvent(event);
}
