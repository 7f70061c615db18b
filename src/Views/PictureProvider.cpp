#include "Views/PictureProvider.h"

#include "Services/Hosting/ApplicationIdentity.h"
#include "Views/StandaloneTextureFactory.h"

#include <QFileInfo>
#include <QImageReader>

namespace Tarnwick::Views {

PictureProvider::PictureProvider()
    : QQuickImageProvider(QQuickImageProvider::Texture) {}

QUrl PictureProvider::Url(const QString& fileName) {
    return QUrl(QStringLiteral("image://%1/%2").arg(ProviderId, fileName));
}

QUrl PictureProvider::Logo() {
    return Url(Services::ApplicationIdentity::LogoFileName);
}

QQuickTextureFactory* PictureProvider::requestTexture(const QString& id, QSize* size,
                                                      const QSize& requestedSize) {
    if (!IsPlainFileName(id))
        return nullptr;
    const QString path = Services::ApplicationIdentity::ImageUrl(id).toLocalFile();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return nullptr;
    // The format named by the suffix: without it the reader would try every format plugin on the file.
    QImageReader reader(path, QFileInfo(id).suffix().toLatin1());
    reader.setAutoDetectImageFormat(false);
    const QSize toRead = SizeToRead(reader.size(), requestedSize);
    if (toRead.isValid())
        reader.setScaledSize(toRead);
    QImage image = reader.read();
    if (image.isNull())
        return nullptr;
    if (size != nullptr)
        *size = image.size();
    return new StandaloneTextureFactory(std::move(image));
}

bool PictureProvider::IsPlainFileName(const QString& id) {
    return !id.isEmpty() && !id.startsWith(QLatin1Char('.')) && !id.contains(QLatin1Char('/')) &&
           !id.contains(QLatin1Char('\\'));
}

// As Qt Quick reads a scalable picture for a sourceSize: both sides within the box keeping the proportions,
// or one side given and the other following it.
QSize PictureProvider::SizeToRead(const QSize& natural, const QSize& requested) {
    if (natural.isEmpty())
        return QSize();
    if (requested.width() > 0 && requested.height() > 0)
        return natural.scaled(requested, Qt::KeepAspectRatio);
    if (requested.height() > 0)
        return QSize(qMax(1, qRound(natural.width() * requested.height() / double(natural.height()))),
                     requested.height());
    if (requested.width() > 0)
        return QSize(requested.width(),
                     qMax(1, qRound(natural.height() * requested.width() / double(natural.width()))));
    return natural;
}

} // namespace Tarnwick::Views
