// Small helpers shared by the files of the main window.
#pragma once

#include <QColor>
#include <QWidget>

#include "source/ui/main/PortGroupView.h"

namespace main_window {

inline const QColor kConsoleMateColour{Qt::yellow};
inline const QColor kConsolePortColour{Qt::green};

inline void Place(QWidget* widget, const port_groups::Rect& r) {
    widget->setGeometry(r.left, r.top, r.width, r.height);
}

}  // namespace main_window
