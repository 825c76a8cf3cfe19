// Moving saved-connection passwords between the session, the secret store and the password file.
#include "source/settings/SavedConnectionPasswords.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "source/settings/PasswordFileStore.h"
#include "source/settings/SecretStore.h"
#include "source/settings/SettingsLog.h"

namespace {

std::string Quoted(const std::string& description) {
    return "\"" + description + "\"";
}

std::string KeptInFileLine(const std::string& path) {
    return "No secret store: remembered passwords are kept in " + path +
           ", readable by this user only.";
}

// The secret store with the password file behind it.
class Secrets {
public:
    // file_existed_ is taken once at construction, so StartedUsingFile reports only a file created
    // by this object's writes, not one left from an earlier session.
    Secrets(SecretStore* store, const std::string& settings_path)
        : store_(store), file_(PasswordFilePath(settings_path)), file_existed_(file_.Exists()) {}

    // Ok, NotFound when neither place has it, Failed when the store could not say. The file
    // first: it holds a secret only while the store could not take it, so it is the newer one.
    SecretReadResult Read(const std::string& key) {
        const SecretReadResult from_file = file_.Read(key);
        if (from_file.status == SecretStatus::Ok) {
            read_from_file_ = true;
            return from_file;
        }
        // Starts as what the store would have said without being asked: Unavailable with no store,
        // or the failure noted earlier once the store was switched off.
        SecretStatus store_status = store_ == nullptr ? SecretStatus::Unavailable : store_failure_;
        if (UseStore()) {
            SecretReadResult result = store_->Read(key);
            if (result.status == SecretStatus::Ok) {
                return result;
            }
            store_status = Note(result.status);
        }
        // Gives NotFound only when the file lacked the key and the store did not fail. For
        // example, no store (Unavailable) plus a file without the key gives NotFound. A file that
        // could not be loaded gives Failed even if the store says NotFound.
        if (from_file.status == SecretStatus::NotFound && store_status != SecretStatus::Failed) {
            return {SecretStatus::NotFound, {}};
        }
        return {SecretStatus::Failed, {}};
    }

    SecretStatus Keep(const std::string& key, const std::string& secret) {
        // A failing store write switches the store off for the rest of this object's life, and the
        // secret goes to the file instead. On success the file's copy is removed.
        if (UseStore() && Note(store_->Write(key, secret)) == SecretStatus::Ok) {
            RemoveFromFile(key);  // moved into the store
            return SecretStatus::Ok;
        }
        const SecretStatus status = file_.Write(key, secret);
        // Accumulated over all Keep calls, so one successful file write among failures still
        // counts.
        wrote_file_ = wrote_file_ || status == SecretStatus::Ok;
        return status;
    }

    void Forget(const std::string& key) {
        if (UseStore()) {
            // The result is noted only so a failing store is switched off; the file copy is
            // removed either way.
            Note(store_->Remove(key));
        }
        RemoveFromFile(key);
    }

    const std::string& FilePath() const { return file_.Path(); }
    bool ReadFromFile() const { return read_from_file_; }
    bool StartedUsingFile() const { return wrote_file_ && !file_existed_; }

private:
    bool UseStore() const { return store_ != nullptr && store_working_; }
    // A store that failed once (locked, no answer in time) is not waited for again.
    SecretStatus Note(SecretStatus status) {
        // Ok and NotFound leave the store in use; only Failed and Unavailable switch it off.
        if (status == SecretStatus::Failed || status == SecretStatus::Unavailable) {
            store_working_ = false;
            store_failure_ = status;
        }
        return status;
    }
    void RemoveFromFile(const std::string& key) {
        // Skips loading when there is no file, since a missing file holds nothing to remove.
        if (file_.Exists()) {
            file_.Remove(key);
        }
    }

    SecretStore* store_;
    bool store_working_ = true;
    SecretStatus store_failure_ = SecretStatus::Unavailable;
    PasswordFileStore file_;
    bool file_existed_;
    bool read_from_file_ = false;
    bool wrote_file_ = false;
};

bool WaitsForItsSecret(const SavedConnection& entry) {
    // Describes an entry whose remembered password the store could not give at start: remembered,
    // Pwd still empty, and marked PasswordUnknown by RestoreSavedConnectionPasswords.
    return entry.PasswordRemembered() && entry.Pwd.empty() && entry.PasswordUnknown;
}

}  // namespace

// The absolute path: a relative one would name another key after a change of working folder.
std::string SavedConnectionSecretKey(const std::string& settings_path, size_t entry) {
    // If absolute fails, the path is used as given. lexically_normal makes "a/./b" and "a/x/../b"
    // give the same key, for example "/cfg/app.ini#SavedConnection3".
    std::error_code error;
    auto path = std::filesystem::absolute(settings_path, error);
    const std::string file = error ? settings_path : path.lexically_normal().string();
    return file + "#SavedConnection" + std::to_string(entry);
}

