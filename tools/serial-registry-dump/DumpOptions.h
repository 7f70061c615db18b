#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// The command line: --sysfs-root <folder> --device-folder <folder> --width <characters>.
// A width of 0 keeps description texts whole; any other width cuts them to that many characters.
struct DumpOptions {
    static constexpr const char* SysfsRootOption = "--sysfs-root";
    static constexpr const char* DeviceFolderOption = "--device-folder";
    static constexpr const char* WidthOption = "--width";

    std::string sysfsRoot;
    std::string deviceFolder;
    std::size_t width = 0;

    // None when an option is missing, repeated, unknown or malformed.
    static std::optional<DumpOptions> Parse(const std::vector<std::string>& arguments);
    static std::string Usage();
};
