// Serial open failures, told apart with stat and access, and the holder of a busy device found
// among the open files listed under /proc.
#include "source/link/qt/SerialOpenFailure.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// An empty name counts as absent; otherwise only stat's ENOENT or ENOTDIR do, so other stat errors
// leave the device present.
bool Absent(const std::string& device) {
    struct stat status {};
    return device.empty() ||
           (::stat(device.c_str(), &status) != 0 && (errno == ENOENT || errno == ENOTDIR));
}

// A failure with an errno other than EACCES or EPERM does not count as forbidden.
bool Forbidden(const std::string& device) {
    return ::access(device.c_str(), R_OK | W_OK) != 0 && (errno == EACCES || errno == EPERM);
}

// Only all-digit entries of /proc are processes; names such as "self" are skipped.
bool IsProcessId(const std::string& name) {
    return !name.empty() && name.find_first_not_of("0123456789") == std::string::npos;
}

bool HasOpen(const fs::path& process, const fs::path& device) {
    std::error_code error;
    // An fd directory this user may not read sets error, so the process counts as not holding the
    // device.
    for (fs::directory_iterator fd(process / "fd", error), end; !error && fd != end;
         fd.increment(error)) {
        std::error_code link_error;
        if (fs::read_symlink(fd->path(), link_error) == device && !link_error) {
            return true;
        }
    }
    return false;
}

std::string ProgramName(const fs::path& process) {
    std::ifstream comm(process / "comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

}  // namespace

LinkPortOpenFailure DescribeSerialOpenFailure(const std::string& device,
                                              QSerialPort::SerialPortError error,
                                              const QString& error_text) {
    LinkPortOpenFailure failure;
    failure.device = device;
    failure.system_text = error_text.toStdString();
    // Absence is tested first, so a missing device is never reported as busy or forbidden.
    if (Absent(device) || error == QSerialPort::DeviceNotFoundError) {
        failure.kind = LinkPortError::NoSuchDevice;
    } else if (error == QSerialPort::PermissionError) {
        // A permission error while this user may read and write the device means another program
        // holds it.
        if (Forbidden(device)) {
            failure.kind = LinkPortError::PermissionDenied;
        } else {
            failure.kind = LinkPortError::Busy;
            failure.holder = SerialDeviceHolder(device);
        }
    } else {
        failure.kind = LinkPortError::Other;
    }
    return failure;
}

std::string SerialDeviceHolder(const std::string& device) {
    std::error_code error;
    // Resolved first so a name reached through a symbolic link matches the resolved paths the fd
    // links give.
    const fs::path target = fs::canonical(device, error);
    if (error) {
        return {};
    }
    // The first holder found is named; an error listing /proc ends the search.
    for (fs::directory_iterator entry("/proc", error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string pid = entry->path().filename().string();
        if (IsProcessId(pid) && HasOpen(entry->path(), target)) {
            return ProgramName(entry->path()) + " (process " + pid + ")";
        }
    }
    return {};
}
