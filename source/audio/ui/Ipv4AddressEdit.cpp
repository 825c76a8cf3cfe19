// The address edit of the VoIP windows.
#include "source/audio/ui/Ipv4AddressEdit.h"

#include <QRegularExpressionValidator>

#include "source/audio/VoipAudioFormat.h"

Ipv4AddressEdit::Ipv4AddressEdit(QWidget* parent) : QLineEdit(parent) {
    setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral(R"(^(\d{1,3}(\.\d{0,3}){0,3})?$)")), this));
    setMaxLength(15);
    connect(this, &QLineEdit::editingFinished, this, [this] {
        if (HasValidAddress()) {
            emit AddressEntered(text());
        }
    });
}

bool Ipv4AddressEdit::HasValidAddress() const {
    return voip::ParseDottedIPv4(text().toStdString()).has_value();
}
