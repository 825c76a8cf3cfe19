// Where broken rules of the shared gateway code end up in the console: every one is logged, the
// first one is also shown to the operator, and the console carries on.
#pragma once

#include <QPointer>
#include <QString>

class QWidget;

class InternalErrorReporter final {
public:
    // Installs itself as the shared code's internal error handler.
    InternalErrorReporter();
    // Restores the default handler.
    ~InternalErrorReporter();
    InternalErrorReporter(const InternalErrorReporter&) = delete;
    InternalErrorReporter& operator=(const InternalErrorReporter&) = delete;

    // The window the box belongs to; a report made before it existed is shown now.
    void SetOwner(QWidget* owner);
    void Report(const char* rule, const char* file, int line);
    int ReportCount() const { return reports_; }

private:
    void PostBox();

    QPointer<QWidget> owner_;
    int reports_ = 0;
    QString first_report_;
    bool box_pending_ = false;
};
