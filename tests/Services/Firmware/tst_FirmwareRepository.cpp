/*
 * Drives the firmware store on a real file system: listing, validation, backups, imports,
 * downloads and deletion. Before each test init() empties one temporary root and writes a small
 * factory package; the helpers then add further packages as files. A test usually awaits a
 * repository task through TaskWaiter and checks both its result and the files left on disk. The
 * store's contents live in those files, so a test can change them directly and then list them
 * through another repository object. Links, special files and full disks stand in for the
 * conditions in which the store must refuse, leave an entry out or clean up.
 */
#include "Services/Async/CancellationTokenSource.h"
#include "Services/Async/OperationCanceledError.h"
#include "Services/Files/FileAccess.h"
#include "Services/Files/Sha256.h"
#include "Services/Files/StoreFolder.h"
#include "Services/Files/StoreFolderError.h"
#include "Services/Firmware/FirmwareRepository.h"
#include "Services/Firmware/PackageFolderReader.h"
#include "Services/Firmware/RemoteFirmwareService.h"
#include "Support/EventLoopChecker.h"
#include "Support/FileSizeLimit.h"
#include "Support/TaskWaiter.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <QRegularExpression>

#include <QScopeGuard>

#include <cerrno>
#include <cstring>
#include <optional>

#include <sys/mount.h>
#include <sys/stat.h>

using namespace Tarnwick::Services;
using Tarnwick::Models::DeviceInfo;
using Tarnwick::Models::FirmwareImage;
using Tarnwick::Models::FirmwarePackage;
using Tarnwick::Models::SerialDevice;
using Tarnwick::Tests::EventLoopChecker;
using Tarnwick::Tests::FileSizeLimit;
using Tarnwick::Tests::TaskWaiter;

namespace {

// The same letter and size give the same bytes, so a test can work out the expected content or
// digest again instead of keeping it.
QByteArray Content(char fill, qsizetype size) {
    return QByteArray(size, fill);
}

// Creates missing parent folders and replaces an existing file, so tests also use it to damage a
// file that was listed before. A failed check returns from this helper alone; the caller goes on
// in a test already marked as failed.
void WriteFile(const QString& path, const QByteArray& content) {
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(file.write(content), content.size());
}

// Gives empty content for a missing file and for a folder, which cannot be opened as a file.
// Tree() relies on this to record folders among the files.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Gives the path of a dump still to be written; the file itself is left to the caller. The
// repository counts the backup as running from here on, which keeps partial dumps from being
// cleared.
QString CreatePartial(FirmwareRepository& repository, const DeviceInfo& device, const QDateTime& time) {
    return TaskWaiter::Wait(repository.CreatePartialBackupPathAsync(device, time));
}

// Just the address and the flash size vary: the address goes into the backup's name, and the flash
// size is the length a finished dump must have.
DeviceInfo Device(const QString& macAddress, qint64 flashSize) {
    return DeviceInfo(SerialDevice(QStringLiteral("/dev/ttyUSB0"), 0x10C4, 0xEA60, QStringLiteral("CP2102")),
                      QStringLiteral("ESP32-D0WD-V3"), flashSize, macAddress, 460800);
}

// Makes a package without listing it, so that a test can combine images and flags no listing would
// give, such as a confirmed image at 0x10000.
FirmwarePackage Package(QList<FirmwareImage> images, bool isFactory = false,
                        bool isConfirmedFullImage = false) {
    return FirmwarePackage(QStringLiteral("package"), QStringLiteral("Package"), QStringLiteral("1"),
                           QStringLiteral("ESP32"), isFactory, isConfirmedFullImage,
                           std::make_shared<const QList<FirmwareImage>>(std::move(images)));
}

// Two listings describe the same package when every field and every image agree; the image lists themselves
// are new objects on each listing.
// Every entry below the folder, links as links, with the content of each file.
QMap<QString, QByteArray> Tree(const QString& folder) {
    QMap<QString, QByteArray> tree;
    // The System filter adds broken links and special files, which would otherwise go unnoticed.
    // Linked folders are listed but not entered, as the iterator is not told to follow links. Keys
    // are relative paths in sorted order, so two snapshots compare equal whatever order the file
    // system lists them in.
    QDirIterator entries(folder, QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString path = entries.next();
        tree.insert(QDir(folder).relativeFilePath(path), ReadFile(path));
    }
    return tree;
}

// A UUID without braces and the temporary suffix form the name by which a listing knows the
// store's own temporary files. A name with the suffix alone, such as that of a user's notes, does
// not qualify.
QString TemporaryImportName() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces) + FileAccess::TempSuffix;
}

bool SameDescription(const FirmwarePackage& left, const FirmwarePackage& right) {
    // The images are compared by value first. The left package is then rebuilt around the right
    // one's list object, so that the final comparison turns on the six other fields and not on the
    // lists being separate objects.
    return *left.Images() == *right.Images() &&
           FirmwarePackage(left.Id(), left.DisplayName(), left.Version(), left.Chip(), left.IsFactory(),
                           left.IsConfirmedFullImage(), right.Images()) == right;
}

} // namespace

class TestFirmwareRepository : public QObject {
    Q_OBJECT

private:
    // One folder serves the whole run; init() empties it before each test, so nothing a test
    // leaves behind reaches the next one.
    QTemporaryDir root_;
    QString factoryFolder_;
    QString dataFolder_;

    // A new object on every call is enough, because what the tests look at is on disk and the
    // constructor itself creates nothing.
    FirmwareRepository Repository() const { return FirmwareRepository(factoryFolder_, dataFolder_); }

    QList<FirmwarePackage> List() const {
        auto repository = Repository();
        return TaskWaiter::Wait(repository.ListAsync({}));
    }

    Tarnwick::Models::OperationResult<FirmwarePackage> Validate(const FirmwarePackage& package) const {
        auto repository = Repository();
        return TaskWaiter::Wait(repository.ValidateAsync(package, {}));
    }

    // Writes one file per offset into the factory folder and returns matching images.
    QList<FirmwareImage> WriteImages(const QList<qint64>& offsets) const {
        QList<FirmwareImage> images;
        for (qint64 offset : offsets) {
            // The offset names the file in hex: 0x8000 becomes image-8000.bin. An offset given
            // twice therefore shares one file, and the later image overwrites the earlier one's
            // content.
            const QString path =
                QDir(factoryFolder_).filePath(QStringLiteral("image-%1.bin").arg(offset, 0, 16));
            // Each image has a letter and length of its own: the first is 100 times 'a', the
            // second 101 times 'b'. Images that were mixed up would fail by size as well as by
            // digest.
            const QByteArray content = Content(char('a' + images.size()), 100 + images.size());
            WriteFile(path, content);
            images.append(FirmwareImage(path, offset, content.size(), Sha256::HashBytes(content)));
        }
        return images;
    }

    void WriteManifest(const QJsonObject& manifest) const {
        WriteFile(QDir(factoryFolder_).filePath(FirmwareRepository::ManifestFileName),
                  QJsonDocument(manifest).toJson());
    }

    // Fills in all the fields but the images, so that a test varies the list alone; the id, name
    // and version are the ones the listing tests expect back.
    static QJsonObject Manifest(const QJsonArray& images) {
        return QJsonObject{{QStringLiteral("Id"), QStringLiteral("factory")},
                           {QStringLiteral("DisplayName"), QStringLiteral("Factory")},
                           {QStringLiteral("Version"), QStringLiteral("1.0.0")},
                           {QStringLiteral("Chip"), QStringLiteral("ESP32")},
                           {QStringLiteral("Images"), images}};
    }

    static QJsonObject ManifestImage(const QString& file, const QString& offset, qint64 size,
                                     const QString& sha256) {
        return QJsonObject{{QStringLiteral("File"), file},
                           {QStringLiteral("Offset"), offset},
                           {QStringLiteral("Size"), size},
                           {QStringLiteral("Sha256"), sha256}};
    }

    // A factory manifest listing four images at the package offsets, which downloads share.
    QList<FirmwareImage> WriteFourImageFactory() const {
        const QList<FirmwareImage> images = WriteImages({0x1000, 0x8000, 0xE000, 0x10000});
        QJsonArray entries;
        // Offsets are written as text, the prefix and then the hex digits, so 0xE000 ends in
        // "e000". File names go in without their folder, since a manifest may name just files that
        // lie beside it.
        for (const FirmwareImage& image : images)
            entries.append(ManifestImage(QFileInfo(image.Path()).fileName(),
                                         FirmwareRepository::HexPrefix + QString::number(image.Offset(), 16),
                                         image.Size(), image.Sha256()));
        WriteManifest(Manifest(entries));
        return images;
    }

