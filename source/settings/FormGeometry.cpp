// Window geometry in the settings file.
#include "source/settings/FormGeometry.h"

#include <algorithm>

#include "source/settings/SettingsFile.h"

// Each field is read under its own key in section, with the matching field of defaults passed to
// ReadInteger as the fallback value.
FormGeometry LoadFormGeometry(const SettingsFile& file, const std::string& section,
                              const FormGeometry& defaults) {
    return {file.ReadInteger(section, "Top", defaults.Top),
            file.ReadInteger(section, "Left", defaults.Left),
            file.ReadInteger(section, "Width", defaults.Width),
            file.ReadInteger(section, "Height", defaults.Height)};
}

void SaveFormGeometry(SettingsFile& file, const std::string& section,
                      const FormGeometry& geometry) {
    file.WriteInteger(section, "Top", geometry.Top);
    file.WriteInteger(section, "Left", geometry.Left);
    file.WriteInteger(section, "Width", geometry.Width);
    file.WriteInteger(section, "Height", geometry.Height);
}

// The applied_ flag makes this act once per object, so a later showing does not snap a window the
// operator moved back to its remembered place.
void PersistentFormSettingsType::apply() {
    if (applied_) {
        return;
    }
    applied_ = true;
    FormGeometry placed = geometry_;
    // Only Left is clamped. For example, a remembered Left of -2000 on a desktop whose leftmost
    // edge is -1280 becomes -1280. Top, Width and Height pass through unchanged, and geometry_
    // keeps the remembered value.
    placed.Left = std::max(placed.Left, form_.VirtualDesktopLeft());
    form_.SetGeometry(placed);
}
