// A broken rule is reported to the installed handler and the caller carries on.
#include "zir_345/internal_error.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The handler is installed only inside the inner block, so both the result and the captured rule
// text are checked after the scope has closed; what the handler saw stays in seen.
TEST(InternalError, BrokenRuleReachesHandlerAndReturnsFalse) {
    std::string seen;
    bool ok = true;
    {
        const InternalErrorHandlerScope handler(
            [&](const char* rule, const char*, int) { seen = rule; });
        const int destination_index = 1200;
        // ZIR_CHECK yields false when its expression fails, here 1200 < 999, and hands the
        // expression's own text to the handler as the rule.
        ok = ZIR_CHECK(destination_index < 999);
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(seen, "destination_index < 999");
}

TEST(InternalError, KeptRuleReportsNothing) {
    bool called = false;
    const InternalErrorHandlerScope handler([&](const char*, const char*, int) { called = true; });
    EXPECT_TRUE(ZIR_CHECK(1 + 1 == 2));
    EXPECT_FALSE(called);
}

TEST(InternalError, ScopesPutBackTheHandlerTheyFound) {
    std::vector<std::string> outer;
    const InternalErrorHandlerScope outer_handler(
        [&](const char* rule, const char*, int) { outer.emplace_back(rule); });
    {
        const InternalErrorHandlerScope inner_handler([](const char*, const char*, int) {});
        // The inner scope swallows this report. Once it closes, the outer handler is back, so only
        // the next failing check reaches outer.
        ZIR_CHECK(1 + 1 == 3);
    }
    ZIR_CHECK(2 + 2 == 5);
    EXPECT_EQ(outer, std::vector<std::string>{"2 + 2 == 5"});
}
