// Ending the console on a termination request (SIGTERM, SIGINT) or at the end of the desktop
// session: the main window's close steps run (link closed, settings saved), then the console
// exits whatever box is open, within a few seconds.
#pragma once

class QWidget;

// Sets up the signal handlers and the session hooks; call once, after the main window exists.
void EndConsoleOnTerminationRequests(QWidget& main_window);

// Closes the main window (its close steps save the settings), closes every other window, ends
// every running event loop, including those of modal boxes, and makes sure the process ends even
// if code after a box waits again.
void EndConsoleNow(QWidget& main_window);
