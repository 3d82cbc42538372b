// The solution against the search: kadrelo's own words and values at the
// root, and lines whose moves are legal and whose every position, searched
// afresh, has the value the line claims (for the main line, the verdict's).
#include <gtest/gtest.h>

#include <memory>

#include "rules/move_classification.hpp"
#include "rules/play_undo.hpp"
#include "search/alpha_beta.hpp"
#include "search/memo.hpp"
#include "sgf/convert.hpp"
#include "sgf/engine_bridge.hpp"
#include "sgf/output_file.hpp"
#include "support/position.hpp"
#include "support/process.hpp"
#include "support/searching.hpp"

namespace kadrelo::sgf {
namespace {

std::unique_ptr<Position> stores_of(const Grid& g) {
    auto s = std::make_unique<Position>();
    s->clear_board();
    s->reset_history();
    for (int row = 1; row <= BOARD_SIZE; ++row)
        for (int column = 1; column <= BOARD_SIZE; ++column) {
            const Point p = make_point(row, column);
            const char stone = g.at_stone(column, row);
            s->board[p] = stone == 'X' ? BLACK : stone == 'O' ? WHITE : EMPTY;
            if (g.at_mark(column, row) == '+') s->candidates[s->candidate_count++] = p;
            if (g.at_mark(column, row) == '*') s->target = p;
        }
    s->target_colour = s->board[s->target];
    return s;
}

// A node of the search as its parent hands it on.
struct Node {
    bool black = true;
    std::int16_t depth = 0, passes = 0, ko_run = 0;
    Value cap = SCORE_FULL;
};

template <Cell Colour>
int ko_moves(Position& s) {
    int count = 0;
    for (int i = 0; i < s.candidate_count; ++i) {
        const MoveClass c = classify_move<Colour>(s, s.candidates[i]);
        count += c == MOVE_KO_CAPTURE || c == MOVE_KO_RETAKE;
    }
    return count;
}

// Plays one move of the line (column 0: a pass) as the search would, with
// the parameters of the child; fails the test when the move is illegal.
template <Cell Colour>
void play(Position& s, Node& n, int column, int row) {
    if (column == 0) {
        n = {!n.black, n.depth, static_cast<Value>(n.passes + 1), 0, n.cap};
        return;
    }
    const Point p = make_point(row, column);
    bool candidate = false;
    for (int i = 0; i < s.candidate_count; ++i) candidate = candidate || s.candidates[i] == p;
    ASSERT_TRUE(candidate) << column << "-" << row;
    const MoveClass c = classify_move<Colour>(s, p);
    ASSERT_NE(c, MOVE_ILLEGAL) << column << "-" << row;
    Node child{!n.black, static_cast<Value>(n.depth + 1), 0, 0, n.cap};
    if (c != MOVE_NORMAL) {
        child.ko_run = ko_moves<Colour>(s) == 1 ? static_cast<Value>(n.ko_run + 1) : Value{0};
        if (Colour == BLACK)
            child.cap = c == MOVE_KO_CAPTURE && n.cap == SCORE_FULL
                            ? SCORE_FIRST_KO
                            : static_cast<Value>(n.cap - KO_DEDUCTION);
    }
    play_move<Colour>(s, p);
    n = child;
}

Value search_afresh(const Grid& g, const std::vector<std::pair<int, int>>& moves, Node& node) {
    auto s = stores_of(g);
    node = {};
    for (const auto& [column, row] : moves) {
        if (node.black)
            play<BLACK>(*s, node, column, row);
        else
            play<WHITE>(*s, node, column, row);
    }
    // A memo of its own for each search: nothing is carried over from the solver.
    Memo memo(std::size_t{8} << 20);
    memo.prepare(empty_candidates(*s));
    const auto run = test::searching(*s, &memo);
    const Value alpha = SCORE_FAIL - 1;
    const Value beta = SCORE_FULL + 1;
    return node.black ? search_black(run->search, {node.depth, node.passes, node.ko_run, node.cap},
                                     alpha, beta)
                      : search_white(run->search, {node.depth, node.passes, node.ko_run, node.cap},
                                     alpha, beta);
}

void check_solution(const Grid& grid, const Solution& solution, const std::string& name) {
    int answers = 0;
    for (const FirstMoveResult& m : solution.moves) {
        answers += m.answer;
        std::vector<std::pair<int, int>> moves = {{m.column, m.row}};
        Node node;
        EXPECT_EQ(search_afresh(grid, moves, node), m.value)
            << name << " " << m.column << "-" << m.row;
        if (m.answer) {
            EXPECT_EQ(m.value, solution.value) << name;
        }
        for (const LineMove& move : m.line.moves) {
            EXPECT_EQ(move.value, m.value) << name;
            EXPECT_EQ(move.black, node.black) << name;
            moves.push_back({move.column, move.row});
            const Value value = search_afresh(grid, moves, node);
            if (::testing::Test::HasFatalFailure()) return;
            EXPECT_EQ(value, m.value) << name << " after " << moves.size() << " moves";
        }
        // The line ends where the search ends.
        switch (m.line.end) {
            case LineEnd::DEPTH_LIMIT:
                EXPECT_EQ(node.depth, DEPTH_LIMIT) << name;
                break;
            case LineEnd::TWO_PASSES:
                EXPECT_EQ(node.passes, 2) << name;
                break;
            case LineEnd::REPETITION:
                EXPECT_GE(node.ko_run, KO_RUN_LIMIT) << name;
                break;
            case LineEnd::CAPTURED: {
                auto s = stores_of(grid);
                Node replay;
                for (std::size_t i = 1; i < moves.size() + 1; ++i) {
                    const auto [column, row] = moves[i - 1];
                    if (replay.black)
                        play<BLACK>(*s, replay, column, row);
                    else
                        play<WHITE>(*s, replay, column, row);
                }
                EXPECT_EQ(s->board[s->target], EMPTY) << name;
                break;
            }
        }
    }
    EXPECT_EQ(answers, solution.value == SCORE_FAIL ? 0 : 1) << name;
}

TEST(SgfSolutionLines, ExamplesFollowTheSearchAndKadrelosWords) {
    for (const char* file : {"kill_bulky_five.txt", "kill_by_ko.txt", "live_straight_three.txt",
                             "sample1_take_corner_stone.txt", "sample2_ko_capture.txt",
                             "sample3_corner_group.txt", "sample4_ko_retake.txt"}) {
        const std::string path = test::example_path(file);
        std::string why;
        const std::optional<Grid> grid = load_kadrelo_problem(path, why);
        ASSERT_TRUE(grid) << why;
        const Solution solution = solve_grid(*grid, 2, MEMO_SIZED_TO_PROBLEM);
        // Everything kadrelo prints after its title and board, in UTF-8.
        const std::string printed = test::from_sjis(test::run_kadrelo({path}).out);
        std::size_t at = 0;
        for (int line = 0; line < 3 + BOARD_SIZE; ++line) at = printed.find('\n', at) + 1;
        EXPECT_EQ(printed.substr(at), solution.progress + solution.verdict) << file;
        check_solution(*grid, solution, file);
    }
}

TEST(SgfSolutionLines, ProblemsFromSgfFollowTheSearch) {
    const std::string dir = std::string(KADRELO_SOURCE_DIR) +
                            "/../shared/corpus/sources/gnugo/regression/games/life_and_death/";
    struct Case {
        const char* file;
        const char* target;
        Colour to_play;
    };
    for (const Case& c :
         {Case{"ld15.sgf", "C16", Colour::WHITE}, Case{"ld15.sgf", "C16", Colour::BLACK},
          Case{"tripod8.sgf", "R3", Colour::BLACK}}) {
        ConvertOptions options;
        options.target = c.target;
        options.to_play = c.to_play;
        const Problem p = convert(read_setup(read_file(dir + c.file), 1), options, c.file);
        Grid grid;
        grid.stone = p.stone;
        grid.mark = p.mark;
        const Solution solution = solve_grid(grid, 2, MEMO_SIZED_TO_PROBLEM);
        check_solution(grid, solution, std::string(c.file) + " " + c.target);
    }
}

}  // namespace
}  // namespace kadrelo::sgf
