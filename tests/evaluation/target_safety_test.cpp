// The static judgement of the target group.
#include "evaluation/target_safety.hpp"

#include <gtest/gtest.h>

#include "support/position.hpp"
#include "support/scratch_cells.hpp"

namespace kadrelo::test {
namespace {

bool safe_with_target(Position& s, Point target) {
    s.target = target;
    s.target_colour = s.board[target];
    return target_is_safe(s);
}

// Black target at (1,2); its second eye, the candidate (1,3), is false
// because White holds the diagonal (2,4).
TEST(TargetSafetyExample, BlackTargetWhoseSecondEyeIsFalse) {
    auto s = position({"+X+XO.", "XXXOO.", "OOOO.."}, make_point(1, 2));
    const auto board = s->board;

    // The counts the judgement makes, one by one.
    copy_to_scratch(*s);
    fill_false_eyes<BLACK>(*s);
    EXPECT_EQ(count_liberties<BLACK>(*s, make_point(1, 2)), 1);
    fill_false_eyes<WHITE>(*s);
    EXPECT_EQ(count_liberties<WHITE>(*s, make_point(1, 5)), 7);

    EXPECT_FALSE(target_is_safe(*s));
    // The walk found no weak White group, so it visited and reset every Black
    // stone; the one White group next to them was counted and stays marked.
    EXPECT_EQ(scratch_changes(*s), describe({{1, 3, BLACK},
                                             {1, 5, WHITE_MARK},
                                             {2, 4, WHITE_MARK},
                                             {2, 5, WHITE_MARK},
                                             {3, 1, WHITE_MARK},
                                             {3, 2, WHITE_MARK},
                                             {3, 3, WHITE_MARK},
                                             {3, 4, WHITE_MARK}}));
    EXPECT_EQ(s->board, board);
    EXPECT_EQ(s->history_top, 1);
}

TEST(TargetSafetyExample, WithoutTheFalseEyeCandidateTheTargetHasTwoLiberties) {
    auto s = position({"+X.XO.", "XXXOO.", "OOOO.."}, make_point(1, 2));
    EXPECT_TRUE(target_is_safe(*s));
    // Two liberties end the judgement right after the target's count.
    EXPECT_EQ(
        scratch_changes(*s),
        describe({{1, 2, BLACK_MARK}, {2, 1, BLACK_MARK}, {2, 2, BLACK_MARK}, {2, 3, BLACK_MARK}}));
}

// White target at (1,2) in atari, next to the Black group (1,3) in atari.
TEST(TargetSafetyExample, WhiteTargetInAtariNextToBlackInAtari) {
    auto s = position({"+OX+O", "OOXOO", "XXXO.", "OOOO."}, make_point(1, 2));
    const auto board = s->board;

    copy_to_scratch(*s);
    fill_false_eyes<WHITE>(*s);  // (1,1) weighs 3; (1,4) has a Black neighbour
    EXPECT_EQ(scratch_changes(*s), "");
    EXPECT_EQ(count_liberties<WHITE>(*s, make_point(1, 2)), 1);
    fill_false_eyes<BLACK>(*s);
    EXPECT_EQ(count_liberties<BLACK>(*s, make_point(1, 3)), 1);

    EXPECT_TRUE(target_is_safe(*s));
    // The walk stops at the first weak group, found right of the target: the
    // target alone was reset, its stones on row 2 keep their marks.
    EXPECT_EQ(scratch_changes(*s), describe({{2, 1, WHITE_MARK},
                                             {2, 2, WHITE_MARK},
                                             {1, 3, BLACK_MARK},
                                             {2, 3, BLACK_MARK},
                                             {3, 1, BLACK_MARK},
                                             {3, 2, BLACK_MARK},
                                             {3, 3, BLACK_MARK}}));
    EXPECT_EQ(s->board, board);
    EXPECT_EQ(s->history_top, 1);
}

// With (1,2) and (1,4) as candidates, Black's stones on rows 1-2 have no
// empty neighbour but these false eyes (White holds the diagonals (2,1) and
// (2,5)); without them, (1,3), (2,2), (2,3), (2,4) is a group with two
// liberties. The White groups (2,1) and (3,2)-(3,4) share one liberty, (3,1).
TEST(TargetSafety, FalseEyesAreNoLiberties) {
    auto eyes = position({"X+X+XO.", "OXXXOO.", ".OOOX..", ".XXXX.."});
    auto plain = position({"X.X.XO.", "OXXXOO.", ".OOOX..", ".XXXX.."});
    // No liberty left after Black's fill: not safe, although both White
    // groups next to it are in atari.
    EXPECT_FALSE(safe_with_target(*eyes, make_point(1, 3)));
    EXPECT_TRUE(safe_with_target(*plain, make_point(1, 3)));
    // The White target (3,3) in atari touches that Black group, which has
    // no liberty once Black's false eyes are filled, and two without them.
    EXPECT_TRUE(safe_with_target(*eyes, make_point(3, 3)));
    EXPECT_FALSE(safe_with_target(*plain, make_point(3, 3)));
}

// White target (1,2), (2,1), (2,2) with the one liberty (1,1), next to the
// Black groups A at (1,3), (2,3) (visited first) and B at (3,1), (3,2).
TEST(TargetSafety, OneWeakNeighbourAmongSeveralIsEnough) {
    auto none_weak = position({".OX..", "OOX..", "XX...", "....."});
    auto second_weak = position({".OX..", "OOX..", "XX...", "OO..."});
    auto first_weak = position({".OXO.", "OOXO.", "XX...", "....."});
    EXPECT_FALSE(safe_with_target(*none_weak, make_point(1, 2)));
    EXPECT_TRUE(safe_with_target(*second_weak, make_point(1, 2)));
    EXPECT_TRUE(safe_with_target(*first_weak, make_point(1, 2)));
    // The same seen from the Black group A, whose one liberty is (3,3) when
    // White holds (1,4) and (2,4): its White neighbour has one liberty.
    EXPECT_TRUE(safe_with_target(*first_weak, make_point(1, 3)));
}

// An empty target point, next to a Black and a White group that are both in
// atari, is never safe, whatever colour the target had.
TEST(TargetSafety, EmptyTargetIsNeverSafe) {
    auto s = position({".XO.", "OXO.", "XO.."}, make_point(1, 1));
    const auto board = s->board;
    for (const Cell colour : {BLACK, WHITE, EMPTY}) {
        s->target_colour = colour;
        EXPECT_FALSE(target_is_safe(*s)) << colour;
        EXPECT_EQ(s->board, board);
        EXPECT_EQ(s->history_top, 1);
    }
}

// Only a test can put a stone on a target loaded empty; it shows which path
// an EMPTY target colour takes: the White one, which follows White stones.
TEST(TargetSafety, EmptyTargetColourTakesTheWhitePath) {
    auto white = position({"...", ".O.", "..."}, make_point(2, 2));
    auto black = position({"...", ".X.", "..."}, make_point(2, 2));
    white->target_colour = EMPTY;
    black->target_colour = EMPTY;
    EXPECT_TRUE(target_is_safe(*white));
    EXPECT_FALSE(target_is_safe(*black));
}

}  // namespace
}  // namespace kadrelo::test
