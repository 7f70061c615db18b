#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QString>

#include <optional>

namespace Tarnwick::Services {

// One small file per device in the per-user data folder while a firmware write to it runs: the device's MAC
// address, the package and the start time. A write cut off by a kill or a crash leaves its marker, so the
// next probe of that device can say that its firmware is incomplete. A write that ended without its
// verification leaves it too: the device's firmware stays incomplete until a write to it is verified.
// Failures to keep a marker are logged and never stop a write. The file work runs on the thread pool.
class WriteMarkerStore final {
public:
    static inline const QString FolderName = QStringLiteral("UnfinishedWrites");
    static inline const QString FileExtension = QStringLiteral(".json");

    struct Marker {
        QString macAddress;
        QString packageName;
        QDateTime started;

        bool operator==(const Marker&) const = default;
    };

    explicit WriteMarkerStore(QString dataFolder);

    QString Folder() const;
    // The marker file of a device: its MAC address's hexadecimal digits, lower case.
    QString MarkerPath(const QString& macAddress) const;

    QCoro::Task<void> MarkAsync(Marker marker) const;
    QCoro::Task<void> ClearAsync(QString macAddress) const;
    // The device's marker; none when there is none or it cannot be read.
    QCoro::Task<std::optional<Marker>> FindAsync(QString macAddress) const;

private:
    static void Write(const QString& path, const Marker& marker);
    static std::optional<Marker> Read(const QString& path);

    QString dataFolder_;
};

} // namespace Tarnwick::Services
