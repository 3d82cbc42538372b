// The solution against the search: kadrelo's own words and values at the
// root, and lines whose moves are legal and whose every position, searched
// afresh, has the value the line claims (for the main line, the verdict's).
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "search/node_rules.hpp"
#include "sgf/convert.hpp"
#include "sgf/engine_bridge.hpp"
#include "sgf/output_file.hpp"
#include "support/position.hpp"
#include "support/process.hpp"
#include "support/replay.hpp"

namespace kadrelo::sgf {
namespace {

using test::Node;

// Checks each first move and then its line, one move at a time. `moves` grows with the line and
// always holds the whole sequence from the root, because each search starts again from the grid.
// `node` is filled by the search and describes the position after those moves.
void check_solution(const Grid& grid, const Solution& solution, const std::string& name) {
    int answers = 0;
    for (const FirstMoveResult& m : solution.moves) {
        // `answer` is a flag, so the sum counts the first moves marked as the answer; the last
        // check of the function uses it.
        answers += m.answer;
        std::vector<std::pair<int, int>> moves = {{m.column, m.row}};
        Node node;
        const std::optional<Value> first = test::search_afresh(grid, moves, node);
        ASSERT_TRUE(first) << name << " " << m.column << "-" << m.row;
        EXPECT_EQ(*first, m.value) << name << " " << m.column << "-" << m.row;
        if (m.answer) {
            EXPECT_EQ(m.value, solution.value) << name;
        }
        for (const LineMove& move : m.line.moves) {
            EXPECT_EQ(move.value, m.value) << name;
            // `node` still describes the position before this move, so `node.black` is the side to
            // play. The comparison has to come before the next search, which overwrites `node`.
            EXPECT_EQ(move.black, node.black) << name;
            moves.push_back({move.column, move.row});
            const std::optional<Value> value = test::search_afresh(grid, moves, node);
            ASSERT_TRUE(value) << name << " after " << moves.size() << " moves";
            // The value expected is the same all along the line: a move that changed it would be a
            // mistake by one side, and the line would not prove what it claims.
            EXPECT_EQ(*value, m.value) << name << " after " << moves.size() << " moves";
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
                // `node` does not show the target's stone, so the whole line is replayed on a
                // fresh board, and the target's point must be empty at the end.
                auto s = test::position_of(grid);
                Node replay;
                for (const auto& [column, row] : moves)
                    ASSERT_TRUE(test::replay_move(*s, replay, column, row)) << name;
                EXPECT_EQ(s->board[s->target], EMPTY) << name;
                break;
            }
        }
    }
    // A solution of value SCORE_FAIL marks no first move as its answer; with another value exactly
    // one is marked.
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
        // Each round moves `at` just past the next newline. What remains must equal the progress
        // followed by the verdict, character for character.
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
    // The first two cases take the same group with either side to move. No goal is set, so the
    // converter's default applies.
    for (const Case& c :
         {Case{"ld15.sgf", "C16", Colour::WHITE}, Case{"ld15.sgf", "C16", Colour::BLACK},
          Case{"tripod8.sgf", "R3", Colour::BLACK}}) {
        ConvertOptions options;
        options.target = c.target;
        options.to_play = c.to_play;
        const Problem p = convert(read_setup(read_file(dir + c.file), 1), options, c.file);
        // The grid is filled from the converted problem in memory, without a file in between.
        Grid grid;
        grid.stone = p.stone;
        grid.mark = p.mark;
        const Solution solution = solve_grid(grid, 2, MEMO_SIZED_TO_PROBLEM);
        check_solution(grid, solution, std::string(c.file) + " " + c.target);
    }
}

}  // namespace
}  // namespace kadrelo::sgf
