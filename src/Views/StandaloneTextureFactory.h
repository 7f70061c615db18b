#pragma once

#include <QImage>
#include <QQuickTextureFactory>

namespace Tarnwick::Views {

// A picture uploaded as a texture of its own. Qt Quick puts a small image into a shared atlas texture sized
// for the whole window; on a software renderer creating that atlas costs more than the first frame's other
// textures together, and the application's few pictures gain nothing from sharing one.
class StandaloneTextureFactory : public QQuickTextureFactory {
public:
    explicit StandaloneTextureFactory(QImage image);

    QSGTexture* createTexture(QQuickWindow* window) const override;
    QSize textureSize() const override;
    int textureByteCount() const override;
    QImage image() const override;

private:
    QImage image_;
};

} // namespace Tarnwick::Views
