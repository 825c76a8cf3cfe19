// The gateway's text is 8-bit (Latin-1): every conversion between it and QString goes through this
// pair, so names round-trip byte for byte and the encoder's only-if-changed comparison holds.
#pragma once

#include <QList>
#include <QString>
#include <QStringView>
#include <optional>
#include <string>
#include <string_view>

inline QString FromGatewayText(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// The first character of text that Latin-1 cannot hold (a whole character, also beyond the
// basic plane), or nothing when all of it fits.
inline std::optional<QString> FirstNonLatin1Character(QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].unicode() > 0xFF) {
            const bool pair =
                text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
            return text.mid(i, pair ? 2 : 1).toString();
        }
    }
    return std::nullopt;
}

// The operator's text as gateway bytes; nothing when a character does not fit, so the caller
// refuses the edit instead of sending a replacement character.
inline std::optional<std::string> ToGatewayText(QStringView text) {
    if (FirstNonLatin1Character(text)) {
        return std::nullopt;
    }
    const QByteArray bytes = text.toLatin1();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// Why such a text is refused, naming the character (for the operator's message).
inline QString NotLatin1Reason(const QString& character) {
    const QString code = QString::number(character.toUcs4().value(0), 16).toUpper();
    return QStringLiteral("it contains \"%1\" (U+%2), which the gateway's 8-bit text cannot hold")
        .arg(character, code.rightJustified(4, QChar('0')));
}

// A button caption shows "&" as a mnemonic (and Alt plus the next letter would press the button):
// gateway text on a button is doubled there so it shows literally.
inline QString LiteralButtonCaption(QString text) {
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}
