/*
 * Exercises loading a downloaded firmware package from disk, together with the offset, version,
 * validity, id, copy and hash helpers around it. A temporary tree is built before each test run,
 * holding a factory folder with three support images and a manifest that describes them. Package
 * tests then write a release text and an application image into a second folder and load both
 * folders as one package. Damage is brought in one piece at a time, so that the expected error
 * code can be traced to a single cause. Coroutines are run to their end through TaskWaiter::Wait,
 * which keeps the test bodies sequential.
 */
#include "Services/Files/Sha256.h"
#include "Services/Files/SizeOverflowError.h"
#include "Services/Firmware/FactoryManifest.h"
#include "Services/Firmware/FlashLayout.h"
#include "Services/Firmware/PackageFolderReader.h"
#include "Services/Firmware/RemoteFirmwareService.h"
#include "Services/Firmware/VersionOrder.h"
#include "Support/TaskWaiter.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace Tarnwick::Services;
using Tarnwick::Models::FirmwarePackage;
using Tarnwick::Tests::TaskWaiter;

namespace {

using Service = RemoteFirmwareService;

// Well formed as a SHA-256 text, with 64 lower-case hex digits, but not computed from any content.
// It serves where only the form counts, or where a digest has to disagree with a file.
const QString Digest = QStringLiteral("0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef");

// Creates missing parent folders first, so callers can name a file in a folder that does not exist
// yet. Truncate matters when a test writes the same path twice: a shorter second content would
// otherwise keep the tail of the first.
void WriteFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(content), content.size());
}

// The offset is passed as text because the manifest stores it that way, which lets a test choose
// the spelling: "0x8000" and "32768" mean the same place.
QJsonObject Entry(const QString& file, const QString& offset, qint64 size, const QString& sha256) {
    return {{"File", file}, {"Offset", offset}, {"Size", size}, {"Sha256", sha256}};
}

// Size and digest are both taken from the image, so the release agrees with it until a test stores
// different bytes beside it.
RemoteRelease Release(const QByteArray& image, const QString& id = QStringLiteral("r1"),
                      const QString& version = QStringLiteral("2.0")) {
    return RemoteRelease(id, version, QString(Service::SupportedModel), image.size(),
                         Sha256::HashBytes(image));
}

// A source that hands out a fixed text in pieces of at most pieceSize bytes.
class PieceStream final : public IReadStream {
public:
    PieceStream(QByteArray content, qint64 pieceSize)
        : content_(std::move(content))
        , pieceSize_(pieceSize) {}

    // Gives the smallest of the caller's room, the piece size and what is left. With 200001 bytes
    // in pieces of 81920 the reads return 81920, 81920, 36161 and then 0, which marks the end. It
    // finishes without suspending and ignores the cancellation token.
    QCoro::Task<qint64> ReadAsync(char* buffer, qint64 maxSize, CancellationToken) override {
        const qint64 count = std::min({maxSize, pieceSize_, qint64(content_.size()) - position_});
        memcpy(buffer, content_.constData() + position_, size_t(count));
        position_ += count;
        co_return count;
    }

private:
    QByteArray content_;
    // Must be positive: a piece size of 0 would make the first read look like the end of the
    // content.
    qint64 pieceSize_;
    qint64 position_ = 0;
};

} // namespace

