// The deepest recursion a run can reach, on the largest problems there are.
//
// - Group walks (the liberty walk of the rules, the liberty count and the
//   weak-neighbour walk of the evaluation) recurse one level per stone of the
//   group: at most 169 levels plus one, for a board full of one colour.
// - The search recurses one level per node on the current line: a move
//   raises the depth by one and the depth stops at DEPTH_LIMIT (20), and at
//   every depth a pass and a second pass add a node each. Below the deepest
//   node lies one evaluation with its walks.
// - Along one line the history holds the floor, two entries per move, one per
//   removed stone and one walk's scratch: the 168 stones of the largest
//   capture fit with room to spare.
//
// Each case runs on a thread with a small stack (SMALL_STACK), so a run that
// needed more would crash the test instead of passing. In a Debug build the
// deepest line below takes about 40 KiB and the walks under 16 KiB.
#include <gtest/gtest.h>
#include <pthread.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "app/console.hpp"
#include "app/report.hpp"
#include "evaluation/target_safety.hpp"
#include "rules/group_walks.hpp"
#include "rules/move_classification.hpp"
#include "rules/play_undo.hpp"
#include "search/alpha_beta.hpp"
#include "search/root_search.hpp"
#include "support/searching.hpp"

namespace kadrelo::test {
namespace {

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer's red zones make every frame larger (its pthread_create
// raises small stacks to at least 128 KiB anyway).
constexpr std::size_t SMALL_STACK = 512 * 1024;
#else
constexpr std::size_t SMALL_STACK = 64 * 1024;
#endif

// Runs `work` to its end on a thread of its own with a SMALL_STACK stack.
void on_small_stack(const std::function<void()>& work) {
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, SMALL_STACK), 0);
    pthread_t thread;
    auto body = [](void* argument) -> void* {
        (*static_cast<const std::function<void()>*>(argument))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attributes, body, const_cast<std::function<void()>*>(&work)),
              0);
    ASSERT_EQ(pthread_join(thread, nullptr), 0);
    pthread_attr_destroy(&attributes);
}

// A whole-board position: `cell(row, column)` gives each point in the
// diagram characters of the tests (X, O, . and + for an empty candidate,
// x / o for a stone on a candidate).
std::unique_ptr<Position> whole_board(const std::function<char(int, int)>& cell, Point target) {
    auto s = std::make_unique<Position>();
    s->reset_history();
    for (int row = 1; row <= BOARD_SIZE; ++row) {
        for (int column = 1; column <= BOARD_SIZE; ++column) {
            const Point p = make_point(row, column);
            const char c = cell(row, column);
            if (c == 'X' || c == 'x') s->board[p] = BLACK;
            if (c == 'O' || c == 'o') s->board[p] = WHITE;
            if (c == '+' || c == 'x' || c == 'o') s->candidates[s->candidate_count++] = p;
        }
    }
    s->target = target;
    s->target_colour = s->board[target];
    return s;
}

constexpr Point TOP_LEFT = make_point(1, 1);
constexpr Point BOTTOM_RIGHT = make_point(BOARD_SIZE, BOARD_SIZE);

TEST(Limits, WalksOverAFullBoardGroup) {
    // 169 Black stones, no liberty; every stone but the target a candidate.
    auto s =
        whole_board([](int row, int column) { return row + column == 2 ? 'X' : 'x'; }, TOP_LEFT);
    const auto board = s->board;
    bool dead = false;
    bool safe = true;
    Value result = 0;
    RootResult solved{};
    const auto run = searching(*s);
    std::string printed;
    on_small_stack([&] {
        dead = group_is_dead<BLACK>(*s, BOTTOM_RIGHT);
        safe = target_is_safe(*s);
        Console out = Console::to_string(printed);
        ProgressLines progress(out);
        solved = solve_problem(run->search, progress);
        result = solved.value;
    });
    EXPECT_TRUE(dead);
    EXPECT_FALSE(safe);
    EXPECT_EQ(result, SCORE_FAIL);  // every candidate is occupied
    EXPECT_EQ(s->board, board);
    EXPECT_EQ(s->history_top, 1);

    // The same group removed: every stone goes on the history.
    on_small_stack([&] { remove_group_if_dead<BLACK>(*s, BOTTOM_RIGHT); });
    EXPECT_EQ(s->history_top, 1 + BOARD_SIZE * BOARD_SIZE);
    EXPECT_EQ(s->history[1], BOTTOM_RIGHT);
    EXPECT_EQ(s->board[make_point(7, 7)], EMPTY);
}

