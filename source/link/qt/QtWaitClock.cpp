// Waits for the link and the connection manager.
#include "source/link/qt/QtWaitClock.h"

#include <QEventLoop>
#include <QThread>
#include <QTimer>

void QtWaitClock::WaitProcessingEvents(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

void QtWaitClock::Sleep(int milliseconds) {
    QThread::msleep(static_cast<unsigned long>(milliseconds));
}
