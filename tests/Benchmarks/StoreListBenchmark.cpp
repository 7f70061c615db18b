// Lists a firmware store of ten 4 MiB backups and hashes the same files with `openssl dgst -sha256`, then
// prints both times and their ratio. Run on demand by scripts/bench-store-list.sh; not a CTest test.

#include "Services/Firmware/FirmwareRepository.h"
#include "Support/TaskWaiter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <functional>

using Tarnwick::Services::FirmwareRepository;
using Tarnwick::Tests::TaskWaiter;

namespace {

// The index completes the date digits in each backup's name, so more than ten backups would make
// those names one digit longer.
constexpr int BackupCount = 10;
constexpr qsizetype BackupSize = 4 * 1024 * 1024;
constexpr int Rounds = 7;

QStringList WriteBackups(const QString& backupsFolder) {
    QDir().mkpath(backupsFolder);
    QStringList paths;
    for (int index = 0; index < BackupCount; ++index) {
        // The buffer can start uninitialised because the loop below sets each byte.
        QByteArray content(BackupSize, Qt::Uninitialized);
        // The factor 31 is odd, so the bytes run through all 256 values before they repeat. The
        // index shifts the pattern so that no two files are alike: file 0 starts with 0, file 1
        // with 7 and file 9 with 63.
        for (qsizetype at = 0; at < content.size(); ++at)
            content[at] = char((at * 31 + index * 7) & 0xFF);
        const QString path =
            QDir(backupsFolder).filePath(QStringLiteral("A4xxxx7E_2026010%1-120000.bin").arg(index));
        QFile file(path);
        // A short write ends the run too, since both timings rely on files of the full size.
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            qFatal("cannot write %s", qPrintable(path));
        paths.append(path);
    }
    return paths;
}

// The manifest names no images, so the factory package adds an entry to the listing but no image
// data to the work being timed.
void WriteEmptyManifest(const QString& factoryFolder) {
    QDir().mkpath(factoryFolder);
    QFile manifest(QDir(factoryFolder).filePath(FirmwareRepository::ManifestFileName));
    if (!manifest.open(QIODevice::WriteOnly) ||
        manifest.write(
            R"({"Id":"factory","DisplayName":"Factory","Version":"1.0.0","Chip":"ESP32","Images":[]})") < 0)
        qFatal("cannot write the manifest");
}

// The fastest of several rounds, so that a busy machine disturbs the figure as little as possible.
qint64 FastestNanoseconds(const std::function<void()>& run) {
    // Starting from the largest value lets the first round replace it.
    qint64 fastest = std::numeric_limits<qint64>::max();
    for (int round = 0; round < Rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        run();
        fastest = std::min(fastest, timer.nsecsElapsed());
    }
    return fastest;
}

// One process hashes the whole list, so its start-up cost is paid once per round, not once per
// file. A program that cannot be started also makes waitForFinished return false and ends the
// benchmark.
void RunOpenSsl(const QStringList& files) {
    QProcess process;
    process.start(QStringLiteral("openssl"),
                  QStringList{QStringLiteral("dgst"), QStringLiteral("-sha256")} + files);
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        qFatal("openssl dgst failed");
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    QTemporaryDir root;
    const QString factoryFolder = root.filePath(QStringLiteral("resources/firmware"));
    WriteEmptyManifest(factoryFolder);
    FirmwareRepository repository(factoryFolder, root.filePath(QStringLiteral("data")));
    // The repository itself says where backups belong, so it has to exist before they are written.
    const QStringList backups = WriteBackups(repository.BackupsFolder());

    // The expected count is the ten backups plus the factory package, 11 in all. Checking it in
    // each round keeps an incomplete listing from passing as a fast one.
    const qint64 listing = FastestNanoseconds([&repository] {
        if (TaskWaiter::Wait(repository.ListAsync({})).size() != BackupCount + 1)
            qFatal("the listing missed a backup");
    });
    const qint64 openssl = FastestNanoseconds([&backups] { RunOpenSsl(backups); });
    const QString emptyFile = root.filePath(QStringLiteral("empty"));
    // Opening the temporary for writing creates the file, and its destructor closes it at the end
    // of the statement.
    QFile(emptyFile).open(QIODevice::WriteOnly);
    const qint64 opensslStart = FastestNanoseconds([&emptyFile] { RunOpenSsl({emptyFile}); });

    QTextStream out(stdout);
    out << "store listing (10 x 4 MiB backups): " << listing / 1e6 << " ms" << Qt::endl;
    out << "openssl dgst -sha256 (same files):  " << openssl / 1e6 << " ms" << Qt::endl;
    // Above 1 the listing is the slower one: 30 ms against 20 ms gives 1.5.
    out << "ratio listing / openssl:            " << double(listing) / double(openssl) << Qt::endl;
    out << "(openssl on an empty file, i.e. its start-up: " << opensslStart / 1e6 << " ms)" << Qt::endl;
    return 0;
}
