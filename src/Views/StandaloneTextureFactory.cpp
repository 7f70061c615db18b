#include "Views/StandaloneTextureFactory.h"

#include <QQuickWindow>

#include <utility>

namespace Tarnwick::Views {

StandaloneTextureFactory::StandaloneTextureFactory(QImage image)
    : image_(std::move(image)) {}

QSGTexture* StandaloneTextureFactory::createTexture(QQuickWindow* window) const {
    // Without TextureCanUseAtlas: a texture of its own, blended where the picture is transparent.
    return window->createTextureFromImage(image_);
}

QSize StandaloneTextureFactory::textureSize() const {
    return image_.size();
}

int StandaloneTextureFactory::textureByteCount() const {
    return static_cast<int>(image_.sizeInBytes());
}

QImage StandaloneTextureFactory::image() const {
    return image_;
}

} // namespace Tarnwick::Views