// Qt Test finds the private slots by name and feeds each row of a "_data" slot to the slot without
// that suffix, so the two names must stay in step. One object serves all tests, which is why
// init() has to reset every member.
class TestRemoteFirmwareService : public QObject {
    Q_OBJECT

private slots:
    void init() {
        // Replacing the pointer destroys the previous QTemporaryDir, which removes its folder, so
        // files of an earlier row cannot leak into the next one.
        root_ = std::make_unique<QTemporaryDir>();
        factory_ = root_->filePath(QStringLiteral("factory"));
        packageFolder_ = root_->filePath(QStringLiteral("package"));
        // Without this reset the appends below would pile up from test to test, and the indexes 0
        // to 2 would no longer stand for the current files.
        entries_ = QJsonArray();
        // The order is relied on elsewhere: entries_[0], [1] and [2] are taken as bootloader,
        // partitions and otadata, and are compared with SupportImageOffsets by the same index.
        const QList<QPair<QString, qint64>> support{
            {"bootloader.bin", 0x1000}, {"partitions.bin", 0x8000}, {"otadata.bin", 0xE000}};
        for (const auto& [file, offset] : support) {
            // Repeating the name by offset / 256 gives each file its own content and length: 16 x
            // 14 = 224 bytes, 128 x 14 = 1792 bytes and 224 x 11 = 2464 bytes. A mix-up of two
            // files therefore shows in both size and digest.
            const QByteArray content = file.toUtf8().repeated(int(offset / 256));
            WriteFile(factory_ + QLatin1Char('/') + file, content);
            // Base 16 gives lower-case digits, so the third offset is written as "0xe000".
            entries_.append(Entry(file, QStringLiteral("0x%1").arg(offset, 0, 16), content.size(),
                                  Sha256::HashBytes(content)));
        }
        WriteManifest(entries_);
        image_ = QByteArray("application image ").repeated(1000);
    }

    void loadPackageBuildsFourImages() {
        // This first package is overwritten by the second one below. Its image has the same 18000
        // bytes in length but other content, so a loader that kept anything from it would be
        // caught by the id, the version or the digest.
        StorePackage(Release(image_.toUpper(), QStringLiteral("r1")), image_.toUpper());
        // The digest is given in upper case although HashBytes delivers lower case, so loading
        // succeeds only if the comparison ignores case.
        const RemoteRelease release(QStringLiteral("r-7"), QStringLiteral("2.0.1"),
                                    QString(Service::SupportedModel), image_.size(),
                                    Sha256::HashBytes(image_).toUpper());
        StorePackage(release, image_);

        const auto result = Load();

        QVERIFY2(result.IsSuccess(), qPrintable(result.ToString()));
        const FirmwarePackage& package = *result.Value();
        QCOMPARE(package.Id(), QStringLiteral("download-r-7"));
        QCOMPARE(package.DisplayName(), QStringLiteral("Firmware 2.0.1 (downloaded)"));
        QCOMPARE(package.Version(), QStringLiteral("2.0.1"));
        QCOMPARE(package.Chip(), QStringLiteral("ESP32"));
        QVERIFY(!package.IsFactory() && !package.IsConfirmedFullImage());
        const auto& images = *package.Images();
        QCOMPARE(images.size(), 4);
        // The support images come first, in the order of their flash offsets, and the application
        // image takes index 3.
        for (int i = 0; i < 3; ++i) {
            const QJsonObject entry = entries_[i].toObject();
            QCOMPARE(images[i].Path(), QDir(factory_).filePath(entry["File"].toString()));
            QCOMPARE(images[i].Offset(), FlashLayout::SupportImageOffsets[i]);
            QCOMPARE(images[i].Size(), entry["Size"].toInteger());
            QCOMPARE(images[i].Sha256(), entry["Sha256"].toString());
        }
        QCOMPARE(images[3].Path(), QDir(packageFolder_).filePath(QString(Service::ApplicationImageFileName)));
        QCOMPARE(images[3].Offset(), FlashLayout::ApplicationImageOffset);
        QCOMPARE(images[3].Size(), image_.size());
        // The digest is handed on as the release spells it, not normalised to lower case.
        QCOMPARE(images[3].Sha256(), Sha256::HashBytes(image_).toUpper());
    }

