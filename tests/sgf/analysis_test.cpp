// The analysis of a position against kadrelo's own exact values at the
// problem's start, and against the plain search (no memo, the full window)
// at every position of lines played at random, on and off the best lines.
#include "sgf/analysis.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>

#include "core/score.hpp"
#include "sgf/sgf_reader.hpp"
#include "support/process.hpp"
#include "support/replay.hpp"

namespace kadrelo::sgf {
namespace {

// Puts the analyser through complete runs, refused lines and runs stopped early. Complete runs are
// compared with solve_grid at the problem's start and with fresh searches along random lines.
// points_of() turns played moves into the column and row pairs that the replay and search helpers
// take, and expect_plain_values() and expect_bounds() hold the comparisons for finished and
// stopped runs. Several tests keep one Analyser over many calls, so later results also depend on
// the memo that earlier calls left.
const char* const EXAMPLES[] = {"kill_bulky_five.txt",     "kill_by_ko.txt",
                                "live_straight_three.txt", "sample1_take_corner_stone.txt",
                                "sample2_ko_capture.txt",  "sample3_corner_group.txt",
                                "sample4_ko_retake.txt"};

// Throws with the loader's reason when the problem can't be read, so no test goes on to
// dereference an empty optional.
Grid example(const std::string& name) {
    std::string why;
    const std::optional<Grid> grid = load_kadrelo_problem(test::example_path(name), why);
    if (!grid) throw std::runtime_error(why);
    return *grid;
}

// The colour is dropped because replaying a line works out the side to move itself; a pass stays
// in the list as the pair 0, 0.
std::vector<std::pair<int, int>> points_of(const std::vector<PlayedMove>& played) {
    std::vector<std::pair<int, int>> points;
    for (const PlayedMove& m : played) points.push_back({m.column, m.row});
    return points;
}

// Every legal move (and, past the start, the pass) is there, each with the
// value the plain search gives its position; the position's value is the best.
void expect_plain_values(const Grid& grid, const std::vector<PlayedMove>& played, const Analysis& a,
                         const std::string& name) {
    // A failed ASSERT leaves only this helper, not the test that called it, which is why the
    // caller asks HasFatalFailure() before it goes on.
    ASSERT_TRUE(a.finished) << name;
    test::Node node;
    auto s = test::position_of(grid);
    // After this loop the board and the node both stand at the end of the played line, and the
    // checks below build on that state.
    for (const auto& [column, row] : points_of(played))
        ASSERT_TRUE(test::replay_move(*s, node, column, row)) << name;
    EXPECT_EQ(a.black_to_move, node.black) << name;
    // An ended position has no moves to compare, so its own value is checked and the rest is
    // skipped.
    if (a.ended) {
        EXPECT_EQ(test::search_afresh(grid, points_of(played), node, false), a.value) << name;
        return;
    }
    std::size_t legal = 0;
    for (int i = 0; i < s->candidate_count; ++i) {
        // Each candidate is tried on copies of the node and the board, so one trial can't change
        // whether the next is legal.
        test::Node child = node;
        auto copy = std::make_unique<Position>(*s);
        legal +=
            test::replay_move(*copy, child, column_of(s->candidates[i]), row_of(s->candidates[i]));
    }
    const bool start = played.empty();
    // Together with the value checks below, this catches a move left out: with 5 legal points the
    // list holds 5 entries at the start and 6 later, the pass being the sixth.
    ASSERT_EQ(a.moves.size(), legal + (start ? 0 : 1)) << name;
    // Starts from the worst result for the side to move, since Black takes the maximum of the
    // values and White the minimum.
    int best = node.black ? SCORE_FAIL : SCORE_FULL;
    for (const MoveValue& m : a.moves) {
        std::vector<std::pair<int, int>> line = points_of(played);
        line.push_back({m.column, m.row});
        test::Node child;
        EXPECT_EQ(test::search_afresh(grid, line, child, false), m.value)
            << name << " " << m.column << "-" << m.row;
        EXPECT_TRUE(m.exact) << name;
        best = node.black ? std::max(best, m.value) : std::min(best, m.value);
    }
    EXPECT_EQ(a.value, best) << name;
}

TEST(SgfAnalysis, StartGivesKadrelosExactFirstMoveValues) {
    for (const char* file : EXAMPLES) {
        const Grid grid = example(file);
        const Solution solution = solve_grid(grid, 1, MEMO_SIZED_TO_PROBLEM);
        // Every value, and the best alone (the others may stay bounds).
        for (const auto& [threads, best_only] : {std::pair{1, false}, {4, false}, {2, true}}) {
            const Analysis a = analyse(grid, {}, {.threads = threads, .best_only = best_only});
            EXPECT_TRUE(a.finished) << file;
            EXPECT_EQ(a.value, solution.value) << file;
            ASSERT_EQ(a.moves.size(), solution.moves.size()) << file;
            // Moves are compared index by index, so both results must list them in the same order.
            for (std::size_t i = 0; i < a.moves.size(); ++i) {
                EXPECT_EQ(a.moves[i].column, solution.moves[i].column) << file;
                EXPECT_EQ(a.moves[i].row, solution.moves[i].row) << file;
                if (a.moves[i].exact) {
                    EXPECT_EQ(a.moves[i].value, solution.moves[i].value) << file;
                } else {
                    // Only a best-only run may leave a bound. It may lie above the true value but
                    // must stay below the best: beside a best of 100, a move worth -1 may stand at
                    // 50, not at 100.
                    EXPECT_TRUE(best_only) << file;
                    EXPECT_GE(a.moves[i].value, solution.moves[i].value) << file;
                    EXPECT_LT(a.moves[i].value, a.value) << file;
                }
                if (solution.moves[i].answer) {
                    ASSERT_FALSE(a.main_line.empty()) << file;
                    EXPECT_EQ(a.main_line[0], (PlayedMove{a.moves[i].column, a.moves[i].row, true}))
                        << file;
                }
            }
        }
    }
}

// One analyser per problem, its memo kept from each position to the next:
// random lines from the start, now and then the analysis's own best move.
TEST(SgfAnalysis, EveryPositionOfRandomLinesHasThePlainSearchsValues) {
    // The fixed seed makes each run draw the same lines.
    std::mt19937 random(7);
    for (const char* file : EXAMPLES) {
        const Grid grid = example(file);
        Analyser analyser(grid, MEMO_SIZED_TO_PROBLEM);
        for (int line = 0; line < 6; ++line) {
            // Some lines open with Black's pass, which the root never plays.
            std::vector<PlayedMove> played;
            // Of the six lines, numbers 2 and 5 open this way.
            if (line % 3 == 2) played.push_back({0, 0, true});
            for (;;) {
                const std::string name = std::string(file) + " after " +
                                         std::to_string(played.size()) + " moves of line " +
                                         std::to_string(line);
                // Even lines ask for a line per move as well; odd ones leave that off, so m.line
                // is read only on even lines below.
                const Analysis a = analyser.analyse(played, {.threads = 2, .lines = line % 2 == 0});
                expect_plain_values(grid, played, a, name);
                if (::testing::Test::HasFatalFailure() || a.ended || a.moves.empty()) break;
                // Each line keeps its move's value to where the search ends.
                const auto expect_line = [&](const std::vector<PlayedMove>& moves, int value) {
                    // check_line counts from the problem's start, so the moves already played have
                    // to come first.
                    std::vector<PlayedMove> to_end = played;
                    to_end.insert(to_end.end(), moves.begin(), moves.end());
                    const LineCheck end = analyser.check_line(to_end);
                    EXPECT_EQ(end.taken, to_end.size()) << name << ": " << end.why;
                    EXPECT_TRUE(end.ended) << name;
                    EXPECT_EQ(end.end_value, value) << name;
                };
                // The main line is checked on odd lines too, where no line per move was asked for.
                expect_line(a.main_line, a.value);
                for (const MoveValue& m : a.moves)
                    if (line % 2 == 0) {
                        ASSERT_FALSE(m.line.empty()) << name;
                        EXPECT_EQ(m.line[0], (PlayedMove{m.column, m.row, a.black_to_move}));
                        expect_line(m.line, m.value);
                    }
                // One draw in three picks the first move and the others pick at random; the next
                // statement may still replace the pick with the last move.
                const std::size_t pick = random() % 3 == 0 ? 0 : random() % a.moves.size();
                const MoveValue& m = random() % 3 == 0 ? a.moves.back() : a.moves[pick];
                played.push_back(random() % 4 == 0 ? a.main_line[0]
                                                   : PlayedMove{m.column, m.row, a.black_to_move});
            }
        }
    }
}

// In each case only the last move is at fault, and a move of 0, 0 is a pass.
TEST(SgfAnalysis, RefusesMovesOutsideTheProblemsLines) {
    struct Case {
        const char* file;
        std::vector<PlayedMove> played;
        MoveRefusal refusal;
        const char* message;
    };
    const Case cases[] = {
        {"sample1_take_corner_stone.txt",
         {{1, 2, false}},
         MoveRefusal::TURN,
         "move 1, White 1-2: it is Black's turn"},
        {"sample1_take_corner_stone.txt",
         {{0, 0, true}, {0, 0, false}, {1, 2, true}},
         MoveRefusal::ENDED,
         "move 3, Black 1-2: the problem has ended before it (both sides passed)"},
        {"sample1_take_corner_stone.txt",
         {{1, 2, true}, {0, 0, false}},
         MoveRefusal::ENDED,
         "move 2, White pass: the problem has ended before it (the target is captured)"},
        {"sample1_take_corner_stone.txt",
         {{5, 5, true}},
         MoveRefusal::NOT_CANDIDATE,
         "move 1, Black 5-5: not a candidate point of the problem"},
        {"sample1_take_corner_stone.txt",
         {{14, 1, true}},
         MoveRefusal::OFF_BOARD,
         "move 1, Black 14-1: not a point of the 13x13 board"},
        {"kill_by_ko.txt",
         {{5, 1, true}},
         MoveRefusal::TAKEN,
         "move 1, Black 5-1: the point is taken"},
        {"kill_by_ko.txt",
         {{2, 1, true}},
         MoveRefusal::ILLEGAL,
         "move 1, Black 2-1: illegal (suicide or ko)"},
    };
    for (const Case& c : cases) {
        Analyser analyser(example(c.file), 0);
        const LineCheck check = analyser.check_line(c.played);
        // The moves before the refused one must all be accepted: two passes and then a move give 2
        // taken out of 3.
        EXPECT_EQ(check.taken, c.played.size() - 1) << c.message;
        EXPECT_EQ(check.refusal, c.refusal) << c.message;
        EXPECT_EQ(check.why, c.message);
        EXPECT_THROW(analyser.analyse(c.played, {}), InputError) << c.message;
    }
}

// Bounds lean towards the side to move: an unproved value may be too high when Black is to move
// and too low when White is, never the reverse.
void expect_bounds(const Analysis& stopped, const Analysis& exact) {
    ASSERT_EQ(stopped.moves.size(), exact.moves.size());
    // The stop has to come before the search completes, or this fails even with correct values.
    EXPECT_FALSE(stopped.finished);
    for (std::size_t i = 0; i < exact.moves.size(); ++i) {
        if (stopped.moves[i].exact)
            EXPECT_EQ(stopped.moves[i].value, exact.moves[i].value);
        else if (exact.black_to_move)
            EXPECT_GE(stopped.moves[i].value, exact.moves[i].value);
        else
            EXPECT_LE(stopped.moves[i].value, exact.moves[i].value);
    }
}

// Cancelled once the first value is exact: that value holds, the others are
// bounds, and the best proved move leads the main line.
TEST(SgfAnalysis, CancelledAnalysisKeepsWhatItProved) {
    const Grid grid = example("sample4_ko_retake.txt");
    const Analysis exact = analyse(grid, {}, {});
    std::atomic<bool> cancel{false};
    AnalysisLimits limits;
    limits.cancel = &cancel;
    // The first progress report raises the flag, so the search is cancelled from within its own
    // callback.
    limits.progress = [&](const Analysis&) { cancel = true; };
    const Analysis stopped = analyse(grid, {}, limits);
    expect_bounds(stopped, exact);
    EXPECT_TRUE(stopped.moves[0].exact);
    EXPECT_FALSE(stopped.moves[1].exact);
    // Compares the whole vector, so the main line must hold this one move and nothing after it.
    EXPECT_EQ(stopped.main_line, (std::vector<PlayedMove>{{1, 5, true}}));
}

// A deadline in the middle of the search: what is proved holds, and so does
// the memo the stopped search leaves, from which the next analysis is exact.
TEST(SgfAnalysis, DeadlineLeavesTheMemoSound) {
    std::string why;
    const std::optional<Grid> grid = load_kadrelo_problem(
        std::string(KADRELO_SOURCE_DIR) + "/../shared/corpus/problems/cho1-0124.txt", why);
    ASSERT_TRUE(grid) << why;
    const Analysis exact = analyse(*grid, {}, {.threads = 2});
    Analyser analyser(*grid, MEMO_SIZED_TO_PROBLEM);
    AnalysisLimits limits;
    limits.threads = 2;
    // The deadline is a point in time, so it is set only after the exact run and the analyser's
    // construction, which would otherwise use up the 20 ms.
    limits.deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(20);
    expect_bounds(analyser.analyse({}, limits), exact);
    // Runs on the same analyser with no deadline, so a wrong entry left by the stopped search
    // could show up as a differing value or main line.
    const Analysis again = analyser.analyse({}, {.threads = 2});
    EXPECT_TRUE(again.finished);
    for (std::size_t i = 0; i < exact.moves.size(); ++i)
        EXPECT_EQ(again.moves[i].value, exact.moves[i].value);
    EXPECT_EQ(again.main_line, exact.main_line);
}

}  // namespace
}  // namespace kadrelo::sgf
