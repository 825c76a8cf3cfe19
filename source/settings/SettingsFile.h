// The console's settings file: an "ini" document held whole in memory from opening to saving, so
// sections and keys this console does not know survive unchanged.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

inline constexpr const char* kSettingsFileName = "ZoraTovixSettings.ini";
// Far larger than any settings file the console writes: such a file is not a settings file.
inline constexpr std::size_t kSettingsFileSizeLimit = 4 * 1024 * 1024;

// Looks up an environment variable; empty optional when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;

// The settings file to use. A non-empty override (the --settings option) wins. Otherwise the
// per-user configuration folder followed by Arvola/Tovix/ZoraTovixSettings.ini: on Linux
// $XDG_CONFIG_HOME when it is an absolute path, else $HOME/.config; on Windows %LOCALAPPDATA%.
// When no folder can be found, the bare file name (working folder).
std::string SettingsFilePath(const std::string& override_path = {},
                             const EnvironmentLookup& environment = {});

class SettingsFile {
public:
    // An empty path means no settings file: reads give defaults and Write() saves nothing.
    explicit SettingsFile(std::string path);
    ~SettingsFile();
    SettingsFile(const SettingsFile&) = delete;
    SettingsFile& operator=(const SettingsFile&) = delete;

    const std::string& Path() const { return path_; }

    // Reads the file into memory. A missing file gives an empty document and true. A file that
    // exists but cannot be read or parsed whole (an I/O error, a NUL byte, more than
    // kSettingsFileSizeLimit bytes) gives an empty document and false, and blocks Write(), so
    // the next save cannot replace the operator's file with defaults or a truncated copy.
    bool Open();
    // Parses text instead of a file (tests, tools). False, with an empty document, when the text
    // cannot be parsed whole.
    bool OpenFromText(std::string_view text);
    // True after Open() met a file it could not read: nothing will be written over it.
    bool WriteBlocked() const { return write_blocked_; }

    // Creates the missing folders and replaces the file as a whole: written to a unique file
    // beside it, flushed to disk, then renamed over it, so a failed write or a power cut leaves
    // the old file intact. The file keeps its permissions; a new one is readable by its owner
    // only. False when nothing was written.
    bool Write();
    std::string Text() const;

    bool SectionExists(const std::string& section) const;
    // The values of a section's lines in file order; the key names are not looked at.
    std::vector<std::string> SectionValues(const std::string& section) const;
    // The key names of a section in file order.
    std::vector<std::string> SectionKeys(const std::string& section) const;
    // Keys that stood more than once in the section when the text was read; the last of each
    // was kept (names compared as the reader does, without case).
    std::vector<std::string> RepeatedKeys(const std::string& section) const;
    // Removes every key of the section but keeps its place in the file.
    void EraseSection(const std::string& section);

    // Integers are decimal, with an optional sign and nothing else; anything else, or a missing
    // key, gives the default. Booleans are integers, true when not zero.
    int ReadInteger(const std::string& section, const std::string& key, int fallback) const;
    bool ReadBool(const std::string& section, const std::string& key, bool fallback) const;
    std::string ReadString(const std::string& section, const std::string& key,
                           const std::string& fallback) const;
    std::optional<std::string> Value(const std::string& section, const std::string& key) const;

    void WriteInteger(const std::string& section, const std::string& key, int value);
    void WriteBool(const std::string& section, const std::string& key, bool value);
    // Line breaks are dropped: a value must stay on its line.
    void WriteString(const std::string& section, const std::string& key, const std::string& value);

private:
    void FindRepeatedKeys(std::string_view text);

    struct Document;
    std::string path_;
    std::unique_ptr<Document> document_;
    bool write_blocked_ = false;
    std::vector<std::pair<std::string, std::string>> repeated_keys_;  // (section, key)
};

// Replaces `path` with `content` as Write() does: unique temporary file in the same folder,
// flushed and synced, renamed over the target. An existing file keeps its permissions unless
// `owner_only`; a new file, or any file when `owner_only`, is readable by its owner only.
bool ReplaceFileSafely(const std::string& path, std::string_view content, bool owner_only);

// Strict decimal integer: optional sign and digits only, within int.
std::optional<int> ParseDecimalInteger(std::string_view text);
