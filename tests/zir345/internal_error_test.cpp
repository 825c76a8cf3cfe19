// A broken rule is reported to the installed handler and the caller carries on.
#include "zir_345/internal_error.h"

#include <gtest/gtest.h>

#include <string>

TEST(InternalError, BrokenRuleReachesHandlerAndReturnsFalse) {
    std::string seen;
    set_internal_error_handler([&](const char* rule, const char*, int) { seen = rule; });
    const int destination_index = 1200;
    const bool ok = ZIR_CHECK(destination_index < 999);
    set_internal_error_handler({});
    EXPECT_FALSE(ok);
    EXPECT_EQ(seen, "destination_index < 999");
}

TEST(InternalError, KeptRuleReportsNothing) {
    bool called = false;
    set_internal_error_handler([&](const char*, const char*, int) { called = true; });
    EXPECT_TRUE(ZIR_CHECK(1 + 1 == 2));
    set_internal_error_handler({});
    EXPECT_FALSE(called);
}
