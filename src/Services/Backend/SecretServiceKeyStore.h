#pragma once

#include "Services/Backend/ISecureKeyStore.h"

#include <QPointer>

#include <chrono>
#include <memory>

namespace QKeychain {
class Job;
}

namespace Tarnwick::Services {

// The secure key store over QtKeychain (the Secret Service on Linux). It never falls back to a plain-text
// store, and a call that gets no answer within the answer time-out fails instead of hanging.
class SecretServiceKeyStore final : public ISecureKeyStore {
public:
    static inline const QString DefaultServiceName = QStringLiteral("Tarnwick Updater");
    static constexpr std::chrono::milliseconds DefaultAnswerTimeout{4000};

    explicit SecretServiceKeyStore(QString serviceName = DefaultServiceName,
                                   std::chrono::milliseconds answerTimeout = DefaultAnswerTimeout);

    QCoro::Task<std::optional<QString>> ReadAsync(QString key) override;
    QCoro::Task<void> WriteAsync(QString key, QString value) override;
    void Remove(QString key) override;

private:
    template <typename JobType>
    std::unique_ptr<JobType> CreateJob(const QString& key) const;
    // Runs the job to its end and hands it back; raises when it does not end within the answer time-out.
    template <typename JobType>
    QCoro::Task<std::unique_ptr<JobType>> FinishAsync(std::unique_ptr<JobType> job);
    void ThrowIfStalled() const;

    QString serviceName_;
    std::chrono::milliseconds answerTimeout_;
    // A job that never answered. QtKeychain runs its jobs one after the other, so every later job would
    // wait behind it: calls fail at once until it ends.
    QPointer<QKeychain::Job> stalledJob_;
};

} // namespace Tarnwick::Services
