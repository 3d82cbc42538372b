// The scratch_board operations: the false-eye fills and the liberty counts.
#include "evaluation/scratch.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "support/position.hpp"
#include "support/scratch_cells.hpp"

namespace kadrelo::test {
namespace {

void fill_false_eyes_of(Position& s, Cell colour) {
    if (colour == BLACK)
        fill_false_eyes<BLACK>(s);
    else
        fill_false_eyes<WHITE>(s);
}

std::int16_t count_liberties_of(Position& s, Cell colour, Point p) {
    return colour == BLACK ? count_liberties<BLACK>(s, p) : count_liberties<WHITE>(s, p);
}

// Rows 1-3: an empty candidate at (1,1) with three EDGE diagonals, and one at
// (1,3) whose diagonal (2,4) is White, so it is a false eye.
TEST(ScratchWorkedExample, BlackFillThenCount) {
    auto s = position({"+X+XO.", "XXXOO.", "OOOO.."});
    const auto board = s->board;
    copy_to_scratch(*s);
    EXPECT_EQ(scratch_changes(*s), "");

    fill_false_eyes<BLACK>(*s);
    EXPECT_EQ(scratch_changes(*s), describe({{1, 3, BLACK}}));
    fill_false_eyes<WHITE>(*s);  // both candidates have Black neighbours
    EXPECT_EQ(scratch_changes(*s), describe({{1, 3, BLACK}}));

    EXPECT_EQ(count_liberties<BLACK>(*s, make_point(1, 2)), 1);
    EXPECT_EQ(scratch_changes(*s), describe({{1, 2, BLACK_MARK},
                                             {1, 3, BLACK_MARK},
                                             {1, 4, BLACK_MARK},
                                             {2, 1, BLACK_MARK},
                                             {2, 2, BLACK_MARK},
                                             {2, 3, BLACK_MARK}}));
    EXPECT_EQ(s->history_top, 1);
    EXPECT_EQ(s->board, board);
}

TEST(ScratchWorkedExample, WithoutTheFalseEyeCandidate) {
    auto s = position({"+X.XO.", "XXXOO.", "OOOO.."});
    copy_to_scratch(*s);
    fill_false_eyes<BLACK>(*s);
    EXPECT_EQ(scratch_changes(*s), "");
    // (1,1) touches two stones of the group and counts once.
    EXPECT_EQ(count_liberties<BLACK>(*s, make_point(1, 2)), 2);
    EXPECT_EQ(
        scratch_changes(*s),
        describe({{1, 2, BLACK_MARK}, {2, 1, BLACK_MARK}, {2, 2, BLACK_MARK}, {2, 3, BLACK_MARK}}));
    EXPECT_EQ(s->history_top, 1);
}

// One empty candidate q with own stones on its orthogonal neighbours inside
// the board, opponent stones on the listed diagonals and, with
// `own_diagonals`, own stones on its other diagonals inside the board. The
// neighbour at offset `odd_neighbour` (if any) is left empty instead, or
// holds an opponent stone with `odd_is_opponent`.
struct FillCase {
    const char* name;
    int row;
    int column;
    std::vector<int> opponent_diagonals;
    bool own_diagonals;
    bool filled;
    int odd_neighbour = 0;
    bool odd_is_opponent = false;
};

std::unique_ptr<Position> fill_position(const FillCase& c, Cell own) {
    const Cell opponent = own == BLACK ? WHITE : BLACK;
    auto s = position({});
    const Point q = make_point(c.row, c.column);
    s->candidates[s->candidate_count++] = q;
    for (const int n : NEIGHBOURS)
        if (is_playing_point(q + n)) s->board[q + n] = own;
    for (const int d : {UP_RIGHT, DOWN_RIGHT, DOWN_LEFT, UP_LEFT})
        if (is_playing_point(q + d) && c.own_diagonals) s->board[q + d] = own;
    for (const int d : c.opponent_diagonals) {
        EXPECT_TRUE(is_playing_point(q + d));
        s->board[q + d] = opponent;
    }
    if (c.odd_neighbour != 0) s->board[q + c.odd_neighbour] = c.odd_is_opponent ? opponent : EMPTY;
    return s;
}

void PrintTo(const FillCase& c, std::ostream* os) {
    *os << c.name;
}

class FalseEyeFill : public testing::TestWithParam<FillCase> {};

TEST_P(FalseEyeFill, FillsExactlyWhenSurroundedAndHeavy) {
    const FillCase& c = GetParam();
    for (const Cell own : {BLACK, WHITE}) {
        SCOPED_TRACE(own == BLACK ? "Black fill" : "White fill");
        auto s = fill_position(c, own);
        const auto board = s->board;
        copy_to_scratch(*s);
        fill_false_eyes_of(*s, own);
        EXPECT_EQ(scratch_changes(*s), c.filled ? describe({{c.row, c.column, own}}) : "");
        EXPECT_EQ(s->board, board);
    }
}

// Weights: opponent diagonal 4, EDGE diagonal 1; filled above 4.
INSTANTIATE_TEST_SUITE_P(
    ByPlace, FalseEyeFill,
    testing::Values(
        FillCase{"CentreOneOpponentDiagonal", 7, 7, {UP_RIGHT}, false, false},
        FillCase{"CentreOneOpponentOwnOthers", 7, 7, {DOWN_LEFT}, true, false},
        FillCase{"CentreTwoOpponentDiagonals", 7, 7, {UP_RIGHT, DOWN_LEFT}, true, true},
        FillCase{"TopSideOneOpponentDiagonal", 1, 7, {DOWN_RIGHT}, false, true},
        FillCase{"TopSideNoOpponentDiagonal", 1, 7, {}, true, false},
        FillCase{"BottomSideOneOpponentDiagonal", 13, 7, {UP_LEFT}, true, true},
        FillCase{"BottomSideNoOpponentDiagonal", 13, 7, {}, true, false},
        FillCase{"RightSideOneOpponentDiagonal", 7, 13, {UP_LEFT}, false, true},
        FillCase{"RightSideNoOpponentDiagonal", 7, 13, {}, true, false},
        FillCase{"CornerRow1Column1Opponent", 1, 1, {DOWN_RIGHT}, false, true},
        FillCase{"CornerRow1Column1OwnDiagonal", 1, 1, {}, true, false},
        FillCase{"CornerRow13Column13Opponent", 13, 13, {UP_LEFT}, false, true},
        FillCase{"CornerRow13Column13OwnDiagonal", 13, 13, {}, true, false},
        FillCase{"CornerRow13Column13Empty", 13, 13, {}, false, false},
        FillCase{
            "EmptyNeighbour", 7, 7, {UP_RIGHT, DOWN_RIGHT, DOWN_LEFT, UP_LEFT}, false, false, LEFT},
        FillCase{"EmptyNeighbourOnTheSide", 1, 7, {DOWN_RIGHT, DOWN_LEFT}, false, false, DOWN},
        FillCase{"OpponentNeighbour",
                 7,
                 7,
                 {UP_RIGHT, DOWN_RIGHT, DOWN_LEFT, UP_LEFT},
                 false,
                 false,
                 UP,
                 true}),
    [](const testing::TestParamInfo<FillCase>& info) { return std::string(info.param.name); });

// The corner at (13,13) reads its down-right diagonal one past the last of
// the 210 cells; it must read as EDGE on both boards.
TEST(FalseEyeFillCorner, CellPastTheLastIsEdge) {
    auto s = position({});
    copy_to_scratch(*s);
    EXPECT_EQ(s->board[LAST_PLAYING_POINT + DOWN_RIGHT], EDGE);
    EXPECT_EQ(s->scratch_board[LAST_PLAYING_POINT + DOWN_RIGHT], EDGE);
}

TEST(FalseEyeFillCandidates, QualifyingPointThatIsNoCandidateStaysEmpty) {
    auto s = fill_position({"", 7, 7, {UP_RIGHT, DOWN_LEFT}, false, true}, BLACK);
    s->candidate_count = 0;
    copy_to_scratch(*s);
    fill_false_eyes<BLACK>(*s);
    EXPECT_EQ(scratch_changes(*s), "");
}

TEST(FalseEyeFillCandidates, CandidateHoldingOwnStoneIsUnchanged) {
    for (const Cell own : {BLACK, WHITE}) {
        auto s = fill_position({"", 7, 7, {UP_RIGHT, DOWN_LEFT}, false, true}, own);
        s->board[make_point(7, 7)] = own;
        copy_to_scratch(*s);
        fill_false_eyes_of(*s, own);
        EXPECT_EQ(scratch_changes(*s), "");
    }
}

// (3,3) holds a White stone without liberties, which only a problem file can
// supply: the Black pass writes over it. It judges every candidate on the
// board, so (4,2) still counts White on its diagonal (3,3).
TEST(FalseEyeFillCandidates, EarlierFillDoesNotChangeALaterJudgement) {
    auto s = position({".....", ".OX..", ".XoX.", "X+XO.", ".XO.."});
    copy_to_scratch(*s);
    fill_false_eyes<BLACK>(*s);
    EXPECT_EQ(scratch_changes(*s), describe({{3, 3, BLACK}, {4, 2, BLACK}}));
}

// A group in the corner at (13,13): the right neighbour of (12,13) is column 0
// of row 13, and (12,12) touches two of its stones.
std::unique_ptr<Position> bottom_right_group(Cell colour) {
    auto s = position({});
    for (const Point p : {make_point(12, 13), make_point(13, 12), make_point(13, 13)})
        s->board[p] = colour;
    return s;
}

TEST(LibertyCount, SecondCountOfTheSameGroupGivesZero) {
    for (const Cell colour : {BLACK, WHITE}) {
        SCOPED_TRACE(colour);
        const Cell mark = colour == BLACK ? BLACK_MARK : WHITE_MARK;
        auto s = bottom_right_group(colour);
        s->push_history(make_point(2, 2));
        s->push_history(MOVE_SEPARATOR);
        copy_to_scratch(*s);
        EXPECT_EQ(count_liberties_of(*s, colour, make_point(13, 13)), 3);
        const std::string marked = describe({{12, 13, mark}, {13, 12, mark}, {13, 13, mark}});
        EXPECT_EQ(scratch_changes(*s), marked);
        EXPECT_EQ(s->history_top, 3);
        EXPECT_EQ(count_liberties_of(*s, colour, make_point(12, 13)), 0);
        EXPECT_EQ(scratch_changes(*s), marked);
        EXPECT_EQ(s->history_top, 3);
        EXPECT_EQ(s->history_back(1), MOVE_SEPARATOR);
        EXPECT_EQ(s->history_back(2), make_point(2, 2));
    }
}

TEST(LibertyCount, EmptyPointCountsItself) {
    auto s = position({"+X+XO.", "XXXOO.", "OOOO.."});
    copy_to_scratch(*s);
    for (const Cell colour : {BLACK, WHITE}) {
        EXPECT_EQ(count_liberties_of(*s, colour, make_point(1, 1)), 1);
        EXPECT_EQ(scratch_changes(*s), "");
        EXPECT_EQ(s->history_top, 1);
    }
}

TEST(LibertyCount, OpponentStoneAndEdgeGiveZero) {
    auto s = position({"+X+XO.", "XXXOO.", "OOOO.."});
    copy_to_scratch(*s);
    struct Start {
        Cell colour;
        Point p;
    };
    for (const Start start : {Start{BLACK, make_point(1, 5)}, Start{WHITE, make_point(1, 2)},
                              Start{BLACK, make_point(0, 2)}, Start{WHITE, make_point(3, 0)}}) {
        EXPECT_EQ(count_liberties_of(*s, start.colour, start.p), 0) << start.p;
        EXPECT_EQ(scratch_changes(*s), "");
        EXPECT_EQ(s->history_top, 1);
    }
}

}  // namespace
}  // namespace kadrelo::test
