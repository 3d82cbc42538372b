// The round trip over the real SGF files of the shared corpus: every
// position the life-and-death tests name becomes a valid kadrelo problem;
// a subset that solves in moments is solved by the programs, and GNU Go, an
// independent SGF reader, reads each solution back: the same stones as the
// problem, a subset of the source's, and after the main line the position
// that kadrelo's rules give.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "core/position.hpp"
#include "rules/move_classification.hpp"
#include "rules/play_undo.hpp"
#include "sgf/convert.hpp"
#include "sgf/engine_bridge.hpp"
#include "sgf/output_file.hpp"
#include "support/gtp_client.hpp"
#include "support/position.hpp"
#include "support/process.hpp"

namespace kadrelo::sgf {
namespace {

// The path starts from the source directory macro, so the tests do not depend on the directory
// they are run from. It ends in a slash because file names are appended to it directly.
const std::string CORPUS =
    std::string(KADRELO_SOURCE_DIR) + "/../shared/corpus/sources/gnugo/regression/";
const std::string GAMES = CORPUS + "games/life_and_death/";

// One question about one group. The suite's parser leaves `to_play` as NONE, and the conversion
// test derives the side from the goal; the table of solved cases sets it outright.
struct SuiteTest {
    std::string file;
    std::string target;
    Colour to_play;
    Goal goal;
};

// Every attack and defence that ld_owl.tst asks about a file of the corpus.
std::vector<SuiteTest> tests_of_the_suite() {
    std::ifstream in(CORPUS + "ld_owl.tst");
    std::vector<SuiteTest> tests;
    // `file` outlives the loop's rounds: it holds the game of the last `loadsgf`, which the
    // numbered lines after it refer to. While it is empty, those lines are skipped.
    std::string line, file;
    const std::string folder = "games/life_and_death/";
    while (std::getline(in, line)) {
        std::stringstream words(line);
        std::string first, second, third;
        words >> first >> second >> third;
        if (first == "loadsgf") {
            // A position after some moves is no setup of its own.
            const bool plain = second.rfind(folder, 0) == 0 && third.empty();
            const std::string name = plain ? second.substr(folder.size()) : "";
            // A line such as "loadsgf games/life_and_death/a.sgf 12" has a third word, so it is
            // not plain and clears `file`. The tests below it are then dropped instead of being
            // tied to the game loaded before.
            file = plain && std::filesystem::exists(GAMES + name) ? name : "";
            continue;
        }
        // The check for an empty word is needed because `all_of` is true for an empty range, so a
        // blank line would otherwise count as numbered.
        const bool numbered = !first.empty() && std::all_of(first.begin(), first.end(), ::isdigit);
        if (file.empty() || !numbered ||
            (second != "dragon_status" && second != "owl_attack" && second != "owl_defend"))
            continue;
        // `dragon_status` passes both conditions and gives two tests, KILL and then LIVE;
        // `owl_attack` gives only KILL and `owl_defend` only LIVE.
        if (second != "owl_defend") tests.push_back({file, third, Colour::NONE, Goal::KILL});
        if (second != "owl_attack") tests.push_back({file, third, Colour::NONE, Goal::LIVE});
    }
    return tests;
}

TEST(SgfRoundTrip, EveryTestedPositionOfTheCorpusIsAValidProblem) {
    const std::vector<SuiteTest> tests = tests_of_the_suite();
    // If the suite file cannot be opened, the list is empty and the loop below would check
    // nothing. This bound turns that into a failure.
    ASSERT_GE(tests.size(), 100u);
    int converted = 0;
    for (const SuiteTest& t : tests) {
        const kadrelo::sgf::Setup setup = read_setup(read_file(GAMES + t.file), 1);
        const SPoint target = parse_point(t.target, setup.width, setup.height);
        if (setup.at(target) == Colour::NONE) continue;  // a test of a later position
        ConvertOptions options;
        options.target = t.target;
        options.goal = t.goal;
        // The attacker moves first to kill, the defender to live.
        options.to_play = t.goal == Goal::LIVE ? setup.at(target) : other(setup.at(target));
        const Problem p = convert(setup, options, t.file);
        // The loader takes a path, so the problem's text goes through a real file and is read back
        // by the same function that the other tests use.
        const std::string path = test::write_temp_file(problem_text(p), "p.txt");
        std::string why;
        EXPECT_TRUE(load_kadrelo_problem(path, why)) << t.file << " " << t.target << ": " << why;
        ++converted;
    }
    // Counted after the skips above, so a target that is no longer found on a stone cannot quietly
    // empty the test.
    EXPECT_GE(converted, 100);
}

// GNU Go's answers to GTP commands, one per command.
std::vector<std::string> gtp(const std::string& gnugo, const std::vector<std::string>& commands) {
    std::string script;
    // GTP reads one command per line. The closing `quit` ends the program, and its own answer is
    // the last element returned.
    for (const std::string& c : commands) script += c + "\n";
    script += "quit\n";
    const std::string input = test::write_temp_file(script, "commands.gtp");
    const test::ProcessResult r = test::run_program(gnugo, {"--mode", "gtp", "--gtp-input", input});
    std::vector<std::string> answers;
    std::stringstream lines(r.out);
    // GTP ends each answer with a blank line. With those dropped, commands whose answers fit on
    // one line yield one element each, so the caller can index the answers by command.
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) answers.push_back(line);
    return answers;
}

// The first character is GTP's status sign, which `substr(1)` removes: "= C4 D5" becomes {C4, D5},
// and a bare "= " becomes the empty set. The answer must not be an empty string, which `gtp` never
// returns. A set makes the order of the stones irrelevant.
std::set<std::string> stones_in(const std::string& answer) {
    std::set<std::string> out;
    std::stringstream words(answer.substr(1));
    for (std::string w; words >> w;) out.insert(w);
    return out;
}

// The main line of a solution, as its moves' SGF letters ("" for a pass).
std::vector<std::pair<bool, std::string>> main_line(const std::string& sgf) {
    std::vector<std::pair<bool, std::string>> moves;
    const std::vector<GameTree> games = read_collection(sgf);
    // `t` points into `games`, which has to stay alive during the walk. The loop steps to the
    // first variation before it reads any nodes, so the root's own sequence contributes no moves.
    const GameTree* t = &games.at(0);
    while (!t->variations.empty()) {
        t = &t->variations.front();
        for (const Node& n : t->sequence)
            for (const Property& p : n.properties)
                if (p.id == "B" || p.id == "W") moves.push_back({p.id == "B", p.values[0].raw});
    }
    return moves;
}

TEST(SgfRoundTrip, SolutionsReadBackByGnuGo) {
    const std::string gnugo = test::find_gnugo();
    if (gnugo.empty()) {
        if (test::gnugo_required())
            FAIL() << "GNU Go is required here (KADRELO_REQUIRE_GNUGO=1 or CI=true) but not "
                      "installed";
        GTEST_SKIP() << "GNU Go is not installed (apt-get install gnugo): no independent SGF "
                        "reader for the round trip";
    }
    // Each corner of the board, both colours to move, kill and live.
    const SuiteTest cases[] = {
        {"ld15.sgf", "C16", Colour::WHITE, Goal::KILL},
        {"ld15.sgf", "C16", Colour::BLACK, Goal::LIVE},
        {"ld16.sgf", "C4", Colour::WHITE, Goal::KILL},
        {"tripod8.sgf", "R3", Colour::WHITE, Goal::KILL},
        {"mixed1.sgf", "R17", Colour::BLACK, Goal::KILL},
        {"ld19.sgf", "R3", Colour::WHITE, Goal::KILL},
        {"tripod6.sgf", "C17", Colour::WHITE, Goal::KILL},
    };
    for (const SuiteTest& c : cases) {
        const std::string name = c.file + " " + c.target;
        // Only the directory of this empty file is wanted: the problem, the solution and the
        // picture are written beside it.
        const std::string dir = std::filesystem::path(test::write_temp_file("", "x")).parent_path();
        const std::string problem = dir + "/p.txt", solution = dir + "/s.sgf", svg = dir + "/s.svg";
        // Here the conversion goes through the command line program, whereas the test above calls
        // `convert` directly, so the options' spelling and the exit status are covered too.
        const test::ProcessResult made = test::run_program(
            KADRELO_SGF_BINARY, {"problem", GAMES + c.file, "--target", c.target, "--to-play",
                                 c.to_play == Colour::BLACK ? "black" : "white", "--goal",
                                 goal_name(c.goal), "-o", problem});
        ASSERT_EQ(made.status, 0) << name << ": " << made.err;
        EXPECT_EQ(test::run_kadrelo({problem}).status, 0) << name;
        const test::ProcessResult solved = test::run_program(
            KADRELO_SGF_BINARY, {"solve", problem, "-o", solution, "--svg", svg, "--threads", "2"});
        ASSERT_EQ(solved.status, 0) << name << ": " << solved.err;
        // `rfind` with position 0 can match only at the start, so this asks whether the file
        // begins with "<svg ".
        EXPECT_EQ(read_file(svg).rfind("<svg ", 0), 0u) << name;

        // Three groups of three answers: 0 to 2 are the solution loaded with move number 1, before
        // its moves; 3 to 5 are the source game; 6 to 8 are the solution played to its end. The
        // checks below index `a` by these positions, so a command added here shifts them.
        const std::vector<std::string> a =
            gtp(gnugo, {"loadsgf " + solution + " 1", "list_stones black", "list_stones white",
                        "loadsgf " + GAMES + c.file, "list_stones black", "list_stones white",
                        "loadsgf " + solution, "list_stones black", "list_stones white"});
        // Nine commands and `quit` make ten lines. This must hold before any indexing, since a run
        // that broke off early would leave fewer.
        ASSERT_EQ(a.size(), 10u) << name;  // and the answer to quit
        EXPECT_EQ(a[0], std::string("= ") + (c.to_play == Colour::BLACK ? "black" : "white"))
            << name;
        EXPECT_EQ(a[6][0], '=') << name << ": " << a[6];

        // The same stones as the problem file, mapped back to the source.
        const std::string text = read_file(problem);
        const std::optional<Placement> placement =
            parse_placement_line(text.substr(text.find("kadrelo-sgf ")));
        ASSERT_TRUE(placement) << name;
        std::string why;
        const std::optional<Grid> grid = load_kadrelo_problem(problem, why);
        ASSERT_TRUE(grid) << name;
        // GNU Go names points on the source's board, while the grid may be shifted or flipped
        // against it. Both sides are therefore compared by source name, such as C16.
        auto source_name = [&](int column, int row) {
            return point_name(placement->to_source(column, row), placement->height);
        };
        std::set<std::string> black, white;
        for (int row = 1; row <= KADRELO_SIZE; ++row)
            for (int column = 1; column <= KADRELO_SIZE; ++column) {
                const char stone = grid->at_stone(column, row);
                if (stone == ',') continue;
                // 'X' is kadrelo's black. Without a swap it is black in the source as well; with
                // one, X gives true != true, which is false, so the stone goes into the white set.
                const bool source_black = (stone == 'X') != placement->swap;
                (source_black ? black : white).insert(source_name(column, row));
            }
        EXPECT_EQ(stones_in(a[1]), black) << name;
        EXPECT_EQ(stones_in(a[2]), white) << name;
        EXPECT_TRUE(black.count(c.target) || white.count(c.target)) << name;
        // A subset of the source's stones, each of its own colour.
        for (const std::string& s : black)
            EXPECT_TRUE(stones_in(a[4]).count(s)) << name << " " << s;
        // The check runs one way only: the source may hold stones that the problem leaves out.
        for (const std::string& s : white)
            EXPECT_TRUE(stones_in(a[5]).count(s)) << name << " " << s;

        // After the main line, GNU Go's position is the one kadrelo's rules give.
        Position s;
        // The stones are written straight onto a cleared board instead of being played, so the
        // setup itself causes no captures and leaves no move history.
        s.clear_board();
        s.reset_history();
        for (int row = 1; row <= KADRELO_SIZE; ++row)
            for (int column = 1; column <= KADRELO_SIZE; ++column) {
                const char stone = grid->at_stone(column, row);
                s.board[make_point(row, column)] = stone == 'X'   ? BLACK
                                                   : stone == 'O' ? WHITE
                                                                  : EMPTY;
            }
        // Each move carries its own colour from its B or W property, so a pass can be skipped
        // without losing track of whose turn it is.
        for (const auto& [source_black, letters] : main_line(read_file(solution))) {
            if (letters.empty()) continue;
            const SPoint q = parse_point(letters, placement->width, placement->height);
            int column, row;
            ASSERT_TRUE(placement->to_kadrelo(q, column, row)) << name;
            const Point p = make_point(row, column);
            // The same comparison as for the stones, in the other direction: a source black move
            // is kadrelo's white when the colours are swapped.
            const bool kadrelo_black = source_black != placement->swap;
            if (kadrelo_black) {
                // The move is classified before it is played, so an illegal move in the solution
                // ends the test instead of being forced onto the board. The colour is a template
                // argument, hence the two branches.
                ASSERT_NE(classify_move<BLACK>(s, p), MOVE_ILLEGAL) << name << " " << letters;
                play_move<BLACK>(s, p);
            } else {
                ASSERT_NE(classify_move<WHITE>(s, p), MOVE_ILLEGAL) << name << " " << letters;
                play_move<WHITE>(s, p);
            }
        }
        // Read from the board after the replay, so stones captured along the line must be gone
        // from GNU Go's lists too.
        std::set<std::string> after_black, after_white;
        for (int row = 1; row <= KADRELO_SIZE; ++row)
            for (int column = 1; column <= KADRELO_SIZE; ++column) {
                const Cell cell = s.board[make_point(row, column)];
                if (cell == EMPTY) continue;
                const bool source_black = (cell == BLACK) != placement->swap;
                (source_black ? after_black : after_white).insert(source_name(column, row));
            }
        EXPECT_EQ(stones_in(a[7]), after_black) << name;
        EXPECT_EQ(stones_in(a[8]), after_white) << name;
    }
}

}  // namespace
}  // namespace kadrelo::sgf
