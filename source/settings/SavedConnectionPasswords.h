// Remembered device passwords live in the secret store, not in the settings file: the Pwd key
// keeps its place with an empty value, so the positional layout stays readable by any console.
//
// Secret key of entry n: "<settings file path>#SavedConnection<n>"; entries are written by
// position, so entry n at a save is entry n at the next load. A password found in the file (an
// older file) is kept and moved to the store at the next save. Without a working store the
// password stays in memory for this session only and a status line says so. A password that is
// not remembered (PwdEn "0") is never kept anywhere beyond the session.
#pragma once

#include <string>

#include "source/settings/SavedConnections.h"

class SecretStore;
class SettingsLog;

std::string SavedConnectionSecretKey(const std::string& settings_path, size_t entry);

// Fills the empty passwords of remembered entries from the store. `store` may be null (none).
void RestoreSavedConnectionPasswords(SavedConnectionList& list, SecretStore* store,
                                     const std::string& settings_path, SettingsLog& log);

// The list as it goes into the file: remembered passwords are written to the store and every
// Pwd value is emptied; keys of entries that no longer exist, up to `stale_entry_count`, are
// removed from the store.
SavedConnectionList StoreSavedConnectionPasswords(const SavedConnectionList& list,
                                                  SecretStore* store,
                                                  const std::string& settings_path,
                                                  size_t stale_entry_count, SettingsLog& log);
