// A window's remembered place: loaded with its defaults, applied once, saved from the window.
#include "source/settings/FormGeometry.h"

#include <gtest/gtest.h>

#include "source/settings/SettingsFile.h"

namespace {

// Stands in for the real window. It keeps the last geometry it was given and counts SetGeometry
// calls, so a test can check how many times the settings actually placed it.
class FakeWindow final : public GeometryTarget {
public:
    FormGeometry CurrentGeometry() const override { return geometry; }
    // Each placement both stores the geometry and bumps placed. The first test reads the count to
    // prove a second apply() does nothing.
    void SetGeometry(const FormGeometry& g) override {
        geometry = g;
        ++placed;
    }
    int VirtualDesktopLeft() const override { return desktop_left; }

    FormGeometry geometry{};
    int desktop_left = 0;
    int placed = 0;
};

TEST(PersistentFormSettingsTest, AppliesOnceAndPullsLeftOntoTheDesktopButNotTop) {
    SettingsFile file("");
    file.OpenFromText("[Form1Settings]\nTop=-50\nLeft=-3000\nWidth=900\n");
    FakeWindow window;
    // Puts the virtual desktop's left edge at -1920, left of zero, so a stored Left of -3000 lies
    // off every screen.
    window.desktop_left = -1920;
    PersistentFormSettingsType settings(window);
    // The file gives Top, Left and Width but no Height. The default {0, 0, 1020, 724} fills the
    // gap, so the loaded geometry is {-50, -3000, 900, 724}, in the order Top, Left, Width,
    // Height.
    settings.load(LoadFormGeometry(file, "Form1Settings", {0, 0, 1020, 724}));
    EXPECT_EQ(settings.geometry(), (FormGeometry{-50, -3000, 900, 724}));

    settings.apply();
    // apply() pulls Left from -3000 up to the desktop's -1920, while Top stays at -50 even though
    // it is also negative.
    EXPECT_EQ(window.geometry, (FormGeometry{-50, -1920, 900, 724}));
    window.geometry.Left = 100;  // moved by the operator
    settings.apply();
    EXPECT_EQ(window.placed, 1);
    EXPECT_TRUE(settings.applied());
}

TEST(PersistentFormSettingsTest, SavesWhereTheWindowIsNow) {
    SettingsFile file("");
    file.OpenFromText("");
    FakeWindow window;
    PersistentFormSettingsType settings(window);
    // The window's geometry is set after the settings object was built, and the save still writes
    // {10, 20, 30, 40}. So current() reads the window at save time.
    window.geometry = {10, 20, 30, 40};
    SaveFormGeometry(file, "AdvancedRadioPropertiesFormSettings", settings.current());
    EXPECT_EQ(file.Text(),
              "[AdvancedRadioPropertiesFormSettings]\nTop=10\nLeft=20\nWidth=30\nHeight=40\n");
}

}  // namespace
