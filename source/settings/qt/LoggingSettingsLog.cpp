// Settings status lines through QLoggingCategory.
#include "source/settings/qt/LoggingSettingsLog.h"

Q_LOGGING_CATEGORY(lcSettings, "zt.settings")

void LoggingSettingsLog::StatusLine(const std::string& line) {
    qCInfo(lcSettings).noquote() << QString::fromStdString(line);
}
