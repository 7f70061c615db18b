#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace Tarnwick::Services {

// One image entry of the factory manifest, as the store's listing and the release download read it.
class FactoryImage {
public:
    FactoryImage(std::optional<QString> file, std::optional<QString> offset, qint64 size,
                 std::optional<QString> sha256);

    // Reads one element of the manifest's image list (see JsonReading for the rules).
    static FactoryImage FromJson(const QJsonObject& object);

    const std::optional<QString>& File() const { return file_; }
    const std::optional<QString>& Offset() const { return offset_; }
    qint64 Size() const { return size_; }
    const std::optional<QString>& Sha256() const { return sha256_; }

    bool operator==(const FactoryImage&) const = default;
    QString ToString() const;

private:
    std::optional<QString> file_;
    std::optional<QString> offset_;
    qint64 size_;
    std::optional<QString> sha256_;
};

size_t qHash(const FactoryImage& image, size_t seed = 0);

} // namespace Tarnwick::Services
