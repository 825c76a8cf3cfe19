// Web addresses from the settings file, before anything is opened in the default browser.
#pragma once

#include <QUrl>
#include <string>

// Only http and https pages are opened: the system would hand another scheme (file:, a program's
// own) to whatever program claims it. Invalid when the text is not such an address.
QUrl WebPageAddress(const std::string& text);
