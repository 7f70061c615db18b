#include "Services/Settings/AppPreferences.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using Tarnwick::Services::AppPreferences;

class tst_AppPreferences : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void absentKeyGivesTheReadersDefault();
    void storedValueIsKeptOnDisk();
    void keysAreDistinct();

private:
    QTemporaryDir configHome_;
};

void tst_AppPreferences::initTestCase() {
    QVERIFY(configHome_.isValid());
    // Before the first QSettings, so that the user's own preferences are never touched.
    qputenv("XDG_CONFIG_HOME", configHome_.path().toUtf8());
    QCoreApplication::setOrganizationName(QStringLiteral("Tarnwick"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_AppPreferences"));
}

void tst_AppPreferences::absentKeyGivesTheReadersDefault() {
    QCOMPARE(AppPreferences::Get(AppPreferences::AppLanguageKey, AppPreferences::EnglishLanguageCode),
             AppPreferences::EnglishLanguageCode);
    QCOMPARE(AppPreferences::Get(AppPreferences::RegisteredEmailKey, QString()), QString());
}

void tst_AppPreferences::storedValueIsKeptOnDisk() {
    AppPreferences::Set(AppPreferences::LegalAcceptedKey, AppPreferences::LegalAcceptedMarker);
    AppPreferences::Set(AppPreferences::RegisteredEmailKey, QStringLiteral("user@example.com"));
    QCOMPARE(AppPreferences::Get(AppPreferences::LegalAcceptedKey, QString()),
             AppPreferences::LegalAcceptedMarker);
    QVERIFY(QFileInfo(QSettings().fileName()).absoluteFilePath().startsWith(configHome_.path()));
    QVERIFY(QFile::exists(QSettings().fileName()));
    QCOMPARE(QSettings(QSettings().fileName(), QSettings::NativeFormat)
                 .value(AppPreferences::RegisteredEmailKey)
                 .toString(),
             QStringLiteral("user@example.com"));
}

void tst_AppPreferences::keysAreDistinct() {
    const QStringList keys{AppPreferences::AppLanguageKey, AppPreferences::LegalAcceptedKey,
                           AppPreferences::LegalAcceptedAtKey, AppPreferences::RegisteredNameKey,
                           AppPreferences::RegisteredEmailKey};
    QCOMPARE(QSet<QString>(keys.cbegin(), keys.cend()).size(), keys.size());
    QVERIFY(!AppPreferences::LegalAcceptedMarker.isEmpty());
}

QTEST_GUILESS_MAIN(tst_AppPreferences)
#include "tst_AppPreferences.moc"
