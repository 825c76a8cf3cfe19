// The settings file on SimpleIni, which keeps sections and keys in file order.
#include "source/settings/SettingsFile.h"

#define SI_NO_CONVERSION   // 8-bit text only; no UTF conversion library needed
#define SI_IMPLEMENTATION  // the template code, compiled here instead of linking libsimpleini
#include <SimpleIni.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// An unset variable gives no value; one that is set but empty gives an empty string, which
// SettingsFilePath then rejects as well.
std::optional<std::string> ProcessEnvironment(const char* name) {
    if (const char* value = std::getenv(name)) {
        return std::string(value);
    }
    return std::nullopt;
}

// Strips only spaces and tabs from both ends; text that is nothing but blanks gives an empty view.
std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        // The cast to unsigned char keeps bytes above 127 out of the negative range that tolower
        // does not accept.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return lower;
}

std::string JoinSettingsFolder(const fs::path& base) {
    return (base / "Arvola" / "Tovix" / kSettingsFileName).string();
}

}  // namespace

// With no lookup given, the process environment is read. Example on Linux: XDG_CONFIG_HOME unset
// and HOME set to "/h" give "/h/.config/Arvola/Tovix/ZoraTovixSettings.ini"; an empty or relative
// HOME falls through to the bare file name.
std::string SettingsFilePath(const std::string& override_path,
                             const EnvironmentLookup& environment) {
    if (!override_path.empty()) {
        return override_path;
    }
    const EnvironmentLookup& lookup =
        environment ? environment : EnvironmentLookup(ProcessEnvironment);
#ifdef _WIN32
    if (auto local = lookup("LOCALAPPDATA"); local && !local->empty()) {
        return JoinSettingsFolder(*local);
    }
#else
    // A relative XDG_CONFIG_HOME is invalid and must be ignored.
    if (auto xdg = lookup("XDG_CONFIG_HOME"); xdg && fs::path(*xdg).is_absolute()) {
        return JoinSettingsFolder(*xdg);
    }
    if (auto home = lookup("HOME"); home && fs::path(*home).is_absolute()) {
        return JoinSettingsFolder(fs::path(*home) / ".config");
    }
#endif
    return kSettingsFileName;
}

