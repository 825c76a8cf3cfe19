// Small helpers shared by the files of the main window.
#pragma once

#include <QColor>
#include <QWidget>
#include <optional>

#include "source/link/CommandSink.h"
#include "source/ui/main/PortGroupView.h"

namespace main_window {

inline const QColor kConsoleMateColour{Qt::yellow};
inline const QColor kConsolePortColour{Qt::green};

// Switches sending off for a redisplay when a sink is known.
class RedisplayScope {
public:
    explicit RedisplayScope(CommandSink* sink) {
        if (sink != nullptr) {
            guard_.emplace(*sink);
        }
    }

private:
    std::optional<DisableSendingZirCommandsUntilExitScope_t> guard_;
};

inline void Place(QWidget* widget, const port_groups::Rect& r) {
    widget->setGeometry(r.left, r.top, r.width, r.height);
}

}  // namespace main_window
