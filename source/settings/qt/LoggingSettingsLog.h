// Status lines of the settings code into the console's log, category "zt.settings".
#pragma once

#include <QLoggingCategory>

#include "source/settings/SettingsLog.h"

Q_DECLARE_LOGGING_CATEGORY(lcSettings)

class LoggingSettingsLog final : public SettingsLog {
public:
    void StatusLine(const std::string& line) override;
};