namespace {

// Loops because write may take fewer bytes than offered. An interrupted call is retried, and a
// write of zero bytes counts as a failure, so the loop cannot spin forever.
bool WriteAll(int descriptor, std::string_view content) {
    while (!content.empty()) {
        const ssize_t written = ::write(descriptor, content.data(), content.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        content.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

// The rename is durable only once the folder itself is on disk.
void SyncFolder(const fs::path& folder) {
    // A file name without a folder part has an empty parent, which means the working folder.
    // Failures here are ignored because the data itself is already synced.
    const int descriptor = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (descriptor >= 0) {
        ::fsync(descriptor);
        ::close(descriptor);
    }
}

}  // namespace

bool ReplaceFileSafely(const std::string& path, std::string_view content, bool owner_only) {
    const fs::path target(path);
    std::error_code error;
    if (target.has_parent_path()) {
        fs::create_directories(target.parent_path(), error);
        if (error) {
            return false;
        }
    }
    // A new file, or any file when owner_only is set, gets read and write for its owner only.
    // Otherwise the existing file's permission bits are copied.
    mode_t mode = S_IRUSR | S_IWUSR;
    struct stat existing {};
    if (!owner_only && ::stat(path.c_str(), &existing) == 0) {
        mode = existing.st_mode & 07777;
    }
    std::string temporary = path + ".XXXXXX";
    const int descriptor = ::mkstemp(temporary.data());  // created 0600, unique
    if (descriptor < 0) {
        return false;
    }
    // The mode is set before the rename, so the file never appears under its real name with the
    // temporary file's 0600 when the old file had other bits. Short-circuiting means a failed
    // write skips fchmod and fsync.
    const bool written = WriteAll(descriptor, content) && ::fchmod(descriptor, mode) == 0 &&
                         ::fsync(descriptor) == 0;
    const bool closed = ::close(descriptor) == 0;
    // On any failure the temporary file is removed and the target is untouched. The result of
    // close counts because a delayed write error can surface there.
    if (!written || !closed || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    SyncFolder(target.parent_path());
    return true;
}

// from_chars accepts a leading '-' but not '+', so '+' is stripped here, and "+-3" is refused
// because it would otherwise parse as -3. Examples: "+12" gives 12; " 5" and "5x" give nothing
// (stop != end); "99999999999" gives nothing (out of range).
std::optional<int> ParseDecimalInteger(std::string_view text) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return std::nullopt;
        }
    }
    int value = 0;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value, 10);
    if (text.empty() || error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return value;
}

struct SettingsFile::Document {
    Document() {
        ini.SetUnicode(false);
        // With multi-key off, one value is kept per key (the last, which FindRepeatedKeys
        // reports); with multi-line off, each value stays on its line.
        ini.SetMultiKey(false);
        ini.SetMultiLine(false);
        ini.SetSpaces(false);  // key=value, as the file has always been written
    }
    CSimpleIniA ini;
};

SettingsFile::SettingsFile(std::string path)
    : path_(std::move(path)), document_(std::make_unique<Document>()) {}

SettingsFile::~SettingsFile() = default;

bool SettingsFile::Open() {
    // Each call starts from an empty document and unblocked writes. A status error other than not
    // found yields a type that is not regular, so the file counts as unreadable and writes stay
    // blocked.
    document_ = std::make_unique<Document>();
    write_blocked_ = false;
    if (path_.empty()) {
        return true;
    }
    std::error_code error;
    const auto status = fs::status(path_, error);
    if (status.type() == fs::file_type::not_found) {
        return true;
    }
    const auto size = fs::file_size(path_, error);
    std::string text;
    bool read = status.type() == fs::file_type::regular && !error && size <= kSettingsFileSizeLimit;
    if (read) {
        std::ifstream in(path_, std::ios::binary);
        // One byte past the limit tells a file that grew since it was measured.
        text.resize(kSettingsFileSizeLimit + 1);
        in.read(text.data(), static_cast<std::streamsize>(text.size()));
        text.resize(static_cast<size_t>(in.gcount()));
        // A file within the limit is read to its end, which sets eof. One that grew past the limit
        // fills the buffer without reaching eof and fails. Example: a 10-byte file gives gcount 10
        // with eof set and is accepted.
        read = in.is_open() && !in.bad() && in.eof() && text.size() <= kSettingsFileSizeLimit;
    }
    // A parse failure also blocks writes, and the document is reset so nothing from a partly read
    // file is served to readers.
    if (!read || !OpenFromText(text)) {
        document_ = std::make_unique<Document>();
        write_blocked_ = true;
        return false;
    }
    return true;
}

// SimpleIni stops at a NUL byte and still reports success; such a file is not text.
bool SettingsFile::OpenFromText(std::string_view text) {
    document_ = std::make_unique<Document>();
    // Findings from an earlier load are dropped before the new text is parsed, so two loads never
    // mix.
    repeated_keys_.clear();
    if (text.find('\0') != std::string_view::npos ||
        document_->ini.LoadData(text.data(), text.size()) < 0) {
        document_ = std::make_unique<Document>();
        return false;
    }
    FindRepeatedKeys(text);
    return true;
}

// SimpleIni keeps the last of repeated keys without a word; this finds them so the caller can
// say which lines were ignored. Section and key names are trimmed and compared without case.
void SettingsFile::FindRepeatedKeys(std::string_view text) {
    std::string section;
    std::set<std::string> seen;
    // Lines end at '\r' or '\n'; the empty piece between "\r\n" is skipped like any blank line.
    // Example: "[Net]\nPort=1\nport=2" records ("net", "port") when the third line is reached.
    while (!text.empty()) {
        const size_t end = text.find_first_of("\r\n");
        std::string_view line = Trim(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == ';' || line.front() == '#') {
            continue;
        }
        if (line.front() == '[') {
            const size_t close = line.find(']');
            // A header without ']' gives an empty section name. The seen set restarts at each
            // header, so the same key in two sections is not a repeat.
            section = Lower(Trim(line.substr(1, close == std::string_view::npos ? 0 : close - 1)));
            seen.clear();
            continue;
        }
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            continue;
        }
        const std::string_view key = Trim(line.substr(0, equals));
        // The key is stored as written (trimmed) and the section lower-cased; RepeatedKeys
        // lower-cases the wanted section to match.
        if (!seen.insert(Lower(key)).second) {
            repeated_keys_.emplace_back(section, std::string(key));
        }
    }
}

std::vector<std::string> SettingsFile::RepeatedKeys(const std::string& section) const {
    std::vector<std::string> keys;
    const std::string wanted = Lower(section);
    for (const auto& [in_section, key] : repeated_keys_) {
        if (in_section == wanted) {
            keys.push_back(key);
        }
    }
    return keys;
}

