// Files that say only "Black to play": the framing that the importer
// chooses by solving them, on small positions whose question is known.
#include "sgf/framing.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "sgf/command.hpp"
#include "sgf/import.hpp"
#include "support/temp_folder.hpp"

namespace kadrelo::sgf {
namespace {

// A 19x19 position from its diagram, one row a string from the top: 'X'
// Black, 'O' White, '.' empty; rows left out are empty.
std::string sgf_of(const std::vector<std::string>& rows, const std::string& root = "") {
    std::string ab, aw;
    for (std::size_t y = 0; y < rows.size(); ++y)
        for (std::size_t x = 0; x < rows[y].size(); ++x) {
            const std::string at = sgf_letters({static_cast<int>(x), static_cast<int>(y)});
            if (rows[y][x] == 'X') ab += "[" + at + "]";
            if (rows[y][x] == 'O') aw += "[" + at + "]";
        }
    return "(;GM[1]FF[4]SZ[19]C[Black to play]" + root + "AB" + ab + "AW" + aw + ";B[])";
}

Imported framed(const std::string& sgf) {
    FramingBudget budget;
    budget.threads = 2;
    return import_problem(sgf, 1, {}, "test.sgf", budget);
}

// A small file, the framing chosen for it, and the first framing's verdict.
struct Case {
    const char* name;
    std::vector<std::string> rows;
    Goal goal;           // of the chosen framing
    const char* target;  // a stone of the chain at stake
    int first_value;     // of the first framing tried
    const char* first_verdict;
};

TEST(SgfFraming, ChoosesTheQuestionInWhichTheSideToMoveSucceeds) {
    const Case cases[] = {
        // White's straight three in the corner: Black kills at its middle.
        // Black's wall, the other colour's framing, cannot live in its frame.
        {"kill", {"...OX", "OOOOX", "XXXXX"}, Goal::KILL, "D19", 100, "chosen"},
        // The colours exchanged. Killing White's wall in its frame succeeds
        // too, but White moving first would not live either: it asks nothing.
        {"live, the other colour not open",
         {"...XO", "XXXXO", "OOOOO"},
         Goal::LIVE,
         "D19",
         100,
         "chosen"},
        // White's wall with two eyes, closed in by Black: the geometry takes
        // White for the enclosed colour, but only Black living succeeds.
        {"only the second colour",
         {"...XO..X", "XXXXO..X", "OOOOO..X", "O.O.O..X", "OOOOO..X", "XXXXXXXX"},
         Goal::LIVE,
         "D19",
         -1,
         "dropped: Black fails"},
        // Two positions: in one corner White's two-point eye is dead, so a
        // move there asks nothing; the straight three in the other corner
        // is the problem.
        {"two positions",
         {"...OX..........XO..", "OOOOX..........XOOO", "XXXXX..........XXXX"},
         Goal::KILL,
         "D19",
         100,
         "chosen"},
    };
    for (const Case& c : cases) {
        const Imported im = framed(sgf_of(c.rows));
        ASSERT_TRUE(im.problem && im.framed && im.values) << c.name;
        EXPECT_TRUE(im.finished) << c.name;
        EXPECT_EQ(im.problem->placement.goal, c.goal) << c.name;
        EXPECT_EQ(point_name(*im.problem->placement.target, 19), c.target) << c.name;
        EXPECT_EQ(im.values->value, 100) << c.name;
        EXPECT_EQ(im.values->reaching_best(), 1) << c.name;
        const TriedFraming& first = im.framed->tried.front();
        ASSERT_TRUE(first.values) << c.name;
        EXPECT_EQ(first.values->value, c.first_value) << c.name;
        EXPECT_EQ(first.verdict.substr(0, std::string(c.first_verdict).size()), c.first_verdict)
            << c.name;
    }
}

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

Outcome run(const std::vector<std::string>& args) {
    Outcome r;
    r.status = run_sgf_command(args, r.out, r.err);
    return r;
}

bool has_line(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The two-positions file of the test above.
const std::vector<std::string> TWO_POSITIONS = {"...OX..........XO..", "OOOOX..........XOOO",
                                                "XXXXX..........XXXX"};

TEST(SgfFraming, TheChoiceIsExplainedAndRecorded) {
    test::TempFolder dir;
    const std::string in = dir.file("in.sgf", sgf_of(TWO_POSITIONS));
    const Outcome r = run({"solve", in, "--explain", "--threads", "2"});
    EXPECT_EQ(r.status, EXIT_DONE) << r.err;
    EXPECT_TRUE(has_line(r.err, ": the file names neither goal nor target: 12 framings tried"));
    EXPECT_TRUE(has_line(r.err, ":   1. Black to kill, target D19 (White), 3 empty points"));
    EXPECT_TRUE(has_line(r.err, "- chosen: Black succeeds, 1 first move of 3"));
    EXPECT_TRUE(has_line(r.err, "would not reach its goal either"));
    EXPECT_TRUE(has_line(r.err, ": note: framing 1 of 12: Black to kill, target D19 (White)"));
    // The solution's root comment says which question it answers.
    EXPECT_TRUE(has_line(r.out, "kadrelo-sgf asked each framing, and kept framing 1 of 12"));
    const Outcome problem = run({"problem", in, "--threads", "2"});
    EXPECT_TRUE(has_line(problem.out, " goal=kill target=D19 framing=1/12 "));
}

TEST(SgfFraming, FramingNIsTakenWithoutSolving) {
    test::TempFolder dir;
    const std::string in = dir.file("in.sgf", sgf_of(TWO_POSITIONS));
    // Framing 3: the dead two-point eye of the other corner.
    const Outcome r = run({"problem", in, "--framing", "3"});
    EXPECT_EQ(r.status, EXIT_DONE) << r.err;
    EXPECT_TRUE(has_line(r.out, " goal=kill target=R19 framing=3/12 ")) << r.out;
    const Outcome wrong = run({"problem", in, "--framing", "13"});
    EXPECT_EQ(wrong.status, EXIT_ERROR);
    EXPECT_EQ(wrong.err, in + ": error: --framing 13: there are 12 framings\n");
}

TEST(SgfFraming, TheTimeLimitWritesNothingHalfDone) {
    test::TempFolder dir;
    const std::string in = dir.file("in.sgf", sgf_of(TWO_POSITIONS));
    const std::string out = dir.path("solution.sgf");
    // A limit that is over before any search can finish.
    const Outcome r = run({"solve", in, "--time-limit", "0.000001", "-o", out});
    EXPECT_EQ(r.status, EXIT_TIME_LIMIT);
    EXPECT_TRUE(has_line(r.err,
                         ": error: the time limit (0.000001 s) ran out before a framing "
                         "could be chosen; nothing is written"))
        << r.err;
    EXPECT_TRUE(has_line(r.err,
                         ": warning: framing 1 of 12 (Black to kill, target D19 (White)) "
                         "not finished within the time limit"));
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_EQ(run({"solve", in, "--time-limit", "soon"}).status, EXIT_ERROR);
}

}  // namespace
}  // namespace kadrelo::sgf