void RestoreSavedConnectionPasswords(SavedConnectionList& list, SecretStore* store,
                                     const std::string& settings_path, SettingsLog& log) {
    Secrets secrets(store, settings_path);
    std::string unknown;
    for (size_t n = 0; n < list.entries.size(); ++n) {
        SavedConnection& entry = list.entries[n];
        // Entries that are not remembered, or that already hold a password (one kept in an older
        // settings file), are not looked up.
        if (!entry.PasswordRemembered() || !entry.Pwd.empty()) {
            continue;
        }
        // The key uses the entry's position in the file it was read from, not its list position.
        // When read by name, entries numbered 0, 2 and 5 keep keys 0, 2 and 5 although they sit at
        // 0, 1 and 2.
        const size_t position = entry.StoredPosition >= 0 ? entry.StoredPosition : n;
        SecretReadResult result = secrets.Read(SavedConnectionSecretKey(settings_path, position));
        if (result.status == SecretStatus::Ok) {
            entry.Pwd = std::move(result.secret);
        } else if (result.status != SecretStatus::NotFound) {
            entry.PasswordUnknown = true;
            unknown += (unknown.empty() ? "" : ", ") + Quoted(entry.Description);
        }
    }
    if (secrets.ReadFromFile()) {
        log.StatusLine(KeptInFileLine(secrets.FilePath()));
    }
    if (!unknown.empty()) {
        log.StatusLine("The secret store did not give the remembered passwords of " + unknown +
                       "; they stay stored, and can be typed for this session.");
    }
}

SavedConnectionList WithoutPasswords(const SavedConnectionList& list) {
    SavedConnectionList written = list;
    for (auto& entry : written.entries) {
        entry.Pwd.clear();
    }
    return written;
}

void StoreSavedConnectionPasswords(const SavedConnectionList& list, SecretStore* store,
                                   const std::string& settings_path, size_t stored_entry_count,
                                   SettingsLog& log) {
    Secrets secrets(store, settings_path);
    auto key = [&settings_path](size_t n) { return SavedConnectionSecretKey(settings_path, n); };
    // A copy, because passwords recovered below are written into entries while list stays const.
    std::vector<SavedConnection> entries = list.entries;
    // A secret not read at start whose entry moved (one before it was deleted) moves with it, if
    // the store gives it now.
    for (size_t n = 0; n < entries.size(); ++n) {
        SavedConnection& entry = entries[n];
        // Only moved entries are retried. One still at its old position keeps its secret under the
        // same key and needs nothing here.
        if (WaitsForItsSecret(entry) && entry.StoredPosition >= 0 &&
            static_cast<size_t>(entry.StoredPosition) != n) {
            SecretReadResult result = secrets.Read(key(entry.StoredPosition));
            if (result.status == SecretStatus::Ok) {
                entry.Pwd = std::move(result.secret);
                entry.PasswordUnknown = false;
            }
        }
    }
    for (size_t n = 0; n < entries.size(); ++n) {
        const SavedConnection& entry = entries[n];
        if (entry.PasswordRemembered() && !entry.Pwd.empty()) {
            // Keeping under key(n) overwrites whatever secret held position n before, such as one
            // belonging to a deleted entry.
            if (secrets.Keep(key(n), entry.Pwd) != SecretStatus::Ok) {
                log.StatusLine("The password of " + Quoted(entry.Description) +
                               " could not be stored: it is kept for this session only.");
            }
        } else if (WaitsForItsSecret(entry)) {
            if (static_cast<size_t>(entry.StoredPosition) == n) {
                continue;  // still where it was; left untouched
            }
            // The entry moved and its secret could not be fetched. The secret now at n belonged to
            // another entry, so it is removed and the operator is told to type the password again.
            secrets.Forget(key(n));
            log.StatusLine("The remembered password of " + Quoted(entry.Description) +
                           " could not be read from the secret store; type it again.");
        } else {
            // The entry is not remembered, or is remembered with an empty password, so any secret
            // at this position is removed.
            secrets.Forget(key(n));
        }
    }
    // Positions past the new list, up to the count the file held before this save, belonged to
    // deleted entries. A position a moved entry still waits for is spared, so an unreadable secret
    // is not deleted.
    for (size_t n = entries.size(); n < stored_entry_count; ++n) {
        const bool awaited = std::any_of(entries.begin(), entries.end(), [n](const auto& entry) {
            return WaitsForItsSecret(entry) && static_cast<size_t>(entry.StoredPosition) == n;
        });
        if (!awaited) {
            secrets.Forget(key(n));
        }
    }
    // Reported only when this save created the password file, not on every save that used it.
    if (secrets.StartedUsingFile()) {
        log.StatusLine(KeptInFileLine(secrets.FilePath()));
    }
}
