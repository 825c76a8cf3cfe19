// Lets a PersistentFormSettingsType place a Qt window.
#pragma once

#include <QWidget>

#include "source/settings/FormGeometry.h"

// Holds the window by reference, so the QWidget must outlive this target; every read and placement
// acts on it directly.
class WidgetGeometryTarget final : public GeometryTarget {
public:
    explicit WidgetGeometryTarget(QWidget& window) : window_(window) {}

    FormGeometry CurrentGeometry() const override;
    void SetGeometry(const FormGeometry& geometry) override;
    int VirtualDesktopLeft() const override;

private:
    QWidget& window_;
};