// SimpleIni puts two blank lines between sections; one is what the file has always had, and it
// keeps a file that is loaded and saved again byte for byte the same.
std::string SettingsFile::Text() const {
    std::string saved;
    document_->ini.Save(saved);
    std::string text;
    text.reserve(saved.size());
    int newlines_in_a_row = 0;
    // Counts consecutive '\n' characters and keeps at most two, which is one blank line. Example:
    // "a=1\n\n\n[B]" becomes "a=1\n\n[B]".
    for (char c : saved) {
        newlines_in_a_row = c == '\n' ? newlines_in_a_row + 1 : 0;
        if (newlines_in_a_row <= 2) {
            text.push_back(c);
        }
    }
    return text;
}

bool SettingsFile::Write() {
    if (path_.empty() || write_blocked_) {
        return false;
    }
    // owner_only is false, so an existing file keeps the permissions the operator gave it.
    return ReplaceFileSafely(path_, Text(), false);
}

bool SettingsFile::SectionExists(const std::string& section) const {
    return document_->ini.GetSection(section.c_str()) != nullptr;
}

std::vector<std::string> SettingsFile::SectionValues(const std::string& section) const {
    std::vector<std::string> values;
    CSimpleIniA::TNamesDepend keys;
    if (!document_->ini.GetAllKeys(section.c_str(), keys)) {
        return values;
    }
    // GetAllKeys does not hand keys back in file order. Sorting by load order restores that order,
    // with keys added since loading placed at the end.
    keys.sort(CSimpleIniA::Entry::LoadOrder());
    for (const auto& key : keys) {
        // A missing value gives an empty string, so each key adds exactly one element.
        values.emplace_back(document_->ini.GetValue(section.c_str(), key.pItem, ""));
    }
    return values;
}

std::vector<std::string> SettingsFile::SectionKeys(const std::string& section) const {
    std::vector<std::string> names;
    CSimpleIniA::TNamesDepend keys;
    if (!document_->ini.GetAllKeys(section.c_str(), keys)) {
        return names;
    }
    keys.sort(CSimpleIniA::Entry::LoadOrder());
    for (const auto& key : keys) {
        names.emplace_back(key.pItem);
    }
    return names;
}

void SettingsFile::EraseSection(const std::string& section) {
    // Copies of the names: deleting a key frees the text SimpleIni's list points at.
    for (const auto& name : SectionKeys(section)) {
        // The false argument stops SimpleIni from removing the section when its last key goes.
        document_->ini.Delete(section.c_str(), name.c_str(), false);
    }
}

std::optional<std::string> SettingsFile::Value(const std::string& section,
                                               const std::string& key) const {
    if (const char* value = document_->ini.GetValue(section.c_str(), key.c_str(), nullptr)) {
        return std::string(value);
    }
    return std::nullopt;
}

int SettingsFile::ReadInteger(const std::string& section, const std::string& key,
                              int fallback) const {
    auto text = Value(section, key);
    if (!text) {
        return fallback;
    }
    // A key that is present but not a strict integer, such as "12 " or "0x1", also gives the
    // fallback.
    return ParseDecimalInteger(*text).value_or(fallback);
}

bool SettingsFile::ReadBool(const std::string& section, const std::string& key,
                            bool fallback) const {
    auto text = Value(section, key);
    if (!text) {
        return fallback;
    }
    if (auto number = ParseDecimalInteger(*text)) {
        // Example: "2" reads as true, "0" as false, and "yes" as the fallback.
        return *number != 0;
    }
    return fallback;
}

std::string SettingsFile::ReadString(const std::string& section, const std::string& key,
                                     const std::string& fallback) const {
    return Value(section, key).value_or(fallback);
}

void SettingsFile::WriteInteger(const std::string& section, const std::string& key, int value) {
    WriteString(section, key, std::to_string(value));
}

void SettingsFile::WriteBool(const std::string& section, const std::string& key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

void SettingsFile::WriteString(const std::string& section, const std::string& key,
                               const std::string& value) {
    std::string single_line;
    single_line.reserve(value.size());
    for (char c : value) {
        // Example: "a\r\nb" is stored as "ab".
        if (c != '\r' && c != '\n') {
            single_line.push_back(c);
        }
    }
    document_->ini.SetValue(section.c_str(), key.c_str(), single_line.c_str());
}
