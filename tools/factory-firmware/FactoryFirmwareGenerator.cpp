// Fills the resource folder's factory folder. By default it writes the demonstration factory package for the
// simulated device: three support images and an application image at the store's package offsets, and a
// manifest whose sizes and digests describe them; the bytes depend on nothing but this program, so every
// build produces the same package. Given a folder with a real factory package, it copies that package
// instead.

#include "Services/Files/Sha256.h"
#include "Services/Firmware/DemonstrationFirmware.h"
#include "Services/Firmware/FirmwareRepository.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <array>
#include <cstdint>

using Tarnwick::Services::DemonstrationFirmware;
using Tarnwick::Services::FirmwareRepository;
using Tarnwick::Services::Sha256;

namespace {

// Goes into both code banners and the manifest, so changing it alters the bytes and digests of
// those two images, though not their sizes.
const QString FactoryVersion = QStringLiteral("1.0.0");
constexpr char ErasedByte = char(0xFF);

// One record feeds both the file on disk and its manifest entry, which keeps the two in step.
struct DemoImage {
    QString file;
    qint64 offset;
    QByteArray content;
};

// A banner that says what the image is, followed by reproducible pseudo-random filler (xorshift64).
QByteArray DemoCode(const QByteArray& banner, qsizetype size, std::uint64_t seed) {
    // The banner counts towards the size and filler makes up the rest; a banner longer than the
    // size would come back uncut.
    QByteArray content = banner;
    content.reserve(size);
    std::uint64_t state = seed;
    while (content.size() < size) {
        // Each step depends only on the previous state, so a fixed seed gives the same bytes on
        // each run. The seed must not be zero: the state would stay zero and the filler would be
        // zero bytes throughout.
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        content.append(char(state & 0xFF));
    }
    return content;
}

void AppendLittleEndian(QByteArray& bytes, std::uint32_t value) {
    // Shifting the value instead of copying its memory gives the same byte order on any host:
    // 0x9000 becomes 00 90 00 00.
    for (int shift = 0; shift < 32; shift += 8)
        bytes.append(char((value >> shift) & 0xFF));
}

// An ESP32 partition table: 32-byte entries (magic, type, subtype, offset, size, label, flags), then erased
// flash up to the table's 3 KiB.
QByteArray PartitionTable() {
    struct Partition {
        std::uint8_t type;
        std::uint8_t subtype;
        std::uint32_t offset;
        std::uint32_t size;
        const char* label;
    };
    // The partitions adjoin: 0x9000 + 0x5000 = 0xE000, 0xE000 + 0x2000 = 0x10000, 0x10000 +
    // 0x140000 = 0x150000, and app1 ends at 0x290000. Enlarging one means moving those after it.
    const std::array<Partition, 4> partitions{{{0x01, 0x02, 0x9000, 0x5000, "nvs"},
                                               {0x01, 0x00, 0xE000, 0x2000, "otadata"},
                                               {0x00, 0x10, 0x10000, 0x140000, "app0"},
                                               {0x00, 0x11, 0x150000, 0x140000, "app1"}}};
    QByteArray table;
    for (const Partition& partition : partitions) {
        table.append(char(0xAA)).append(char(0x50));
        table.append(char(partition.type)).append(char(partition.subtype));
        AppendLittleEndian(table, partition.offset);
        AppendLittleEndian(table, partition.size);
        // Pads a short label with zeros and cuts a long one, so the field stays 16 bytes and the
        // entry 2 + 2 + 4 + 4 + 16 + 4 = 32.
        table.append(QByteArray(partition.label).leftJustified(16, '\0', true));
        AppendLittleEndian(table, 0);
    }
    // Four entries take 128 bytes, so 2944 bytes of 0xFF follow to reach 3072.
    return table.leftJustified(0xC00, ErasedByte);
}

QList<DemoImage> DemoImages() {
    // The index alone ties an image to its place in flash, so reordering PackageOffsets would move
    // the images.
    const auto offsets = FirmwareRepository::PackageOffsets;
    return {
        {QStringLiteral("bootloader.bin"), offsets[0],
         DemoCode("TARNWICK DEMO BOOTLOADER " + FactoryVersion.toLatin1() + " - for the simulated device\n",
                  0x5000, 0x7A6B5C4D3E2F1001)},
        {QStringLiteral("partition-table.bin"), offsets[1], PartitionTable()},
        {QStringLiteral("ota-data.bin"), offsets[2], QByteArray(0x2000, ErasedByte)},
        {QStringLiteral("application.bin"), offsets[3],
         DemoCode("TARNWICK DEMO APPLICATION " + FactoryVersion.toLatin1() + " - for the simulated device\n",
                  0x30000, 0x1F2E3D4C5B6A7988)},
    };
}

QString HexOffset(qint64 offset) {
    return FirmwareRepository::HexPrefix + QString::number(offset, 16);
}

bool WriteFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size())
        return true;
    QTextStream(stderr) << "Cannot write " << path << ": " << file.errorString() << Qt::endl;
    return false;
}

