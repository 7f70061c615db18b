#pragma once

#include <QQuickImageProvider>
#include <QUrl>

namespace Tarnwick::Views {

// The pages' own drawings (the SVG files of the resource folder's Images folder), read at the size the page
// asks for and handed over as textures of their own. Reading them through an image provider also spares the
// first page Qt Quick's loading of every image format plugin, which its file loader does before the first
// picture.
class PictureProvider : public QQuickImageProvider {
public:
    static inline const QString ProviderId = QStringLiteral("pictures");

    PictureProvider();

    // The address of a drawing of the Images folder, by its file name.
    static QUrl Url(const QString& fileName);
    static QUrl Logo();

    // Only a plain file name of the Images folder is served; anything else, or a file that cannot be read,
    // gives no texture (the page's Image shows its error state).
    QQuickTextureFactory* requestTexture(const QString& id, QSize* size, const QSize& requestedSize) override;

private:
    static bool IsPlainFileName(const QString& id);
    static QSize SizeToRead(const QSize& natural, const QSize& requested);
};

} // namespace Tarnwick::Views