    // An empty byte array in either column means that the file is not written at all. The factory
    // folder from init() stays intact, so each failure comes from the package folder.
    void loadPackageRefusesDamagedFolders_data() {
        QTest::addColumn<QByteArray>("releaseText");
        QTest::addColumn<QByteArray>("image");
        QTest::addColumn<QString>("code");
        const QByteArray image("image bytes");
        const QByteArray valid = Release(image).ToJson();
        QTest::newRow("no release file") << QByteArray() << image << "package_files_missing";
        QTest::newRow("no image") << valid << QByteArray() << "package_files_missing";
        // Dropping the last three bytes removes the closing brace, which leaves text that cannot
        // be parsed.
        QTest::newRow("release not JSON")
            << valid.left(valid.size() - 3) << image << "firmware_integrity_failed";
        QTest::newRow("release null") << QByteArray("null") << image << "firmware_integrity_failed";
        // Size and digest fit the image here; only the lower-case model makes the release invalid.
        QTest::newRow("release invalid")
            << RemoteRelease("r1", "2.0", "tw-t1", image.size(), Sha256::HashBytes(image)).ToJson() << image
            << "firmware_integrity_failed";
        // One byte too many, 12 instead of 11, is enough for a refusal.
        QTest::newRow("image longer") << valid << image + 'x' << "firmware_integrity_failed";
        // The upper-case text also has 11 bytes, so a size check lets it pass and only the digest
        // can tell the two apart.
        QTest::newRow("image other digest")
            << valid << QByteArray("IMAGE BYTES") << "firmware_integrity_failed";
    }
    void loadPackageRefusesDamagedFolders() {
        QFETCH(QByteArray, releaseText);
        QFETCH(QByteArray, image);
        QFETCH(QString, code);
        QDir().mkpath(packageFolder_);
        if (!releaseText.isEmpty())
            WriteFile(QDir(packageFolder_).filePath(QString(Service::ReleaseFileName)), releaseText);
        if (!image.isEmpty())
            WriteFile(QDir(packageFolder_).filePath(QString(Service::ApplicationImageFileName)), image);

        const auto result = Load();

        QVERIFY(!result.IsSuccess());
        QCOMPARE(result.ErrorCode(), code);
        // These failures carry nothing but their code: the diagnostic text has to stay empty.
        QCOMPARE(result.Diagnostic(), QString());
    }

    // The codes form three stages: the manifest itself is absent or unusable, no complete entry is
    // found for a needed offset, or an entry is found but its file does not bear it out.
    void supportImageProblems_data() {
        QTest::addColumn<QByteArray>("manifest");
        QTest::addColumn<QString>("code");
        // Works on a copy of the array, so a row's change does not reach entries_ or the rows
        // after it.
        const auto withEntry = [this](int index, const QJsonObject& entry) {
            QJsonArray entries = entries_;
            entries[index] = entry;
            return QJsonDocument(QJsonObject{{"Version", "1.0"}, {"Images", entries}}).toJson();
        };
        const QJsonObject boot = entries_[0].toObject();
        // Changes one member of the bootloader entry and leaves the other two entries as they are,
        // so each row has exactly one defect.
        const auto changed = [&](const char* member, const QJsonValue& value) {
            QJsonObject entry = boot;
            entry[QLatin1String(member)] = value;
            return withEntry(0, entry);
        };
        QTest::newRow("no manifest") << QByteArray() << "factory_manifest_missing";
        QTest::newRow("null manifest") << QByteArray("null") << "factory_manifest_invalid";
        QTest::newRow("no image list") << QByteArray(R"({"Version":"1.0"})") << "factory_manifest_invalid";
        // Moving the entry to 0x2000 leaves nothing at 0x1000, so the bootloader counts as missing
        // even though its file is there.
        QTest::newRow("offset missing") << changed("Offset", "0x2000") << "factory_support_missing";
        QTest::newRow("offset unparsable") << changed("Offset", "0x10zz") << "factory_support_missing";
        QTest::newRow("file blank") << changed("File", " ") << "factory_support_missing";
        QTest::newRow("digest absent") << changed("Sha256", QJsonValue::Null) << "factory_support_missing";
        // This path leads back to the very same file with the right size and digest, so only the
        // refusal of folder parts in a name can explain the error.
        QTest::newRow("folder part") << changed("File", "../factory/bootloader.bin")
                                     << "factory_support_invalid";
        QTest::newRow("file missing") << changed("File", "absent.bin") << "factory_support_invalid";
        // The manifest then claims 225 bytes for a file of 224.
        QTest::newRow("other size") << changed("Size", boot["Size"].toInteger() + 1)
                                    << "factory_support_invalid";
        QTest::newRow("other digest") << changed("Sha256", Digest) << "factory_support_invalid";
    }
    void supportImageProblems() {
        QFETCH(QByteArray, manifest);
        QFETCH(QString, code);
        // Removes the manifest written by init(), so that the row with an empty text really runs
        // without one.
        QFile::remove(ManifestPath());
        if (!manifest.isEmpty())
            WriteFile(ManifestPath(), manifest);

        const auto support =
            TaskWaiter::Wait(PackageFolderReader::LoadFactorySupportImagesAsync(factory_, {}));
        // The package itself is sound, so its load can fail only through the support images. Both
        // calls must give the same code, which shows that LoadPackageAsync passes the inner error
        // on unchanged.
        StorePackage(Release(image_), image_);
        const auto package = Load();

        QCOMPARE(support.ErrorCode(), code);
        QCOMPARE(package.ErrorCode(), code);
    }

