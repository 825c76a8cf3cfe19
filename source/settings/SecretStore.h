// The system's secret store (keyring), where remembered device passwords are kept instead of the
// settings file. The console uses a QtKeychain adaptor; tests use an in-memory fake.
#pragma once

#include <string>

enum class SecretStatus {
    Ok,
    NotFound,
    Unavailable,  // no secret store on this system
    Failed,       // the store refused or did not answer
};

struct SecretReadResult {
    SecretStatus status = SecretStatus::Failed;
    std::string secret;
};

class SecretStore {
public:
    virtual ~SecretStore() = default;

    virtual SecretReadResult Read(const std::string& key) = 0;
    virtual SecretStatus Write(const std::string& key, const std::string& secret) = 0;
    // Removing a key that is not there is not an error.
    virtual SecretStatus Remove(const std::string& key) = 0;
};
