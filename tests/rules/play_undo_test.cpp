// Move records: placed point, separator, then the removed groups side by side
// (up, right, down, left), each in walk order; and the undo that restores them.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string_view>
#include <vector>

#include "support/position.hpp"
#include "support/rules_helpers.hpp"

namespace kadrelo::test {
namespace {

// Plays one move on a small position, checks the exact history entries and board that result, then
// undoes it and expects the earlier state back. Each case gives the position and the stones that
// must leave the board, in recorded order; the test runs it for Black and, with the colours
// swapped, for White. The same points serve both runs, since swapping moves no stone.
struct PlayCase {
    const char* name;
    std::initializer_list<std::string_view> rows;  // Black plays at the first candidate
    std::vector<Point> removed;                    // the capture record
};

TEST(PlayUndo, RecordsTheMoveAndUndoRestoresIt) {
    // Points are row, then column. In the third case the move at (3,3) takes (2,3) and (1,3) above
    // before (3,2) and (3,1) on the left. In the fourth, the walk from (1,2) above also reaches
    // (2,3), the right neighbour, so that stone is already gone when the right side is looked at
    // and must not be recorded twice.
    const PlayCase cases[] = {
        {"captures nothing", {". + ."}, {}},
        {"captures a lone stone", {"O + .", "X . ."}, {pt(1, 1)}},
        {"groups above and to the left",
         {". X O X", "X X O X", "O O + X", "X X X ."},
         {pt(2, 3), pt(1, 3), pt(3, 2), pt(3, 1)}},
        {"dead group above and right, removed once from above",
         {"X O O X", "X + O X", ". X X ."},
         {pt(1, 2), pt(1, 3), pt(2, 3)}},
        {"living group above and right", {"X O O .", "X + O X", ". X X ."}, {}},
    };
    for (const PlayCase& c : cases) {
        for (const Cell colour : {BLACK, WHITE}) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << colour_name(colour));
            auto s = position(c.rows);
            if (colour == WHITE) swap_colours(*s);
            // Gives undo something to stop at: taking one entry too many would eat into this
            // record and show in the last history comparison.
            s->push_history(pt(9, 9));  // an older record without captures
            s->push_history(MOVE_SEPARATOR);
            const Point p = s->candidates[0];
            ASSERT_NE(classify(*s, colour, p), MOVE_ILLEGAL);
            // Copied after the older record is pushed, so that record is part of what must
            // survive.
            const auto before = std::make_unique<Position>(*s);

            play(*s, colour, p);
            std::vector<Point> expected_history = history_from(*before, 0);
            expected_history.insert(expected_history.end(), {p, MOVE_SEPARATOR});
            expected_history.insert(expected_history.end(), c.removed.begin(), c.removed.end());
            EXPECT_EQ(history_from(*s, 0), expected_history);
            auto expected_board = before->board;
            expected_board[p] = colour;
            for (const Point q : c.removed) expected_board[q] = EMPTY;
            EXPECT_EQ(s->board, expected_board);

            // Only the colour is passed, so the point and the captured stones have to come from
            // the position's own history.
            undo(*s, colour);
            EXPECT_EQ(s->board, before->board);
            EXPECT_EQ(history_from(*s, 0), history_from(*before, 0));
        }
    }
}

}  // namespace
}  // namespace kadrelo::test
