// In-memory secret store; can play a system without a keyring or with a locked one.
#pragma once

#include <map>
#include <string>

#include "source/settings/SecretStore.h"
#include "source/settings/SettingsLog.h"

// All three operations check in the same order: unavailable first, then locked, then the map. So
// available=false wins over locked=true.
class FakeSecretStore final : public SecretStore {
public:
    SecretReadResult Read(const std::string& key) override {
        // Every call is counted, including those answered Unavailable or Failed, so a test can
        // tell whether the store was asked at all.
        ++reads;
        if (!available) {
            return {SecretStatus::Unavailable, {}};
        }
        if (locked) {
            return {SecretStatus::Failed, {}};
        }
        auto found = secrets.find(key);
        if (found == secrets.end()) {
            // NotFound, distinct from Failed, is given only when the store is available and
            // unlocked.
            return {SecretStatus::NotFound, {}};
        }
        return {SecretStatus::Ok, found->second};
    }
    SecretStatus Write(const std::string& key, const std::string& secret) override {
        if (!available) {
            return SecretStatus::Unavailable;
        }
        if (locked) {
            return SecretStatus::Failed;
        }
        secrets[key] = secret;
        return SecretStatus::Ok;
    }
    SecretStatus Remove(const std::string& key) override {
        if (!available) {
            return SecretStatus::Unavailable;
        }
        if (locked) {
            return SecretStatus::Failed;
        }
        // Removing a key that is not there still reports Ok.
        secrets.erase(key);
        return SecretStatus::Ok;
    }

    bool available = true;
    bool locked = false;  // there, but gives nothing (locked keyring, or no answer in time)
    int reads = 0;
    std::map<std::string, std::string> secrets;
};

// Keeps every status line in arrival order so a test can compare them.
class RecordingSettingsLog final : public SettingsLog {
public:
    void StatusLine(const std::string& line) override { lines.push_back(line); }
    std::vector<std::string> lines;
};
