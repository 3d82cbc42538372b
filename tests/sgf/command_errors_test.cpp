// kadrelo-sgf's errors: each with its file, line and column where it has
// one, exit status 1, and never a half-written output file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "sgf/command.hpp"
#include "support/position.hpp"
#include "support/process.hpp"

namespace kadrelo::sgf {
namespace {

// Runs the kadrelo-sgf command inside the test process and checks its exit status and the text it
// gives for output and errors. One table feeds faulty SGF text through a temporary file to the
// problem command, and a second covers faulty command lines, where the usage text follows the
// error. The last test looks at the file named by -o after a failed and a successful run. The
// tests go through run(), which collects a call's three results in an Outcome.
struct Outcome {
    int status;
    std::string out;
    std::string err;
};

// Starts from empty strings for each call, so text from one run cannot leak into the checks of the
// next.
Outcome run(const std::vector<std::string>& args) {
    Outcome r;
    r.status = run_sgf_command(args, r.out, r.err);
    return r;
}

// White's C19, A18, B18 and C18 walled in by Black, leaving A19, B19 and D19 empty around White.
// It holds only the stone properties, so a case can put SZ, PL or a comment before it and
// variations after it.
const std::string CORNER = "AB[ea][db][ac][bc][cc][dc]AW[ca][ab][bb][cb]";

// Line and column count from 1, and the column is that of the character at fault. In the case with
// two variations, "(;SZ[19]" takes 8 characters and CORNER 44, the variation's '(' is column 53
// and its ';' is column 54, hence ":1:54". Faults of the whole problem or of an option have no
// position, so their message goes on directly after the file name.
TEST(SgfCommandErrors, ExactMessages) {
    struct Case {
        std::string sgf;
        std::vector<std::string> options;
        std::string message;  // after "FILE"
    };
    const Case cases[] = {
        {"no tree here", {}, ":1:1: error: no game tree: an SGF file starts with \"(;\""},
        {"(;SZ[19]\nAB[aa",
         {},
         ":2:3: error: unterminated value: no ']' before the end of the file"},
        {"(;SZ[19]AB[aa]",
         {},
         ":1:1: error: unterminated game tree: no ')' before the end of the file"},
        {"(;SZ[19]AB[aa]#)", {}, ":1:15: error: unexpected '#' in a game tree"},
        {"(SZ[19])", {}, ":1:2: error: a game tree starts with a node ';', not 'S'"},
        {"(;SZ[19]AB)", {}, ":1:9: error: property AB has no value"},
        {"(;SZ[9]\n  AB[aa][jj])", {}, ":2:9: error: point [jj] is off the 9x9 board"},
        {"(;SZ[19]AB[aa]AW[ba:ac])",
         {},
         ":1:17: error: point A19 [aa] is set both Black and White"},
        {"(;SZ[19]AB[aa]\n;B[bb]W[cc])", {}, ":2:1: error: a node with both B and W"},
        {"(;SZ[25]AB[aa])", {}, ":1:5: error: board size SZ[25] is larger than 19"},
        {"(;SZ[x]AB[aa])", {}, ":1:5: error: bad board size SZ[...]"},
        {"(;GM[2]AB[aa])", {}, ":1:3: error: not a game of Go: GM[2]"},
        {"(;CA[klingon]AB[aa])", {}, ": error: unknown character set CA[klingon]"},
        {"(;SZ[19]PL[B])", {}, ": error: no stone on the board"},
        {"(;SZ[19]" + CORNER + ")",
         {},
         ": error: side to move unknown: no PL, no move in the variations, no \"Black to play\" "
         "or \"White to play\" (黒先, 白先) in the comment or game name; give --to-play"},
        {"(;SZ[19]" + CORNER + "(;B[aa])(;W[ba]))",
         {},
         ":1:54: error: the variations start with both Black and White moves: give --to-play"},
        {"(;SZ[19]C[Black to play. White to play.]" + CORNER + ")",
         {},
         ": error: the comment names both Black and White to play: give --to-play"},
        {"(;SZ[19]PL[B]" + CORNER + ")",
         {"--target", "aa"},
         ": error: the target A19 [aa] is an empty point"},
        {"(;SZ[19]PL[B]" + CORNER + ")",
         {"--target", "E19", "--goal", "kill"},
         ": error: the target E19 [ea] is an attacker stone: with Black to play and kill, the "
         "target is a White stone"},
        {"(;SZ[19]PL[B]" + CORNER + ")",
         {"--target", "I5"},
         ": error: bad point \"I5\": SGF letters (cd) or board coordinates (C16, no letter I)"},
        {"(;SZ[19]PL[B]" + CORNER + ")",
         {"--add", "Z9"},
         ": error: point Z9 is off the 19x19 board"},
        {"(;SZ[19]PL[B]AB[aa][ca][ea][ga][ia][ka][ma][oa][qa][sa]AW[ba])",
         {},
         ": error: the problem does not fit kadrelo's 13x13 board: it reaches both the left and "
         "the right edge of a board 19 columns wide"},
        {"(;SZ[19]PL[B]AB[aa][ca][ea][ga][ia][ka][ma]AW[ba])",
         {},
         ": error: the problem does not fit kadrelo's 13x13 board: its stones reach 13 columns "
         "from the edge, and one free line must stay beyond them (at most 12)"},
        {"(;SZ[19]PL[B]AB[jj][kk])",
         {},
         ": error: no position holds stones of both colours: nothing to kill or keep alive"},
        {"(;SZ[19]PL[B]" + CORNER + ")",
         {"--goal", "kill", "--remove", "aa,ba,da"},
         ": error: no candidate point: the region is empty"},
        {"(;SZ[19]PL[B]" + CORNER + ")",
         {"--game", "3"},
         ": error: game 3 asked for, but the file holds 1 game"},
        {"(;SZ[19]PL[B]AB[aa]AW[ba])(;SZ[19]PL[B]AB[aa]AW[ba])",
         {"--game", "3"},
         ": error: game 3 asked for, but the file holds 2 games"},
        {"(;SZ[19]PL[B]AB[aa][ss]AW[ba][rs])",
         {"--goal", "kill"},
         ": error: the board holds 2 separate positions: name the target with --target POINT "
         "(or mark it)"},
    };
    for (const Case& c : cases) {
        const std::string path = test::write_temp_file(c.sgf, "in.sgf");
        // The options go after the file name, so these cases also show that options are accepted
        // behind the input file.
        std::vector<std::string> args = {"problem", path};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const Outcome r = run(args);
        EXPECT_EQ(r.status, 1) << c.sgf;
        EXPECT_EQ(r.out, "") << c.sgf;
        // The whole error text is compared, so an additional warning or a usage text would fail
        // the case too.
        EXPECT_EQ(r.err, path + c.message + "\n") << c.sgf;
    }
}

// These errors concern the command line and not a file's content, so they start with the program's
// name instead of a path.
TEST(SgfCommandErrors, CommandLine) {
    const std::string path = test::write_temp_file("(;SZ[19]PL[B]" + CORNER + ")", "in.sgf");
    // The same path given twice still counts as two input files, and --game 0 is refused because
    // games count from 1.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{}, "no command"},
        {{"convert", path}, "unknown command \"convert\""},
        {{"problem"}, "no input file"},
        {{"problem", path, path}, "more than one input file"},
        {{"problem", path, "--goal", "win"}, "--goal takes kill or live"},
        {{"problem", path, "--to-play"}, "--to-play needs a value"},
        {{"problem", path, "--game", "0"}, "--game needs a number from 1"},
        {{"problem", path, "--svg", "x.svg"}, "unknown option --svg"},
    };
    for (const auto& [args, message] : cases) {
        const Outcome r = run(args);
        EXPECT_EQ(r.status, 1);
        // Only the first line is compared in full, since the usage text comes after it and may
        // change without breaking this check.
        EXPECT_EQ(r.err.substr(0, r.err.find('\n')), "kadrelo-sgf: error: " + message);
        EXPECT_NE(r.err.find("usage: kadrelo-sgf problem"), std::string::npos);
    }
    // kadrelo's own settings, read by solve.
    setenv("KADRELO_THREADS", "many", 1);
    const Outcome bad_setting = run({"solve", test::example_path("kill_by_ko.txt")});
    // The environment belongs to the whole test process, so the variable is removed before the
    // results are checked and later runs do not see it.
    unsetenv("KADRELO_THREADS");
    EXPECT_EQ(bad_setting.status, 1);
    EXPECT_EQ(bad_setting.err,
              "kadrelo-sgf: error: KADRELO_THREADS must be a whole number of threads, 1 or more, "
              "not \"many\"\n");
    // Nothing creates a file of this name, so opening it fails with the system's own text for a
    // missing file.
    const Outcome missing = run({"problem", path + ".missing"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, path + ".missing: error: cannot open: No such file or directory\n");
    // Asking for help is no error: the usage text goes to the normal output and the status is 0.
    const Outcome help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.substr(0, 24), "usage: kadrelo-sgf probl");
}

TEST(SgfCommandErrors, OutputFileIsWholeOrUntouched) {
    const std::string good = test::write_temp_file("(;SZ[19]PL[B]" + CORNER + ")", "good.sgf");
    const std::string bad = test::write_temp_file("(;SZ[19]AB[aa", "bad.sgf");
    // The output goes into the folder of good.sgf, so that the count at the end can find anything
    // left there.
    const std::filesystem::path dir = std::filesystem::path(good).parent_path();
    const std::string out = (dir / "out.txt").string();
    // The unnamed stream is closed at the end of this statement, so "old" is on disk before the
    // command runs.
    std::ofstream(out) << "old";

    // bad.sgf ends inside a value, so the run fails while reading and must leave the old content
    // of the output file alone.
    EXPECT_EQ(run({"problem", bad, "-o", out}).status, 1);
    std::ifstream kept(out);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "old");

