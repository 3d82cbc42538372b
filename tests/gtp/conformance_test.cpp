// kadrelo-gtp through a pipe: every command it lists, malformed lines,
// unknown commands, bad vertices, illegal moves, undo past the start and
// the end of the input, each response checked against the protocol's
// grammar and matched to its command by its id.
#include <gtest/gtest.h>

#include "gtp/engine.hpp"
#include "support/gtp_client.hpp"
#include "support/process.hpp"

namespace kadrelo::test {
namespace {

// The responses in the output: each ends with the first empty line.
std::vector<std::string> responses(const std::string& out) {
    std::vector<std::string> list;
    // Every piece keeps its two closing newlines, so the grammar check sees them, and the next
    // search begins just past them. For "=1 a" and "= ", each with its empty line, start goes 0,
    // 6, 10, and 10 is the size, so nothing is left over.
    std::size_t start = 0;
    for (std::size_t end; (end = out.find("\n\n", start)) != std::string::npos; start = end + 2)
        list.push_back(out.substr(start, end + 2 - start));
    // Text after the last empty line becomes an entry of its own, so an unfinished response still
    // reaches the checks instead of being dropped.
    if (start != out.size()) list.push_back(out.substr(start));
    return list;
}

// One line of input and what must come back for it.
struct Step {
    std::string line;
    // Empty where the command carries no id.
    std::string id;        // expected back
    // Written without the closing newlines, which are cut off before matching. Empty means that
    // the engine must print nothing for the line.
    std::string expected;  // the whole response, or its start followed by "..."
};

// All the rows go to one engine in one session, so a row depends on the moves and the problem left
// by those before it. The first two undos take back White's pass and Black's Q16, the only moves
// accepted so far, so "6 undo" must fail. Later reg_genmove leaves the board alone, and genmove
// gives the same A12 but plays it; with White's A13 that makes two moves to undo before the last
// refusal.
TEST(GtpConformance, EveryResponseKeepsTheGrammarAndItsCommandsId) {
    // The target, marks, values and main line expected below belong to this problem; another
    // example needs those rows rewritten.
    const std::string problem = example_path("sample4_ko_retake.txt");
    const std::vector<Step> steps = {
        {"protocol_version", "", "= 2"},
        {"1 name", "1", "=1 kadrelo-gtp"},
        {"2 version", "2", std::string("=2 ") + gtp::ENGINE_VERSION},
        {"3 known_command genmove", "3", "=3 true"},
        {"4 known_command frobnicate", "4", "=4 false"},
        {"5 list_commands", "5", "=5 protocol_version\nname\n..."},
        {"boardsize 19", "", "= "},
        {"boardsize 20", "", "? unacceptable size"},
        {"boardsize 1", "", "? unacceptable size"},
        {"boardsize nine", "", "? syntax error"},
        {"clear_board", "", "= "},
        {"komi 6.5", "", "= "},
        {"komi much", "", "? syntax error"},
        {"play b Q16", "", "= "},
        {"play w Q16", "", "? illegal move"},
        {"play b Z99", "", "? syntax error: invalid vertex Z99"},
        {"play b I5", "", "? syntax error: invalid vertex I5"},
        {"play red D4", "", "? syntax error: invalid color red"},
        {"play b", "", "? syntax error"},
        {"play w pass", "", "= "},
        {"undo", "", "= "},
        {"undo", "", "= "},
        {"6 undo", "6", "?6 cannot undo"},
        {"genmove b", "", "? no problem on the board, and the board frames none: ..."},
        {"kata-analyze 10", "", "="},
        {"loadsgf /no/such/file.sgf", "", "? cannot load /no/such/file.sgf: cannot open: ..."},
        {"loadsgf " + problem, "", "= "},
        {"7 showboard", "7", "=7 \n   A B C D E F G H J K L M N \n13 + X X X X ..."},
        {"kadrelo-problem_show", "", "= Black to play and kill; target A11\n..."},
        {"kadrelo-problem_marks", "", "= SQUARE A13 A12 A9 D9\nTRIANGLE A11\n..."},
        {"kadrelo-values", "", "= LABEL A9 -1 D9 -1 A13 -1 A12 98\n..."},
        {"kadrelo-main_line", "", "= VAR b A12 w A13 b A12 w A9 b A13 w D9\n..."},
        {"gogui-analyze_commands", "", "= gfx/Problem: values/kadrelo-values\n..."},
        {"gogui-interrupt", "", "= "},
        {"time_settings 600 30 5", "", "= "},
        {"time_left b 300 0", "", "= "},
        {"time_left purple 300 0", "", "? syntax error"},
        {"reg_genmove b", "", "= A12"},
        {"8 genmove b", "8", "=8 A12"},
        {"play b A11", "", "? illegal move"},
        {"play w A13", "", "= "},
        {"kata-analyze b 1", "", "=..."},
        {"lz-analyze 1", "", "=..."},
        {"final_status_list dead", "", "= A11"},
        {"final_status_list fried", "", "? syntax error"},
        {"kadrelo-problem_target Z1", "", "? syntax error: a vertex, the target"},
        {"kadrelo-problem_goal maybe", "", "? syntax error: kill or live"},
        {"frobnicate", "", "? unknown command"},
        {"", "", ""},
        {"# a comment line", "", ""},
        {" \t\r", "", ""},
        {"\t 9 \x01name\r", "9", "=9 kadrelo-gtp"},
        {"10", "10", "?10 unknown command"},
        {"\xff\xfe play b D4", "", "? unknown command"},
        {"play b " + std::string(100000, 'D'), "", "? syntax error: invalid vertex ..."},
        {"11 undo", "11", "=11 "},
        {"undo", "", "= "},
        {"undo", "", "? cannot undo"},
        {"kadrelo-problem_show", "",
         "= Black to play and kill; target A11\n...playing: 0 moves..."},
    };
    GtpProcess engine({gtp_binary()});
    std::string input;
    // Points into steps, which is const and outlives it.
    std::vector<const Step*> answered;
    for (const Step& step : steps) {
        input += step.line + "\n";
        // Blank and comment lines are sent too but get no entry here, so the i-th response belongs
        // to the i-th entry.
        if (!step.expected.empty()) answered.push_back(&step);
    }
    engine.send(input);
    // Starts at a value that the check for 0 rejects.
    int status = -1;
    // No row sends quit: the session ends because its input does.
    const std::vector<std::string> got = responses(engine.close_and_read(status));
    EXPECT_EQ(status, 0);
    // Stops the test here, since the loop indexes answered by response and one response too many
    // would read past its end.
    ASSERT_EQ(got.size(), answered.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        const Step& step = *answered[i];
        const std::string& r = got[i];
        // The label is cut to 60 characters because one row is over 100,000 long.
        EXPECT_TRUE(gtp_grammatical(r, step.id)) << step.line.substr(0, 60) << ": " << r;
        // Drops the two closing newlines: "=8 A12" arrives as 8 characters and is matched as 6.
        const std::string text = r.substr(0, r.size() - 2);
        EXPECT_TRUE(matches(text, step.expected))
            << step.line.substr(0, 60) << "\nexpected: " << step.expected << "\ngot: " << text;
    }
}

TEST(GtpConformance, QuitEndsTheSessionWithAnAnswer) {
    GtpProcess engine({gtp_binary()});
    // The second name comes after quit and must get no response.
    engine.send("name\nquit\nname\n");
    int status = -1;
    // Compares the whole output, so anything printed after quit's own answer fails.
    EXPECT_EQ(engine.close_and_read(status), "= kadrelo-gtp\n\n= \n\n");
    EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace kadrelo::test
