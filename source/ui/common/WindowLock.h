// Locks a window that stays open: every control takes no input, except the buttons that only
// close the window, and a banner across the top says why.
#pragma once

#include <QLabel>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <vector>

class WindowLock {
public:
    explicit WindowLock(QWidget& window) : window_(window) {}
    ~WindowLock();
    WindowLock(const WindowLock&) = delete;
    WindowLock& operator=(const WindowLock&) = delete;

    void Lock(const QString& reason);
    void Unlock();
    bool IsLocked() const { return locked_; }

    // Done, Close and Cancel buttons only close their window, and stay usable while it is locked.
    static bool OnlyCloses(const QWidget& widget);

private:
    QWidget& window_;
    bool locked_ = false;
    QPointer<QLabel> banner_;
    // The controls the lock disabled (those the window had disabled itself are left alone).
    std::vector<QPointer<QWidget>> disabled_;
};
