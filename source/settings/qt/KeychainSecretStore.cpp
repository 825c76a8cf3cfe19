// QtKeychain jobs are asynchronous; each call here runs a local event loop until its job ends.
#include "source/settings/qt/KeychainSecretStore.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>
#include <QTimer>

namespace {

// A missing backend or an unimplemented platform means Unavailable; every error not listed means
// Failed.
SecretStatus StatusOf(QKeychain::Error error) {
    switch (error) {
        case QKeychain::NoError:
            return SecretStatus::Ok;
        case QKeychain::EntryNotFound:
            return SecretStatus::NotFound;
        case QKeychain::NoBackendAvailable:
        case QKeychain::NotImplemented:
            return SecretStatus::Unavailable;
        default:
            return SecretStatus::Failed;
    }
}

struct JobOutcome {
    bool finished = false;
    // The defaults describe a job that never reported: not finished, with a generic error.
    QKeychain::Error error = QKeychain::OtherError;
    QByteArray data;
};

// Runs the job to its end or the time-out. The job deletes itself when it finishes, also after
// a time-out, by which time nothing here listens to it any more.
template <typename Job>
JobOutcome Run(Job* job, int timeout_ms) {
    JobOutcome outcome;
    QEventLoop loop;
    job->setAutoDelete(true);
    // No fallback to keeping the secret unprotected when no keyring is present.
    job->setInsecureFallback(false);
    // The loop is the connection's context, so the handler is dropped when the loop is destroyed,
    // and a late finish after a time-out writes to nothing here.
    QObject::connect(job, &QKeychain::Job::finished, &loop,
                     [&outcome, &loop](QKeychain::Job* done) {
                         outcome.finished = true;
                         outcome.error = done->error();
                         if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(done)) {
                             outcome.data = read->binaryData();
                         }
                         loop.quit();
                     });
    QTimer::singleShot(timeout_ms, &loop, &QEventLoop::quit);
    job->start();
    // A job that finished inside start() has already called quit, and a quit issued before exec
    // would not end the loop; exec is skipped in that case.
    if (!outcome.finished) {
        loop.exec();
    }
    return outcome;
}

}  // namespace

KeychainSecretStore::KeychainSecretStore(QString service, int timeout_ms)
    : service_(std::move(service)), timeout_ms_(timeout_ms) {}

SecretReadResult KeychainSecretStore::Read(const std::string& key) {
    auto* job = new QKeychain::ReadPasswordJob(service_);
    job->setKey(QString::fromStdString(key));
    const JobOutcome outcome = Run(job, timeout_ms_);
    if (!outcome.finished) {
        // A time-out reads as Failed, never as NotFound, so a slow keyring is not mistaken for a
        // missing secret.
        return {SecretStatus::Failed, {}};
    }
    return {StatusOf(outcome.error), outcome.data.toStdString()};
}

SecretStatus KeychainSecretStore::Write(const std::string& key, const std::string& secret) {
    auto* job = new QKeychain::WritePasswordJob(service_);
    job->setKey(QString::fromStdString(key));
    job->setBinaryData(QByteArray::fromStdString(secret));
    const JobOutcome outcome = Run(job, timeout_ms_);
    return outcome.finished ? StatusOf(outcome.error) : SecretStatus::Failed;
}

SecretStatus KeychainSecretStore::Remove(const std::string& key) {
    auto* job = new QKeychain::DeletePasswordJob(service_);
    job->setKey(QString::fromStdString(key));
    const JobOutcome outcome = Run(job, timeout_ms_);
    if (!outcome.finished) {
        return SecretStatus::Failed;
    }
    const SecretStatus status = StatusOf(outcome.error);
    // A key that was never there counts as removed, as the SecretStore interface requires.
    return status == SecretStatus::NotFound ? SecretStatus::Ok : status;
}