    // A downloaded package folder as the release download leaves it.
    QString WriteDownload(const QString& id, const QByteArray& application) const {
        const QString folder = QDir(Repository().DownloadsFolder()).filePath(id);
        // Only the application is written here. A listed download has four images, so the other
        // three come from the factory package, which must therefore hold all four offsets first.
        WriteFile(QDir(folder).filePath(RemoteFirmwareService::ApplicationImageFileName), application);
        // Size and digest are taken from the application's bytes, so the folder starts out
        // consistent. A test that wants a broken download overwrites one of the two files
        // afterwards.
        const QJsonObject release{{QStringLiteral("Id"), id},
                                  {QStringLiteral("Version"), QStringLiteral("2.0.0")},
                                  {QStringLiteral("Model"), QString(RemoteFirmwareService::SupportedModel)},
                                  {QStringLiteral("SizeBytes"), qint64(application.size())},
                                  {QStringLiteral("Sha256"), Sha256::HashBytes(application)}};
        WriteFile(QDir(folder).filePath(RemoteFirmwareService::ReleaseFileName),
                  QJsonDocument(release).toJson(QJsonDocument::Compact));
        return folder;
    }

    // The default name has the shape the store gives its own backups, a masked address and a time.
    // Without its extension it becomes the id of the listed package.
    QString Backup(const QByteArray& content,
                   const QString& name = QStringLiteral("A4xxxx78_20260101-120000.bin")) {
        const QString path = QDir(Repository().BackupsFolder()).filePath(name);
        WriteFile(path, content);
        return path;
    }

    FirmwarePackage ListedPackage(const QString& id) const {
        for (const FirmwarePackage& package : List()) {
            if (package.Id() == id)
                return package;
        }
        // With no package to return, the whole test program ends here, naming the id that was not
        // found.
        qFatal("package %s not listed", qPrintable(id));
    }

    // A package in each store folder, listed as the store shows it, and the folder's path.
    std::pair<FirmwarePackage, QString> ListedPackageIn(const QString& folderName) {
        auto repository = Repository();
        // The three kinds get their ids in different ways: a backup's is its bare file name, while
        // imports and downloads carry a prefix of their own.
        if (folderName == FirmwareRepository::BackupsFolderName)
            return {ListedPackage(QFileInfo(Backup(Content('b', 100))).completeBaseName()),
                    repository.BackupsFolder()};
        if (folderName == FirmwareRepository::ImportsFolderName) {
            WriteFile(QDir(repository.ImportsFolder()).filePath(QStringLiteral("20260101-120000_app.bin")),
                      Content('i', 100));
            return {ListedPackage(FirmwareRepository::ImportIdPrefix + QStringLiteral("20260101-120000_app")),
                    repository.ImportsFolder()};
        }
        // The factory package from init() has a single image; a download needs one with four to
        // complete its own set.
        WriteFourImageFactory();
        WriteDownload(QStringLiteral("release-2"), Content('d', 3000));
        return {ListedPackage(PackageFolderReader::DownloadIdPrefix + QStringLiteral("release-2")),
                repository.DownloadsFolder()};
    }

    // Moves the store folder away to a folder outside the store and leaves a link to it in its place, so
    // that the outside folder holds the very names the store listed.
    QString SwapForLinkOutside(const QString& storeFolder) {
        const QString outside = root_.filePath(QStringLiteral("outside"));
        // A folder that exists is renamed with its contents, so deleting by path through the link
        // would hit real files of the same names. One that does not exist yet gives an empty
        // folder outside. A failure ends the program, since the test would otherwise run against
        // an ordinary folder and prove nothing.
        if (QFileInfo::exists(storeFolder)) {
            if (!QDir().rename(storeFolder, outside))
                qFatal("cannot move %s aside", qPrintable(storeFolder));
        } else if (!QDir().mkpath(outside)) {
            qFatal("cannot create %s", qPrintable(outside));
        }
        if (!QFile::link(outside, storeFolder))
            qFatal("cannot link %s", qPrintable(storeFolder));
        return outside;
    }

    static void AddStoreFolderRows() {
        // Each row passes on the folder's own name, which ListedPackageIn() uses to choose the
        // kind of package to make.
        QTest::addColumn<QString>("folderName");
        for (const QString& name :
             {FirmwareRepository::BackupsFolderName, FirmwareRepository::ImportsFolderName,
              FirmwareRepository::DownloadsFolderName})
            QTest::newRow(qPrintable(name)) << name;
    }

private slots:
    void init() {
        QVERIFY(root_.isValid());
        factoryFolder_ = root_.filePath(QStringLiteral("resources/firmware"));
        dataFolder_ = root_.filePath(QStringLiteral("data"));
        // This removes the root as well as its contents, and making the factory folder below
        // brings it back. The data folder is left missing on purpose: tests check that a
        // constructor does not create it and that a listing does.
        QDir(root_.path()).removeRecursively();
        QVERIFY(QDir().mkpath(factoryFolder_));
        // The starting package has one image of 4 bytes at 0x10000 with a matching digest. It is
        // enough for a listing, but validation takes a single image just at offset 0 and
        // confirmed.
        WriteManifest(Manifest({ManifestImage(QStringLiteral("app.bin"), QStringLiteral("0x10000"), 4,
                                              Sha256::HashBytes("abcd"))}));
        WriteFile(QDir(factoryFolder_).filePath(QStringLiteral("app.bin")), "abcd");
    }

    void constructorTouchesNoFile() {
        const FirmwareRepository repository(factoryFolder_, dataFolder_);
        const QString store =
            dataFolder_ + QLatin1Char('/') + FirmwareRepository::FirmwareFolderName + QLatin1Char('/');
        QCOMPARE(repository.BackupsFolder(), store + FirmwareRepository::BackupsFolderName);
        QCOMPARE(repository.ImportsFolder(), store + FirmwareRepository::ImportsFolderName);
        QCOMPARE(repository.DownloadsFolder(), store + FirmwareRepository::DownloadsFolderName);
        // The download service and the repository each work out this folder from the data folder.
        // If they disagreed, finished downloads would not show up in the listing.
        QCOMPARE(repository.DownloadsFolder(),
                 RemoteFirmwareService(nullptr, dataFolder_, factoryFolder_).DownloadsFolder());
        // The folder was missing when the test began, so anything the constructors created would
        // show here.
        QVERIFY(!QFileInfo::exists(dataFolder_));
    }

    void listingCreatesMissingFoldersAndHoldsTheFactoryPackage() {
        const QList<FirmwarePackage> packages = List();

        QCOMPARE(packages.size(), 1);
        const FirmwarePackage& factory = packages.first();
        QCOMPARE(factory.Id(), QStringLiteral("factory"));
        QCOMPARE(factory.DisplayName(), QStringLiteral("Factory"));
        QCOMPARE(factory.Version(), QStringLiteral("1.0.0"));
        QVERIFY(factory.IsFactory());
        // Being the factory package does not make its image a confirmed full image; the two flags
        // are separate.
        QVERIFY(!factory.IsConfirmedFullImage());
        QCOMPARE(*factory.Images(),
                 QList<FirmwareImage>{FirmwareImage(QDir(factoryFolder_).filePath("app.bin"), 0x10000, 4,
                                                    Sha256::HashBytes("abcd"))});
        const auto repository = Repository();
        // The store was missing before the listing, so these folders, the empty ones included, are
        // the listing's work.
        for (const QString& folder :
             {repository.BackupsFolder(), repository.ImportsFolder(), repository.DownloadsFolder()})
            QVERIFY2(QFileInfo(folder).isDir(), qPrintable(folder));
    }

    void manifestReadsMemberNamesAndOffsetsInAnyLetterCase_data() {
        QTest::addColumn<QString>("fileKey");
        QTest::addColumn<QString>("offsetKey");
        QTest::addColumn<QString>("sha256Key");
        QTest::addColumn<QString>("imagesKey");
        QTest::addColumn<QString>("offset");
        QTest::newRow("declared names") << "File"
                                        << "Offset"
                                        << "Sha256"
                                        << "Images"
                                        << "0x8000";
        QTest::newRow("lower case") << "file"
                                    << "offset"
                                    << "sha256"
                                    << "images"
                                    << "0x8000";
        QTest::newRow("upper-case prefix") << "FILE"
                                           << "OFFSET"
                                           << "SHA256"
                                           << "IMAGES"
                                           << "0X8000";
        // Without a prefix the offset is read as decimal: 32768 is 0x8000, the value all the rows
        // must give.
        QTest::newRow("decimal") << "File"
                                 << "Offset"
                                 << "Sha256"
                                 << "Images"
                                 << "32768";
    }
    void manifestReadsMemberNamesAndOffsetsInAnyLetterCase() {
        QFETCH(QString, fileKey);
        QFETCH(QString, offsetKey);
        QFETCH(QString, sha256Key);
        QFETCH(QString, imagesKey);
        QFETCH(QString, offset);
        QJsonObject manifest = Manifest({});
        // The original member has to go first. Under a key such as "images" the new list would
        // otherwise stand beside the empty "Images", and it would be unclear which of them was
        // read.
        manifest.remove(QStringLiteral("Images"));
        manifest.insert(imagesKey, QJsonArray{QJsonObject{{fileKey, QStringLiteral("app.bin")},
                                                          {offsetKey, offset},
                                                          {QStringLiteral("size"), 4},
                                                          {sha256Key, Sha256::HashBytes("abcd")}}});
        WriteManifest(manifest);

        const FirmwarePackage factory = List().first();

        QCOMPARE(*factory.Images(),
                 QList<FirmwareImage>{FirmwareImage(QDir(factoryFolder_).filePath("app.bin"), 0x8000, 4,
                                                    Sha256::HashBytes("abcd"))});
    }