    const Outcome ok = run({"problem", good, "-o", out, "--goal", "kill"});
    EXPECT_EQ(ok.status, 0);
    // With -o the problem goes to the file only, and nothing is repeated on the normal output.
    EXPECT_EQ(ok.out, "");
    std::ifstream written(out);
    const std::string text(std::istreambuf_iterator<char>(written), {});
    // Two characters a point, the stone and then its mark: A19 and B19 are empty candidates, C19
    // is the White target, D19 is an empty candidate and E19 is a Black stone.
    EXPECT_EQ(text.substr(0, 10), ",+,+O*,+X-");
    // 13 rows of the board and the placement line make 14 line ends.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 14);
    // No temporary file is left beside it.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        files += entry.is_regular_file();
    // bad.sgf is not counted, so it has to lie in a folder other than that of good.sgf.
    EXPECT_EQ(files, 2);  // good.sgf and out.txt

    // The input is the one that just succeeded, so the missing folder is the only thing that can
    // fail here.
    const Outcome unwritable =
        run({"problem", good, "--goal", "kill", "-o", (dir / "no-such-dir" / "out.txt").string()});
    EXPECT_EQ(unwritable.status, 1);
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the message begins with these words.
    EXPECT_EQ(unwritable.err.rfind("kadrelo-sgf: error: cannot write ", 0), 0u);
}

}  // namespace
}  // namespace kadrelo::sgf
