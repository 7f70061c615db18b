// Downloads and verifies a 32 MiB release from the backend stand-in on loopback and compares the time with
// curl fetching the same image plus openssl hashing it; then compares the SHA-256 helper with openssl dgst.
// Prints the median of several runs of each and the ratios.

#include "Services/Files/Sha256.h"
#include "Services/Firmware/FactoryManifest.h"
#include "Services/Firmware/FlashLayout.h"
#include "Services/Firmware/PackageFolderReader.h"
#include "Services/Firmware/RemoteFirmwareService.h"
#include "Support/BackendStandIn.h"
#include "Support/TaskWaiter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace Tarnwick::Services;
using Tarnwick::Tests::BackendStandIn;
using Tarnwick::Tests::TaskWaiter;

namespace {

// An odd count leaves one middle element after sorting: with 7 runs the median is times[3], with
// three runs on each side of it.
constexpr int Runs = 7;
// The labels printed at the end spell out 32 MiB, so they have to follow if this limit changes.
constexpr qint64 ImageSize = PackageFolderReader::MaxSizeBytes;

// Creates the parent folders first because QFile::open does not. A file that cannot be opened or a
// short write gives false.
bool WriteFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// The size has to be a multiple of 4, because fillRange counts 32-bit words: 16 KiB are 4096
// words. A remainder of up to three bytes would stay uninitialised.
QByteArray RandomBytes(qint64 size) {
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
    return bytes;
}

// Times the runs one after another by the wall clock and converts nanoseconds to milliseconds. A
// single slow run, such as a first one with cold caches, moves the median far less than it would a
// mean.
double MedianMs(const std::function<void()>& run) {
    QList<double> times;
    for (int i = 0; i < Runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        times.append(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[Runs / 2];
}

void RunShell(const QString& command) {
    // Starting the shell and the tools is part of the measured time. A shell that cannot start, a
    // run beyond two minutes and a non-zero exit code all end the benchmark.
    QProcess shell;
    shell.start(QStringLiteral("sh"), {QStringLiteral("-c"), command});
    if (!shell.waitForFinished(120000) || shell.exitCode() != 0)
        qFatal("Command failed: %s\n%s", qPrintable(command), shell.readAllStandardError().constData());
}

void WriteFactoryFolder(const QString& factory) {
    QJsonArray entries;
    for (const qint64 offset : FlashLayout::SupportImageOffsets) {
        // The offset is written in hexadecimal: 0x8000 would give the file support-8000.bin and
        // the manifest offset "0x8000". Size and hash come from the same bytes as the file, so the
        // manifest matches it.
        const QString file = QStringLiteral("support-%1.bin").arg(offset, 0, 16);
        const QByteArray content = RandomBytes(16 * 1024);
        WriteFile(QDir(factory).filePath(file), content);
        entries.append(QJsonObject{{"File", file},
                                   {"Offset", QStringLiteral("0x%1").arg(offset, 0, 16)},
                                   {"Size", content.size()},
                                   {"Sha256", Sha256::HashBytes(content)}});
    }
    WriteFile(QDir(factory).filePath(FactoryManifest::ManifestFileName),
              QJsonDocument(QJsonObject{{"Version", "1.0"}, {"Images", entries}}).toJson());
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    BackendStandIn standIn;
    if (!standIn.Start())
        qFatal("%s", qPrintable(standIn.ErrorString()));
    QTemporaryDir work;
    const QByteArray image = RandomBytes(ImageSize);
    const QString imagePath = standIn.DataFolder() + QStringLiteral("/releases/r32/image.bin");
    // Size and hash describe the very bytes written to image.bin below; a release that disagreed
    // with its image could not stand for a valid download.
    const RemoteRelease release(QStringLiteral("r32"), QStringLiteral("2.0"),
                                QString(RemoteFirmwareService::SupportedModel), ImageSize,
                                Sha256::HashBytes(image));
    WriteFile(imagePath, image);
    WriteFile(standIn.DataFolder() + QStringLiteral("/releases/r32/release.json"), release.ToJson());
    const QString factory = work.filePath(QStringLiteral("Firmware"));
    WriteFactoryFolder(factory);
    // Made outside the timed code and shared by the runs, so its construction is not measured.
    auto client = std::make_shared<HttpClient>(standIn.BaseUrl());

    int run = 0;
    const double ours = MedianMs([&] {
        // A fresh data folder for each run, data0 to data6, keeps a later run from finding what an
        // earlier one stored.
        RemoteFirmwareService service(client, work.filePath(QStringLiteral("data%1").arg(run++)), factory);
        const auto result = TaskWaiter::Wait(service.DownloadLatestAsync({}));
        if (!result.IsSuccess())
            qFatal("Download failed: %s", qPrintable(result.ToString()));
    });
    const QString fetched = work.filePath(QStringLiteral("curl.bin"));
    const QString url =
        standIn.BaseUrl().resolved(QUrl(QStringLiteral("firmware/releases/r32/image"))).toString();
    const double peers = MedianMs([&] {
        // The proxy option keeps curl on a direct loopback connection whatever the environment
        // sets. Both places of %1 receive the output path.
        RunShell(QStringLiteral("curl -s --noproxy '*' -o '%1' '%2' && openssl dgst -sha256 '%1' >/dev/null")
                     .arg(fetched, url));
    });
    // Hashes inside this process, while the openssl figure below also contains the start of a
    // shell and of openssl.
    const double helper = MedianMs([&] { Sha256::HashFile(imagePath, {}); });
    const double openssl =
        MedianMs([&] { RunShell(QStringLiteral("openssl dgst -sha256 '%1' >/dev/null").arg(imagePath)); });

    // The targets are printed for the reader to judge; missing one does not change the exit code.
    std::printf("32 MiB release, median of %d runs\n", Runs);
    std::printf("  download + verify + store (3 image hashes): %8.1f ms\n", ours);
    std::printf("  curl -s -o + openssl dgst -sha256:          %8.1f ms\n", peers);
    std::printf("  ratio (target <= 2):                        %8.2f\n", ours / peers);
    std::printf("SHA-256 of the 32 MiB file\n");
    std::printf("  Sha256 helper:                              %8.1f ms\n", helper);
    std::printf("  openssl dgst -sha256 (incl. process start): %8.1f ms\n", openssl);
    std::printf("  ratio (target <= 1.3):                      %8.2f\n", helper / openssl);
    return 0;
}
