// One line per secret, key and secret in hexadecimal, so any byte of either survives.
#include "source/settings/PasswordFileStore.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "source/settings/SettingsFile.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kHeader = "# ZoraTovix remembered device passwords";

// Each byte becomes two lowercase hex digits, high nibble first, so byte 0xA7 becomes "a7". A
// space, newline or '#' inside a key or secret therefore never reaches the file as itself.
std::string ToHex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (unsigned char byte : bytes) {
        hex.push_back(digits[byte >> 4]);
        hex.push_back(digits[byte & 0x0f]);
    }
    return hex;
}

// Accepts only the lowercase digits ToHex writes. An odd length or any other character, uppercase
// included, gives nullopt. An empty string decodes to an empty string.
std::optional<std::string> FromHex(const std::string& hex) {
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') {
            return c - '0';
        }
        if (c >= 'a' && c <= 'f') {
            return c - 'a' + 10;
        }
        return -1;
    };
    if (hex.size() % 2 != 0) {
        return std::nullopt;
    }
    std::string bytes;
    for (size_t i = 0; i < hex.size(); i += 2) {
        const int high = nibble(hex[i]);
        const int low = nibble(hex[i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        bytes.push_back(static_cast<char>(high << 4 | low));
    }
    return bytes;
}

}  // namespace

std::string PasswordFilePath(const std::string& settings_path) {
    // For a bare settings file name parent_path is empty, so the result is the password file name
    // alone, relative to the working folder.
    return (fs::path(settings_path).parent_path() / kPasswordFileName).string();
}

bool PasswordFileStore::Exists() const {
    std::error_code error;
    return fs::exists(path_, error);
}

std::optional<PasswordFileStore::Entries> PasswordFileStore::Load() const {
    Entries entries;
    std::error_code error;
    const auto status = fs::status(path_, error);
    // A missing file reads as an empty list, so Read gives NotFound and the first Write creates
    // the file.
    if (status.type() == fs::file_type::not_found) {
        return entries;
    }
    std::ifstream in(path_, std::ios::binary);
    // Anything other than an openable regular file within kSettingsFileSizeLimit fails the whole
    // load, and callers then leave the file unchanged.
    if (status.type() != fs::file_type::regular || !in ||
        fs::file_size(path_, error) > kSettingsFileSizeLimit) {
        return std::nullopt;
    }
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line.front() == '#') {
            continue;
        }
        // Key and secret are split at the first space. Hex never contains a space, so a second
        // space ends up in the secret's text and FromHex refuses it.
        const auto space = line.find(' ');
        auto key = FromHex(line.substr(0, space));
        auto secret = space == std::string::npos ? std::nullopt : FromHex(line.substr(space + 1));
        if (!key || !secret) {
            return std::nullopt;  // not this console's file: leave it alone
        }
        // For a repeated key, the last line wins.
        entries[*key] = *secret;
    }
    // getline stops both at end of file and on an error; only bad() tells a read error apart from
    // reaching the end.
    if (in.bad()) {
        return std::nullopt;
    }
    return entries;
}

bool PasswordFileStore::Save(const Entries& entries) const {
    // An empty list deletes the file instead of writing a header alone. Removing a file that does
    // not exist sets no error, so that case returns true.
    if (entries.empty()) {
        std::error_code error;
        fs::remove(path_, error);
        return !error;
    }
    // Load skips the header as a comment line.
    std::string text = std::string(kHeader) + "\n";
    for (const auto& [key, secret] : entries) {
        text += ToHex(key) + " " + ToHex(secret) + "\n";
    }
    return ReplaceFileSafely(path_, text, true);
}

SecretReadResult PasswordFileStore::Read(const std::string& key) {
    const auto entries = Load();
    if (!entries) {
        return {SecretStatus::Failed, {}};
    }
    const auto found = entries->find(key);
    if (found == entries->end()) {
        return {SecretStatus::NotFound, {}};
    }
    return {SecretStatus::Ok, found->second};
}

SecretStatus PasswordFileStore::Write(const std::string& key, const std::string& secret) {
    auto entries = Load();
    if (!entries) {
        return SecretStatus::Failed;
    }
    // Writing the value already stored returns Ok without rewriting the file.
    if (auto found = entries->find(key); found != entries->end() && found->second == secret) {
        return SecretStatus::Ok;
    }
    (*entries)[key] = secret;
    return Save(*entries) ? SecretStatus::Ok : SecretStatus::Failed;
}

SecretStatus PasswordFileStore::Remove(const std::string& key) {
    auto entries = Load();
    if (!entries) {
        return SecretStatus::Failed;
    }
    // A key that is not present counts as removed and the file is not rewritten. Removing the last
    // key deletes the file through Save.
    if (entries->erase(key) == 0) {
        return SecretStatus::Ok;
    }
    return Save(*entries) ? SecretStatus::Ok : SecretStatus::Failed;
}
