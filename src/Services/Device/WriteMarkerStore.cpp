#include "Services/Device/WriteMarkerStore.h"

#include "Services/Async/BackgroundWork.h"
#include "Services/Device/EspToolOutputParser.h"
#include "Services/Diagnostics.h"
#include "Services/Files/FileAccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <utility>

namespace Tarnwick::Services {

namespace {

const QString MacMember = QStringLiteral("mac");
const QString PackageMember = QStringLiteral("package");
const QString StartedMember = QStringLiteral("started");
constexpr qint64 MaximumMarkerSize = 4096;

QString HexDigitsOf(const QString& macAddress) {
    QString digits;
    for (const QChar character : macAddress.toLower())
        if (character.isDigit() || (character >= QLatin1Char('a') && character <= QLatin1Char('f')))
            digits.append(character);
    return digits;
}

} // namespace

WriteMarkerStore::WriteMarkerStore(QString dataFolder)
    : dataFolder_(std::move(dataFolder)) {}

QString WriteMarkerStore::Folder() const {
    return QDir(dataFolder_).filePath(FolderName);
}

QString WriteMarkerStore::MarkerPath(const QString& macAddress) const {
    return QDir(Folder()).filePath(HexDigitsOf(macAddress) + FileExtension);
}

QCoro::Task<void> WriteMarkerStore::MarkAsync(Marker marker) const {
    auto write = [path = MarkerPath(marker.macAddress), marker] {
        Write(path, marker);
    };
    co_await BackgroundWork::RunAsync(std::move(write));
}

QCoro::Task<void> WriteMarkerStore::ClearAsync(QString macAddress) const {
    auto clear = [path = MarkerPath(macAddress), macAddress] {
        if (QFile::exists(path) && !QFile::remove(path))
            qCWarning(lcFirmware, "The marker of an unfinished write to %s could not be removed.",
                      qPrintable(EspToolOutputParser::MaskMac(macAddress)));
    };
    co_await BackgroundWork::RunAsync(std::move(clear));
}

QCoro::Task<std::optional<WriteMarkerStore::Marker>> WriteMarkerStore::FindAsync(QString macAddress) const {
    auto read = [path = MarkerPath(macAddress)] {
        return Read(path);
    };
    co_return co_await BackgroundWork::RunAsync(std::move(read));
}

void WriteMarkerStore::Write(const QString& path, const Marker& marker) {
    const QJsonObject content{{MacMember, marker.macAddress},
                              {PackageMember, marker.packageName},
                              {StartedMember, marker.started.toString(Qt::ISODate)}};
    QSaveFile file(path);
    const bool folderMade = FileAccess::TryMakeFolder(QFileInfo(path).absolutePath());
    const bool written = folderMade && file.open(QIODevice::WriteOnly) &&
                         file.setPermissions(FileAccess::PrivateFilePermissions) &&
                         file.write(QJsonDocument(content).toJson(QJsonDocument::Compact)) >= 0 &&
                         file.commit();
    // The file's name holds the whole MAC address, which the log never does.
    if (!written)
        qCWarning(
            lcFirmware, "The marker of a running write to %s could not be written: %s",
            qPrintable(EspToolOutputParser::MaskMac(marker.macAddress)),
            qPrintable(folderMade ? file.errorString() : QStringLiteral("its folder cannot be created")));
}

std::optional<WriteMarkerStore::Marker> WriteMarkerStore::Read(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonObject content = QJsonDocument::fromJson(file.read(MaximumMarkerSize)).object();
    if (content.isEmpty())
        return std::nullopt;
    return Marker{content.value(MacMember).toString(), content.value(PackageMember).toString(),
                  QDateTime::fromString(content.value(StartedMember).toString(), Qt::ISODate)};
}

} // namespace Tarnwick::Services
