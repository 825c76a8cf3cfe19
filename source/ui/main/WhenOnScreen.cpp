// Watches the window's first expose event; the window paints what the expose asks for before
// the step, which is queued behind it.
#include "source/ui/main/WhenOnScreen.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

// Parented to the window, so it is destroyed with the window if it has not yet deleted itself
// after Run.
class ExposureWatcher final : public QObject {
public:
    ExposureWatcher(QWidget& window, std::function<void()> step, int fallback_ms)
        : QObject(&window), window_(window), step_(std::move(step)) {
        // The native handle can be null. Then no expose event is watched, and only the fallback
        // timer runs the step.
        if (QWindow* handle = window.windowHandle()) {
            handle->installEventFilter(this);
            if (handle->isExposed()) {
                Run();
                return;
            }
        }
        // If an expose runs first, ran_ makes this a no-op. deleteLater also destroys the timer's
        // context, so the timer never fires.
        QTimer::singleShot(fallback_ms, this, [this] { Run(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && watched == window_.windowHandle() &&
            window_.windowHandle()->isExposed()) {
            Run();
        }
        // Returns false so the expose still reaches the window and gets painted.
        return false;
    }

private:
    void Run() {
        if (ran_) {
            return;
        }
        ran_ = true;
        // Queued with the window as context, so the step is dropped if the window is destroyed
        // first. Moving step_ out is fine because ran_ blocks a second run.
        QTimer::singleShot(0, &window_, std::move(step_));
        deleteLater();
    }

    QWidget& window_;
    std::function<void()> step_;
    bool ran_ = false;
};

}  // namespace

void RunWhenOnScreen(QWidget& window, std::function<void()> step, int fallback_ms) {
    new ExposureWatcher(window, std::move(step), fallback_ms);
}
