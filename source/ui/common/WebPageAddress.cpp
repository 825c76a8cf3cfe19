/*
 * Turns a settings-file text into a URL, returning it only when it parses strictly as an http or
 * https address with a host.
 */
#include "source/ui/common/WebPageAddress.h"

#include <QString>

QUrl WebPageAddress(const std::string& text) {
    const QUrl url(QString::fromStdString(text).trimmed(), QUrl::StrictMode);
    const bool web =
        url.isValid() && !url.host().isEmpty() &&
        (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
    return web ? url : QUrl();
}
