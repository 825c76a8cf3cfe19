// Collects the internal errors reported while it lives, instead of letting them reach stderr.
#pragma once

#include <string>
#include <vector>

#include "zir_345/internal_error.h"

class CollectedInternalErrors final {
public:
    std::vector<std::string> rules;  // the broken rules, as written in the source

private:
    InternalErrorHandlerScope scope_{
        [this](const char* rule, const char*, int) { rules.emplace_back(rule); }};
};
