// `kadrelo-sgf check` on small collections whose verdicts are known: every
// verdict, a broken game among good ones, the time limit, and a run that is
// interrupted and resumed.
#include "sgf/check.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "support/temp_folder.hpp"

namespace kadrelo::sgf {
namespace {

// A White group with a straight three on the top edge: B19, the middle, kills; A19 and C19 fail.
constexpr const char* THREE = "AW[da][ab][bb][cb][db]AB[ea][eb][ac][bc][cc][dc][ec]";
// A lone White stone in Black's corner: every move kills it.
constexpr const char* LONE = "AW[ba]AB[ca][cb][bc][ac]";
// A problem that takes far longer than the tests' time limit.
constexpr const char* SLOW =
    "AB[co][bn][eo][en][em][fm][hm][ho][hq][gq][fq][gr][bq][bp]"
    "AW[br][cq][cp][eq][ep][fp][fn][fo][fr][fs]";

std::string game(const std::string& stones, const std::string& tree) {
    return "(;GM[1]FF[4]SZ[19]C[Black to play]" + stones + tree + ")\n";
}

struct Checked {
    int status = -1;
    std::string out, err, progress;
    std::map<std::string, CheckRecord> records;  // by key
};

Checked check(CheckOptions o, const std::atomic<bool>* interrupt = nullptr,
              std::function<void(const CheckRecord&)> on_record = {}) {
    if (o.threads == 0) o.threads = 2;
    Checked c;
    CheckHooks hooks;
    hooks.progress = [&](const std::string& line) { c.progress += line; };
    hooks.interrupt = interrupt;
    hooks.on_record = [&](const CheckRecord& r) {
        c.records[r.key()] = r;
        if (on_record) on_record(r);
    };
    c.status = check_collection(o, hooks, c.out, c.err);
    return c;
}

std::vector<std::string> json_lines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(Check, EveryVerdictOfASmallCollection) {
    test::TempFolder dir;
    const std::string book =
        // 1: agrees
        game(THREE, "(;B[ba]C[Correct])(;B[aa]C[Wrong])") +
        // 2: the book's answer fails, and it misses B19
        game(THREE, "(;B[aa]C[Correct])") +
        // 3: ko, says the book; kadrelo kills without
        game(THREE, "(;B[ba]C[Correct, but it is ko.])") +
        // 4: A19 is called wrong and kills
        game(LONE, "(;B[bb]C[Correct])(;B[aa]C[Wrong])") +
        // 5: the book gives B18 alone
        game(LONE, "(;B[bb]C[Correct])") +
        // 6: no solution tree
        game(THREE, "") +
        // 7: the answer far away from the problem
        game(THREE, "(;B[pp]C[Correct])") +
        // 8: Black and White on one point
        "(;GM[1]SZ[19]AB[aa]AW[aa](;B[bb]))\n";
    const std::string file = dir.file("book.sgf", book);
    CheckOptions o;
    o.inputs = {file};
    o.json = dir.path("book.jsonl");
    o.html = dir.path("book.html");
    const Checked c = check(o);
    ASSERT_EQ(c.status, 0) << c.err;

    struct Expected {
        int game;
        Verdict verdict;
        std::vector<std::string> answers;
    };
    const Expected expected[] = {
        {1, Verdict::AGREES, {"ba"}},
        {2, Verdict::BOOK_ANSWER_FAILS, {"ba"}},
        {3, Verdict::KO_MISMATCH, {"ba"}},
        {4, Verdict::WRONG_MOVE_SUCCEEDS, {"ab", "aa", "bb"}},
        {5, Verdict::MISSES_CORRECT_MOVE, {"ab", "aa", "bb"}},
        {6, Verdict::NO_BOOK_ANSWER, {"ba"}},
        {7, Verdict::NOT_CHECKED, {"ba"}},
        {8, Verdict::NOT_CHECKED, {}},
    };
    ASSERT_EQ(c.records.size(), std::size(expected));
    for (const Expected& e : expected) {
        const CheckRecord& r = c.records.at(file + "#" + std::to_string(e.game));
        EXPECT_EQ(r.verdict, e.verdict) << "game " << e.game << ": " << record_json(r);
        EXPECT_EQ(r.answers, e.answers) << "game " << e.game;
    }
    const CheckRecord& fails = c.records.at(file + "#2");
    EXPECT_EQ(fails.findings.at(0).text,
              "the book's answer A19 fails (value -1); kadrelo's refutation is shown");
    // The refutation, then kadrelo's answer, each from the first move on.
    ASSERT_EQ(fails.figures.size(), 2U);
    EXPECT_EQ(fails.figures[0].moves.at(0), (RecordMove{true, "aa"}));
    EXPECT_EQ(fails.figures[1].moves.at(0), (RecordMove{true, "ba"}));
    EXPECT_EQ(c.records.at(file + "#7").reason,
              "the book's answer Q4 lies outside the region the import chose");
    EXPECT_EQ(c.records.at(file + "#8").reason,
              "not imported: " + file + ":8:22: error: point A19 [aa] is set both Black and White");

    // Every record is in the JSON file and reads back the same.
    const std::vector<std::string> lines = json_lines(*o.json);
    ASSERT_EQ(lines.size(), std::size(expected));
    for (const std::string& line : lines) {
        const std::optional<CheckRecord> r = record_of_json(line);
        ASSERT_TRUE(r) << line;
        EXPECT_EQ(record_json(*r), record_json(c.records.at(r->key())));
    }
    // The table: a row per problem in the file's order, then the counts.
    EXPECT_NE(c.out.find("book.sgf#1  agrees"), std::string::npos) << c.out;
    EXPECT_LT(c.out.find("book.sgf#2 "), c.out.find("book.sgf#3 "));
    EXPECT_NE(c.out.find("     1  the book's answer fails\n"), std::string::npos) << c.out;
    // The page: a diagram for each figure of the five disagreements, nothing from elsewhere.
    std::ifstream in(*o.html);
    const std::string html((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t figures = 0, svgs = 0;
    for (const auto& [key, r] : c.records)
        if (r.verdict != Verdict::AGREES && r.verdict != Verdict::NOT_CHECKED &&
            r.verdict != Verdict::NO_BOOK_ANSWER)
            figures += r.figures.size();
    for (std::size_t at = 0; (at = html.find("<svg ", at)) != std::string::npos; ++at) ++svgs;
    EXPECT_EQ(svgs, figures);
    EXPECT_EQ(html.find("src="), std::string::npos);
    EXPECT_EQ(html.find("href=\"http"), std::string::npos);
}

TEST(Check, ALineThatGoesWrongAtItsThirdMove) {
    test::TempFolder dir;
    // After B19 and White's A19, Black must take at C19; the book's first
    // line passes there, its second line keeps the kill.
    CheckOptions o;
    o.inputs = {dir.file("lines.sgf", game(THREE, "(;B[ba]C[Correct](;W[aa];B[])(;W[ca];B[aa]))"))};
    const Checked c = check(o);
    ASSERT_EQ(c.records.size(), 1U);
    const CheckRecord& r = c.records.begin()->second;
    EXPECT_EQ(r.verdict, Verdict::LINE_GOES_WRONG) << record_json(r);
    ASSERT_EQ(r.lines.size(), 2U);
    EXPECT_EQ(r.lines[0].status, "goes wrong");
    EXPECT_EQ(r.lines[0].at, 3);
    EXPECT_EQ(r.lines[0].text,
              "move 3, Black passes: Black then fails (value -1); with Black C19 instead, Black "
              "succeeds without ko (value 100)");
    EXPECT_EQ(r.lines[1].status, "keeps");
    // The better move as a line of its own, after the book's first two moves.
    ASSERT_EQ(r.figures.size(), 1U);
    EXPECT_EQ(r.figures[0].moves,
              (std::vector<RecordMove>{{true, "ba"}, {false, "aa"}, {true, "ca"}}));
}

TEST(Check, ABrokenGameInTheMiddleLeavesTheOthersChecked) {
    test::TempFolder dir;
    // Game 2 breaks the file's syntax (a variation without its ';'), game 3
    // is a game of chess; each gets its error and the run goes on.
    const std::string file =
        dir.file("broken.sgf", game(THREE, "(;B[ba]C[Correct])") + "(;GM[1]SZ[19]AB[aa](B[bb]))\n" +
                                   "(;GM[2]SZ[8](;B[aa]))\n" + game(LONE, "(;B[bb]C[Correct])"));
    CheckOptions o;
    o.inputs = {dir.path("")};
    const Checked c = check(o);
    ASSERT_EQ(c.status, 0) << c.err;
    ASSERT_EQ(c.records.size(), 4U);
    EXPECT_EQ(c.records.at(file + "#1").verdict, Verdict::AGREES);
    EXPECT_EQ(
        c.records.at(file + "#2").reason,
        "not imported: " + file + ":2:21: error: a game tree starts with a node ';', not 'B'");
    EXPECT_EQ(c.records.at(file + "#3").reason,
              "not imported: " + file + ":3:3: error: not a game of Go: GM[2]");
    EXPECT_EQ(c.records.at(file + "#4").verdict, Verdict::MISSES_CORRECT_MOVE);
    // Plain progress lines, one per problem, when standard error is no terminal.
    EXPECT_EQ(std::count(c.progress.begin(), c.progress.end(), '\n'), 4) << c.progress;
}

TEST(Check, EveryGameReadsInTheCharsetTheFirstNames) {
    test::TempFolder dir;
    // 错误 and 正确 in GB2312, which no guess from the bytes finds; game 3
    // says where its error is as the file has it.
    const std::string file = dir.file(
        "gb.sgf", "(;CA[GB2312]GM[1]SZ[19]" + std::string(THREE) + "(;B[ba]))\n" +
                      game(THREE, "(;B[aa]C[\xB4\xED\xCE\xF3])(;B[ba]C[\xD5\xFD\xC8\xB7])") +
                      "(;GM[2]SZ[8])\n");
    CheckOptions o;
    o.inputs = {file};
    const Checked c = check(o);
    const CheckRecord& second = c.records.at(file + "#2");
    EXPECT_EQ(second.claims_from, "marks");
    EXPECT_EQ(second.book_correct, std::vector<std::string>{"ba"});
    EXPECT_EQ(second.verdict, Verdict::AGREES);
    EXPECT_EQ(c.records.at(file + "#3").reason,
              "not imported: " + file + ":3:3: error: not a game of Go: GM[2]");
}

TEST(Check, OutOfTime) {
    test::TempFolder dir;
    CheckOptions o;
    o.inputs = {dir.file("slow.sgf", game(SLOW, "(;B[dr]C[Correct])"))};
    o.time_limit = 0.2;
    const Checked c = check(o);
    ASSERT_EQ(c.records.size(), 1U);
    const CheckRecord& r = c.records.begin()->second;
    EXPECT_EQ(r.verdict, Verdict::NOT_CHECKED);
    // The time may run out while the framing is chosen or while it is solved.
    EXPECT_EQ(r.reason.rfind("out of time: more than 0.2 s (--time-limit)", 0), 0U) << r.reason;
    EXPECT_LT(r.seconds, 5.0);
}

TEST(Check, AnInterruptedRunResumesWithTheSameRecords) {
    test::TempFolder dir;
    const std::string file = dir.file(
        "book.sgf", game(THREE, "(;B[ba]C[Correct])") + game(SLOW, "(;B[dr]C[Correct])") +
                        game(LONE, "(;B[bb]C[Correct])") + game(THREE, "(;B[aa]C[Correct])"));
    CheckOptions o;
    o.inputs = {file};
    o.time_limit = 0.3;
    o.json = dir.path("whole.jsonl");
    const Checked whole = check(o);
    ASSERT_EQ(whole.status, 0) << whole.err;
    ASSERT_EQ(whole.records.size(), 4U);

    // Interrupted on the slow second problem: the first record is kept, the
    // second is not written.
    o.json = dir.path("parts.jsonl");
    o.time_limit = 0;
    std::atomic<bool> interrupt{false};
    const Checked first = check(o, &interrupt, [&](const CheckRecord&) { interrupt = true; });
    EXPECT_EQ(first.status, INTERRUPTED_STATUS);
    EXPECT_EQ(json_lines(*o.json).size(), 1U);
    // A record cut short by a kill is no record: the resumed run does that problem again.
    std::ofstream(*o.json, std::ios::app) << "{\"file\":\"" << file << "\",\"game\":2,\"verd";

    o.resume = true;
    o.time_limit = 0.3;
    const Checked rest = check(o);
    ASSERT_EQ(rest.status, 0) << rest.err;
    EXPECT_EQ(rest.records.size(), 3U);
    std::map<std::string, CheckRecord> resumed;
    for (const std::string& line : json_lines(*o.json))
        if (const std::optional<CheckRecord> r = record_of_json(line)) resumed[r->key()] = *r;
    ASSERT_EQ(resumed.size(), 4U);
    for (const auto& [key, r] : whole.records)
        EXPECT_TRUE(r.same_result(resumed.at(key))) << record_json(r) << "\n"
                                                    << record_json(resumed.at(key));
    // The summary covers the earlier run's records too.
    EXPECT_NE(rest.out.find("4 of 4 problems checked, 1 of them from an earlier run"),
              std::string::npos)
        << rest.out;

    // A shard takes every N-th problem.
    o.resume = false;
    o.json.reset();
    o.shard = 2;
    o.shards = 2;
    const Checked shard = check(o);
    ASSERT_EQ(shard.records.size(), 2U);
    EXPECT_TRUE(shard.records.count(file + "#2") && shard.records.count(file + "#4"));
}

}  // namespace
}  // namespace kadrelo::sgf
