// Starts what an update hands on: the installer program, or the package file given to the
// desktop's package installer. The console's own is PosixInstallerStarter; tests record instead.
#pragma once

#include <string>

class InstallerStarter {
public:
    virtual ~InstallerStarter() = default;
    // Runs the program the open descriptor holds, detached from the console, `path` as its name.
    // False when it could not be started.
    virtual bool RunProgram(int descriptor, const std::string& path) = 0;
    // Opens the file with the desktop's handler for its type. False when that could not start.
    virtual bool OpenWithDesktop(const std::string& path) = 0;
};
