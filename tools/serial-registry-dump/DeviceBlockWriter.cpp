/*
 * Turns one port record into a text block: a marker line with the last part of the device path,
 * then one indented line per property. A missing value or malformed number drops only its own
 * line. Description texts are cut to the width first and sanitized when their line is built.
 */
#include "DeviceBlockWriter.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr const char* PropertyIndent = "    ";
constexpr std::size_t MaxHexDigits = 8;
constexpr std::size_t MaxDecimalDigits = 9;
constexpr char QuoteReplacement = '\'';
constexpr char ControlReplacement = ' ';

bool IsUtf8Continuation(char byte) {
    // Bytes after the first of a UTF-8 character have the bit form 10xxxxxx.
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

std::string FileName(const std::string& path) {
    // Without a slash the search gives npos, and npos + 1 wraps to 0, so the whole path is kept.
    return path.substr(path.find_last_of('/') + 1);
}

} // namespace

DeviceBlockWriter::DeviceBlockWriter(std::size_t width)
    : width_(width) {}

std::string DeviceBlockWriter::Write(const SysfsSerialPort& port) const {
    std::string block = std::string(BlockMarker) + ' ' + Sanitized(FileName(port.devicePath)) + '\n';
    block += TextLine(DevicePathProperty, port.devicePath);
    for (const auto& [name, digits] :
         {std::pair{VendorIdProperty, port.vendorId}, {ProductIdProperty, port.productId}}) {
        if (!digits)
            continue;
        if (const auto line = NumberLine(name, *digits))
            block += *line;
    }
    for (const auto& [name, text] :
         {std::pair{ProductProperty, port.product}, {ManufacturerProperty, port.manufacturer}}) {
        if (text)
            block += TextLine(name, Cut(*text));
    }
    if (port.uartType) {
        if (const auto line = DecimalLine(UartTypeProperty, *port.uartType))
            block += *line;
    }
    return block;
}

// Cuts between characters, never inside the bytes of one UTF-8 character.
std::string DeviceBlockWriter::Cut(std::string text) const {
    if (width_ == 0)
        return text;
    std::size_t characters = 0;
    for (std::size_t index = 0; index < text.size(); ++index) {
        if (IsUtf8Continuation(text[index]))
            continue;
        // Compares before counting: with width 3, "abcd" is cut at index 3, where three characters
        // are already counted, while "abc" stays whole. Continuation bytes were skipped above, so
        // the last kept character keeps its bytes.
        if (characters++ == width_) {
            text.erase(index);
            break;
        }
    }
    return text;
}

std::string DeviceBlockWriter::TextLine(const char* name, const std::string& value) {
    return std::string(PropertyIndent) + '"' + name + "\" = \"" + Sanitized(value) + "\"\n";
}

std::optional<std::string> DeviceBlockWriter::NumberLine(const char* name, const std::string& hexDigits) {
    // Eight digits are at most a 32-bit value. The lambda takes unsigned char because isxdigit is
    // undefined for negative values.
    const bool wellFormed = !hexDigits.empty() && hexDigits.size() <= MaxHexDigits &&
                            std::all_of(hexDigits.begin(), hexDigits.end(),
                                        [](unsigned char digit) { return std::isxdigit(digit) != 0; });
    if (!wellFormed)
        return std::nullopt;
    std::string upper = hexDigits;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char digit) { return static_cast<char>(std::toupper(digit)); });
    return std::string(PropertyIndent) + '"' + name + "\" = " + HexPrefix + upper + '\n';
}

std::optional<std::string> DeviceBlockWriter::DecimalLine(const char* name, const std::string& digits) {
    // Nine digits reach at most 999999999, which fits a signed 32-bit integer.
    const bool wellFormed = !digits.empty() && digits.size() <= MaxDecimalDigits &&
                            std::all_of(digits.begin(), digits.end(),
                                        [](unsigned char digit) { return std::isdigit(digit) != 0; });
    if (!wellFormed)
        return std::nullopt;
    return std::string(PropertyIndent) + '"' + name + "\" = " + digits + '\n';
}

std::string DeviceBlockWriter::Sanitized(std::string text) {
    for (char& byte : text) {
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative, pass the test for
        // codes below 0x20 and turn into spaces.
        const auto code = static_cast<unsigned char>(byte);
        if (byte == '"')
            byte = QuoteReplacement;
        else if (code < 0x20 || code == 0x7F)
            byte = ControlReplacement;
    }
    return text;
}
