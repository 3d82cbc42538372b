// The threshold search against the plain search on problems of the size
// that players bring.
#include <gtest/gtest.h>

#include <algorithm>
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

// The guided threshold search, with the proof-number search below the root's
// children and without, against the plain search (all with the memo), on
// problems of the size that players bring: the same output, with one thread
// and with helpers. A problem beyond the node budget is skipped; the
// budget is that of a few seconds in an optimised build, and an unoptimised
// one compares fewer problems.
TEST(ThresholdSearch, RealSizedProblemsPrintTheSameAsThePlainSearch) {
#if defined(NDEBUG) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    constexpr int WANTED = 10;
    constexpr int TRIES = 100;
#else
    constexpr int WANTED = 3;
    constexpr int TRIES = 30;
#endif
    constexpr std::uint64_t BUDGET = 200000;
    std::mt19937 rng(1709);
    Memo memo(std::size_t{1} << 22);
    int compared = 0;
    int tried = 0;
    int fewest = CANDIDATE_CAPACITY;
    int most = 0;
    while (compared < WANTED && tried < TRIES) {
        auto s = std::make_unique<Position>();
        if (!generate_walled_group(rng, *s)) continue;
        ++tried;
        const std::optional<std::string> plain = solve_within(*s, memo, false, false, 1, BUDGET);
        if (!plain) continue;
        for (const bool proof_numbers : {false, true})
            for (const int threads : {1, 3}) {
                const std::optional<std::string> fast =
                    solve_within(*s, memo, true, true, threads, 4 * BUDGET, proof_numbers);
                const std::string trace = std::to_string(threads) + " threads, proof numbers " +
                                          (proof_numbers ? "on\n" : "off\n") + diagram(*s, 8, 13);
                ASSERT_TRUE(fast.has_value()) << trace;
                ASSERT_EQ(*fast, *plain) << trace;
            }
        ++compared;
        fewest = std::min<int>(fewest, s->candidate_count);
        most = std::max<int>(most, s->candidate_count);
    }
    EXPECT_GE(compared, WANTED) << "of " << tried;
    RecordProperty("compared", compared);
    RecordProperty("tried", tried);
    RecordProperty("empty_points", std::to_string(fewest) + "-" + std::to_string(most));
}

}  // namespace
}  // namespace kadrelo::test