    // A broken factory manifest stops the whole listing with an exception, while a broken backup
    // or download is merely left out.
    void badFactoryManifestEndsTheListing_data() {
        QTest::addColumn<QByteArray>("manifest");
        QTest::newRow("null document") << QByteArray("null");
        QTest::newRow("no image list") << QByteArray(R"({"Id":"factory"})");
        QTest::newRow("bad offset") << QByteArray(
            R"({"Images":[{"File":"a.bin","Offset":"0xZZ","Size":1}]})");
        QTest::newRow("not JSON") << QByteArray("{");
        // This row and the two below it name a file that is not directly in the factory folder, by
        // climbing out, by an absolute path and by a subfolder. All three are refused, so a
        // manifest can refer to plain file names alone.
        QTest::newRow("file in the parent folder")
            << QByteArray(R"({"Images":[{"File":"../a.bin","Offset":"0x1000","Size":1}]})");
        QTest::newRow("absolute file")
            << QByteArray(R"({"Images":[{"File":"/etc/passwd","Offset":"0x1000","Size":1}]})");
        QTest::newRow("file in a subfolder")
            << QByteArray(R"({"Images":[{"File":"sub/a.bin","Offset":"0x1000","Size":1}]})");
        QTest::newRow("no file") << QByteArray(R"({"Images":[{"Offset":"0x1000","Size":1}]})");
    }
    void badFactoryManifestEndsTheListing() {
        QFETCH(QByteArray, manifest);
        WriteFile(QDir(factoryFolder_).filePath(FirmwareRepository::ManifestFileName), manifest);
        // The rows fail at different stages, some as JSON and some by a bad value, so the test
        // asks for an exception of whatever type.
        QVERIFY_THROWS_EXCEPTION(std::exception, List());
    }

    // An empty list is still a list: the package is shown, and validation is what turns it down. A
    // manifest without the list, by contrast, ends the listing.
    void emptyImageListGivesPackageEmpty() {
        WriteManifest(Manifest({}));
        const FirmwarePackage factory = List().first();

        QVERIFY(factory.Images()->isEmpty());
        const auto result = Validate(factory);
        QCOMPARE(result.ErrorCode(), QStringLiteral("package_empty"));
        QCOMPARE(result.Diagnostic(), QString());
    }

    // A single image passes when it is confirmed and starts at 0. The two failing rows each break
    // one of these conditions and share one code.
    void singleImageRules_data() {
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<bool>("isConfirmedFullImage");
        QTest::addColumn<QString>("expectedCode");
        QTest::newRow("confirmed at 0") << qint64(0) << true << QString();
        QTest::newRow("unconfirmed at 0") << qint64(0) << false << "unconfirmed_full_image";
        QTest::newRow("confirmed elsewhere") << qint64(0x10000) << true << "unconfirmed_full_image";
    }
    void singleImageRules() {
        QFETCH(qint64, offset);
        QFETCH(bool, isConfirmedFullImage);
        QFETCH(QString, expectedCode);
        const FirmwarePackage package = Package(WriteImages({offset}), false, isConfirmedFullImage);

        const auto result = Validate(package);

        // A success has no error code, which is turned into empty text here so that one comparison
        // serves both outcomes.
        QCOMPARE(result.ErrorCode().value_or(QString()), expectedCode);
        if (expectedCode.isEmpty())
            QCOMPARE(result.Value(), package);
    }

    // The offset alone would allow a full image, but a listing does not mark a factory package as
    // confirmed, so validation refuses it.
    void factoryPackageWithOneImageAtZeroIsNeverConfirmed() {
        WriteManifest(Manifest(
            {ManifestImage(QStringLiteral("app.bin"), QStringLiteral("0"), 4, Sha256::HashBytes("abcd"))}));
        QCOMPARE(Validate(List().first()).ErrorCode(), QStringLiteral("unconfirmed_full_image"));
    }

    void imageCountsOtherThanFourGiveOffsetsMismatch_data() {
        QTest::addColumn<QList<qint64>>("offsets");
        QTest::newRow("two") << QList<qint64>{0x1000, 0x10000};
        QTest::newRow("three") << QList<qint64>{0x1000, 0x8000, 0x10000};
        // This row holds all four proper offsets and one more, so it is not enough that the needed
        // ones are present: the set must match exactly.
        QTest::newRow("five") << QList<qint64>{0x1000, 0x8000, 0xE000, 0x10000, 0x20000};
        QTest::newRow("four, one elsewhere") << QList<qint64>{0x1000, 0x8000, 0xF000, 0x10000};
        QTest::newRow("four, one twice") << QList<qint64>{0x1000, 0x8000, 0x8000, 0x10000};
    }
    void imageCountsOtherThanFourGiveOffsetsMismatch() {
        QFETCH(QList<qint64>, offsets);
        // The package is marked as confirmed to show that the flag does not lift the offset rule
        // once there is more than one image. In the row with 0x8000 twice the first image no
        // longer matches its overwritten file, yet the offsets are what gets reported.
        const auto result = Validate(Package(WriteImages(offsets), false, true));
        QCOMPARE(result.ErrorCode(), QStringLiteral("offsets_mismatch"));
        QCOMPARE(result.Diagnostic(), QString());
    }

    // Writing an image that runs into the next one would overwrite the start of that one.
    void imageRunningIntoTheNextIsRefused_data() {
        QTest::addColumn<int>("longIndex");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("expectedCode");
        // The first image starts at 0x1000 and the next at 0x8000, which leaves 0x7000 bytes. With
        // 0x7001 it ends at 0x8001 and covers one byte of its neighbour; with 0x7000 it ends
        // exactly where the neighbour begins, which is allowed.
        QTest::newRow("bootloader into the partition table") << 0 << qint64(0x7001) << "images_overlap";
        QTest::newRow("bootloader up to the partition table") << 0 << qint64(0x7000) << "";
        // The same one-byte overrun at the other borders: 0x8000 + 0x6001 is 0xE001, past 0xE000,
        // and in the next row 0xE000 + 0x2001 is 0x10001, past 0x10000.
        QTest::newRow("partition table into the OTA data") << 1 << qint64(0x6001) << "images_overlap";
        QTest::newRow("OTA data into the application") << 2 << qint64(0x2001) << "images_overlap";
    }
    void imageRunningIntoTheNextIsRefused() {
        QFETCH(int, longIndex);
        QFETCH(qint64, size);
        QFETCH(QString, expectedCode);
        QList<FirmwareImage> images = WriteImages({0x1000, 0x8000, 0xE000, 0x10000});
        // File, size and digest are all brought into line with the longer content, so the overlap
        // is the one thing left that can fail.
        const QByteArray content = Content('l', size);
        WriteFile(images[longIndex].Path(), content);
        images[longIndex] = FirmwareImage(images[longIndex].Path(), images[longIndex].Offset(), size,
                                          Sha256::HashBytes(content));

        const auto result = Validate(Package(images));

        QCOMPARE(result.ErrorCode().value_or(QString()), expectedCode);
        if (!expectedCode.isEmpty())
            QCOMPARE(result.Diagnostic(), images[longIndex].Path());
    }

    void fourImagesInAnyOrderPassAndAreCheckedLowestOffsetFirst() {
        // Index 2 holds the lowest offset, 0x1000, and index 0 the highest, 0x10000; the checks
        // below depend on these positions.
        QList<FirmwareImage> images = WriteImages({0x10000, 0xE000, 0x1000, 0x8000});
        const FirmwarePackage package = Package(images);
        // The result must equal the package that was passed in, so the order used for checking
        // does not show in what is returned.
        QCOMPARE(Validate(package).Value(), package);

        // The highest offset's file has the wrong length and the lowest one's is gone: the lowest decides.
        WriteFile(images[0].Path(), "changed");
        QVERIFY(QFile::remove(images[2].Path()));
        const auto result = Validate(package);
        QCOMPARE(result.ErrorCode(), QStringLiteral("image_missing"));
        QCOMPARE(result.Diagnostic(), images[2].Path());
    }

