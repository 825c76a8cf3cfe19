// Arbitrary bytes as the settings file: reading it, the saved connections (by position and by
// key names), applying it and saving it back must stay in bounds, and what is saved must read
// back as the same saved connections.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "source/settings/ApplicationSettings.h"
#include "source/settings/SavedConnectionPasswords.h"
#include "source/settings/SavedConnections.h"
#include "source/settings/SettingsFile.h"
#include "source/settings/SettingsLog.h"

namespace {

class DiscardingLog final : public SettingsLog {
public:
    void StatusLine(const std::string& line) override { lines += line.size(); }
    std::size_t lines = 0;
};

void Check(bool holds) {
    if (!holds) {
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    DiscardingLog log;
    SettingsFile file("");  // no path: nothing is written and no secret is asked for
    if (!file.OpenFromText(text)) {
        Check(!file.SectionExists(kSavedConnectionsSection));  // an unreadable file gives nothing
        return 0;
    }
    const SavedConnectionList by_name =
        ParseSavedConnectionKeys(file.SectionKeys(kSavedConnectionsSection),
                                 file.SectionValues(kSavedConnectionsSection), &log);
    Check(by_name.ItemIndex >= 0 && by_name.ItemIndex <= static_cast<int>(by_name.entries.size()));
    Check(StoredSavedConnectionCount(file) <= 1000 + size);

    ApplicationSettings settings;
    LoadApplicationSettings(file, settings, nullptr, log);
    const SavedConnectionList& list = settings.SavedConnections;
    Check(list.ItemIndex >= 0 && list.ItemIndex <= static_cast<int>(list.entries.size()));
    Check(settings.ConsolePortC >= 0 && settings.ConsolePortC <= kNumberOfPorts);
    Check(settings.NormalPingTime >= 1 && settings.CPTTTimeout >= 1 &&
          settings.CPTTTimeout < kCpttTimeoutLimit);

    SaveApplicationSettings(file, settings, nullptr, log);
    SettingsFile saved("");
    Check(saved.OpenFromText(file.Text()));
    const SavedConnectionList reread = ReadSavedConnections(saved, &log);
    Check(reread == WithoutPasswords(list));
    Check(reread.ItemIndex == list.ItemIndex);
    return 0;
}
