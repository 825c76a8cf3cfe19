// Remembered device passwords live in the secret store, not in the settings file: the Pwd key
// keeps its place with an empty value, so the positional layout stays readable by any console.
//
// Secret key of entry n: "<settings file path>#SavedConnection<n>", n its position in the file.
// Without a working secret store they go to a file beside the settings file, readable by its
// owner only (PasswordFileStore.h), and move into the store once it works. A password found in
// the settings file (an older file) is kept and moved out at the next save. A password that is
// not remembered (PwdEn "0") is never kept anywhere beyond the session.
//
// Secrets are written only after the settings file itself was saved, so a failed save cannot pair
// a password with another gateway; a secret the store could not give at start is never deleted
// unasked.
#pragma once

#include <string>

#include "source/settings/SavedConnections.h"

class SecretStore;
class SettingsLog;

std::string SavedConnectionSecretKey(const std::string& settings_path, size_t entry);

// Fills the empty passwords of remembered entries: secret store first, then the password file.
// `store` may be null (none). After the store's first failure (locked, or too slow) it is not
// asked again, so start-up waits for it at most once; the entries it could not give are marked
// PasswordUnknown.
void RestoreSavedConnectionPasswords(SavedConnectionList& list, SecretStore* store,
                                     const std::string& settings_path, SettingsLog& log);

// The list as it goes into the settings file: every Pwd emptied.
SavedConnectionList WithoutPasswords(const SavedConnectionList& list);

// After the settings file was written with `list`: remembered passwords to the store (else the
// password file); the secrets of forgotten, emptied and deleted entries, up to
// `stored_entry_count` positions, removed.
void StoreSavedConnectionPasswords(const SavedConnectionList& list, SecretStore* store,
                                   const std::string& settings_path, size_t stored_entry_count,
                                   SettingsLog& log);
