/*
 * Checks how a picture name becomes a texture: at which size a drawing is rendered, which names
 * are refused, and that transparent parts stay transparent on screen. The first two checks call
 * the provider directly, while the last one loads it through a QML engine and reads pixels from a
 * real window.
 */
#include "Application/App.h"
#include "Services/Hosting/ApplicationIdentity.h"
#include "Support/QmlPageHarness.h"
#include "Views/PictureProvider.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickTextureFactory>
#include <QQuickWindow>
#include <QTest>

#include <memory>

using namespace Tarnwick;
using Services::ApplicationIdentity;
using Views::PictureProvider;

namespace {

const QString Logo = ApplicationIdentity::LogoFileName;
// The logo's drawing is 120 by 200 units.
const QSize LogoSize(120, 200);

} // namespace

class tst_PictureProvider : public QObject {
    Q_OBJECT

private slots:
    void drawingIsReadAtTheAskedSize_data();
    void drawingIsReadAtTheAskedSize();
    void onlyTheImagesFolderIsServed_data();
    void onlyTheImagesFolderIsServed();
    void transparentPartsShowWhatLiesBehind();
};

void tst_PictureProvider::drawingIsReadAtTheAskedSize_data() {
    QTest::addColumn<QSize>("requested");
    QTest::addColumn<QSize>("expected");
    // A side of 0 is left open and follows from the proportions: height 100 is half of 200, so the
    // width is half of 120, which is 60.
    QTest::newRow("height, as the page header asks") << QSize(0, 100) << QSize(60, 100);
    QTest::newRow("width") << QSize(60, 0) << QSize(60, 100);
    // The smaller scale wins: 100/120 is about 0.83 and 100/200 is 0.5, so the result is 60 by 100
    // and not the full box.
    QTest::newRow("box keeps the proportions") << QSize(100, 100) << QSize(60, 100);
    QTest::newRow("nothing asked") << QSize(-1, -1) << LogoSize;
}

void tst_PictureProvider::drawingIsReadAtTheAskedSize() {
    QFETCH(QSize, requested);
    QFETCH(QSize, expected);
    PictureProvider provider;
    QSize size;
    // The caller owns the returned factory, hence the unique_ptr.
    std::unique_ptr<QQuickTextureFactory> texture(provider.requestTexture(Logo, &size, requested));
    QVERIFY(texture != nullptr);
    QCOMPARE(size, expected);
    // The size reported through the pointer, the texture's size and the image's size must agree.
    QCOMPARE(texture->textureSize(), expected);
    QCOMPARE(texture->image().size(), expected);
}

void tst_PictureProvider::onlyTheImagesFolderIsServed_data() {
    QTest::addColumn<QString>("id");
    QTest::newRow("a readable drawing one folder up") << QStringLiteral("../escape.svg");
    // This names a drawing that exists in the folder and is still refused: an id has to be a bare
    // file name.
    QTest::newRow("a path inside the folder") << QStringLiteral("./") + Logo;
    QTest::newRow("a hidden file") << QStringLiteral(".hidden.svg");
    QTest::newRow("a missing file") << QStringLiteral("missing.svg");
    QTest::newRow("no name") << QString();
}

void tst_PictureProvider::onlyTheImagesFolderIsServed() {
    QFETCH(QString, id);
    const std::optional<QString> resources = ApplicationIdentity::ResourceFolder();
    QVERIFY(resources.has_value());
    const QString images = QDir(*resources).filePath(ApplicationIdentity::ImagesFolderName);
    // Real drawings where the refused names point, so only the refusal can keep them out.
    const QStringList planted{QDir(*resources).filePath(QStringLiteral("escape.svg")),
                              QDir(images).filePath(QStringLiteral(".hidden.svg"))};
    for (const QString& path : planted) {
        // QFile::copy does not overwrite, so a copy left by an interrupted run has to go first.
        QFile::remove(path);
        QVERIFY(QFile::copy(QDir(images).filePath(Logo), path));
    }
    PictureProvider provider;
    QSize size;
    std::unique_ptr<QQuickTextureFactory> texture(provider.requestTexture(id, &size, QSize(0, 100)));
    // Removed before the result is checked, because a failing QVERIFY returns at once and would
    // leave the planted files behind.
    for (const QString& path : planted)
        QVERIFY(QFile::remove(path));
    QVERIFY(texture == nullptr);
}

// The drawing's corners are transparent: on screen they show the window's colour, not black.
void tst_PictureProvider::transparentPartsShowWhatLiesBehind() {
    QQmlEngine engine;
    App::InitializeComponent(engine);
    QQmlComponent component(&engine);
    component.setData(QByteArrayLiteral(R"(
import QtQuick
Window {
    width: 200
    height: 240
    visible: true
    color: "#3366cc"
    Image {
        objectName: "Logo"
        x: 20
        y: 20
        source: "image://pictures/thermometer.svg"
        sourceSize.height: 100
    }
}
)"),
                      QUrl(QStringLiteral("qrc:/tests/PictureWindow.qml")));
    // create returns null when the QML does not load; the component's error text then explains the
    // failure.
    std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow*>(component.create()));
    QVERIFY2(window != nullptr, qPrintable(component.errorString()));
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    auto* logo = window->findChild<QQuickItem*>(QStringLiteral("Logo"));
    QVERIFY(logo != nullptr);
    // Only the height was asked for, so the width of 60 comes from the drawing's proportions.
    QCOMPARE(logo->size(), QSizeF(60, 100));
    QVERIFY(Tests::QmlPageHarness::WaitUntilSettled(window.get(), logo));
    const QImage shot = window->grabWindow();
    const QColor background(0x33, 0x66, 0xcc);
    // The picture covers x 20 to 79 and y 20 to 119, so these two points lie one pixel inside its
    // upper corners. The numbers assume one device pixel per unit.
    QCOMPARE(shot.pixelColor(21, 21), background);
    QCOMPARE(shot.pixelColor(78, 21), background);
    // The bulb, low in the middle of the drawing, is drawn.
    QVERIFY(shot.pixelColor(50, 100) != background);
}

TARNWICK_GUI_TEST_MAIN(tst_PictureProvider)
#include "tst_PictureProvider.moc"
