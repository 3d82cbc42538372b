// The stall points and resources, and the target's marked liberties with the
// floor the judgement can count: read off small diagrams, each run for both
// colours (the White run on the position with its colours swapped).
#include "rules/stall_moves.hpp"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string_view>

#include "evaluation/target_safety.hpp"
#include "support/position.hpp"
#include "support/rules_helpers.hpp"

namespace kadrelo::test {
namespace {

std::unique_ptr<Stores> coloured(std::initializer_list<std::string_view> rows, Cell colour,
                                 Point target = 0) {
    auto s = position(rows, target);
    if (colour == WHITE) {
        swap_colours(*s);
        s->target_colour = s->board[s->target];
    }
    return s;
}

// The most resources `colour` reaches, counting up until the test fails.
int resources_of(Stores& s, const StallPoints& points, Cell colour) {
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
            StallPoints points;
            find_stall_points(*s, points);
            const auto before = s->board;
            EXPECT_EQ(resources_of(*s, points, colour), c.own);
            EXPECT_EQ(resources_of(*s, points, opponent_of(colour)), c.opponent);
            EXPECT_EQ(s->board, before);
        }
    }
}

struct LibertyCase {
    const char* name;
    std::initializer_list<std::string_view> rows;  // the target is Black
    Point target;
    int count;
    int floors[3];  // after 0, 1 and 9 stones of the other side
};

TEST(MarkedLiberties, FloorKeepsOutsideLibertiesAndDropsEyeLikeOnes) {
    const LibertyCase cases[] = {
        {"candidate liberties fall one a stone",
         {"X + O", "+ O O", "O O O"},
         pt(1, 1),
         2,
         {2, 1, 0}},
        {"a liberty off the candidates stays", {"X . O", "+ O O", "O O O"}, pt(1, 1), 2, {2, 1, 1}},
        {"an eye-like liberty may be filled as a false eye",
         {"+ X O", "X X O", "O O O"},
         pt(1, 2),
         1,
         {0, 0, 0}},
        {"all three kinds", {"+ X + O", "X X . O", "O O O O"}, pt(1, 2), 3, {2, 1, 1}},
    };
    for (const Cell colour : {BLACK, WHITE}) {
        for (const LibertyCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (colour == WHITE ? ", colours swapped" : ""));
            auto s = coloured(c.rows, colour, c.target);
            StallPoints points;
            find_stall_points(*s, points);
            const auto before = s->board;
            const auto check = [&](const auto& liberties) {
                EXPECT_EQ(liberties.count(), c.count);
                EXPECT_EQ(liberties.floor(0), c.floors[0]);
                EXPECT_EQ(liberties.floor(1), c.floors[1]);
                EXPECT_EQ(liberties.floor(9), c.floors[2]);
                // While marked, the liberties count as filled for stalls.
                for (int i = 0; i != s->candidate_count; ++i)
                    EXPECT_NE(s->board[s->candidates[i]], EMPTY);
            };
            if (colour == BLACK)
                check(MarkedLiberties<BLACK>(*s, points.candidate));
            else
                check(MarkedLiberties<WHITE>(*s, points.candidate));
            EXPECT_EQ(s->board, before);
        }
    }
}

}  // namespace
}  // namespace kadrelo::test