    void backupChangedOnDiskFailsBySizeThenByDigest() {
        Backup(Content('x', 4096));
        const FirmwarePackage backup = ListedPackage(QStringLiteral("A4xxxx78_20260101-120000"));
        QCOMPARE(Validate(backup).Value(), backup);
        const QString path = backup.Images()->first().Path();

        // The length is unchanged at 4096 bytes, so only the digest can tell that the content is
        // different.
        WriteFile(path, Content('y', 4096));
        auto result = Validate(backup);
        QCOMPARE(result.ErrorCode(), QStringLiteral("image_hash_mismatch"));
        QCOMPARE(result.Diagnostic(), path);

        // Now both the length and the digest are wrong. The size is what gets reported, which
        // shows that it is compared before the digest.
        WriteFile(path, Content('x', 4095));
        result = Validate(backup);
        QCOMPARE(result.ErrorCode(), QStringLiteral("image_size_mismatch"));
        QCOMPARE(result.Diagnostic(), path);
    }

    void upperCaseManifestDigestMatches() {
        QList<FirmwareImage> images = WriteImages({0x1000, 0x8000, 0xE000, 0x10000});
        QJsonArray entries;
        for (const FirmwareImage& image : images)
            entries.append(ManifestImage(QFileInfo(image.Path()).fileName(),
                                         FirmwareRepository::HexPrefix + QString::number(image.Offset(), 16),
                                         image.Size(), image.Sha256().toUpper()));
        WriteManifest(Manifest(entries));

        const FirmwarePackage factory = List().first();

        // The listing keeps the digest as the manifest spells it; the letter case is ignored
        // later, when validation compares it with the file's.
        QCOMPARE(factory.Images()->first().Sha256(), images.first().Sha256().toUpper());
        QVERIFY(Validate(factory).IsSuccess());
    }

    // Cancellation comes out as an exception and not as a result with an error code, so callers
    // have to handle it apart from a failed validation.
    void validationRaisesWhenCancelled() {
        CancellationTokenSource source;
        source.Cancel();
        auto repository = Repository();
        const FirmwarePackage package = Package(WriteImages({0}), false, true);
        QVERIFY_THROWS_EXCEPTION(OperationCanceledError,
                                 TaskWaiter::Wait(repository.ValidateAsync(package, source.Token())));
    }

    void listingRaisesWhenCancelled() {
        Backup(Content('b', 1000));
        CancellationTokenSource source;
        // Cancelled before the listing begins, so the test does not depend on timing.
        source.Cancel();
        auto repository = Repository();
        QVERIFY_THROWS_EXCEPTION(OperationCanceledError,
                                 TaskWaiter::Wait(repository.ListAsync(source.Token())));
    }

    void listingReadsBackupsAndImportsAgainEachTime() {
        Backup(Content('b', 1000));
        WriteFile(QDir(Repository().ImportsFolder()).filePath(QStringLiteral("20260101-120000_App.BIN")),
                  Content('i', 10));
        // The text file lies in a folder of the store but has no image extension, so it must not
        // be counted among the three packages below. The import's upper-case .BIN is accepted.
        WriteFile(QDir(Repository().BackupsFolder()).filePath(QStringLiteral("notes.txt")), "not an image");

        const QList<FirmwarePackage> first = List();
        const QList<FirmwarePackage> second = List();

        // The order is fixed: the factory package, then backups, then imports. The checks below go
        // by index.
        QCOMPARE(first.size(), 3);
        QCOMPARE(first[1].Id(), QStringLiteral("A4xxxx78_20260101-120000"));
        QCOMPARE(first[1].DisplayName(), QStringLiteral("A4xxxx78_20260101-120000.bin"));
        QCOMPARE(first[1].Version(), FirmwareRepository::BackupPackageVersion);
        QVERIFY(first[1].IsConfirmedFullImage());
        // A backup has no manifest: its offset is taken as 0, and its size and digest are worked
        // out from the file during the listing.
        QCOMPARE(*first[1].Images(),
                 QList<FirmwareImage>{FirmwareImage(
                     QDir(Repository().BackupsFolder()).filePath("A4xxxx78_20260101-120000.bin"), 0, 1000,
                     Sha256::HashBytes(Content('b', 1000)))});
        QCOMPARE(first[2].Id(), FirmwareRepository::ImportIdPrefix + QStringLiteral("20260101-120000_App"));
        QCOMPARE(first[2].DisplayName(),
                 QStringLiteral("20260101-120000_App.BIN") + FirmwareRepository::ImportDisplaySuffix);
        // An import starts out unconfirmed, unlike a backup, so validation turns it down as it
        // stands.
        QVERIFY(!first[2].IsConfirmedFullImage());
        QCOMPARE(second.size(), first.size());
        for (int index = 0; index < first.size(); ++index)
            QVERIFY(SameDescription(first[index], second[index]));
    }

    void backupNamesCarryTheMaskedMac_data() {
        QTest::addColumn<QString>("macAddress");
        QTest::addColumn<QString>("prefix");
        // The first two and the last two hex digits are kept in upper case around a fixed "xxxx":
        // a4:cf:12:34:56:7e gives A4 and 7E.
        QTest::newRow("colons") << "a4:cf:12:34:56:7e"
                                << "A4xxxx7E";
        QTest::newRow("dashes") << "A4-CF-12-34-56-7E"
                                << "A4xxxx7E";
        QTest::newRow("four digits") << "ab:cd"
                                     << "ABxxxxCD";
        QTest::newRow("empty") << "" << FirmwareRepository::BackupMacFallback;
        // Only a, b and c count as hex digits here. Three are too few to give two at each end, so
        // the fallback is used; the row with four digits is the shortest that still gets by
        // without it.
        QTest::newRow("three digits") << "a:b:c:xyz" << FirmwareRepository::BackupMacFallback;
    }
    void backupNamesCarryTheMaskedMac() {
        QFETCH(QString, macAddress);
        QFETCH(QString, prefix);
        auto repository = Repository();
        const QDateTime time(QDate(2026, 12, 16), QTime(23, 4, 5), Qt::OffsetFromUTC, 3600);

        const QString partial = CreatePartial(repository, Device(macAddress, 16), time);

        // Asking for the path creates the folder but not the file, since the dump is yet to be
        // written there.
        QVERIFY(QFileInfo(repository.BackupsFolder()).isDir());
        QVERIFY(!QFileInfo::exists(partial));
        QCOMPARE(QFileInfo(partial).path(), repository.BackupsFolder());
        QVERIFY(QFileInfo(partial).fileName().startsWith(prefix + FirmwareRepository::NameSeparator));
        QVERIFY(partial.endsWith(FirmwareRepository::PartialSuffix));
        // Other tests cut this many characters off a partial path to get the name the finished
        // backup should have.
        QCOMPARE(FirmwareRepository::PartialSuffix.size(), 12);
    }

    void committedBackupTakesItsFinalNameAndIsListed() {
        auto repository = Repository();
        const DeviceInfo device = Device(QStringLiteral("a4:cf:12:34:56:7e"), 8192);
        const QDateTime time = QDateTime::currentDateTime();
        const QString partial = CreatePartial(repository, device, time);
        // The dump is as long as the device's flash, 8192 bytes, which is what the commit demands.
        WriteFile(partial, Content('f', 8192));

        const auto result = TaskWaiter::Wait(repository.CommitBackupAsync(partial, device, time, {}));

        QVERIFY(result.IsSuccess());
        const QString finalPath = *result.Value();
        // With their endings cut off both paths are the same: the commit changes the ending and
        // keeps the folder, masked address and time.
        QCOMPARE(finalPath.chopped(FirmwareRepository::ImageExtension.size()),
                 partial.chopped(FirmwareRepository::PartialSuffix.size()));
        QVERIFY(!QFileInfo::exists(partial));
        const FirmwarePackage backup = ListedPackage(QFileInfo(finalPath).completeBaseName());
        QCOMPARE(backup.Images()->first().Path(), finalPath);
        // Passing validation as a single image means that the listing marked the backup as
        // confirmed at offset 0.
        QVERIFY(Validate(backup).IsSuccess());
    }

