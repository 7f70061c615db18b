/*
 * Checks that the application's fonts are loaded in two steps: AppFonts::Load reads the files of a
 * resource folder and may run on another thread, then AppFonts::Name ties the resulting families
 * to the aliases. A missing file does not stop the first step; it surfaces as an exception from
 * the second. Each test composes its own temporary resource folder.
 */
#include "Application/AppFonts.h"
#include "Services/InvalidOperationError.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

#include <future>

using namespace Tarnwick;

class tst_AppFonts : public QObject {
    Q_OBJECT

private slots:
    void fontsReadOnAnotherThreadAreNamed();
    void aFontThatIsNotThereIsNamedInTheError_data();
    void aFontThatIsNotThereIsNamedInTheError();
};

namespace {

// A resource folder holding the fonts of the build's resource folder that are named.
bool MakeResourceFolder(const QTemporaryDir& folder, const QStringList& fontFiles) {
    const QDir fonts(QDir(folder.path()).filePath(AppFonts::FontsFolderName));
    if (!QDir().mkpath(fonts.path()))
        return false;
    const QDir built(QStringLiteral(TARNWICK_RESOURCE_DIR "/") + AppFonts::FontsFolderName);
    // Stops at the first file that cannot be copied. QFile::copy does not overwrite, so the folder
    // must not hold the file yet.
    for (const QString& file : fontFiles)
        if (!QFile::copy(built.filePath(file), fonts.filePath(file)))
            return false;
    return true;
}

} // namespace

// The start reads the fonts' files on a thread of its own while it composes the services.
void tst_AppFonts::fontsReadOnAnotherThreadAreNamed() {
    QTemporaryDir folder;
    QVERIFY(MakeResourceFolder(folder, {AppFonts::BodyFontFileName, AppFonts::SecondFontFileName}));
    // The async policy forces a separate thread; the default one may run the function inside
    // get(), on this thread.
    std::future<QStringList> loading = std::async(std::launch::async, &AppFonts::Load, folder.path());
    const QStringList families = loading.get();
    QCOMPARE(families.size(), 2);
    QVERIFY(!families.contains(QString()));
    AppFonts::Name(families, folder.path());
    // Qt keeps a substitution's family in lower case.
    QCOMPARE(QFont::substitute(AppFonts::BodyFontAlias), families.at(0).toLower());
    QCOMPARE(QFont::substitute(AppFonts::SecondFontAlias), families.at(1).toLower());
}

void tst_AppFonts::aFontThatIsNotThereIsNamedInTheError_data() {
    QTest::addColumn<QString>("missing");
    QTest::newRow("body") << AppFonts::BodyFontFileName;
    QTest::newRow("second") << AppFonts::SecondFontFileName;
}

void tst_AppFonts::aFontThatIsNotThereIsNamedInTheError() {
    QFETCH(QString, missing);
    QTemporaryDir folder;
    QStringList present{AppFonts::BodyFontFileName, AppFonts::SecondFontFileName};
    // Row "body" leaves the second font alone in the folder, and the other way round.
    present.removeOne(missing);
    QVERIFY(MakeResourceFolder(folder, present));
    const QStringList families = AppFonts::Load(folder.path());
    try {
        AppFonts::Name(families, folder.path());
        // Reached when Name() did not throw, and fails the test.
        QFAIL("A missing font was named.");
    } catch (const Services::InvalidOperationError& error) {
        QVERIFY2(QString::fromUtf8(error.what()).contains(missing), error.what());
    }
}

QTEST_MAIN(tst_AppFonts)
#include "tst_AppFonts.moc"
