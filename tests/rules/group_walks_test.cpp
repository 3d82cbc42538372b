// The liberty walk and the two operations built on it: which stones the walk
// visits and in what order, where it stops, and what the dead test and the
// removal leave on the board and the history. Every case runs for both
// colours, the White one on the mirrored position.
#include "rules/group_walks.hpp"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string_view>
#include <vector>

#include "support/position.hpp"
#include "support/rules_helpers.hpp"

namespace kadrelo::test {
namespace {

bool has_liberty(Position& s, Cell colour, Point p) {
    return colour == BLACK ? group_has_liberty<BLACK>(s, p) : group_has_liberty<WHITE>(s, p);
}

bool is_dead(Position& s, Cell colour, Point p) {
    return colour == BLACK ? group_is_dead<BLACK>(s, p) : group_is_dead<WHITE>(s, p);
}

void remove_if_dead(Position& s, Cell colour, Point p) {
    if (colour == BLACK)
        remove_group_if_dead<BLACK>(s, p);
    else
        remove_group_if_dead<WHITE>(s, p);
}

// A position whose groups of interest are Black; the White run swaps colours.
std::unique_ptr<Position> coloured(std::initializer_list<std::string_view> rows, Cell colour) {
    auto s = position(rows);
    if (colour == WHITE) swap_colours(*s);
    return s;
}

struct WalkCase {
    const char* name;
    std::initializer_list<std::string_view> rows;  // the walked group is Black
    Point start;
    bool liberty;
    std::vector<Point> walked;  // pushed stones, in walk order
};

TEST(GroupWalk, VisitsInWalkOrderAndStopsAtTheFirstLiberty) {
    const WalkCase cases[] = {
        {"lone stone, only liberty on the left", {". X O", ". O ."}, pt(1, 2), true, {pt(1, 2)}},
        {"EMPTY above the start stone", {". . .", ". X X", ". X ."}, pt(2, 2), true, {pt(2, 2)}},
        {"right is followed before down", {"X X O", "X . ."}, pt(1, 1), true, {pt(1, 1), pt(1, 2)}},
        {"bounded by EDGE and White", {"X X O", "O O ."}, pt(1, 1), false, {pt(1, 1), pt(1, 2)}},
        {"ring around a White stone",
         {"X X X O", "X O X O", "X X X O", "O O O ."},
         pt(1, 1),
         false,
         {pt(1, 1), pt(1, 2), pt(1, 3), pt(2, 3), pt(3, 3), pt(3, 2), pt(3, 1), pt(2, 1)}},
    };
    for (const WalkCase& c : cases) {
        for (const Cell colour : {BLACK, WHITE}) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << colour_name(colour));
            const auto before = coloured(c.rows, colour);

            // The walk itself leaves its marks and entries for the callers.
            auto walked = std::make_unique<Position>(*before);
            EXPECT_EQ(has_liberty(*walked, colour, c.start), c.liberty);
            std::vector<Point> expected_history = history_from(*before, 0);
            expected_history.insert(expected_history.end(), c.walked.begin(), c.walked.end());
            EXPECT_EQ(history_from(*walked, 0), expected_history);
            auto expected_board = before->board;
            for (const Point q : c.walked) expected_board[q] = mark_of(colour);
            EXPECT_EQ(walked->board, expected_board);

            // The dead test on the same group restores everything.
            auto tested = std::make_unique<Position>(*before);
            EXPECT_EQ(is_dead(*tested, colour, c.start), !c.liberty);
            EXPECT_EQ(tested->board, before->board);
            EXPECT_EQ(history_from(*tested, 0), history_from(*before, 0));
        }
    }
}

// Three White stones S1 (5,5), S2 (5,6), S3 (6,5) with Black all round.
const std::initializer_list<std::string_view> THREE_STONES = {
    ".", ".", ".", ". . . . X X .", ". . . X O O X", ". . . X O X .", ". . . . X . .",
};
// The same with one liberty below S3.
const std::initializer_list<std::string_view> THREE_STONES_WITH_LIBERTY = {
    ".", ".", ".", ". . . . X X .", ". . . X O O X", ". . . X O X .", ". . . . . . .",
};

struct RemovalCase {
    const char* name;
    std::initializer_list<std::string_view> rows;  // the removed group is White
    Point start;
    std::vector<Point> removed;  // in walk order; empty when the group lives
};

TEST(GroupRemoval, EmptiesADeadGroupAndLeavesItOnTheHistoryInWalkOrder) {
    const RemovalCase cases[] = {
        {"lone stone", {"X O X", ". X ."}, pt(1, 2), {pt(1, 2)}},
        {"three stones from S1", THREE_STONES, pt(5, 5), {pt(5, 5), pt(5, 6), pt(6, 5)}},
        {"three stones from S3", THREE_STONES, pt(6, 5), {pt(6, 5), pt(5, 5), pt(5, 6)}},
        {"living group from S1", THREE_STONES_WITH_LIBERTY, pt(5, 5), {}},
        {"living group from S3", THREE_STONES_WITH_LIBERTY, pt(6, 5), {}},
        {"living lone stone", {"X O .", ". X ."}, pt(1, 2), {}},
    };
    for (const RemovalCase& c : cases) {
        for (const Cell colour : {WHITE, BLACK}) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << colour_name(colour));
            auto s = position(c.rows);
            if (colour == BLACK) swap_colours(*s);
            // An older move record below the walk, which must stay as it is.
            s->push_history(pt(9, 9));
            s->push_history(MOVE_SEPARATOR);
            s->push_history(pt(9, 10));
            const auto before = std::make_unique<Position>(*s);

            remove_if_dead(*s, colour, c.start);

            std::vector<Point> expected_history = history_from(*before, 0);
            expected_history.insert(expected_history.end(), c.removed.begin(), c.removed.end());
            EXPECT_EQ(history_from(*s, 0), expected_history);
            auto expected_board = before->board;
            for (const Point q : c.removed) expected_board[q] = EMPTY;
            EXPECT_EQ(s->board, expected_board);
        }
    }
}

}  // namespace
}  // namespace kadrelo::test
