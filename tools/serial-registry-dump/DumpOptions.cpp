/*
 * Collects option and value pairs, in whatever order they come, into a map and accepts them only
 * if they are exactly the known options with usable values.
 */
#include "DumpOptions.h"

#include <charconv>
#include <map>

namespace {

std::optional<std::size_t> ParseWidth(const std::string& text) {
    std::size_t width = 0;
    const auto* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, width);
    // Rejects trailing text such as "12x", where parsing stops before the end, and numbers too
    // large for size_t, which set the error.
    if (text.empty() || error != std::errc() || stop != end)
        return std::nullopt;
    return width;
}

} // namespace

std::optional<DumpOptions> DumpOptions::Parse(const std::vector<std::string>& arguments) {
    if (arguments.size() % 2 != 0)
        return std::nullopt;
    std::map<std::string, std::string> values;
    for (std::size_t index = 0; index < arguments.size(); index += 2) {
        if (!values.emplace(arguments[index], arguments[index + 1]).second)
            return std::nullopt;
    }
    const auto known = {SysfsRootOption, DeviceFolderOption, WidthOption};
    // Keys in the map are distinct, so an equal count plus the presence check below leaves no room
    // for an unknown option.
    if (values.size() != known.size())
        return std::nullopt;
    for (const char* option : known) {
        if (!values.contains(option) || values[option].empty())
            return std::nullopt;
    }
    const auto width = ParseWidth(values[WidthOption]);
    if (!width)
        return std::nullopt;
    return DumpOptions{values[SysfsRootOption], values[DeviceFolderOption], *width};
}

std::string DumpOptions::Usage() {
    return std::string("usage: serial-registry-dump ") + SysfsRootOption + " <folder> " + DeviceFolderOption +
           " <folder> " + WidthOption + " <characters, 0 for no limit>\n";
}
