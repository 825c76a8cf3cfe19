// Runs a step once a window is on screen, so whatever the step opens (message boxes, other
// windows) appears over that window instead of in its place.
#pragma once

#include <functional>

class QWidget;

// The step runs from the event loop after the window's first exposure has been painted. A window
// that is not exposed within fallback_ms (started minimised, on another desktop) runs it then.
// Call after the window has been shown.
void RunWhenOnScreen(QWidget& window, std::function<void()> step, int fallback_ms = 2000);