    void commitFailures_data() {
        QTest::addColumn<qint64>("dumpSize");
        QTest::addColumn<QString>("expectedCode");
        QTest::newRow("one byte short") << qint64(8191) << "backup_size_mismatch";
        QTest::newRow("one byte long") << qint64(8193) << "backup_size_mismatch";
        // The value -1 stands for writing no dump at all, so that the commit finds nothing at the
        // partial path.
        QTest::newRow("missing") << qint64(-1) << "backup_partial_missing";
    }
    void commitFailures() {
        QFETCH(qint64, dumpSize);
        QFETCH(QString, expectedCode);
        auto repository = Repository();
        const DeviceInfo device = Device(QStringLiteral("a4:cf:12:34:56:7e"), 8192);
        const QDateTime time = QDateTime::currentDateTime();
        const QString partial = CreatePartial(repository, device, time);
        if (dumpSize >= 0)
            WriteFile(partial, Content('f', dumpSize));

        const auto result = TaskWaiter::Wait(repository.CommitBackupAsync(partial, device, time, {}));

        QCOMPARE(result.ErrorCode(), expectedCode);
        QCOMPARE(result.Diagnostic(), partial);
        // A dump of the wrong length is refused but left where it was. The count in the folder is
        // then 1, the dump itself, so nothing was stored under a final name.
        QCOMPARE(QFileInfo::exists(partial), dumpSize >= 0);
        QCOMPARE(QDir(repository.BackupsFolder()).entryList(QDir::Files).size(), dumpSize >= 0 ? 1 : 0);
    }

    // Two backups of one device within one second share their time: the later one is kept under the first
    // free name, and no backup already there is touched.
    void backupOfATakenSecondIsKeptUnderAFreeName() {
        auto repository = Repository();
        const DeviceInfo device = Device(QStringLiteral("a4:cf:12:34:56:7e"), 16);
        const QDateTime time = QDateTime::currentDateTime();
        const QString partial = CreatePartial(repository, device, time);
        const QString base = partial.chopped(FirmwareRepository::PartialSuffix.size());
        // The plain name and the one ending in -2 are both taken before the commit, so -3 is the
        // first free one. A commit that tried just a single other name would fail here or
        // overwrite a backup.
        const QString first = base + FirmwareRepository::ImageExtension;
        const QString second = base + QStringLiteral("-2") + FirmwareRepository::ImageExtension;
        WriteFile(first, Content('o', 16));
        WriteFile(second, Content('p', 16));
        WriteFile(partial, Content('n', 16));

        const auto result = TaskWaiter::Wait(repository.CommitBackupAsync(partial, device, time, {}));

        QVERIFY2(result.IsSuccess(), qPrintable(result.ErrorCode().value_or(QString())));
        const QString kept = base + QStringLiteral("-3") + FirmwareRepository::ImageExtension;
        QCOMPARE(*result.Value(), kept);
        QCOMPARE(ReadFile(kept), Content('n', 16));
        QCOMPARE(ReadFile(first), Content('o', 16));
        QCOMPARE(ReadFile(second), Content('p', 16));
        QVERIFY(!QFileInfo::exists(partial));
        const FirmwarePackage backup = ListedPackage(QFileInfo(kept).completeBaseName());
        QCOMPARE(backup.DisplayName(), QFileInfo(kept).fileName());
        QVERIFY(Validate(backup).IsSuccess());
    }

    // Every operation that touches the disk runs on the thread pool: while it is awaited, the window's event
    // loop goes on turning.
    void storeWorkLeavesTheEventLoopTurning_data() {
        QTest::addColumn<QString>("operation");
        for (const char* operation : {"list", "new backup", "commit", "discard", "import", "delete"})
            QTest::newRow(operation) << QString::fromLatin1(operation);
    }
    void storeWorkLeavesTheEventLoopTurning() {
        QFETCH(QString, operation);
        // All that the six operations need is prepared before the checker exists, so turns of the
        // event loop during the preparation are not counted.
        auto repository = Repository();
        const DeviceInfo device = Device(QStringLiteral("a4:cf:12:34:56:7e"), 16);
        const QDateTime time = QDateTime::currentDateTime();
        const QString partial = CreatePartial(repository, device, time);
        WriteFile(partial, Content('p', 16));
        const QString source = root_.filePath(QStringLiteral("picked/firmware.bin"));
        WriteFile(source, Content('f', 1000));
        const FirmwarePackage backup = ListedPackage(QFileInfo(Backup(Content('b', 100))).completeBaseName());

        EventLoopChecker checker;
        // Two packages are expected, the factory one and the backup. The partial dump is not
        // listed, and the picked file has not been imported.
        if (operation == QStringLiteral("list"))
            QCOMPARE(TaskWaiter::Wait(checker.Await(repository.ListAsync({}))).size(), 2);
        else if (operation == QStringLiteral("new backup"))
            TaskWaiter::Wait(checker.Await(repository.CreatePartialBackupPathAsync(device, time.addSecs(1))));
        else if (operation == QStringLiteral("commit"))
            QVERIFY(TaskWaiter::Wait(checker.Await(repository.CommitBackupAsync(partial, device, time, {})))
                        .IsSuccess());
        else if (operation == QStringLiteral("discard"))
            TaskWaiter::Wait(checker.Await(repository.DiscardPartialBackupAsync(partial)));
        else if (operation == QStringLiteral("import"))
            QVERIFY(TaskWaiter::Wait(checker.Await(repository.ImportCandidateAsync(source, {}))).IsSuccess());
        else
            QVERIFY(TaskWaiter::Wait(checker.Await(repository.DeleteAsync(backup, {}))).IsSuccess());

        // Work done on the calling thread would hold up the event loop until it ended and leave
        // this count at 0.
        QVERIFY(checker.TurnsDuringAwait() > 0);
    }

    void discardRemovesThePartialDumpAndIgnoresAMissingOne() {
        auto repository = Repository();
        const QString partial = CreatePartial(repository, Device({}, 16), QDateTime::currentDateTime());
        WriteFile(partial, Content('p', 16));

        TaskWaiter::Wait(repository.DiscardPartialBackupAsync(partial));
        QVERIFY(!QFileInfo::exists(partial));
        // The second call finds no file and must still finish without an exception, so a caller
        // need not check whether the dump was ever written.
        TaskWaiter::Wait(repository.DiscardPartialBackupAsync(partial));
    }

    void importCopiesTheFileUnderATimestampedName() {
        const QString source = root_.filePath(QStringLiteral("picked/Custom.BIN"));
        WriteFile(source, Content('c', 200000));
        auto repository = Repository();

        const auto result = TaskWaiter::Wait(repository.ImportCandidateAsync(source, {}));

        QVERIFY(result.IsSuccess());
        const FirmwarePackage& package = *result.Value();
        const FirmwareImage& image = package.Images()->first();
        QCOMPARE(QFileInfo(image.Path()).path(), repository.ImportsFolder());
        const QString importedName = QFileInfo(image.Path()).fileName();
        QVERIFY(importedName.endsWith(FirmwareRepository::NameSeparator + QStringLiteral("Custom.BIN")));
        QCOMPARE(ReadFile(image.Path()), Content('c', 200000));
        QCOMPARE(image.Size(), 200000);
        QCOMPARE(image.Sha256(), Sha256::HashBytes(Content('c', 200000)));
        // Four characters are the length of ".BIN", so the id is the import prefix and the stored
        // name without its extension.
        QCOMPARE(package.Id(), FirmwareRepository::ImportIdPrefix + importedName.chopped(4));
        QCOMPARE(package.DisplayName(), importedName + FirmwareRepository::ImportDisplaySuffix);
        // One file in the folder shows that the temporary copy took the final name and that no
        // second copy was left.
        QCOMPARE(QDir(repository.ImportsFolder()).entryList(QDir::Files), QStringList{importedName});
        QCOMPARE(ListedPackage(package.Id()).DisplayName(), package.DisplayName());
        // The copy is intact, and the refusal comes from the missing confirmation alone: importing
        // a file does not vouch for it as a full flash image.
        QCOMPARE(Validate(package).ErrorCode(), QStringLiteral("unconfirmed_full_image"));
    }

