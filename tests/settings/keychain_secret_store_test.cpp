// The keyring adaptor answers, whatever the system offers, without hanging and without writing.
#include <QCoreApplication>
#include <QTest>
#include <QUuid>

#include "source/settings/qt/KeychainSecretStore.h"
#include "tests/support/QtTestMain.h"

class KeychainSecretStoreTest : public QObject {
    Q_OBJECT

private slots:
    void unknownKeyIsNeverReadAsFound() {
        KeychainSecretStore store(QStringLiteral("ZoraTovix-test"), 3000);
        const std::string key = "absent-" + QUuid::createUuid().toString().toStdString();
        const SecretReadResult result = store.Read(key);
        qInfo("secret store answered %d", static_cast<int>(result.status));
        QVERIFY(result.status != SecretStatus::Ok);
        QVERIFY(result.secret.empty());
        // Removing what is not there is fine, or the store is missing or refuses.
        const SecretStatus removed = store.Remove(key);
        QVERIFY(removed == SecretStatus::Ok || removed == SecretStatus::Unavailable ||
                removed == SecretStatus::Failed);
    }
};

ZT_QTEST(KeychainSecretStoreTest);
#include "keychain_secret_store_test.moc"
