// Remembered device passwords on a system without a secret store: a small file beside the
// settings file, readable by its owner only, never the settings file itself.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "source/settings/SecretStore.h"

inline constexpr const char* kPasswordFileName = "ZoraTovixPasswords";

// The password file that belongs to a settings file: same folder.
std::string PasswordFilePath(const std::string& settings_path);

class PasswordFileStore final : public SecretStore {
public:
    explicit PasswordFileStore(std::string path) : path_(std::move(path)) {}

    const std::string& Path() const { return path_; }
    bool Exists() const;

    SecretReadResult Read(const std::string& key) override;
    SecretStatus Write(const std::string& key, const std::string& secret) override;
    SecretStatus Remove(const std::string& key) override;

private:
    using Entries = std::map<std::string, std::string>;
    // Empty optional when the file exists but cannot be read; it is then left alone.
    std::optional<Entries> Load() const;
    bool Save(const Entries& entries) const;

    std::string path_;
};
