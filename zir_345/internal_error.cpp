// Default and replaceable reporter for broken internal rules.
#include "zir_345/internal_error.h"

#include <cstdio>
#include <utility>

namespace {
// The handler is a function-local static, so it exists from first use and starts empty. An empty
// handler makes report_internal_error fall back to the stderr line.
internal_error_handler_t& current_handler() {
    static internal_error_handler_t handler;
    return handler;
}
}  // namespace

void set_internal_error_handler(internal_error_handler_t handler) {
    current_handler() = std::move(handler);
}

// std::exchange installs the new handler and keeps the one it found in previous_ in a single step.
// The destructor puts that one back, so nested scopes unwind in reverse order.
InternalErrorHandlerScope::InternalErrorHandlerScope(internal_error_handler_t handler)
    : previous_(std::exchange(current_handler(), std::move(handler))) {}

InternalErrorHandlerScope::~InternalErrorHandlerScope() {
    current_handler() = std::move(previous_);
}

void report_internal_error(const char* rule, const char* file, int line) {
    // An empty std::function tests false, so only an installed handler takes the report.
    if (current_handler()) {
        current_handler()(rule, file, line);
        return;
    }
    std::fprintf(stderr, "internal error: %s (%s:%d)\n", rule, file, line);
}