    void importRefusesWhatIsNotARegularImageFile_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("no extension") << "no extension";
        QTest::newRow("other extension") << "other extension";
        QTest::newRow("folder") << "folder";
        QTest::newRow("missing") << "missing";
        QTest::newRow("fifo") << "fifo";
        QTest::newRow("device") << "device";
        QTest::newRow("larger than the largest flash") << "too large";
    }
    void importRefusesWhatIsNotARegularImageFile() {
        QFETCH(QString, kind);
        const QString picked = root_.filePath(QStringLiteral("picked"));
        QVERIFY(QDir().mkpath(picked));
        // The row "missing" matches none of the branches below, so this path stays without a file.
        // The other kinds keep the accepted .bin ending where they can, so that the extension is
        // not what refuses them.
        QString source = picked + QStringLiteral("/firmware.bin");
        if (kind == QStringLiteral("no extension")) {
            source = picked + QStringLiteral("/firmware");
            WriteFile(source, "data");
        } else if (kind == QStringLiteral("other extension")) {
            source = picked + QStringLiteral("/firmware.hex");
            WriteFile(source, "data");
        } else if (kind == QStringLiteral("folder")) {
            QVERIFY(QDir().mkpath(source));
        } else if (kind == QStringLiteral("fifo")) {
            // Opening a FIFO to read normally waits for a writer, and none comes here. The import
            // has to recognise it before reading, or the test would hang.
            QCOMPARE(::mkfifo(QFile::encodeName(source).constData(), 0600), 0);
        } else if (kind == QStringLiteral("device")) {
            // The link leads to a device that supplies zeros without end, so a copy that trusted
            // the name would not reach an end of file.
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), source));
        } else if (kind == QStringLiteral("too large")) {
            QFile sparse(source);
            QVERIFY(sparse.open(QIODevice::WriteOnly));
            // One byte over the limit. Resizing makes a sparse file, so the test need not write
            // that much data.
            QVERIFY(sparse.resize(FirmwareRepository::MaxImportSize + 1));
        }
        auto repository = Repository();

        const auto result = TaskWaiter::Wait(repository.ImportCandidateAsync(source, {}));

        QCOMPARE(result.ErrorCode(), QStringLiteral("import_invalid"));
        QCOMPARE(result.Diagnostic(), source);
        // Hidden and special files are included in the search, so a forgotten temporary copy would
        // be found too.
        QVERIFY(
            QDir(repository.ImportsFolder()).entryList(QDir::Files | QDir::System | QDir::Hidden).isEmpty());
    }

    void importOfTheLargestFlashSizeIsTaken() {
        const QString source = root_.filePath(QStringLiteral("picked/full.bin"));
        // Exactly the limit is accepted, and one byte more is refused in the test above, so the
        // limit is inclusive.
        WriteFile(source, Content('f', FirmwareRepository::MaxImportSize));
        auto repository = Repository();

        const auto result = TaskWaiter::Wait(repository.ImportCandidateAsync(source, {}));

        QVERIFY(result.IsSuccess());
        QCOMPARE(result.Value()->Images()->first().Size(), FirmwareRepository::MaxImportSize);
    }

    void importsOfOneFileInTheSameSecondGetNamesOfTheirOwn() {
        const QString source = root_.filePath(QStringLiteral("picked/twice.bin"));
        WriteFile(source, Content('t', 300000));
        auto repository = Repository();

        std::vector<QCoro::Task<Tarnwick::Models::OperationResult<FirmwarePackage>>> imports;
        // All three tasks are made before the first is awaited, so their copies may overlap and
        // choose names within the same second. If the clock does tick over in between, the names
        // differ anyway and the checks still hold.
        for (int import = 0; import < 3; ++import)
            imports.push_back(repository.ImportCandidateAsync(source, {}));
        QStringList paths;
        for (auto& import : imports) {
            // A task can be moved but not copied, so it is handed over to the waiter.
            const auto result = TaskWaiter::Wait(std::move(import));
            QVERIFY(result.IsSuccess());
            paths.append(result.Value()->Images()->first().Path());
        }

        // Three paths must be left after removing duplicates; one import replacing another would
        // leave fewer.
        paths.removeDuplicates();
        QCOMPARE(paths.size(), 3);
        for (const QString& path : paths)
            QCOMPARE(ReadFile(path), Content('t', 300000));
        QCOMPARE(QDir(repository.ImportsFolder()).entryList(QDir::Files | QDir::Hidden).size(), 3);
    }

    void importOntoAFullDiskIsAStorageErrorAndLeavesNoTemporaryFile_data() {
        QTest::addColumn<QString>("fullDisk");
        QTest::newRow("file size limit (EFBIG)") << QStringLiteral("file size limit");
        QTest::newRow("full file system (ENOSPC)") << QStringLiteral("small file system");
    }

    // A disk that takes no more of the copy, a full file system (a small tmpfs on the imports folder) or
    // the process's file size limit, is a storage error, not a failure of unknown cause.
    void importOntoAFullDiskIsAStorageErrorAndLeavesNoTemporaryFile() {
        QFETCH(QString, fullDisk);
        const QString source = root_.filePath(QStringLiteral("picked/big.bin"));
        WriteFile(source, Content('b', 300000));
        auto repository = Repository();
        // The folder has to exist beforehand, because the small file system is mounted on top of
        // it.
        FileAccess::MakeFolder(repository.ImportsFolder());
        const QByteArray imports = QFile::encodeName(repository.ImportsFolder());
        // The mounted system holds 64 KiB, far less than the 300000 bytes to copy, so writing
        // fails partway. Mounting needs privileges the test may not have, and the row is then
        // skipped.
        if (fullDisk == QLatin1String("small file system") &&
            ::mount("tmpfs", imports.constData(), "tmpfs", 0, "size=64k,mode=0700") != 0)
            QSKIP(qPrintable(QStringLiteral("A small file system cannot be mounted here (%1); only root may.")
                                 .arg(QString::fromLocal8Bit(std::strerror(errno)))));
        // Set up after the mount has succeeded, and run on every way out, including a failed
        // check, which returns early. The lazy unmount works even while something still uses the
        // folder; left mounted, it would get in the way when init() empties the root.
        const auto unmount = qScopeGuard([&] {
            if (fullDisk == QLatin1String("small file system"))
                ::umount2(imports.constData(), MNT_DETACH);
        });

        std::optional<Tarnwick::Models::OperationResult<FirmwarePackage>> result;
        {
            // The limit ends with this block. It applies to the whole process, so the checks that
            // follow should not run under it; the result is declared outside to outlive it.
            std::optional<FileSizeLimit> limit;
            if (fullDisk == QLatin1String("file size limit"))
                limit.emplace(100000);
            result.emplace(TaskWaiter::Wait(repository.ImportCandidateAsync(source, {})));
        }

        QCOMPARE(result->ErrorCode(), QStringLiteral("storage_error"));
        QCOMPARE(QDir(repository.ImportsFolder()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // The source reports no size and then reads on past the largest flash size, as a file that is still
    // being written does: the import is refused and its partial copy goes with it.
    void importOfASourceGrowingPastTheLimitLeavesNoTemporaryFile() {
        const QString source = root_.filePath(QStringLiteral("picked/growing.bin"));
        QVERIFY(QDir().mkpath(QFileInfo(source).path()));
        QVERIFY(QFile::link(QStringLiteral("/proc/self/pagemap"), source));
        // Confirms what the test rests on: with a reported size of 0 the file passes a check made
        // beforehand, so the limit must also be enforced while copying.
        QCOMPARE(QFileInfo(source).size(), 0);
        auto repository = Repository();

        const auto result = TaskWaiter::Wait(repository.ImportCandidateAsync(source, {}));

        QCOMPARE(result.ErrorCode(), QStringLiteral("import_invalid"));
        QCOMPARE(QDir(repository.ImportsFolder())
                     .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
    }

    // Temporary files of the store's own naming that no running import holds are cleared by a listing;
    // one an import is writing now, and a user's file that merely ends alike, stay.
    void listingClearsTheTemporaryFilesOfImportsThatNeverFinished() {
        auto repository = Repository();
        // Both names end in the temporary suffix, but the stale one begins with a UUID and the
        // other does not. That difference decides which of them a listing may clear.
        const QString stale = TemporaryImportName();
        const QString notOurs = QStringLiteral("notes") + FileAccess::TempSuffix;
        WriteFile(QDir(repository.ImportsFolder()).filePath(stale), Content('s', 5000));
        WriteFile(QDir(repository.ImportsFolder()).filePath(notOurs), "mine");
        const QString running = TemporaryImportName();
        const auto imports = StoreFolder::Open(dataFolder_, QStringLiteral("Firmware/Imports"), false);
        QVERIFY(imports);
        QFile runningFile;
        // The lock lasts as long as runningFile stays open, which is until the test ends, so this
        // file looks like an import in progress throughout the listing.
        QVERIFY(imports->TryCreateLockedFile(running, runningFile));

        const QList<FirmwarePackage> packages = List();

        // Temporary files do not count as packages, whether cleared or kept, so the factory
        // package stands alone.
        QCOMPARE(packages.size(), 1);
        QStringList expected{notOurs, running};
        expected.sort();
        QCOMPARE(QDir(repository.ImportsFolder()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                 expected);
    }

    // Partial dumps of backups cut off by a kill are cleared by a listing, and at start-up, but not while a
    // backup of this or another instance runs: its own dump would go with them.
    void abandonedBackupsAreClearedUnlessABackupRuns() {
        auto repository = Repository();
        // This call alone marks a backup as running, and the mark stays until the dump is
        // committed or discarded.
        const QString running = CreatePartial(repository, Device(QStringLiteral("24:6f:28:aa:bb:cc"), 16),
                                              QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
        WriteFile(running, Content('r', 16));
        const QString abandoned =
            QDir(repository.BackupsFolder())
                .filePath(QStringLiteral("24xxxxcc_20250101-000000") + FirmwareRepository::PartialSuffix);
        WriteFile(abandoned, Content('a', 16));

        // Neither the listing nor the start-up clearing may remove anything yet, not even the old
        // dump: while one backup runs, all partial dumps are left alone.
        List();
        FirmwareRepository::ClearAbandonedBackups(dataFolder_);
        QVERIFY(QFileInfo::exists(running));
        QVERIFY(QFileInfo::exists(abandoned));

        // Discarding ends the running backup and removes its dump. The same name is then written
        // again, now as a dump that no backup holds, so both files may be cleared.
        TaskWaiter::Wait(repository.DiscardPartialBackupAsync(running));
        WriteFile(running, Content('r', 16));
        FirmwareRepository::ClearAbandonedBackups(dataFolder_);
        QVERIFY(!QFileInfo::exists(running));
        QVERIFY(!QFileInfo::exists(abandoned));
        QCOMPARE(List().size(), 1);
    }

    // One entry that cannot be listed never hides the store: it is left out and the rest, the factory
    // package first, is listed.
    void entryThatCannotBeListedIsLeftOut_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("FIFO") << "fifo";
        QTest::newRow("dangling link") << "dangling";
        QTest::newRow("link to a device") << "device";
        QTest::newRow("link to a FIFO") << "fifo link";
        QTest::newRow("unreadable file") << "unreadable";
        QTest::newRow("backups folder that cannot be created") << "blocked folder";
    }
    void entryThatCannotBeListedIsLeftOut() {
        QFETCH(QString, kind);
        auto repository = Repository();
        // The name has the extension of an image, so a listing cannot pass over the entry by its
        // name and has to deal with what it is.
        const QString bad = QDir(repository.BackupsFolder()).filePath(QStringLiteral("bad.bin"));
        QVERIFY(QDir().mkpath(repository.BackupsFolder()));
        if (kind == QStringLiteral("fifo")) {
            QCOMPARE(::mkfifo(QFile::encodeName(bad).constData(), 0600), 0);
        } else if (kind == QStringLiteral("dangling")) {
            // The target does not exist, so the link is an entry in the folder without a file
            // behind it.
            QVERIFY(QFile::link(root_.filePath(QStringLiteral("gone.bin")), bad));
        } else if (kind == QStringLiteral("device")) {
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), bad));
        } else if (kind == QStringLiteral("fifo link")) {
            const QString fifo = root_.filePath(QStringLiteral("fifo"));
            QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
            QVERIFY(QFile::link(fifo, bad));
        } else if (kind == QStringLiteral("unreadable")) {
            // Any read of the process's own memory at offset 0 fails, whoever runs the test.
            QVERIFY(QFile::link(QStringLiteral("/proc/self/mem"), bad));
            // The message is expected, and Qt Test fails the row if it does not appear. An entry
            // that cannot be read is thus left out with a warning and not in silence.
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("bad\\.bin is left out")));
        } else if (kind == QStringLiteral("blocked folder")) {
            // The folder must go before a file can take its name; the listing can then neither
            // create nor open it.
            QVERIFY(QDir(repository.BackupsFolder()).removeRecursively());
            WriteFile(repository.BackupsFolder(), "a file where the folder belongs");
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot be created")));
        }
        const QString imported = QDir(repository.ImportsFolder()).filePath(QStringLiteral("good.bin"));
        WriteFile(imported, Content('g', 1000));

        QList<FirmwarePackage> packages;
        packages = TaskWaiter::Wait(repository.ListAsync({}));

        // The factory package and the good import remain, even when the whole backups folder is
        // unusable.
        QCOMPARE(packages.size(), 2);
        QVERIFY(packages[0].IsFactory());
        QCOMPARE(packages[1].Images()->first().Path(), imported);
    }

    void deletingTheFactoryPackageIsRefused() {
        const FirmwarePackage factory = List().first();
        auto repository = Repository();

        const auto result = TaskWaiter::Wait(repository.DeleteAsync(factory, {}));

        QCOMPARE(result.ErrorCode(), QStringLiteral("factory_delete_refused"));
        QCOMPARE(result.Diagnostic(), QString());
        // The refusal must come before anything is removed, so the factory image is still in
        // place.
        QVERIFY(QFileInfo::exists(factory.Images()->first().Path()));
    }

    void listingSkipsBrokenDownloadFolders() {
        WriteFourImageFactory();
        const QString good = WriteDownload(QStringLiteral("release-2"), Content('g', 3000));
        const QString corrupt = WriteDownload(QStringLiteral("release-3"), Content('c', 3000));
        // The replacement has the same 3000 bytes in length, so the digest from the release file
        // is what gives the damage away.
        WriteFile(QDir(corrupt).filePath(RemoteFirmwareService::ApplicationImageFileName),
                  Content('x', 3000));
        const QString unreadable = WriteDownload(QStringLiteral("release-4"), Content('u', 10));
        WriteFile(QDir(unreadable).filePath(RemoteFirmwareService::ReleaseFileName), "{");
        // A folder with neither a release file nor an application is passed over as well.
        QVERIFY(QDir().mkpath(QDir(Repository().DownloadsFolder()).filePath(QStringLiteral("empty"))));

        const QList<FirmwarePackage> packages = List();

        QCOMPARE(packages.size(), 2);
        const FirmwarePackage& download = packages[1];
        QCOMPARE(download.Id(), PackageFolderReader::DownloadIdPrefix + QStringLiteral("release-2"));
        // The download brings the application alone, which comes last as the highest offset; the
        // three images before it are shared from the factory folder.
        QCOMPARE(download.Images()->size(), 4);
        QCOMPARE(download.Images()->last().Path(),
                 QDir(good).filePath(RemoteFirmwareService::ApplicationImageFileName));
        QVERIFY(Validate(download).IsSuccess());
    }

    void deletingADownloadedPackageRemovesItsFolderOnly() {
        WriteFourImageFactory();
        const QString packageFolder = WriteDownload(QStringLiteral("release-2"), Content('g', 3000));
        const FirmwarePackage download =
            ListedPackage(PackageFolderReader::DownloadIdPrefix + QStringLiteral("release-2"));
        // Three of the download's images lie in the factory folder, so deleting every file the
        // package names would damage the factory package. The names are noted here, and the
        // contents are validated at the end.
        const QStringList factoryFiles = QDir(factoryFolder_).entryList(QDir::Files);
        auto repository = Repository();

        const auto result = TaskWaiter::Wait(repository.DeleteAsync(download, {}));

        QVERIFY(result.IsSuccess());
        QVERIFY(!QFileInfo::exists(packageFolder));
        QVERIFY(QFileInfo(repository.DownloadsFolder()).isDir());
        QCOMPARE(QDir(factoryFolder_).entryList(QDir::Files), factoryFiles);
        QVERIFY(Validate(List().first()).IsSuccess());
    }

    void deletingABackupRemovesItsFileAndAMissingOneSucceeds() {
        const FirmwarePackage backup = ListedPackage(QFileInfo(Backup("dump")).completeBaseName());
        auto repository = Repository();

        QVERIFY(TaskWaiter::Wait(repository.DeleteAsync(backup, {})).IsSuccess());
        QVERIFY(!QFileInfo::exists(backup.Images()->first().Path()));
        // The file is already gone, which is what the caller wanted, so a repeated delete
        // succeeds.
        QVERIFY(TaskWaiter::Wait(repository.DeleteAsync(backup, {})).IsSuccess());
    }

    void deletingRemovesNothingOutsideTheStore_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("image elsewhere") << "image elsewhere";
        QTest::newRow("image path climbing out") << "climbing out";
        QTest::newRow("link to a file") << "link to a file";
        QTest::newRow("link to a folder as download") << "linked download";
        QTest::newRow("file in a linked download") << "file in linked download";
    }
    void deletingRemovesNothingOutsideTheStore() {
        QFETCH(QString, kind);
        auto repository = Repository();
        QVERIFY(QDir().mkpath(repository.DownloadsFolder()));
        QVERIFY(QDir().mkpath(repository.BackupsFolder()));
        const QString outsideFolder = root_.filePath(QStringLiteral("outside"));
        const QString outsideFile = QDir(outsideFolder).filePath(QStringLiteral("precious.bin"));
        WriteFile(outsideFile, "keep me");
        const QString link = QDir(repository.BackupsFolder()).filePath(QStringLiteral("link.bin"));
        const QString linkedDownload = QDir(repository.DownloadsFolder()).filePath(QStringLiteral("linked"));
        QString imagePath;
        QString removedLink;
        if (kind == QStringLiteral("image elsewhere")) {
            imagePath = outsideFile;
        } else if (kind == QStringLiteral("climbing out")) {
            // The backups folder lies three levels below the root, so the three steps up lead to
            // the root and from there to the outside file. The path begins inside the store, and
            // comparing its beginning alone would let it through.
            imagePath = repository.BackupsFolder() + QStringLiteral("/../../../outside/precious.bin");
        } else if (kind == QStringLiteral("link to a file")) {
            QVERIFY(QFile::link(outsideFile, link));
            // A link inside the store is the store's own to delete: the link goes, and the file it
            // leads to stays.
            imagePath = removedLink = link;
        } else {
            QVERIFY(QFile::link(outsideFolder, linkedDownload));
            // The image is the package's only one, so its folder in the downloads, here the link,
            // is removed as the package folder.
            imagePath = QDir(linkedDownload).filePath(QStringLiteral("precious.bin"));
            removedLink = linkedDownload;
        }
        QList<FirmwareImage> images{FirmwareImage(imagePath, 0, 7, {})};
        if (kind == QStringLiteral("file in linked download")) {
            // A second folder makes the store delete file by file instead of removing one package folder.
            WriteFile(QDir(repository.DownloadsFolder()).filePath(QStringLiteral("other/app.bin")), "app");
            images.append(
                FirmwareImage(QDir(repository.DownloadsFolder()).filePath("other/app.bin"), 0x10000, 3, {}));
            // File by file, the delete need not remove the link to the folder, so its absence is
            // not checked in this row.
            removedLink.clear();
        }

        QVERIFY(TaskWaiter::Wait(repository.DeleteAsync(Package(images, false, true), {})).IsSuccess());

        QCOMPARE(ReadFile(outsideFile), QByteArray("keep me"));
        // Asked as a question about the link itself, because an existence check would follow it
        // and report on its target.
        if (!removedLink.isEmpty())
            QVERIFY(!QFileInfo(removedLink).isSymLink());
    }

    // A store folder swapped for a link after the listing: the listed package's delete reaches nothing
    // outside the store and says why.
    void deletingThroughAStoreFolderSwappedForALinkIsRefused_data() { AddStoreFolderRows(); }
    void deletingThroughAStoreFolderSwappedForALinkIsRefused() {
        QFETCH(QString, folderName);
        // The package must be listed before the swap, because a listing made afterwards leaves the
        // linked folder out.
        const auto [package, storeFolder] = ListedPackageIn(folderName);
        const QString outside = SwapForLinkOutside(storeFolder);
        const QMap<QString, QByteArray> before = Tree(outside);
        auto repository = Repository();

        const auto result = TaskWaiter::Wait(repository.DeleteAsync(package, {}));

        QCOMPARE(result.ErrorCode(), QStringLiteral("store_folder_invalid"));
        QCOMPARE(result.Diagnostic(), storeFolder);
        // The outside folder holds files under the very names the package carries, so a delete
        // that followed the link would change this snapshot.
        QCOMPARE(Tree(outside), before);
        QVERIFY(QFileInfo(storeFolder).isSymLink());
    }

    void listingLeavesOutAStoreFolderThatIsALink_data() { AddStoreFolderRows(); }
    void listingLeavesOutAStoreFolderThatIsALink() {
        QFETCH(QString, folderName);
        // The package itself is not needed here; the call fills the store folder, so that the link
        // leads to something a listing could wrongly pick up.
        const QString storeFolder = ListedPackageIn(folderName).second;
        const QString outside = SwapForLinkOutside(storeFolder);
        const QMap<QString, QByteArray> before = Tree(outside);
        // The warning must name the folder and give the link as the reason; if it does not appear,
        // the test fails.
        QTest::ignoreMessage(
            QtWarningMsg,
            QRegularExpression(folderName + QStringLiteral(" cannot be created or opened.*symbolic link")));

        const QList<FirmwarePackage> packages = List();

        QCOMPARE(packages.size(), 1);
        QVERIFY(packages.first().IsFactory());
        QCOMPARE(Tree(outside), before);
    }

    // Nothing is written through a store folder swapped for a link: imports and backups are refused.
    void writingThroughAStoreFolderSwappedForALinkIsRefused_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("import") << "import";
        QTest::newRow("backup commit") << "commit";
        QTest::newRow("new backup") << "new backup";
        QTest::newRow("partial backup discarded") << "discard";
    }
    void writingThroughAStoreFolderSwappedForALinkIsRefused() {
        QFETCH(QString, kind);
        auto repository = Repository();
        // The listing creates the store's folders, so the swap below has real folders to move
        // aside.
        List();
        const DeviceInfo device = Device(QStringLiteral("a4:cf:12:34:56:7e"), 4096);
        const QDateTime time = QDateTime::currentDateTime();
        // The backup is begun and its dump written while the folder is still real, so the commit
        // and discard rows meet the link halfway through a backup.
        const QString partial = CreatePartial(repository, device, time);
        WriteFile(partial, Content('p', 4096));
        const QString source = root_.filePath(QStringLiteral("picked/firmware.bin"));
        WriteFile(source, Content('f', 1000));
        const QString storeFolder =
            kind == QStringLiteral("import") ? repository.ImportsFolder() : repository.BackupsFolder();
        const QString outside = SwapForLinkOutside(storeFolder);
        const QMap<QString, QByteArray> before = Tree(outside);

        if (kind == QStringLiteral("import")) {
            const auto result = TaskWaiter::Wait(repository.ImportCandidateAsync(source, {}));
            QCOMPARE(result.ErrorCode(), QStringLiteral("store_folder_invalid"));
            QCOMPARE(result.Diagnostic(), storeFolder);
        } else if (kind == QStringLiteral("commit")) {
            const auto result = TaskWaiter::Wait(repository.CommitBackupAsync(partial, device, time, {}));
            QCOMPARE(result.ErrorCode(), QStringLiteral("store_folder_invalid"));
            QCOMPARE(result.Diagnostic(), storeFolder);
        } else if (kind == QStringLiteral("new backup")) {
            // Here the refusal comes as an exception, since this call gives back a bare path with
            // no place for an error code.
            QVERIFY_THROWS_EXCEPTION(StoreFolderError, CreatePartial(repository, device, time));
        } else {
            // Discarding reports nothing to its caller: it leaves the dump where it is and logs a
            // warning.
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(QStringLiteral("partial backup .* is left")));
            TaskWaiter::Wait(repository.DiscardPartialBackupAsync(partial));
        }

        QCOMPARE(Tree(outside), before);
    }

    void deletingHonoursACancelledToken() {
        CancellationTokenSource source;
        source.Cancel();
        const QString path = Backup("dump");
        auto repository = Repository();
        // Built by hand because no listing is needed to name the file; its path is all that
        // matters for the delete.
        const FirmwarePackage backup = Package({FirmwareImage(path, 0, 4, {})}, false, true);

        QVERIFY_THROWS_EXCEPTION(OperationCanceledError,
                                 TaskWaiter::Wait(repository.DeleteAsync(backup, source.Token())));
        // The token was cancelled beforehand, so the exception must come before the file is
        // touched.
        QVERIFY(QFileInfo::exists(path));
    }

    void shippedFactoryPackageIsTrueToItsManifest() {
        const QString shippedFactory =
            QDir(QStringLiteral(TARNWICK_RESOURCE_DIR)).filePath(FirmwareRepository::FirmwareFolderName);
        // Reads the firmware that ships with the program in place of the small package from
        // init(), while the store itself stays in the temporary data folder.
        FirmwareRepository repository(shippedFactory, dataFolder_);

        const FirmwarePackage factory = TaskWaiter::Wait(repository.ListAsync({})).first();

        QVERIFY(factory.IsFactory());
        QCOMPARE(factory.Chip(), FirmwareRepository::SupportedChip);
        QList<qint64> offsets;
        for (const FirmwareImage& image : *factory.Images())
            offsets.append(image.Offset());
        // The comparison takes in the order, so the shipped manifest must list its images exactly
        // as the package offsets are laid out.
        QCOMPARE(offsets, QList<qint64>(FirmwareRepository::PackageOffsets.begin(),
                                        FirmwareRepository::PackageOffsets.end()));
        // Validation reads the shipped files, so an image replaced without updating its size and
        // digest in the manifest fails here.
        const auto result = TaskWaiter::Wait(repository.ValidateAsync(factory, {}));
        QVERIFY2(result.IsSuccess(), qPrintable(result.ToString()));
    }
};

// Runs the tests with a core application and no display; its event loop is what the awaited tasks
// and the loop checker depend on.
QTEST_GUILESS_MAIN(TestFirmwareRepository)
#include "tst_FirmwareRepository.moc"
