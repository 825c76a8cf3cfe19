// What the console does with an installer a check has placed: a program is started when the
// console closes, a Debian package is offered to the desktop's package installer, with the apt
// command to type instead. Each time the file is checked again, just before, and what is started
// is the descriptor that check read.
#pragma once

#include <string>

#include "source/maintenance/InstallerStarter.h"
#include "source/maintenance/UpdateCheck.h"

// A command the operator can paste into a terminal as it stands.
std::string AptInstallCommand(const std::string& package_path);

// Shows the apt command, then asks whether to open the package now. True when it was handed on.
bool OfferPackage(const PlacedInstaller& placed, InstallerStarter& starter, UpdateCheckView& view);

// At exit: empty when the installer was started, else why not.
std::string RunPlacedInstaller(const PlacedInstaller& placed, InstallerStarter& starter);
