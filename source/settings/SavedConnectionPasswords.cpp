// Moving saved-connection passwords between the session and the secret store.
#include "source/settings/SavedConnectionPasswords.h"

#include <filesystem>

#include "source/settings/SecretStore.h"
#include "source/settings/SettingsLog.h"

namespace {

std::string Quoted(const std::string& description) {
    return "\"" + description + "\"";
}

}  // namespace

// The absolute path: a relative one would name another key after a change of working folder.
std::string SavedConnectionSecretKey(const std::string& settings_path, size_t entry) {
    std::error_code error;
    auto path = std::filesystem::absolute(settings_path, error);
    const std::string file = error ? settings_path : path.lexically_normal().string();
    return file + "#SavedConnection" + std::to_string(entry);
}

void RestoreSavedConnectionPasswords(SavedConnectionList& list, SecretStore* store,
                                     const std::string& settings_path, SettingsLog& log) {
    bool reported_unavailable = false;
    for (size_t n = 0; n < list.entries.size(); ++n) {
        SavedConnection& entry = list.entries[n];
        if (!entry.PasswordRemembered() || !entry.Pwd.empty()) {
            continue;
        }
        if (store == nullptr) {
            if (!reported_unavailable) {
                log.StatusLine("No secret store: remembered passwords cannot be restored.");
                reported_unavailable = true;
            }
            continue;
        }
        SecretReadResult result = store->Read(SavedConnectionSecretKey(settings_path, n));
        switch (result.status) {
            case SecretStatus::Ok:
                entry.Pwd = std::move(result.secret);
                break;
            case SecretStatus::NotFound:
                break;
            case SecretStatus::Unavailable:
                if (!reported_unavailable) {
                    log.StatusLine("No secret store: remembered passwords cannot be restored.");
                    reported_unavailable = true;
                }
                break;
            case SecretStatus::Failed:
                log.StatusLine("The secret store did not give the password of " +
                               Quoted(entry.Description) + ".");
                break;
        }
    }
}

SavedConnectionList StoreSavedConnectionPasswords(const SavedConnectionList& list,
                                                  SecretStore* store,
                                                  const std::string& settings_path,
                                                  size_t stale_entry_count, SettingsLog& log) {
    SavedConnectionList written = list;
    for (size_t n = 0; n < written.entries.size(); ++n) {
        SavedConnection& entry = written.entries[n];
        const std::string key = SavedConnectionSecretKey(settings_path, n);
        const bool keep = entry.PasswordRemembered() && !entry.Pwd.empty();
        SecretStatus status = SecretStatus::Unavailable;
        if (store != nullptr) {
            status = keep ? store->Write(key, entry.Pwd) : store->Remove(key);
        }
        if (keep && status == SecretStatus::Unavailable) {
            log.StatusLine("No secret store: the password of " + Quoted(entry.Description) +
                           " is kept for this session only.");
        } else if (keep && status != SecretStatus::Ok) {
            log.StatusLine("The secret store did not take the password of " +
                           Quoted(entry.Description) + ": it is kept for this session only.");
        }
        entry.Pwd.clear();
    }
    if (store != nullptr) {
        for (size_t n = written.entries.size(); n < stale_entry_count; ++n) {
            store->Remove(SavedConnectionSecretKey(settings_path, n));
        }
    }
    return written;
}
