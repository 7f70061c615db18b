#include "Services/Device/WriteMarkerStore.h"

#include "Services/Async/BackgroundWork.h"
#include "Services/Device/EspToolOutputParser.h"
#include "Services/Diagnostics.h"
#include "Services/Files/FileAccess.h"
#include "Services/Files/IoError.h"
#include "Services/Files/LocalStorageError.h"
#include "Services/Files/StoreFolder.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

#include <unistd.h>
#include <utility>

namespace Tarnwick::Services {

namespace {

const QString MacMember = QStringLiteral("mac");
const QString PackageMember = QStringLiteral("package");
const QString StartedMember = QStringLiteral("started");
const QString ReasonMember = QStringLiteral("reason");
// A marker without a reason was kept before a write that ended: the write did not finish.
const QString InterruptedReason = QStringLiteral("interrupted");
const QString NotThePackageReason = QStringLiteral("not_the_package");
constexpr qint64 MaximumMarkerSize = 4096;

QString HexDigitsOf(const QString& macAddress) {
    QString digits;
    for (const QChar character : macAddress.toLower())
        if (character.isDigit() || (character >= QLatin1Char('a') && character <= QLatin1Char('f')))
            digits.append(character);
    return digits;
}

QString MarkerName(const QString& macAddress) {
    return HexDigitsOf(macAddress) + WriteMarkerStore::FileExtension;
}

// The file's name holds the whole MAC address, which the log never does.
QString WithoutMac(const QString& text, const QString& macAddress) {
    return QString(text).replace(HexDigitsOf(macAddress), EspToolOutputParser::MaskMac(macAddress));
}

QString Masked(const QString& macAddress) {
    return EspToolOutputParser::MaskMac(macAddress);
}

QString ReasonText(WriteMarkerStore::Reason reason) {
    return reason == WriteMarkerStore::Reason::NotThePackage ? NotThePackageReason : InterruptedReason;
}

WriteMarkerStore::Reason ReasonOf(const QString& text) {
    return text == NotThePackageReason ? WriteMarkerStore::Reason::NotThePackage
                                       : WriteMarkerStore::Reason::Interrupted;
}

} // namespace

WriteMarkerStore::WriteMarkerStore(QString dataFolder)
    : dataFolder_(std::move(dataFolder)) {}

QString WriteMarkerStore::Folder() const {
    return QDir(dataFolder_).filePath(FolderName);
}

QString WriteMarkerStore::MarkerPath(const QString& macAddress) const {
    return QDir(Folder()).filePath(MarkerName(macAddress));
}

QCoro::Task<void> WriteMarkerStore::MarkAsync(Marker marker) const {
    auto write = [dataFolder = dataFolder_, folder = Folder(), marker] {
        try {
            Write(dataFolder, marker);
        } catch (const IoError& error) {
            qCWarning(lcFirmware, "The marker of a write to %s cannot be kept: %s",
                      qPrintable(Masked(marker.macAddress)),
                      qPrintable(WithoutMac(QString::fromUtf8(error.what()), marker.macAddress)));
            throw LocalStorageError(QStringLiteral("Cannot keep the marker of a write in %1").arg(folder));
        }
    };
    co_await BackgroundWork::RunAsync(std::move(write));
}

QCoro::Task<void> WriteMarkerStore::ClearAsync(QString macAddress) const {
    auto clear = [dataFolder = dataFolder_, macAddress] {
        try {
            Remove(dataFolder, macAddress);
        } catch (const IoError& error) {
            qCWarning(lcFirmware, "The marker of an unfinished write to %s could not be removed: %s",
                      qPrintable(Masked(macAddress)),
                      qPrintable(WithoutMac(QString::fromUtf8(error.what()), macAddress)));
        }
    };
    co_await BackgroundWork::RunAsync(std::move(clear));
}

QCoro::Task<std::optional<WriteMarkerStore::Marker>> WriteMarkerStore::FindAsync(QString macAddress) const {
    auto read = [dataFolder = dataFolder_, macAddress]() -> std::optional<Marker> {
        try {
            return Read(dataFolder, macAddress);
        } catch (const IoError& error) {
            qCWarning(lcFirmware, "The marker of a write to %s cannot be read: %s",
                      qPrintable(Masked(macAddress)),
                      qPrintable(WithoutMac(QString::fromUtf8(error.what()), macAddress)));
            return std::nullopt;
        }
    };
    co_return co_await BackgroundWork::RunAsync(std::move(read));
}

// The content goes to a new temporary file of this write alone, synced, and then takes the marker's name in
// one rename: a reader finds the old marker or the new one, and a link or a FIFO under that name is
// replaced, never written through. The folder is synced after the rename, or a power cut in the midst of
// the write could take the marker, and the warning it gives, away.
void WriteMarkerStore::Write(const QString& dataFolder, const Marker& marker) {
    const auto folder = StoreFolder::Open(dataFolder, FolderName, true);
    RemoveLeftoverTemporaryFiles(*folder);
    const QString temporaryName = QUuid::createUuid().toString(QUuid::Id128) + FileAccess::TempSuffix;
    QFile file;
    if (!folder->TryCreateLockedFile(temporaryName, file))
        throw LocalStorageError(QStringLiteral("Cannot create %1").arg(folder->FilePath(temporaryName)));
    const QByteArray content =
        QJsonDocument(QJsonObject{{MacMember, marker.macAddress},
                                  {PackageMember, marker.packageName},
                                  {StartedMember, marker.started.toString(Qt::ISODate)},
                                  {ReasonMember, ReasonText(marker.reason)}})
            .toJson(QJsonDocument::Compact);
    try {
        if (file.write(content) != content.size() || ::fsync(file.handle()) != 0)
            throw LocalStorageError(QStringLiteral("Cannot write %1: %2")
                                        .arg(folder->FilePath(temporaryName), file.errorString()));
        file.close();
        folder->Replace(temporaryName, MarkerName(marker.macAddress));
        folder->Sync();
    } catch (const IoError&) {
        file.close();
        folder->Remove(temporaryName);
        throw;
    }
}

// A temporary file that no write holds open is what a write cut off before its rename left.
void WriteMarkerStore::RemoveLeftoverTemporaryFiles(const StoreFolder& folder) {
    for (const QString& name : folder.EntryNames())
        if (name.endsWith(FileAccess::TempSuffix))
            folder.RemoveUnlessLocked(name);
}

// Synced too: a cleared marker that came back after a power cut would call a finished write unfinished.
void WriteMarkerStore::Remove(const QString& dataFolder, const QString& macAddress) {
    if (const auto folder = StoreFolder::Open(dataFolder, FolderName, false)) {
        folder->Remove(MarkerName(macAddress));
        folder->Sync();
    }
}

// No write of the application leaves anything but a regular file under a marker's name: a link, a FIFO or
// a folder there says nothing about a write and is no marker.
std::optional<WriteMarkerStore::Marker> WriteMarkerStore::Read(const QString& dataFolder,
                                                               const QString& macAddress) {
    const auto folder = StoreFolder::Open(dataFolder, FolderName, false);
    const QString name = MarkerName(macAddress);
    if (!folder || folder->TypeOf(name) == StoreFolder::EntryType::Missing)
        return std::nullopt;
    QFile file;
    if (!folder->OpenRegularFile(name, file)) {
        qCWarning(lcFirmware, "The marker of a write to %s is not a regular file and is left alone.",
                  qPrintable(Masked(macAddress)));
        return std::nullopt;
    }
    const QJsonObject content = QJsonDocument::fromJson(file.read(MaximumMarkerSize)).object();
    if (content.isEmpty())
        return std::nullopt;
    return Marker{content.value(MacMember).toString(), content.value(PackageMember).toString(),
                  QDateTime::fromString(content.value(StartedMember).toString(), Qt::ISODate),
                  ReasonOf(content.value(ReasonMember).toString())};
}

} // namespace Tarnwick::Services
