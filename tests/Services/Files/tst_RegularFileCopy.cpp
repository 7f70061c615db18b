#include "Services/Files/LocalStorageError.h"
#include "Services/Files/RegularFileCopy.h"

#include "Support/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cerrno>
#include <future>
#include <memory>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

using Tarnwick::Services::IoError;
using Tarnwick::Services::LocalStorageError;
using Tarnwick::Services::RegularFileCopy;
using Tarnwick::Tests::FileSizeLimit;
using Outcome = RegularFileCopy::SaveOutcome;

namespace {

constexpr qint64 MiB = 1 << 20;
// Long enough that the copy is seen running: a backup of the largest flash and more.
constexpr qint64 SourceSize = 200 * MiB;
const QByteArray StartMark = QByteArrayLiteral("start of the backup");
const QByteArray EndMark = QByteArrayLiteral("end of the backup");

// A large sparse file with a mark at each end, so that a complete copy can be told from a partial one.
bool WriteSparseSource(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(StartMark) == StartMark.size() &&
           file.resize(SourceSize) && file.seek(SourceSize - EndMark.size()) &&
           file.write(EndMark) == EndMark.size();
}

// How far this process has read through its descriptor on the file; nothing while none is open.
std::optional<qint64> ReadPosition(const QString& path) {
    const QString file = QFileInfo(path).canonicalFilePath();
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    for (const QString& descriptor :
         descriptors.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        if (QFileInfo(descriptors.filePath(descriptor)).symLinkTarget() != file)
            continue;
        QFile info(QStringLiteral("/proc/self/fdinfo/") + descriptor);
        if (!info.open(QIODevice::ReadOnly))
            continue;
        const QByteArray position = info.readAll().split('\n').value(0);
        if (position.startsWith("pos:"))
            return position.mid(4).trimmed().toLongLong();
    }
    return std::nullopt;
}

// Changes the source through a descriptor of its own, as another program writing to the backup would.
bool ChangeSource(const QString& path, const QString& change) {
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    bool changed = false;
    if (change == QLatin1String("truncated")) {
        changed = ::ftruncate(descriptor, MiB) == 0;
    } else if (change == QLatin1String("grown")) {
        changed = ::ftruncate(descriptor, SourceSize + MiB) == 0;
    } else if (change == QLatin1String("rewritten in place")) {
        changed = ::pwrite(descriptor, "x", 1, 0) == 1;
    } else if (change == QLatin1String("truncated and grown back")) {
        changed = ::ftruncate(descriptor, MiB) == 0 && ::ftruncate(descriptor, SourceSize) == 0;
    }
    ::close(descriptor);
    return changed;
}

} // namespace

class tst_RegularFileCopy : public QObject {
    Q_OBJECT

private slots:
    void init() {
        folder_ = std::make_unique<QTemporaryDir>();
        QVERIFY(folder_->isValid());
    }
    void cleanup() { folder_.reset(); }

    void sourceChangedDuringTheCopyIsNotSaved_data();
    void sourceChangedDuringTheCopyIsNotSaved();
    void unchangedSourceIsSavedWhole();
    void writeTheDiskRefusesIsAStorageError_data();
    void writeTheDiskRefusesIsAStorageError();
    void diskRefusalsAreToldByTheirErrorNumber_data();
    void diskRefusalsAreToldByTheirErrorNumber();

private:
    std::unique_ptr<QTemporaryDir> folder_;
};

void tst_RegularFileCopy::sourceChangedDuringTheCopyIsNotSaved_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("targetExisted");
    QTest::newRow("truncated") << QStringLiteral("truncated") << false;
    QTest::newRow("truncated, over a file of the same name") << QStringLiteral("truncated") << true;
    QTest::newRow("grown") << QStringLiteral("grown") << false;
    QTest::newRow("rewritten in place") << QStringLiteral("rewritten in place") << false;
    QTest::newRow("truncated and grown back") << QStringLiteral("truncated and grown back") << false;
}

