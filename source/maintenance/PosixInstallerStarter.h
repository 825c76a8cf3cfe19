// Starts the installer from its checked descriptor (fexecve) and hands a package to xdg-open;
// no shell, arguments as a list, detached so the console may exit.
#pragma once

#include "source/maintenance/InstallerStarter.h"

class PosixInstallerStarter final : public InstallerStarter {
public:
    // `opener` is looked up in PATH.
    explicit PosixInstallerStarter(std::string opener = "xdg-open");

    bool RunProgram(int descriptor, const std::string& path) override;
    bool OpenWithDesktop(const std::string& path) override;

private:
    std::string opener_;
};
