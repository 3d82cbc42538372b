// The stall points and resources: read off small diagrams, each run for both
// colours (the White run on the position with its colours swapped), and
// played out on generated positions.
#include "search/stall_points.hpp"

#include <gtest/gtest.h>

#include <initializer_list>
#include <random>
#include <string>
#include <string_view>

#include "search/problem_facts.hpp"
#include "support/generators.hpp"
#include "support/position.hpp"
#include "support/rules_helpers.hpp"

namespace kadrelo::test {
namespace {

// The most resources `colour` reaches, counting up until the test fails.
int resources_of(Position& s, const StallPoints& points, Cell colour) {
    int n = 0;
    while (colour == BLACK ? stall_resources_reach<BLACK>(s, points, n + 1)
                           : stall_resources_reach<WHITE>(s, points, n + 1))
        ++n;
    return n;
}

struct StallCase {
    const char* name;
    std::initializer_list<std::string_view> rows;  // the side of interest is Black
    int own;       // resources of Black here (of White in the swapped run)
    int opponent;  // resources of the other side
};

TEST(StallResources, PointsStayLegalAndPairsNeedBothPointsEmpty) {
    const StallCase cases[] = {
        // Black's group has only candidate liberties, White's reaches the
        // open board: neither side has a stall point, so two pairs.
        {"four in a row: two pairs", {"+ + + + X O", "X X X X X O", "O O O O O O"}, 2, 2},
        // Beside a group with a liberty off the candidates every point stays
        // legal for that group's side.
        {"beside a group that can never be taken", {"+ + + + X", "X X X X X"}, 4, 2},
        // The point beside an empty non-candidate is a stall point for both;
        // the loose point next to it has no partner of its own.
        {"a loose point pairs with no stall point", {"+ + . O", "X X O O", "O O O ."}, 1, 1},
        {"a stone takes a point", {"+ x + + O", "X X X X O", "O O O O O"}, 1, 1},
    };
    for (const Cell colour : {BLACK, WHITE}) {
        for (const StallCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (colour == WHITE ? ", colours swapped" : ""));
            auto s = coloured(c.rows, colour);
            const ProblemFacts facts(*s);
            const StallPoints& points = facts.stall;
            const auto before = s->board;
            EXPECT_EQ(resources_of(*s, points, colour), c.own);
            EXPECT_EQ(resources_of(*s, points, opponent_of(colour)), c.opponent);
            EXPECT_EQ(s->board, before);
        }
    }
}

// The claim itself, checked by playing it out on generated positions: with r
// resources counted, the side can play a legal normal move at each of its
// turns, whatever the other side plays or passes, until r stones are down.
// Whether `staller` can play a legal normal move at each of its turns until
// `stones_left` stones are down, whatever the other side plays or passes.
bool stalls(Position& s, Cell staller, Cell mover, int stones_left) {
    if (stones_left == 0) return true;
    const Cell other = opponent_of(mover);
    if (mover != staller && !stalls(s, staller, staller, stones_left)) return false;  // a pass
    for (int i = 0; i != s.candidate_count; ++i) {
        const Point p = s.candidates[i];
        const MoveClass move_class = classify(s, mover, p);
        if (move_class == MOVE_ILLEGAL || (mover == staller && move_class != MOVE_NORMAL)) continue;
        play(s, mover, p);
        const bool ok = stalls(s, staller, other, stones_left - 1);
        undo(s, mover);
        if (mover == staller && ok) return true;
        if (mover != staller && !ok) return false;
    }
    return mover != staller;
}

TEST(StallResources, GeneratedPositionsBearTheCountOut) {
    std::mt19937 rng(4242);
    const auto below = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    int checked = 0;
    for (int n = 0; n != 3000; ++n) {
        auto s = position({});
        // A region of 3 to 4 rows and columns in the corner, stones and
        // candidates at random; the points outside stay empty.
        const int rows = 3 + below(2), columns = 3 + below(2);
        for (int r = 1; r <= rows; ++r)
            for (int c = 1; c <= columns; ++c) {
                const Point p = make_point(r, c);
                const int roll = below(10);
                if (roll < 3)
                    s->board[p] = BLACK;
                else if (roll < 6)
                    s->board[p] = WHITE;
                else if (roll < 9)
                    s->candidates[s->candidate_count++] = p;
            }
        if (s->candidate_count == 0) continue;
        SCOPED_TRACE("position " + std::to_string(n) + "\n" + diagram(*s, 5, 5));
        const ProblemFacts facts(*s);
        const StallPoints& points = facts.stall;
        // A few moves first: the points hold in every position reached.
        play_random_moves(*s, below, 4);
        for (const Cell staller : {BLACK, WHITE}) {
            int r = 0;
            while (r < 3 && (staller == BLACK ? stall_resources_reach<BLACK>(*s, points, r + 1)
                                              : stall_resources_reach<WHITE>(*s, points, r + 1)))
                ++r;
            for (const Cell first : {BLACK, WHITE}) {
                SCOPED_TRACE("staller " + std::to_string(staller) + ", first to move " +
                             std::to_string(first) + ", resources " + std::to_string(r));
                EXPECT_TRUE(stalls(*s, staller, first, r));
            }
            // The bound without a scan never falls below the count.
            EXPECT_TRUE(may_reach(points, staller, empty_candidates(*s), r));
            checked += r > 0;
        }
    }
    EXPECT_GT(checked, 100);
}

}  // namespace
}  // namespace kadrelo::test
