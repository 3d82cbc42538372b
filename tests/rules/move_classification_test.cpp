// Move classes from small positions: occupied points, suicide, the ko shape
// (no friendly neighbour, exactly one lone stone), the retake test against the
// newest history entry, and the empty-neighbour count.
#include "rules/move_classification.hpp"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string_view>

#include "support/position.hpp"
#include "support/rules_helpers.hpp"

namespace kadrelo::test {
namespace {

struct ClassCase {
    const char* name;
    std::initializer_list<std::string_view> rows;  // Black to play at the first candidate
    MoveClass expected;
};

// Each position is classed as given for Black and, mirrored, for White: with
// nothing on the history but its floor no move is a retake, so both agree.
TEST(MoveClassification, ClassesEachShape) {
    const ClassCase cases[] = {
        {"occupied by a friendly stone", {"x O"}, MOVE_ILLEGAL},
        {"occupied by an opponent stone", {"o X"}, MOVE_ILLEGAL},
        {"EMPTY neighbour while capturing a lone stone", {"O + .", "X . ."}, MOVE_NORMAL},
        {"fills its own group's last liberty", {"X + O", "O O ."}, MOVE_ILLEGAL},
        {"lone stone into the corner", {"+ O", "O ."}, MOVE_ILLEGAL},
        {"captures a lone stone, touches a friendly stone", {"X + O X", "O O X ."}, MOVE_NORMAL},
        {"captures two lone stones", {"O + O X", "X O X ."}, MOVE_NORMAL},
        {"captures only a group of two", {"+ O O X", "O X X .", "O . . ."}, MOVE_NORMAL},
        {"captures a lone stone and a group of two",
         {"+ O X", "O X .", "O X .", "X . ."},
         MOVE_KO_CAPTURE},
        {"ko in the corner", {"+ O X", "O X ."}, MOVE_KO_CAPTURE},
        {"ko in the middle",
         {".", ".", ".", ". . . . O X .", ". . . O + O X", ". . . . O X ."},
         MOVE_KO_CAPTURE},
    };
    for (const ClassCase& c : cases) {
        for (const Cell colour : {BLACK, WHITE}) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << colour_name(colour));
            auto s = position(c.rows);
            if (colour == WHITE) swap_colours(*s);
            ASSERT_EQ(s->history_back(1), HISTORY_FLOOR);
            const auto before = std::make_unique<Position>(*s);

            EXPECT_EQ(classify(*s, colour, s->candidates[0]), c.expected);
            EXPECT_EQ(s->board, before->board);
            EXPECT_EQ(s->history_top, before->history_top);
        }
    }
}

// White's stone at (1,1) can take Black's lone stone at (1,2) in the corner
// ko; Black at (1,2) then takes the capturing stone back. Far away, a lone
// White stone at (13,13) that Black can take from (13,12) as a move elsewhere.
// Mirrored, Black takes first and White answers.
std::unique_ptr<Position> ko_position(Cell first) {
    auto s = position({"+ X O", "X O .", ".", ".", ".", ".", ".", ".", ".", ".", ".",
                       ". . . . . . . . . . . . X", ". . . . . . . . . . . + O"});
    if (first == BLACK) swap_colours(*s);
    return s;
}

TEST(KoRetake, AtOnceBlackRetakesAndWhiteMayNot) {
    for (const Cell first : {WHITE, BLACK}) {
        const Cell second = opponent_of(first);
        SCOPED_TRACE(testing::Message() << colour_name(first) << " takes first");
        auto s = ko_position(first);
        // The first move of the search: the floor is on top, never a retake.
        EXPECT_EQ(classify(*s, first, pt(1, 1)), MOVE_KO_CAPTURE);
        play(*s, first, pt(1, 1));
        ASSERT_EQ(s->history_back(1), pt(1, 2));

        const auto before = std::make_unique<Position>(*s);
        EXPECT_EQ(classify(*s, second, pt(1, 2)), second == BLACK ? MOVE_KO_RETAKE : MOVE_ILLEGAL);
        EXPECT_EQ(s->board, before->board);
        EXPECT_EQ(history_from(*s, 0), history_from(*before, 0));
    }
}

TEST(KoRetake, OneTurnLaterAfterAPassIsAKoCapture) {
    for (const Cell first : {WHITE, BLACK}) {
        const Cell second = opponent_of(first);
        SCOPED_TRACE(testing::Message() << colour_name(first) << " takes first");
        auto s = ko_position(first);
        play(*s, first, pt(1, 1));
        // The second side captures elsewhere, the first passes: the newest
        // entry is now the stone removed at (13,13), not the ko stone.
        play(*s, second, pt(13, 12));
        ASSERT_EQ(s->history_back(1), pt(13, 13));
        EXPECT_EQ(classify(*s, second, pt(1, 2)), MOVE_KO_CAPTURE);
    }
}

TEST(CountEmptyNeighbours, CountsOnlyEmptyPlayingPoints) {
    const auto empty = position({});
    EXPECT_EQ(count_empty_neighbours(*empty, pt(7, 7)), 4);
    EXPECT_EQ(count_empty_neighbours(*empty, pt(1, 7)), 3);
    EXPECT_EQ(count_empty_neighbours(*empty, pt(7, 13)), 3);  // right of it: column 0 below
    EXPECT_EQ(count_empty_neighbours(*empty, pt(13, 7)), 3);
    EXPECT_EQ(count_empty_neighbours(*empty, pt(1, 1)), 2);
    EXPECT_EQ(count_empty_neighbours(*empty, pt(13, 13)), 2);

    const auto stones = position({"X + O", ". . ."});
    EXPECT_EQ(count_empty_neighbours(*stones, pt(1, 2)), 1);
}

}  // namespace
}  // namespace kadrelo::test