QByteArray Manifest(const QList<DemoImage>& images) {
    QJsonArray entries;
    for (const DemoImage& image : images) {
        // Size and digest are computed from the same bytes in memory that are written to disk, so
        // a changed image needs no edit here.
        entries.append(QJsonObject{{QStringLiteral("File"), image.file},
                                   {QStringLiteral("Offset"), HexOffset(image.offset)},
                                   {QStringLiteral("Size"), qint64(image.content.size())},
                                   {QStringLiteral("Sha256"), Sha256::HashBytes(image.content)}});
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("Id"), QStringLiteral("factory")},
                                     {QStringLiteral("DisplayName"),
                                      DemonstrationFirmware::DisplayPrefix + FactoryVersion +
                                          DemonstrationFirmware::DisplaySuffix},
                                     {QStringLiteral("Version"), FactoryVersion},
                                     {QStringLiteral("Chip"), FirmwareRepository::SupportedChip},
                                     {QStringLiteral("Images"), entries}})
        .toJson(QJsonDocument::Indented);
}

bool WriteDemonstrationPackage(const QDir& factoryFolder) {
    const QList<DemoImage> images = DemoImages();
    for (const DemoImage& image : images) {
        if (!WriteFile(factoryFolder.filePath(image.file), image.content))
            return false;
    }
    // The manifest comes last, so a failed image write leaves none in the cleared folder to
    // describe an incomplete package.
    return WriteFile(factoryFolder.filePath(FirmwareRepository::ManifestFileName), Manifest(images));
}

bool CopyPackage(const QDir& source, const QDir& factoryFolder) {
    // Checked before copying starts, so a wrong folder on the command line ends with a message
    // instead of a partial copy.
    if (!source.exists(FirmwareRepository::ManifestFileName)) {
        QTextStream(stderr) << source.path() << " holds no " << FirmwareRepository::ManifestFileName
                            << Qt::endl;
        return false;
    }
    // Only files directly in the folder are copied; subfolders are not entered.
    for (const QString& name : source.entryList(QDir::Files)) {
        QFile file(source.filePath(name));
        if (!file.open(QIODevice::ReadOnly) || !WriteFile(factoryFolder.filePath(name), file.readAll()))
            return false;
    }
    return true;
}

// Files of an earlier build (the demonstration package, or another real one) must not linger beside the
// package being put in place.
void ClearFolder(const QDir& folder) {
    for (const QString& name : folder.entryList(QDir::Files))
        QFile::remove(folder.filePath(name));
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    // The list starts with the program's name, so two entries mean one argument and three mean a
    // real package was named. Misuse returns 2, a failed run 1.
    if (arguments.size() != 2 && arguments.size() != 3) {
        QTextStream(stderr)
            << "Usage: factory-firmware-generator <resource folder> [<real factory package folder>]"
            << Qt::endl;
        return 2;
    }
    const QDir factoryFolder(QDir(arguments[1]).filePath(FirmwareRepository::FirmwareFolderName));
    if (!QDir().mkpath(factoryFolder.path())) {
        QTextStream(stderr) << "Cannot create " << factoryFolder.path() << Qt::endl;
        return 1;
    }
    // Has to run before the package is put in place, or it would delete the new files as well.
    ClearFolder(factoryFolder);
    const bool written = arguments.size() == 3 ? CopyPackage(QDir(arguments[2]), factoryFolder)
                                               : WriteDemonstrationPackage(factoryFolder);
    return written ? 0 : 1;
}
