// One reporter for broken internal rules of the shared gateway code: logged, never fatal.
#pragma once

#include <functional>

// Receives the rule text as written in the source, and where it was checked.
using internal_error_handler_t = std::function<void(const char* rule, const char* file, int line)>;

// Replaces the handler (the console logs and shows the error once); an empty handler restores the
// default, which writes one line to stderr.
void set_internal_error_handler(internal_error_handler_t handler);

void report_internal_error(const char* rule, const char* file, int line);

// Installs a handler for the lifetime of the scope and puts back the one it found, so a handler is
// never left behind for a caller that did not install it, and scopes nest.
class InternalErrorHandlerScope {
public:
    explicit InternalErrorHandlerScope(internal_error_handler_t handler);
    ~InternalErrorHandlerScope();
    InternalErrorHandlerScope(const InternalErrorHandlerScope&) = delete;
    InternalErrorHandlerScope& operator=(const InternalErrorHandlerScope&) = delete;

private:
    internal_error_handler_t previous_;
};

// Checks a rule; on failure reports it and yields false so the caller can take its safe way out.
#define ZIR_CHECK(rule) ((rule) ? true : (report_internal_error(#rule, __FILE__, __LINE__), false))
