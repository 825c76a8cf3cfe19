// The handover after a check.
#include "source/maintenance/UpdateHandover.h"

#include "source/maintenance/CheckedInstallerFile.h"

namespace {

// Single quotes keep everything but a single quote, which is closed, escaped and reopened.
std::string ShellQuoted(const std::string& text) {
    // A single quote becomes '\'' (close, escaped quote, reopen). For example, it's becomes
    // 'it'\''s'.
    std::string quoted = "'";
    for (const char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

// Anything outside letters, digits and /._-+:@%, needs quoting. A path with a space, such as
// "/tmp/a b.deb", is quoted. "/tmp/a.deb" is left as it is.
bool NeedsQuotes(const std::string& text) {
    return text.find_first_not_of(
               "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
               "0123456789/._-+:@%,") != std::string::npos;
}

}  // namespace

std::string AptInstallCommand(const std::string& package_path) {
    return "sudo apt install " +
           (NeedsQuotes(package_path) ? ShellQuoted(package_path) : package_path);
}

bool OfferPackage(const PlacedInstaller& placed, InstallerStarter& starter, UpdateCheckView& view) {
    // The file is checked before the command is shown. A refusal shows its reason and nothing is
    // offered.
    if (const CheckedInstallerFile checked(placed.path, placed.facts); !checked.Matches()) {
        view.AddLine(UpdateRefusedLine(checked.Refusal()));
        return false;
    }
    view.AddLine("To install it from a terminal: " + AptInstallCommand(placed.path));
    if (!view.AskYesNo("The new version's package has been downloaded and checked.\nDo you "
                       "wish to open it with the package installer now?",
                       "Complete...")) {
        // False here means the operator said No. The command line already shown stays in the
        // window.
        return false;
    }
    // The question may have stood open for a while.
    const CheckedInstallerFile checked(placed.path, placed.facts);
    if (!checked.Matches()) {
        view.AddLine(UpdateRefusedLine(checked.Refusal()));
        return false;
    }
    if (!starter.OpenWithDesktop(placed.path)) {
        view.AddLine(
            "  -Error: The package installer could not be started (xdg-open); use the "
            "command above");
        return false;
    }
    view.AddLine("  - Opened with the package installer");
    return true;
}

// Starts the program from this check's Descriptor rather than opening the path again. A refusal
// returns the check's own reason.
std::string RunPlacedInstaller(const PlacedInstaller& placed, InstallerStarter& starter) {
    const CheckedInstallerFile checked(placed.path, placed.facts);
    if (!checked.Matches()) {
        return checked.Refusal();
    }
    if (!starter.RunProgram(checked.Descriptor(), placed.path)) {
        return "the installer " + placed.path + " could not be started";
    }
    return {};
}
