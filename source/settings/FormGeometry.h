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

// The window a PersistentFormSettingsType places; the Qt adaptor wraps a QWidget.
class GeometryTarget {
public:
    virtual ~GeometryTarget() = default;
    virtual FormGeometry CurrentGeometry() const = 0;
    virtual void SetGeometry(const FormGeometry& geometry) = 0;
    virtual int VirtualDesktopLeft() const = 0;
};

// One per window that remembers its place (main window, connection status window, advanced
// radio properties window).
class PersistentFormSettingsType {
public:
    PersistentFormSettingsType(GeometryTarget* form, std::string section)
        : form_(form), section_(std::move(section)) {}

    void load(const SettingsFile& file, int top, int left, int width, int height);
    // The connection status window opens at its minimum width whatever width was saved.
    void replace_width(int width) { geometry_.Width = width; }
    // Once only: later showings keep wherever the operator moved the window. Left is pulled back
    // onto the desktop; Top is left alone.
    void apply();
    void save(SettingsFile& file) const;

    const std::string& section() const { return section_; }
    const FormGeometry& geometry() const { return geometry_; }
    bool applied() const { return applied_; }

private:
    GeometryTarget* form_;
    std::string section_;
    FormGeometry geometry_;
    bool applied_ = false;
};
