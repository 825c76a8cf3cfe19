// The system keyring through QtKeychain (Secret Service, KWallet, Windows credentials...).
#pragma once

#include <QString>

#include "source/settings/SecretStore.h"

class KeychainSecretStore final : public SecretStore {
public:
    // A job that takes longer (a keyring waiting for its unlock prompt) counts as failed.
    explicit KeychainSecretStore(QString service = QStringLiteral("ZoraTovix"),
                                 int timeout_ms = 30000);

    SecretReadResult Read(const std::string& key) override;
    SecretStatus Write(const std::string& key, const std::string& secret) override;
    SecretStatus Remove(const std::string& key) override;

private:
    QString service_;
    int timeout_ms_;
};