    void supportEntriesMatchByParsedOffsetFirstOneWins() {
        QJsonArray entries;
        const QJsonObject boot = entries_[0].toObject();
        const QJsonObject partitions = entries_[1].toObject();
        const QJsonObject otadata = entries_[2].toObject();
        // An offset outside the three support offsets is passed over. Its file does not exist, so
        // looking at it would turn the result into a failure.
        entries.append(Entry("other.bin", "0x10000", 3, Digest));
        entries.append(
            Entry(boot["File"].toString(), "0X1000", boot["Size"].toInteger(), boot["Sha256"].toString()));
        // Decimal 32768 equals 0x8000, so this entry is found by its value and not by its text.
        entries.append(Entry(partitions["File"].toString(), "32768", partitions["Size"].toInteger(),
                             partitions["Sha256"].toString().toUpper()));
        // A second entry for 0x8000, naming a file that does not exist. The load succeeds only if
        // the first match is taken and this one is never checked.
        entries.append(Entry("missing.bin", "0x8000", 1, Digest));
        // "G" is no hex digit, so this entry matches no offset and the search goes on to the next
        // one, whose trailing blank is tolerated.
        entries.append(Entry("unparsable.bin", "0xE00G", 1, Digest));
        entries.append(Entry(otadata["File"].toString(), "0xe000 ", otadata["Size"].toInteger(),
                             otadata["Sha256"].toString()));
        WriteManifest(entries);

        const auto support =
            TaskWaiter::Wait(PackageFolderReader::LoadFactorySupportImagesAsync(factory_, {}));

        QVERIFY2(support.IsSuccess(), qPrintable(support.ToString()));
        // The result holds three images although six entries were listed, ordered by support
        // offset.
        const auto& images = **support.Value();
        QCOMPARE(images.size(), 3);
        QCOMPARE(images[0].Offset(), 0x1000);
        QCOMPARE(images[1].Offset(), 0x8000);
        QCOMPARE(images[1].Path(), QDir(factory_).filePath(partitions["File"].toString()));
        QCOMPARE(images[1].Sha256(), partitions["Sha256"].toString().toUpper());
        QCOMPARE(images[2].Offset(), 0xE000);
    }

