// A window's remembered place: four integers in the window's own section of the settings file.
#pragma once

#include <string>

class SettingsFile;

struct FormGeometry {
    int Top = 0;
    int Left = 0;
    int Width = 0;
    int Height = 0;

    bool operator==(const FormGeometry&) const = default;
};

FormGeometry LoadFormGeometry(const SettingsFile& file, const std::string& section,
                              const FormGeometry& defaults);
void SaveFormGeometry(SettingsFile& file, const std::string& section, const FormGeometry& geometry);

// The window a PersistentFormSettingsType places; WidgetGeometryTarget wraps a QWidget.
class GeometryTarget {
public:
    virtual ~GeometryTarget() = default;
    virtual FormGeometry CurrentGeometry() const = 0;
    virtual void SetGeometry(const FormGeometry& geometry) = 0;
    virtual int VirtualDesktopLeft() const = 0;
};

// One per window that remembers its place (main window, connection status window, advanced
// radio properties window). The place is read and written with the other settings
// (ApplicationSettings); this record puts the window there once and tells where it is now.
class PersistentFormSettingsType {
public:
    explicit PersistentFormSettingsType(GeometryTarget& form) : form_(form) {}

    // The place remembered in the settings file.
    void load(const FormGeometry& remembered) { geometry_ = remembered; }
    // Once only: later showings keep wherever the operator moved the window. Left is pulled back
    // onto the desktop; Top is left alone.
    void apply();
    // Where the window is now, to be saved.
    FormGeometry current() const { return form_.CurrentGeometry(); }

    const FormGeometry& geometry() const { return geometry_; }
    bool applied() const { return applied_; }

private:
    GeometryTarget& form_;
    FormGeometry geometry_;
    bool applied_ = false;
};
