// The checks, in the order an operator would want to hear about them: nothing there, not text,
// cut short, not the gateway's.
#include "source/maintenance/SettingsFileCheck.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "source/mirror/DeviceMirror.h"
#include "zir_345/persist.h"

namespace {

// The line that closes a container's value; names between a container's opening line and this line
// are not counted.
constexpr std::string_view kContainerEnd = "}>";

SettingsFileVerdict Refused(std::string text) {
    SettingsFileVerdict verdict;
    verdict.refusal = std::move(text);
    return verdict;
}

}  // namespace

SettingsFileVerdict CheckSettingsFileText(std::string_view text) {
    if (text.empty()) {
        return Refused("The file is empty: it is not a gateway settings file.");
    }
    if (text.size() > kMaxSettingsFileBytes) {
        return Refused("The file is larger than 16 MB: it is not a gateway settings file.");
    }
    if (text.find('\0') != std::string_view::npos) {
        return Refused("The file holds binary data: it is not a gateway settings file.");
    }
    // The text is known to be non-empty here, so back() is valid. A file without a final newline
    // is taken as cut short.
    if (text.back() != '\n') {
        return Refused(
            "The file ends in the middle of a line: it looks cut short, so it was not restored.");
    }

    SettingsFileVerdict verdict;
    // Set from a container's opening line until its "}>" line; while it is set, lines are skipped
    // without being counted.
    bool open_container = false;
    persistent_line_reader_t reader(text);
    while (reader.read_line()) {
        const std::string_view line = reader.line();
        if (line == kContainerEnd) {
            open_container = false;
            continue;
        }
        const persistent_line_name_t name = ExtractPersistentLineName(line);
        // Lines that carry no name, and every line inside an open container, add to neither count.
        if (name.kind == persistent_line_kind_t::other || open_container) {
            continue;
        }
        // The header and CRC lines belong to the file format, so they count as neither known nor
        // unknown.
        if (name.name == "PersistentDataHeader" || name.name == "PersistentDataCRC") {
            continue;
        }
        if (!DeviceMirror::IsMirroredName(name.name)) {
            ++verdict.unknown_names;
            continue;
        }
        ++verdict.known_variables;
        // A container's value runs over the following lines up to its own end line.
        if (name.kind == persistent_line_kind_t::scalar && line.back() == '=') {
            open_container = true;
        }
    }
    // A container still open at the end of the text means the closing "}>" line never came.
    if (open_container) {
        return Refused(
            "The file ends inside a list of destinations: it looks cut short, so it was not "
            "restored.");
    }

    // The console's own reader decides what the gateway's identifying variables hold.
    DeviceMirror scratch;
    // The text is parsed into a separate mirror, so checking a file changes none of the console's
    // live state.
    scratch.ReadPersistentText(text.data(), text.size());
    // An empty first character means the file set no value for this variable.
    if (scratch.BuildDateTimeLastSavedWith[0] == '\0') {
        return Refused(
            "The file has no firmware version it was saved with "
            "(BuildDateTimeLastSavedWith): it is not a gateway settings file.");
    }
    bool has_port_names = false;
    // One non-empty port name is enough for the file to pass this check.
    for (const auto& name : scratch.radio_name) {
        has_port_names = has_port_names || name[0] != '\0';
    }
    if (!has_port_names) {
        return Refused(
            "The file has no port names (radio_name): it is not a gateway settings file.");
    }
    // A passing verdict has no refusal and carries both counts.
    return verdict;
}

SettingsFileVerdict CheckSettingsFile(const std::string& path) {
    std::error_code error;
    // An error from file_size and a failure to open both lead to the same refusal.
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    std::ifstream file(path, std::ios::binary);
    if (error || !file) {
        return Refused("The file could not be read.");
    }
    // Read no more than the bound allows: one byte past it is enough to refuse.
    std::string bytes(
        static_cast<std::size_t>(std::min<std::uintmax_t>(size, kMaxSettingsFileBytes + 1)), '\0');
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (file.bad()) {
        return Refused("The file could not be read.");
    }
    // If the file shrank after its size was taken, gcount trims the buffer to what was actually
    // read. A file that grew is read only up to the size seen earlier.
    bytes.resize(static_cast<std::size_t>(file.gcount()));
    return CheckSettingsFileText(bytes);
}