    // In the rows that do not parse, the offset column is only a filler; the test expects the
    // starting value of its output variable instead.
    void tryParseOffset_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("parses");
        QTest::addColumn<qint64>("offset");
        QTest::newRow("hex lower prefix") << "0x1000" << true << qint64(0x1000);
        QTest::newRow("hex upper prefix and digits") << "0XE0AB" << true << qint64(0xE0AB);
        QTest::newRow("hex with white space") << "0x 10 " << true << qint64(0x10);
        QTest::newRow("decimal") << "4096" << true << qint64(4096);
        // Without a prefix the text is read as decimal, giving 1000 and not 4096.
        QTest::newRow("decimal digits are never hex") << "1000" << true << qint64(1000);
        QTest::newRow("signed decimal with white space") << " -12 " << true << qint64(-12);
        QTest::newRow("decimal plus") << "+7" << true << qint64(7);
        QTest::newRow("hex sign") << "0x-10" << false << qint64(0);
        QTest::newRow("hex empty") << "0x" << false << qint64(0);
        QTest::newRow("hex twice") << "0x0x10" << false << qint64(0);
        QTest::newRow("hex bad digit") << "0x10g" << false << qint64(0);
        // The value needs more than 64 bits, so it is refused rather than cut down.
        QTest::newRow("hex too long") << "0x1ffffffffffffffff" << false << qint64(0);
        // This is 2^63, one more than the largest qint64.
        QTest::newRow("decimal overflow") << "9223372036854775808" << false << qint64(0);
        QTest::newRow("hex without prefix") << "1a" << false << qint64(0);
        QTest::newRow("empty") << "" << false << qint64(0);
    }
    void tryParseOffset() {
        QFETCH(QString, text);
        QFETCH(bool, parses);
        QFETCH(qint64, offset);
        // A marker that no row expects as an offset: if it is still there after a failed parse,
        // the function has left its output untouched.
        qint64 parsed = -99;

        QCOMPARE(FlashLayout::TryParseOffset(text, parsed), parses);
        QCOMPARE(parsed, parses ? offset : -99);
        QVERIFY(!FlashLayout::TryParseOffset(std::nullopt, parsed));
    }

    void compareVersions_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("sign");
        QTest::newRow("1.10 after 1.9") << "1.10"
                                        << "1.9" << 1;
        // When all shared parts are equal, the version with more parts is the later one, even if
        // the extra part is 0.
        QTest::newRow("1.0 after 1") << "1.0"
                                     << "1" << 1;
        // Both second parts have the numeric value 1, yet 1.01 has to come first, so a leading
        // zero is not ignored.
        QTest::newRow("1.01 before 1.1") << "1.01"
                                         << "1.1" << -1;
        QTest::newRow("V1.2 equals 1.2") << "V1.2"
                                         << "1.2" << 0;
        QTest::newRow("vV prefix all removed") << " vV1.2 "
                                               << "v1.2" << 0;
        QTest::newRow("two absent") << QString() << QString() << 0;
        QTest::newRow("absent equals empty") << QString() << "" << 0;
        QTest::newRow("other separators") << "1-2_3+4"
                                          << "1.2.3.4" << 0;
        QTest::newRow("text parts by text") << "1.0-beta"
                                            << "1.0-alpha" << 1;
        QTest::newRow("number below text") << "1.9"
                                           << "1.a" << -1;
        // The middle part of "1..2" is empty and ranks below 0; it is neither skipped nor read as
        // zero.
        QTest::newRow("empty part below number") << "1..2"
                                                 << "1.0.2" << -1;
        // The two numbers differ by one at the top of the qint64 range. Converted to double they
        // would round to the same value and compare as equal.
        QTest::newRow("big numbers") << "1.9223372036854775807"
                                     << "1.9223372036854775806" << 1;
    }
    void compareVersions() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, sign);

        // Reduces the result to -1, 0 or 1, since only the sign of Compare is relied on, not its
        // size.
        const auto signOf = [](int value) {
            return (value > 0) - (value < 0);
        };
        QCOMPARE(signOf(VersionOrder::Compare(a, b)), sign);
        // Swapping the arguments has to flip the sign, otherwise sorting by this order would be
        // inconsistent.
        QCOMPARE(signOf(VersionOrder::Compare(b, a)), -sign);
    }

    void validity_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("valid");
        const auto release = [](QString id, QString version, QString model, qint64 size, QString sha256) {
            return RemoteRelease(id, version, model, size, sha256).ToJson();
        };
        const QString model(Service::SupportedModel);
        QTest::newRow("plain") << release("r1", "2.0", model, 1, Digest) << true;
        QTest::newRow("null document") << QByteArray("null") << false;
        QTest::newRow("upper-case digest") << release("r1", "2.0", model, 1, Digest.toUpper()) << true;
        // 32 x 1024 x 1024 = 33554432 is the largest size admitted; together with the rows for 1
        // and 0 this fixes the range at both ends.
        QTest::newRow("32 MiB") << release("r1", "2.0", model, 33554432, Digest) << true;
        QTest::newRow("32 MiB + 1") << release("r1", "2.0", model, 33554433, Digest) << false;
        QTest::newRow("size 0") << release("r1", "2.0", model, 0, Digest) << false;
        QTest::newRow("version 64") << release("r1", QString(64, '1'), model, 1, Digest) << true;
        QTest::newRow("version 65") << release("r1", QString(65, '1'), model, 1, Digest) << false;
        QTest::newRow("version blank") << release("r1", " \t", model, 1, Digest) << false;
        // Written by hand because the constructor takes a version. The remaining members are
        // valid, so the missing one decides.
        QTest::newRow("version absent")
            << QByteArray(R"({"Id":"r1","Model":"TW-T1","SizeBytes":1,"Sha256":")") + Digest.toLatin1() +
                   "\"}"
            << false;
        QTest::newRow("model case") << release("r1", "2.0", model.toLower(), 1, Digest) << false;
        QTest::newRow("digest 63") << release("r1", "2.0", model, 1, Digest.left(63)) << false;
        QTest::newRow("digest not hex") << release("r1", "2.0", model, 1, Digest.left(63) + 'g') << false;
        // Names are matched without regard to case and the unknown member "more" is ignored, so
        // extra fields do not invalidate a release.
        QTest::newRow("member names in any case")
            << QByteArray(R"({"id":"r1","VERSION":"2","model":"TW-T1","sizebytes":5,"sha256":")") +
                   Digest.toLatin1() + "\",\"more\":1}"
            << true;
    }
    void validity() {
        QFETCH(QByteArray, json);
        QFETCH(bool, valid);
        QCOMPARE(PackageFolderReader::Valid(RemoteRelease::FromJson(json)), valid);
    }

    void idRegexAdmitsOnlyOneSafeSegment_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("admitted");
        QTest::newRow("plain") << "r1" << true;
        QTest::newRow("dots dashes underscores") << "fw_2.0.1-rc1" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("dot") << "." << false;
        QTest::newRow("dot dot") << ".." << false;
        QTest::newRow("leading dash") << "-r1" << false;
        QTest::newRow("slash") << "a/b" << false;
        QTest::newRow("backslash") << "a\\b" << false;
        QTest::newRow("percent") << "a%2Fb" << false;
        QTest::newRow("query") << "a?b" << false;
        QTest::newRow("space") << "a b" << false;
        // In the regular expressions Qt uses, "$" also matches before a final newline by default,
        // so a pattern ending in it would let this id through.
        QTest::newRow("newline at end") << "r1\n" << false;
        QTest::newRow("non-ASCII") << "r\u00e9" << false;
        // Ids that end like the service's temporary or staging names are refused, which keeps them
        // apart from such names.
        QTest::newRow("temp name") << "r1" + QString(Service::TempSuffix) << false;
        QTest::newRow("staging name") << "r1" + QString(Service::StagingSuffix) << false;
    }
    void idRegexAdmitsOnlyOneSafeSegment() {
        QFETCH(QString, id);
        QFETCH(bool, admitted);
        // hasMatch() is content with a match inside the text, so the expression has to anchor
        // itself at both ends; otherwise "a/b" would pass because of its "a".
        QCOMPARE(PackageFolderReader::IdRegex().match(id).hasMatch(), admitted);
    }

    void copyBoundedStopsBeforeExceedingTheMaximum_data() {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("pieceSize");
        QTest::addColumn<bool>("overflows");
        QTest::addColumn<int>("written");
        QTest::newRow("exact in big pieces") << 200000 << 81920 << false << 200000;
        // The maximum is 200000. Two pieces make 163840 bytes; the third, of 36161, would reach
        // 200001 and is refused whole, not written in part.
        QTest::newRow("one byte more, last piece refused") << 200001 << 81920 << true << 163840;
        QTest::newRow("one byte more in single bytes") << 1001 << 1 << true << 1000;
    }
    void copyBoundedStopsBeforeExceedingTheMaximum() {
        QFETCH(int, length);
        QFETCH(int, pieceSize);
        QFETCH(bool, overflows);
        QFETCH(int, written);
        // One repetition more than length / 10 guarantees enough bytes before the cut: 20001
        // repetitions give 200010 bytes for a length of 200001.
        const QByteArray content = QByteArray("0123456789").repeated(length / 10 + 1).left(length);
        PieceStream source(content, pieceSize);
        QBuffer destination;
        destination.open(QIODevice::WriteOnly);
        const qint64 maximum = overflows ? length - 1 : length;

        auto copy = [&] {
            TaskWaiter::Wait(Service::CopyBoundedAsync(&source, &destination, maximum, {}));
        };
        if (overflows)
            QVERIFY_THROWS_EXCEPTION(SizeOverflowError, copy());
        else
            copy();

        // What was accepted before the overflow stays in the destination, in order and without
        // gaps.
        QCOMPARE(destination.data(), content.left(written));
    }

    void hashMatches() {
        const QString path = root_->filePath(QStringLiteral("file.bin"));
        WriteFile(path, image_);
        const QString digest = Sha256::HashBytes(image_);

        QVERIFY(TaskWaiter::Wait(PackageFolderReader::HashMatchesAsync(path, digest, {})));
        QVERIFY(TaskWaiter::Wait(PackageFolderReader::HashMatchesAsync(path, digest.toUpper(), {})));
        // A well-formed digest of other content, followed by one cut to 63 characters: a matching
        // beginning is not enough.
        QVERIFY(!TaskWaiter::Wait(PackageFolderReader::HashMatchesAsync(path, Digest, {})));
        QVERIFY(!TaskWaiter::Wait(PackageFolderReader::HashMatchesAsync(path, digest.left(63), {})));
        // An absent file combined with a digest of 65 characters has to give false and not an
        // exception.
        QVERIFY(!TaskWaiter::Wait(
            PackageFolderReader::HashMatchesAsync(root_->filePath("absent"), digest + 'x', {})));
    }

private:
    QString ManifestPath() const { return QDir(factory_).filePath(FactoryManifest::ManifestFileName); }

    void WriteManifest(const QJsonArray& entries) {
        WriteFile(ManifestPath(),
                  QJsonDocument(QJsonObject{{"Version", "1.0"}, {"Images", entries}}).toJson());
    }

    // Replaces both files of the package folder, so a second call within one test leaves no trace
    // of the first.
    void StorePackage(const RemoteRelease& release, const QByteArray& image) {
        WriteFile(QDir(packageFolder_).filePath(QString(Service::ReleaseFileName)), release.ToJson());
        WriteFile(QDir(packageFolder_).filePath(QString(Service::ApplicationImageFileName)), image);
    }

    Service::PackageResult Load() {
        return TaskWaiter::Wait(PackageFolderReader::LoadPackageAsync(packageFolder_, factory_, {}));
    }

    std::unique_ptr<QTemporaryDir> root_;
    QString factory_;
    QString packageFolder_;
    // The manifest entries as written by init(), kept as the expected values and as raw material
    // for altered manifests.
    QJsonArray entries_;
    QByteArray image_;
};

QTEST_GUILESS_MAIN(TestRemoteFirmwareService)
#include "tst_RemoteFirmwareService.moc"