TEST(Limits, WeakNeighbourWalkOverAGroupOfOneLiberty) {
    // 168 Black stones around one empty corner: the target group has one
    // liberty, so the evaluation walks all of it looking for a weak White
    // group; the only move fills that liberty and is suicide.
    auto s = whole_board(
        [](int row, int column) { return row == BOARD_SIZE && column == BOARD_SIZE ? '+' : 'X'; },
        TOP_LEFT);
    const auto board = s->board;
    bool safe = true;
    MoveClass move_class = MOVE_NORMAL;
    on_small_stack([&] {
        safe = target_is_safe(*s);
        move_class = classify_move<BLACK>(*s, BOTTOM_RIGHT);
    });
    EXPECT_FALSE(safe);
    EXPECT_EQ(move_class, MOVE_ILLEGAL);
    EXPECT_EQ(s->board, board);
    EXPECT_EQ(s->history_top, 1);
}

TEST(Limits, LargestCaptureAndItsUndo) {
    // 168 White stones with one empty candidate in the middle: Black's move
    // there takes them all, the target among them.
    const Point centre = make_point(7, 7);
    auto s = whole_board([](int row, int column) { return row == 7 && column == 7 ? '+' : 'O'; },
                         TOP_LEFT);
    const auto board = s->board;
    Value result = 0;
    RootResult solved{};
    const auto run = searching(*s);
    std::uint16_t top_after_play = 0;
    std::string printed;
    on_small_stack([&] {
        play_move<BLACK>(*s, centre);
        top_after_play = s->history_top;
        undo_move<BLACK>(*s);
        Console out = Console::to_string(printed);
        ProgressLines progress(out);
        solved = solve_problem(run->search, progress);
        result = solved.value;
    });
    EXPECT_EQ(top_after_play, 1 + 2 + 168);
    EXPECT_EQ(result, SCORE_FULL);
    EXPECT_EQ(solved.answer, centre);
    EXPECT_EQ(s->board, board);
    EXPECT_EQ(s->history_top, 1);
    EXPECT_EQ(s->move_store_top, 0);
}

TEST(Limits, DeepestLineOfMovesAndPasses) {
    // One Black group over rows 1 to 12 with single-point eyes at even rows
    // and columns; 19 of the 30 eyes are candidates, row 13 is empty and no
    // candidate. White can never play (every eye is suicide), so every line
    // is a Black eye-fill and a White pass, over and over: the 19th fill
    // lands at depth 19, where both sides pass and the evaluation counts the
    // liberties of a 145-stone group at the bottom of the deepest line.
    int eyes = 0;
    auto s = whole_board(
        [&eyes](int row, int column) {
            if (row == BOARD_SIZE) return '.';
            if (row % 2 == 1 || column % 2 == 1) return 'X';
            return eyes++ < DEPTH_LIMIT - 1 ? '+' : '.';
        },
        TOP_LEFT);
    ASSERT_EQ(s->candidate_count, DEPTH_LIMIT - 1);
    const auto board = s->board;
    Value result = 0;
    RootResult solved{};
    const auto run = searching(*s);
    std::string printed;
    on_small_stack([&] {
        Console out = Console::to_string(printed);
        ProgressLines progress(out);
        solved = solve_problem(run->search, progress);
        result = solved.value;
    });
    // Evaluations happen only once all 19 eyes are filled.
    EXPECT_GT(run->search.counters.evaluations, 0U);
    EXPECT_EQ(result, SCORE_FULL);
    EXPECT_EQ(s->board, board);
    EXPECT_EQ(s->history_top, 1);
    EXPECT_EQ(s->move_store_top, 0);
}

}  // namespace
}  // namespace kadrelo::test
