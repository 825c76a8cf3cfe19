// The install and installer kinds.
#include "source/maintenance/UpdatePlacement.h"

#include <unistd.h>

#include <filesystem>

namespace {

// Root may write /usr, but what lies there belongs to the package manager all the same.
bool IsUnderUsr(const std::string& folder) {
    const std::filesystem::path path = std::filesystem::path(folder).lexically_normal();
    auto part = path.begin();
    return path.is_absolute() && ++part != path.end() && *part == "usr";
}

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

InstallKind InstallKindOf(const std::string& executable_folder) {
    if (IsUnderUsr(executable_folder) || ::access(executable_folder.c_str(), W_OK) != 0) {
        return InstallKind::kPackaged;
    }
    return InstallKind::kRunFromFolder;
}

HandoverKind HandoverKindFor(const std::string& installer_name) {
    return EndsWith(installer_name, ".deb") ? HandoverKind::kPackageInstaller
                                            : HandoverKind::kRunAtExit;
}
