#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace Tarnwick::Services {

// A firmware release as the release service announces it: the body of the release check's reply and the
// content of a downloaded package's release file.
class RemoteRelease {
public:
    RemoteRelease(std::optional<QString> id, std::optional<QString> version, std::optional<QString> model,
                  qint64 sizeBytes, std::optional<QString> sha256);

    // Reads a release: none for the literal null; JsonError when the text is not well-formed JSON or a
    // member has another JSON type than declared (see JsonReading).
    static std::optional<RemoteRelease> FromJson(const QByteArray& json);
    // Compact UTF-8 JSON, members as declared and in declared order; an absent text is written as null.
    QByteArray ToJson() const;

    const std::optional<QString>& Id() const { return id_; }
    const std::optional<QString>& Version() const { return version_; }
    const std::optional<QString>& Model() const { return model_; }
    qint64 SizeBytes() const { return sizeBytes_; }
    const std::optional<QString>& Sha256() const { return sha256_; }

    bool operator==(const RemoteRelease&) const = default;
    QString ToString() const;

private:
    std::optional<QString> id_;
    std::optional<QString> version_;
    std::optional<QString> model_;
    qint64 sizeBytes_;
    std::optional<QString> sha256_;
};

size_t qHash(const RemoteRelease& release, size_t seed = 0);

} // namespace Tarnwick::Services
