// Queues reports for the report queue's tests: without end for a test that kills it in the middle of writing
// the queue file, or COUNT of them for a test that runs two writers at once. Its backend refuses every
// report, so the queue only grows and every write rewrites the whole file. Prints the number of reports it
// has queued after each one; each report's firmware version names the process and the report.
//
//   tst_queue_writer_helper DATA_FOLDER [COUNT]

#include "Services/Backend/UploadReportQueue.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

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
    QCoro::Task<bool> CanStoreTokenAsync() override { co_return false; }
    QCoro::Task<OperationResult<>> ReportUploadAsync(QString, QString, QString, CancellationToken) override {
        co_return OperationResult<>::Failure(Refused);
    }

private:
    const QString Refused = QStringLiteral("server_unreachable");
};

QCoro::Task<void> Queue(UploadReportQueue& queue, int count) {
    const QString process = QString::number(QCoreApplication::applicationPid());
    for (int queued = 1; count <= 0 || queued <= count; ++queued) {
        co_await queue.EnqueueAndFlushAsync(QStringLiteral("writer@example.com"),
                                            QStringLiteral("24:6F:28:00:00:01"),
                                            process + QLatin1Char('/') + QString::number(queued), {});
        std::printf("%d\n", queued);
        std::fflush(stdout);
    }
    QCoreApplication::quit();
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: tst_queue_writer_helper DATA_FOLDER [COUNT]\n");
        return 2;
    }
    UploadReportQueue queue(std::make_shared<RefusingApiClient>(), QString::fromLocal8Bit(argv[1]));
    const QCoro::Task<void> writing = Queue(queue, argc == 3 ? std::atoi(argv[2]) : 0);
    return application.exec();
}