// A backup that another program shrinks, extends or rewrites while the copy reads it is not saved: no copy
// appears (a file of the same name stays as it was) and no temporary file is left beside it.
void tst_RegularFileCopy::sourceChangedDuringTheCopyIsNotSaved() {
    QFETCH(QString, change);
    QFETCH(bool, targetExisted);
    const QString source = folder_->filePath(QStringLiteral("backup.bin"));
    const QString target = folder_->filePath(QStringLiteral("copy.bin"));
    // A sparse file is copied quickly: on a busy machine a copy may end before it is seen running, and is
    // then made again from the start.
    std::optional<qint64> changedAt;
    Outcome outcome{};
    for (int attempt = 0; attempt < 5 && !changedAt; ++attempt) {
        QVERIFY(WriteSparseSource(source));
        QFile::remove(target);
        if (targetExisted) {
            QFile old(target);
            QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
        }
        auto copying =
            std::async(std::launch::async, [&] { return RegularFileCopy::SaveCopy(source, target); });
        // Changed once the copy has begun to read the file and before it has read all of it.
        while (!changedAt && copying.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            const std::optional<qint64> position = ReadPosition(source);
            if (position && *position > 0 && *position < SourceSize) {
                QVERIFY(ChangeSource(source, change));
                changedAt = position;
            }
        }
        outcome = copying.get();
    }

    QVERIFY2(changedAt.has_value(), "The copy ended before the source could be changed during it.");
    QCOMPARE(outcome, Outcome::SourceChanged);
    QStringList expected;
    if (targetExisted)
        expected.append(QStringLiteral("copy.bin"));
    QCOMPARE(QDir(folder_->path()).entryList({QStringLiteral("copy.bin*")}, QDir::Files | QDir::Hidden),
             expected);
    if (targetExisted) {
        QFile kept(target);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArrayLiteral("old"));
    }
}

void tst_RegularFileCopy::unchangedSourceIsSavedWhole() {
    const QString source = folder_->filePath(QStringLiteral("backup.bin"));
    const QString target = folder_->filePath(QStringLiteral("copy.bin"));
    QVERIFY(WriteSparseSource(source));

    QCOMPARE(RegularFileCopy::SaveCopy(source, target), Outcome::Saved);

    QFile copy(target);
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.size(), SourceSize);
    QCOMPARE(copy.read(StartMark.size()), StartMark);
    QVERIFY(copy.seek(SourceSize - EndMark.size()));
    QCOMPARE(copy.readAll(), EndMark);
}

void tst_RegularFileCopy::writeTheDiskRefusesIsAStorageError_data() {
    QTest::addColumn<QString>("destination");
    QTest::addColumn<bool>("storageError");
    QTest::newRow("full device (ENOSPC)") << QStringLiteral("/dev/full") << true;
    QTest::newRow("file size limit (EFBIG)") << QStringLiteral("limited") << true;
    QTest::newRow("descriptor not open for writing (EBADF)") << QStringLiteral("read-only") << false;
}

// The disk's refusal is told apart from other write failures even when part of a chunk went out first.
void tst_RegularFileCopy::writeTheDiskRefusesIsAStorageError() {
    QFETCH(QString, destination);
    QFETCH(bool, storageError);
    const QString source = folder_->filePath(QStringLiteral("image.bin"));
    {
        QFile file(source);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(QByteArray(300000, 'i')) == 300000);
    }
    QFile target;
    if (destination == QLatin1String("/dev/full")) {
        target.setFileName(destination);
        QVERIFY(target.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    } else {
        target.setFileName(folder_->filePath(QStringLiteral("target.bin")));
        QVERIFY(target.open(QIODevice::WriteOnly));
        if (destination == QLatin1String("read-only")) {
            target.close();
            QVERIFY(target.open(QIODevice::ReadOnly));
        }
    }

    std::optional<QString> caught;
    bool caughtStorage = false;
    {
        std::optional<FileSizeLimit> limit;
        if (destination == QLatin1String("limited"))
            limit.emplace(100000 + 1000);
        try {
            RegularFileCopy::Copy(source, target, target.fileName(), {});
        } catch (const LocalStorageError& error) {
            caught = QString::fromUtf8(error.what());
            caughtStorage = true;
        } catch (const IoError& error) {
            caught = QString::fromUtf8(error.what());
        }
    }

    QVERIFY(caught.has_value());
    QCOMPARE(caughtStorage, storageError);
    QVERIFY2(!caught->contains(QStringLiteral("Unknown error")), qPrintable(*caught));
}

void tst_RegularFileCopy::diskRefusalsAreToldByTheirErrorNumber_data() {
    QTest::addColumn<int>("errorNumber");
    QTest::addColumn<bool>("diskRefusal");
    QTest::newRow("ENOSPC") << ENOSPC << true;
    QTest::newRow("EDQUOT") << EDQUOT << true;
    QTest::newRow("EFBIG") << EFBIG << true;
    QTest::newRow("EIO") << EIO << false;
    QTest::newRow("EACCES") << EACCES << false;
    QTest::newRow("EBADF") << EBADF << false;
}

void tst_RegularFileCopy::diskRefusalsAreToldByTheirErrorNumber() {
    QFETCH(int, errorNumber);
    QFETCH(bool, diskRefusal);
    QCOMPARE(LocalStorageError::IsDiskRefusal(errorNumber), diskRefusal);
}

QTEST_GUILESS_MAIN(tst_RegularFileCopy)
#include "tst_RegularFileCopy.moc"
