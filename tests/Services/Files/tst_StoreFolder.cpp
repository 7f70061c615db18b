/*
 * Checks that a store folder keeps its work inside its own real folders: opening, creating,
 * removing, moving and locking are tried with links, plain files and taken names in the way. For
 * each test init() makes a new root with a path for the base folder, left uncreated, and an
 * outside folder holding one file. Tests place links to that outside folder and then check that
 * the file is still there, next to what the call returned or threw.
 */
#include "Services/Files/StoreFolder.h"
#include "Services/Files/StoreFolderError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Tarnwick::Services;

namespace {

// A failed check returns from this helper alone: the test is marked as failed, but its caller goes
// on.
void WriteFile(const QString& path, const QByteArray& content) {
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(file.write(content), content.size());
}

// A missing or unreadable file reads as empty, the same as an empty file, so callers compare with
// content that is not empty.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestStoreFolder : public QObject {
    Q_OBJECT

private:
    // Replacing the pointer in init() destroys the previous test's folder with all it holds.
    std::unique_ptr<QTemporaryDir> root_;
    QString base_;
    QString outside_;

    QString Path(const QString& relative) const { return QDir(base_).filePath(relative); }

private slots:
    void init() {
        root_ = std::make_unique<QTemporaryDir>();
        QVERIFY(root_->isValid());
        base_ = root_->filePath(QStringLiteral("data"));
        outside_ = root_->filePath(QStringLiteral("outside"));
        QVERIFY(QDir().mkpath(outside_));
        WriteFile(QDir(outside_).filePath(QStringLiteral("precious.bin")), "keep me");
    }

    // The base folder is the user's and may be a link; the folders below it are the store's own.
    void openCreatesTheFoldersBelowALinkedBase() {
        // The link is named as the base and leads to the outside folder, which is why the new
        // folders turn up there.
        QVERIFY(QFile::link(outside_, base_));

        const auto folder = StoreFolder::Open(base_, QStringLiteral("Firmware/Imports"), true);

        QVERIFY(folder);
        // The path keeps the name the caller gave for the base and is not resolved to where the
        // link leads.
        QCOMPARE(folder->Path(), Path(QStringLiteral("Firmware/Imports")));
        QVERIFY(QFileInfo(QDir(outside_).filePath(QStringLiteral("Firmware/Imports"))).isDir());
    }

    void openWithoutCreatingGivesNothingForAMissingFolder() {
        QVERIFY(!StoreFolder::Open(base_, QStringLiteral("Firmware/Imports"), false));
        QVERIFY(!QFileInfo::exists(base_));
    }

    // Whichever folder of the path is a link or a file, nothing is created or opened through it.
    void openRefusesAFolderOfThePathThatIsNoRealFolder_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("isLink");
        QTest::addColumn<bool>("create");
        QTest::newRow("outer folder a link") << "Firmware" << true << true;
        QTest::newRow("inner folder a link") << "Firmware/Imports" << true << true;
        QTest::newRow("inner folder a link, not created") << "Firmware/Imports" << true << false;
        QTest::newRow("outer folder a file") << "Firmware" << false << true;
        QTest::newRow("inner folder a file") << "Firmware/Imports" << false << false;
    }
    void openRefusesAFolderOfThePathThatIsNoRealFolder() {
        QFETCH(QString, entry);
        QFETCH(bool, isLink);
        QFETCH(bool, create);
        // Just the parent is made, so that the entry's own name is free for the link or file: for
        // "Firmware/Imports" that is data/Firmware.
        QVERIFY(QDir().mkpath(QFileInfo(Path(entry)).path()));
        if (isLink)
            QVERIFY(QFile::link(outside_, Path(entry)));
        else
            WriteFile(Path(entry), "not a folder");

        try {
            StoreFolder::Open(base_, QStringLiteral("Firmware/Imports"), create);
            QFAIL("A folder that is no real folder was opened.");
        } catch (const StoreFolderError& error) {
            // The error names the folder at fault, not the one asked for: with "Firmware" a link,
            // it is data/Firmware although Firmware/Imports was to be opened.
            QCOMPARE(error.Folder(), Path(entry));
        }
        QCOMPARE(QDir(outside_).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{"precious.bin"});
    }

    // A link in a removed folder goes as a link; what it leads to stays.
    void removeNeverFollowsALink() {
        const auto store = StoreFolder::Open(base_, QStringLiteral("Firmware/Downloads"), true);
        WriteFile(Path(QStringLiteral("Firmware/Downloads/package/application.bin")), "app");
        QVERIFY(QFile::link(outside_, Path(QStringLiteral("Firmware/Downloads/package/linked"))));
        QVERIFY(QFile::link(QDir(outside_).filePath(QStringLiteral("precious.bin")),
                            Path(QStringLiteral("Firmware/Downloads/file-link"))));

        store->Remove(QStringLiteral("package"));
        store->Remove(QStringLiteral("file-link"));
        // A name that is not there is no error; an exception here would fail the test.
        store->Remove(QStringLiteral("missing"));

        QCOMPARE(store->EntryNames(), QStringList());
        QCOMPARE(ReadFile(QDir(outside_).filePath(QStringLiteral("precious.bin"))), QByteArray("keep me"));
    }

    void moveNeverReplacesATakenName() {
        const auto store = StoreFolder::Open(base_, QStringLiteral("Firmware/Imports"), true);
        WriteFile(Path(QStringLiteral("Firmware/Imports/new")), "new");
        WriteFile(Path(QStringLiteral("Firmware/Imports/taken")), "old");

        // The refused move must leave "new" where it was, since the next line moves that same file
        // to a free name.
        QVERIFY(!store->TryMove(QStringLiteral("new"), *store, QStringLiteral("taken")));
        QVERIFY(store->TryMove(QStringLiteral("new"), *store, QStringLiteral("free")));

        QCOMPARE(ReadFile(Path(QStringLiteral("Firmware/Imports/taken"))), QByteArray("old"));
        QCOMPARE(ReadFile(Path(QStringLiteral("Firmware/Imports/free"))), QByteArray("new"));
    }

    // A locked file is one being written now; an unlocked one of the same kind goes.
    void removeUnlessLockedLeavesAFileInUse() {
        const auto store = StoreFolder::Open(base_, QStringLiteral("Firmware/Imports"), true);
        QFile inUse;
        QVERIFY(store->TryCreateLockedFile(QStringLiteral("in-use"), inUse));
        // The refused second call must also leave the file held by inUse locked, because the check
        // below depends on that lock.
        QVERIFY(!store->TryCreateLockedFile(QStringLiteral("in-use"), inUse));
        WriteFile(Path(QStringLiteral("Firmware/Imports/left")), "left");

        // The lock has to count even within the process that holds it, as the holder and the
        // remover are one program here.
        QVERIFY(!store->RemoveUnlessLocked(QStringLiteral("in-use")));
        QVERIFY(store->RemoveUnlessLocked(QStringLiteral("left")));

        QCOMPARE(store->EntryNames(), QStringList{"in-use"});
        // Closing the file gives up its lock, and the same removal then succeeds.
        inUse.close();
        QVERIFY(store->RemoveUnlessLocked(QStringLiteral("in-use")));
    }
};

QTEST_GUILESS_MAIN(TestStoreFolder)
#include "tst_StoreFolder.moc"
