// The helper threads change nothing that is printed.
#include "search/first_move_helpers.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

#include "app/console.hpp"
#include "app/report.hpp"
#include "search/memo.hpp"
#include "search/root_search.hpp"
#include "support/generators.hpp"
#include "support/position.hpp"
#include "support/searching.hpp"
#include "support/solving.hpp"

namespace kadrelo::test {
namespace {

// Helper threads search later first moves ahead and then the root's move with
// it; what is printed must not depend on how many there are, nor on when they
// start: from the first node, or part-way through the root's moves, nor on
// whether the proof-number search (where threads stop on a window that
// another has answered) takes part.
TEST(Memo, HelperThreadsChangeNothingThatIsPrinted) {
    struct Setting {
        int threads;
        std::uint64_t helpers_after;
        bool proof_numbers_everywhere = false;
    };
    std::mt19937 rng(4242);
    Memo memo(std::size_t{1} << 20);
    int compared = 0;
    for (Shape shape : {Shape::corner, Shape::random, Shape::ko_rich}) {
        for (int i = 0; i < 120; ++i) {
            auto s = std::make_unique<Position>();
            if (!generate(rng, shape, *s)) continue;
            const std::string plain = solve(*s, nullptr);
            for (const Setting setting :
                 {Setting{2, 0}, Setting{4, 0}, Setting{4, 150}, Setting{4, 0, true}}) {
                SearchMode mode;
                if (setting.proof_numbers_everywhere) mode.proof_numbers_from = 0;
                const auto run = searching(*s, &memo, mode);
                std::string text;
                Console out = Console::to_string(text);
                ProgressLines progress(out);
                print_verdict(
                    solve_problem(run->search, progress, setting.threads, setting.helpers_after),
                    out);
                ASSERT_EQ(text, plain)
                    << setting.threads << " threads after " << setting.helpers_after << " nodes\n"
                    << diagram(*s, 5, 6);
                EXPECT_EQ(s->history_top, 1);
                // The helpers' window lives as long as they do: a later search
                // by this thread must not write into it.
                EXPECT_EQ(run->search.steering.root_question, nullptr);
            }
            ++compared;
        }
    }
    EXPECT_GT(compared, 250);
}

}  // namespace
}  // namespace kadrelo::test
