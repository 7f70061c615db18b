// Queues reports without end for a test that kills it in the middle of writing the queue file. Its
// backend refuses every report, so the queue only grows and every write rewrites the whole file. Prints
// the number of reports it has queued after each one.
//
//   tst_queue_writer_helper DATA_FOLDER

#include "Services/UploadReportQueue.h"

#include <QCoreApplication>

#include <cstdio>

using namespace Tarnwick::Services;
using Tarnwick::Models::OperationResult;

namespace {

class RefusingApiClient final : public ITarnwickApiClient {
public:
    QCoro::Task<OperationResult<UserCheckResult>> CheckUserAsync(QString, CancellationToken) override {
        co_return OperationResult<UserCheckResult>::Failure(Refused);
    }
    QCoro::Task<OperationResult<>> RegisterAsync(QString, QString, QString, QString, bool, QString, QString,
                                                 QString, CancellationToken) override {
        co_return OperationResult<>::Failure(Refused);
    }
    QCoro::Task<OperationResult<>> SendVerificationCodeAsync(QString, QString, CancellationToken) override {
        co_return OperationResult<>::Failure(Refused);
    }
    QCoro::Task<OperationResult<>> VerifyCodeAsync(QString, QString, CancellationToken) override {
        co_return OperationResult<>::Failure(Refused);
    }
    QCoro::Task<OperationResult<>> ReportUploadAsync(QString, QString, QString, CancellationToken) override {
        co_return OperationResult<>::Failure(Refused);
    }

private:
    const QString Refused = QStringLiteral("server_unreachable");
};

QCoro::Task<void> QueueForever(UploadReportQueue& queue) {
    for (int queued = 1;; ++queued) {
        co_await queue.EnqueueAndFlushAsync(QStringLiteral("writer@example.com"),
                                            QStringLiteral("24:6F:28:00:00:01"), QString::number(queued), {});
        std::printf("%d\n", queued);
        std::fflush(stdout);
    }
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: tst_queue_writer_helper DATA_FOLDER\n");
        return 2;
    }
    UploadReportQueue queue(std::make_shared<RefusingApiClient>(), QString::fromLocal8Bit(argv[1]));
    const QCoro::Task<void> writing = QueueForever(queue);
    return application.exec();
}
