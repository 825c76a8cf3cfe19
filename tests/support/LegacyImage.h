// Firmware images as the gateway's boot loader takes them, made by mkimage (u-boot-tools) around
// the given data: the header the console checks is written by the tool itself, not by the code
// under test. The name carries the version the simulator runs after booting the image.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

inline bool WriteLegacyImage(const std::filesystem::path& out, std::string_view data,
                             const std::string& name) {
    const std::string data_path = out.string() + ".data";
    std::ofstream(data_path, std::ios::binary)
        .write(data.data(), static_cast<std::streamsize>(data.size()));
    // Test-owned paths and names: no quote inside.
    const std::string command =
        "mkimage -A blackfin -O linux -T kernel -C none -a 0x1000 -e 0x1000 -n '" + name +
        "' -d '" + data_path + "' '" + out.string() + "' > /dev/null";
    const int status = std::system(command.c_str());
    std::filesystem::remove(data_path);
    return status == 0;
}

// The image's bytes; empty when mkimage failed.
inline std::string LegacyImage(std::string_view data, const std::string& name) {
    const std::filesystem::path out =
        std::filesystem::temp_directory_path() /
        ("zt-legacy-image-" + std::to_string(::getpid()) + "-" +
         std::to_string(std::hash<std::string_view>{}(data)) + ".img");
    if (!WriteLegacyImage(out, data, name)) {
        return {};
    }
    std::ifstream file(out, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::filesystem::remove(out);
    return bytes;
}
