#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QString>

#include <optional>

namespace Tarnwick::Services {

class StoreFolder;

// One small file per device in the per-user data folder while a firmware write to it runs: the device's MAC
// address, the package, the start time and why the device's firmware is not the package's. A write cut off
// by a kill or a crash leaves its marker, so the next probe of that device can say that its firmware is
// incomplete. A write that ended without its verification leaves it too, and one whose verification found
// other data says so: the device's firmware stays what the marker says until a write to it is verified.
// Markers are read and written as the store's files are (StoreFolder): in the markers' own folder, never
// through a link and never waiting on a FIFO; a new marker replaces whatever has its name in one rename.
// The file work runs on the thread pool.
class WriteMarkerStore final {
public:
    static inline const QString FolderName = QStringLiteral("UnfinishedWrites");
    static inline const QString FileExtension = QStringLiteral(".json");

    enum class Reason {
        // The write did not finish (cut off, stopped, failed), or it is still running.
        Interrupted,
        // The write finished, but the check after it found other data than the package holds.
        NotThePackage
    };

    struct Marker {
        QString macAddress;
        QString packageName;
        QDateTime started;
        Reason reason = Reason::Interrupted;

        bool operator==(const Marker&) const = default;
    };

    explicit WriteMarkerStore(QString dataFolder);

    QString Folder() const;
    // The marker file of a device: its MAC address's hexadecimal digits, lower case.
    QString MarkerPath(const QString& macAddress) const;

    // Throws LocalStorageError naming Folder() when the marker cannot be kept: a write must not start then.
    QCoro::Task<void> MarkAsync(Marker marker) const;
    // A marker that cannot be removed is logged: the device is then told as incomplete once more.
    QCoro::Task<void> ClearAsync(QString macAddress) const;
    // The device's marker; none when there is none, or when it is no regular file or cannot be read (logged).
    QCoro::Task<std::optional<Marker>> FindAsync(QString macAddress) const;

private:
    static void Write(const QString& dataFolder, const Marker& marker);
    static void Remove(const QString& dataFolder, const QString& macAddress);
    static std::optional<Marker> Read(const QString& dataFolder, const QString& macAddress);
    static void RemoveLeftoverTemporaryFiles(const StoreFolder& folder);

    QString dataFolder_;
};

} // namespace Tarnwick::Services
