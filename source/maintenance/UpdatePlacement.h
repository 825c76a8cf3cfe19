// Where a verified update is kept and how it is offered, from how the console was installed and
// what kind of installer the maker publishes.
#pragma once

#include <string>

enum class InstallKind {
    kRunFromFolder,  // a build or an unpacked copy the operator can write: the installer goes
                     // beside the executable
    kPackaged,       // installed by the system (under /usr, or a folder the operator cannot
                     // write): the installer goes to the operator's cache folder
};

enum class HandoverKind {
    kRunAtExit,         // a program: started when the console closes
    kPackageInstaller,  // a Debian package: opened with the desktop's package installer
};

InstallKind InstallKindOf(const std::string& executable_folder);
HandoverKind HandoverKindFor(const std::string& installer_name);
