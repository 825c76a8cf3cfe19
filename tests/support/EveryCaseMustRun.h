// Whether a case may be skipped for a missing dependency. The test script installs every
// dependency and says so with ZT_EVERY_CASE_MUST_RUN (so does a CI run, with CI): there, a skip
// would hide a broken set-up and is a failure instead.
#pragma once

#include <cstdlib>
#include <cstring>

inline bool EveryCaseMustRun() {
    for (const char* name : {"ZT_EVERY_CASE_MUST_RUN", "CI"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0 &&
            std::strcmp(value, "false") != 0) {
            return true;
        }
    }
    return false;
}
