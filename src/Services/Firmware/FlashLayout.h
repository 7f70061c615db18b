#pragma once

#include <QLatin1String>
#include <QString>

#include <array>
#include <optional>

namespace Tarnwick::Services {

// Where the images of a firmware package go on the device's flash, for the one chip the packages are for,
// and how the manifests write a flash offset.
class FlashLayout {
public:
    static constexpr QLatin1String SupportedChip{"ESP32"};
    static constexpr QLatin1String HexPrefix{"0x"};
    static constexpr qint64 ApplicationImageOffset = 0x10000;
    // Bootloader, partition table and OTA data, in the order the packages list them.
    static constexpr std::array<qint64, 3> SupportImageOffsets{0x1000, 0x8000, 0xE000};
    // Every multi-image package: the three support images, then the application.
    static constexpr std::array<qint64, 4> PackageOffsets{SupportImageOffsets[0], SupportImageOffsets[1],
                                                          SupportImageOffsets[2], ApplicationImageOffset};

    // HexPrefix (any case) and hexadecimal digits, or a signed decimal integer; never throws.
    static bool TryParseOffset(const std::optional<QString>& text, qint64& offset);
    // The same; throws std::invalid_argument for any other text, an absent one included.
    static qint64 ParseOffset(const std::optional<QString>& text);
};

} // namespace Tarnwick::Services
