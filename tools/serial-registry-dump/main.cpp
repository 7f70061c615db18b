#include "DeviceBlockWriter.h"
#include "DumpOptions.h"
#include "SysfsSerialPortReader.h"

#include <iostream>
#include <string>
#include <vector>

// Lists the machine's serial ports with their USB identifiers and descriptions, one device block per
// port, for the port discovery of the updater.
int main(int argc, char* argv[]) {
    const auto options = DumpOptions::Parse(std::vector<std::string>(argv + 1, argv + argc));
    if (!options) {
        std::cerr << DumpOptions::Usage();
        return 2;
    }
    const SysfsSerialPortReader reader(options->sysfsRoot, options->deviceFolder);
    const DeviceBlockWriter writer(options->width);
    for (const auto& port : reader.ReadPorts())
        std::cout << writer.Write(port);
    return std::cout.flush() ? 0 : 1;
}
