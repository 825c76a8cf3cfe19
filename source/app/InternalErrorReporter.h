// Where broken rules of the shared gateway code end up in the console: every one is logged, the
// first one is also shown to the operator, and the console carries on.
#pragma once

#include <QPointer>
#include <QString>

#include "zir_345/internal_error.h"

class QWidget;

class InternalErrorReporter final {
public:
    // Installed as the shared code's internal error handler while it lives.
    InternalErrorReporter() = default;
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
    // Last, so that the members Report() uses exist before it is installed and after it is removed.
    InternalErrorHandlerScope handler_{
        [this](const char* rule, const char* file, int line) { Report(rule, file, line); }};
};
