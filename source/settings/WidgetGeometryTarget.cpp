// Window geometry to and from a QWidget: the frame's top-left, the client area's size.
#include "source/settings/WidgetGeometryTarget.h"

#include <QGuiApplication>
#include <QScreen>

FormGeometry WidgetGeometryTarget::CurrentGeometry() const {
    const QPoint position = window_.pos();
    return {position.y(), position.x(), window_.width(), window_.height()};
}

void WidgetGeometryTarget::SetGeometry(const FormGeometry& geometry) {
    window_.move(geometry.Left, geometry.Top);
    window_.resize(geometry.Width, geometry.Height);
}

int WidgetGeometryTarget::VirtualDesktopLeft() const {
    const QScreen* screen = window_.screen() ? window_.screen() : QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->virtualGeometry().left() : 0;
}
