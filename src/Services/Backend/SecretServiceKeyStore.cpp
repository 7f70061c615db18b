/*
 * Runs each store call as a QtKeychain job and turns its end into a result or a
 * SecureKeyStoreError. Reads and writes wait for their job with a time-out, and one that runs out
 * is remembered and blocks later reads and writes until it ends. Removals are started and left to
 * themselves.
 */
#include "Services/Backend/SecretServiceKeyStore.h"

#include "Services/Backend/SecureKeyStoreError.h"

#include <QCoroSignal>
#include <qt6keychain/keychain.h>

namespace Tarnwick::Services {
namespace {

QString NoAnswerMessage() {
    return QStringLiteral("The secure key store did not answer.");
}

QString StillStalledMessage() {
    return QStringLiteral("The secure key store has not answered an earlier request yet.");
}

QString FailureMessage(const QKeychain::Job& job) {
    return QStringLiteral("The secure key store failed: %1").arg(job.errorString());
}

} // namespace

SecretServiceKeyStore::SecretServiceKeyStore(QString serviceName, std::chrono::milliseconds answerTimeout)
    : serviceName_(std::move(serviceName))
    , answerTimeout_(answerTimeout) {}

template <typename JobType>
std::unique_ptr<JobType> SecretServiceKeyStore::CreateJob(const QString& key) const {
    auto job = std::make_unique<JobType>(serviceName_);
    // A secret must never land in a plain settings file when no keyring answers.
    job->setInsecureFallback(false);
    // The unique_ptr owns the job and reads its result after the finished signal, so the job must
    // not delete itself then.
    job->setAutoDelete(false);
    job->setKey(key);
    return job;
}

template <typename JobType>
QCoro::Task<std::unique_ptr<JobType>> SecretServiceKeyStore::FinishAsync(std::unique_ptr<JobType> job) {
    job->start();
    // The result is empty when the time-out passes before the signal arrives.
    const auto finished = co_await qCoro(job.get(), &QKeychain::Job::finished, answerTimeout_);
    if (!finished) {
        // The job may still answer later; it then deletes itself.
        job->setAutoDelete(true);
        // Releasing keeps the unique_ptr from destroying a job that is still running. The QPointer
        // clears itself when the job is deleted, which lets calls through again.
        stalledJob_ = job.release();
        throw SecureKeyStoreError(NoAnswerMessage());
    }
    co_return job;
}

void SecretServiceKeyStore::ThrowIfStalled() const {
    if (stalledJob_)
        throw SecureKeyStoreError(StillStalledMessage());
}

QCoro::Task<std::optional<QString>> SecretServiceKeyStore::ReadAsync(QString key) {
    ThrowIfStalled();
    const auto job = co_await FinishAsync(CreateJob<QKeychain::ReadPasswordJob>(key));
    // A missing entry is an answer and not a failure, so it is sorted out before the general error
    // test.
    if (job->error() == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (job->error() != QKeychain::NoError)
        throw SecureKeyStoreError(FailureMessage(*job));
    co_return job->textData();
}

QCoro::Task<void> SecretServiceKeyStore::WriteAsync(QString key, QString value) {
    ThrowIfStalled();
    auto job = CreateJob<QKeychain::WritePasswordJob>(key);
    job->setTextData(value);
    // FinishAsync takes the job over and hands it back, so its error can be read here.
    job = co_await FinishAsync(std::move(job));
    if (job->error() != QKeychain::NoError)
        throw SecureKeyStoreError(FailureMessage(*job));
}

// Does not ask ThrowIfStalled: the removal queues behind a stalled job and gets its turn once that
// one ends.
void SecretServiceKeyStore::Remove(QString key) {
    auto job = CreateJob<QKeychain::DeletePasswordJob>(key);
    // Nobody waits for this job, so it has to delete itself once it is released below.
    job->setAutoDelete(true);
    job.release()->start();
}

} // namespace Tarnwick::Services
