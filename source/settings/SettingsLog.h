// Where the settings code reports what the operator should know but need not confirm (the status
// log); the console routes it to its log, tests record it.
#pragma once

#include <string>

class SettingsLog {
public:
    virtual ~SettingsLog() = default;
    virtual void StatusLine(const std::string& line) = 0;
};
