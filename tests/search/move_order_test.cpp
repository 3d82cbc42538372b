// The guided order against the plain order of tries.
#include "search/move_order.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <random>
#include <string>

#include "search/memo.hpp"
#include "support/generators.hpp"
#include "support/position.hpp"
#include "support/solving.hpp"

namespace kadrelo::test {
namespace {

// The guided search against the plain order of tries, both with the memo, on
// larger problems than the minimax can check: the same output, with one
// thread and with helpers. A problem beyond the node budget is skipped.
TEST(GuidedSearch, LargerProblemsPrintTheSameAsWithThePlainOrder) {
    std::mt19937 rng(1513);
    Memo memo(std::size_t{1} << 22);
    int compared = 0;
    int tried = 0;
    while (compared < 15 && tried < 120) {
        auto s = std::make_unique<Position>();
        if (!generate_dense(rng, *s)) continue;
        ++tried;
        const std::optional<std::string> plain = solve_within(*s, memo, false, true, 1, 60000);
        if (!plain) continue;
        for (const int threads : {1, 3}) {
            const std::optional<std::string> guided =
                solve_within(*s, memo, true, true, threads, 240000);
            ASSERT_TRUE(guided.has_value()) << threads << " threads\n" << diagram(*s, 7, 8);
            ASSERT_EQ(*guided, *plain) << threads << " threads\n" << diagram(*s, 7, 8);
        }
        ++compared;
    }
    EXPECT_GE(compared, 15) << "of " << tried;
}

}  // namespace
}  // namespace kadrelo::test
