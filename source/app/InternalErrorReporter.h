// Where broken rules of the shared gateway code end up in the console: every one is logged, the
// first one is also shown to the operator, and the console carries on.
#pragma once

#include <QPointer>

class QString;
class QWidget;

class InternalErrorReporter final {
public:
    // Installs itself as the shared code's internal error handler; the box belongs to `owner`.
    explicit InternalErrorReporter(QWidget* owner);
    // Restores the default handler.
    ~InternalErrorReporter();
    InternalErrorReporter(const InternalErrorReporter&) = delete;
    InternalErrorReporter& operator=(const InternalErrorReporter&) = delete;

    void Report(const char* rule, const char* file, int line);
    int ReportCount() const { return reports_; }

private:
    static void ShowBox(QWidget* owner, const QString& text);

    QPointer<QWidget> owner_;
    int reports_ = 0;
};
