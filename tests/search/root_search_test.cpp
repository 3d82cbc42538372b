// The root search on small diagram positions: the order of Black's first
// moves, the progress lines, the answer and the verdict.
// Points in comments are (row, column); the program prints column-row.
#include "search/root_search.hpp"

#include <gtest/gtest.h>

#include <string>

#include "app/console.hpp"
#include "app/report.hpp"
#include "rules/play_undo.hpp"
#include "search/alpha_beta.hpp"
#include "support/position.hpp"
#include "support/process.hpp"
#include "support/searching.hpp"

namespace kadrelo::test {
namespace {

constexpr Point at(int row, int column) {
    return make_point(row, column);
}

struct Solved {
    Value result;
    Point answer;
    std::string text;  // progress lines and verdict, Shift_JIS
};

Solved solve(Position& s) {
    Solved run;
    Console out = Console::to_string(run.text);
    ProgressLines progress(out);
    const RootResult result = solve_problem(searching(s)->search, progress);
    run.result = result.value;
    run.answer = result.answer;
    print_verdict(result, out);
    return run;
}

// One progress line, in UTF-8.
std::string examined(const std::string& point, int value) {
    return "現在 " + point + " を調べています。---> 評価点 " + std::to_string(value) + "\n";
}

TEST(RootSearchTest, NoLegalFirstMove) {
    // Every candidate holds a stone; or the only candidate is suicide for Black.
    std::unique_ptr<Position> problems[] = {position({"xoO"}, at(1, 3)),
                                            position({"+O", "OO"}, at(2, 2))};
    for (auto& s : problems) {
        const Solved run = solve(*s);
        EXPECT_EQ(run.result, SCORE_FAIL);
        EXPECT_EQ(run.text, to_sjis("着手できる場所がありません。\n黒は失敗しました。\n"));
    }
}

TEST(RootSearchTest, EveryWinningMoveIsTriedAndTheFirstTriedIsTheAnswer) {
    // The White corner stone cannot be saved: White cannot play at (1,2)
    // (suicide), so the open point (4,6), tried first for its four empty
    // neighbours, wins as surely as the capture at (1,2).
    auto s = position({"O+X", "XXX", "", ".....+"}, at(1, 1));
    const Solved run = solve(*s);
    EXPECT_EQ(run.result, SCORE_FULL);
    EXPECT_EQ(run.text, to_sjis(examined("6-4", 100) + examined("2-1", 100) +
                                "黒は成功しました。無条件です。\n解答は 6-4 です。\n"));
    EXPECT_EQ(run.answer, at(4, 6));
}

TEST(RootSearchTest, NormalMovesBeforeKoCaptures) {
    // The ko capture at (2,3) comes first in the list and takes the White
    // target; filling Black's own eye at (5,5) has no empty neighbour but is
    // a normal move, so it is tried first, and White then connects at (2,3).
    auto s = position({".XO.", "XO+O", ".XO.", "....X", "...X+X", "....X"}, at(2, 2));
    const Solved run = solve(*s);
    EXPECT_EQ(run.result, SCORE_FIRST_KO);
    EXPECT_EQ(run.text, to_sjis(examined("5-5", -1) + examined("3-2", 99) +
                                "黒は成功しました。劫の可能性あり。減点 1\n解答は 3-2 です。\n"));
}

// The run of lone ko moves starts at 1 after a first move that is the root's
// only ko capture. Here, after Black's ko capture at (2,4), White's capture
// at (4,3), Black's retake at (4,2) and White's capture at (2,3) would be the
// fourth lone ko move in a row and repeat the position, a repetition judged
// for Black; so White must play (1,2) instead, and Black wins through ko.
TEST(RootSearchTest, LoneKoCaptureStartsTheRunAtOne) {
    auto s = position({".+XO.", ".Xo+O", ".OXO.", "Ox+X.", ".OX.."}, at(3, 2));
    const Solved run = solve(*s);
    EXPECT_EQ(run.result, 95);
    EXPECT_EQ(run.text, to_sjis(examined("2-1", -1) + examined("3-4", -1) + examined("4-2", 95) +
                                "黒は成功しました。劫の可能性あり。減点 5\n解答は 4-2 です。\n"));

    // Started at 0, the same fight ends in Black's failure.
    play_move<BLACK>(*s, at(2, 4));
    EXPECT_EQ(search_white(searching(*s)->search, {1, 0, 0, SCORE_FIRST_KO}, -2, SCORE_FULL),
              SCORE_FAIL);
}

// With two ko captures among the first moves the run starts at 0. Here the
// ko fight after Black's capture at (4,4) never makes four lone ko moves in
// a row (when Black retakes at (4,4), a second ko capture at (3,3) stands in
// Black's list), so it runs into the depth limit: the result is 0.
TEST(RootSearchTest, TwoKoCapturesStartTheRunAtZero) {
    auto s = position({"..X....", ".XoX...", ".O+O...", ".XO+O..", "X+XoX..", "OxOX...", ".O....."},
                      at(6, 3));
    const Solved run = solve(*s);
    EXPECT_EQ(run.result, SCORE_UNDECIDED);
    EXPECT_EQ(run.text, to_sjis(examined("2-5", -1) + examined("3-3", -1) + examined("4-4", 0) +
                                "同型反復無勝負の恐れがあります。\n"));

    // Started at 1, the fourth ko move would end the fight in a repetition
    // judged against Black.
    play_move<BLACK>(*s, at(4, 4));
    EXPECT_EQ(search_white(searching(*s)->search, {1, 0, 1, SCORE_FIRST_KO}, -2, SCORE_FULL),
              SCORE_FAIL);
}

}  // namespace
}  // namespace kadrelo::test
