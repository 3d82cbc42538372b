// The engine in the process: genmove and the values it shows against
// kadrelo's own at a problem's start, on kadrelo's board and on an SGF
// board with the colours exchanged; the problem followed through the
// board's moves (kadrelo's ko rule inside it, a move outside leaving it,
// undo bringing it back); a problem framed from play commands; the time
// limit.
#include "gtp/engine.hpp"

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <sstream>

#include "sgf/convert.hpp"
#include "sgf/output_file.hpp"
#include "support/process.hpp"

namespace kadrelo::gtp {
namespace {

const std::string LIFE_AND_DEATH =
    std::string(KADRELO_SOURCE_DIR) +
    "/../shared/corpus/sources/gnugo/regression/games/life_and_death/";

class Captured final : public Output {
  public:
    void response(std::string_view text) override {
        std::lock_guard lock(mutex_);
        out_ += text;
    }
    void note(std::string_view text) override {
        std::lock_guard lock(mutex_);
        notes_ += text;
    }
    std::string take() {
        std::lock_guard lock(mutex_);
        std::string text;
        text.swap(out_);
        return text;
    }
    std::string notes() {
        std::lock_guard lock(mutex_);
        return notes_;
    }

  private:
    std::mutex mutex_;
    std::string out_;
    std::string notes_;
};

struct Session {
    explicit Session(EngineOptions options = {}) : engine(options, out) {}
    // The text of the response to `line`; a failure fails the test.
    std::string ok(const std::string& line) {
        engine.handle(line);
        const std::string response = out.take();
        EXPECT_EQ(response.substr(0, 2), "= ") << line << ": " << response;
        return response.size() > 4 ? response.substr(2, response.size() - 4) : "";
    }
    std::string fails(const std::string& line) {
        engine.handle(line);
        const std::string response = out.take();
        EXPECT_EQ(response.substr(0, 2), "? ") << line << ": " << response;
        return response.size() > 4 ? response.substr(2, response.size() - 4) : "";
    }
    Captured out;
    Engine engine;
};

// The labels of kadrelo-values: vertex -> value.
std::map<std::string, int> labels(const std::string& gfx) {
    std::map<std::string, int> out;
    std::stringstream lines(gfx);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("LABEL ", 0) != 0) continue;
        std::stringstream words(line.substr(6));
        for (std::string v, value; words >> v >> value;) out[v] = std::stoi(value);
    }
    return out;
}

std::string vertex_of(const sgf::Placement& p, int column, int row) {
    return vertex_name(p.to_source(column, row), p.height);
}

// genmove gives kadrelo's answer (its first move where every move fails),
// and the values shown are kadrelo's exact values.
void expect_kadrelos_answer(Session& s, const sgf::Grid& grid, const sgf::Placement& placement,
                            const std::string& name) {
    const sgf::Solution solution = sgf::solve_grid(grid, 1, sgf::MEMO_SIZED_TO_PROBLEM);
    const std::string colour = placement.swap ? "w" : "b";
    const std::map<std::string, int> shown = labels(s.ok("kadrelo-values " + colour));
    ASSERT_EQ(shown.size(), solution.moves.size()) << name;
    std::string answer = vertex_of(placement, solution.moves[0].column, solution.moves[0].row);
    for (const sgf::FirstMoveResult& m : solution.moves) {
        const std::string v = vertex_of(placement, m.column, m.row);
        EXPECT_EQ(shown.at(v), m.value) << name << " " << v;
        if (m.answer) answer = v;
    }
    EXPECT_EQ(s.ok("reg_genmove " + colour), answer) << name;
    EXPECT_EQ(s.ok("genmove " + colour), answer) << name;
}

TEST(GtpEngine, GenmoveAtTheStartIsKadrelosAnswer) {
    for (const char* file :
         {"kill_bulky_five.txt", "kill_by_ko.txt", "live_straight_three.txt",
          "sample2_ko_capture.txt", "sample3_corner_group.txt", "sample4_ko_retake.txt"}) {
        Session s;
        const std::string path = test::example_path(file);
        s.ok("loadsgf " + path);
        std::string why;
        const sgf::Grid grid = *sgf::load_kadrelo_problem(path, why);
        expect_kadrelos_answer(s, grid, sgf::Placement{}, file);
    }
    // White to kill in the SGF: kadrelo's Black is White, mirrored into its corner.
    Session s;
    s.ok("loadsgf " + LIFE_AND_DEATH + "tripod8.sgf");
    s.ok("kadrelo-problem_to_play white");
    s.ok("kadrelo-problem_target R3");
    EXPECT_EQ(s.ok("kadrelo-problem_show").substr(0, 36), "White to play and kill; target R3\nre");
    sgf::ConvertOptions options;
    options.to_play = sgf::Colour::WHITE;
    options.target = "R3";
    const sgf::Problem p = sgf::convert(
        sgf::read_setup(sgf::read_file(LIFE_AND_DEATH + "tripod8.sgf"), 1), options, "tripod8.sgf");
    sgf::Grid grid;
    grid.stone = p.stone;
    grid.mark = p.mark;
    expect_kadrelos_answer(s, grid, p.placement, "tripod8.sgf");
}

TEST(GtpEngine, FollowsTheBoardsMovesInAndOutOfTheProblem) {
    Session s;
    s.ok("loadsgf " + test::example_path("sample4_ko_retake.txt"));
    // Black A12, White takes at A13, and Black takes back at once, which
    // kadrelo's rules allow Black alone; White may not take back at once.
    s.ok("play b A12");
    s.ok("play w A13");
    s.ok("play b A12");
    EXPECT_EQ(s.fails("play w A13"), "illegal move");
    EXPECT_NE(s.ok("kadrelo-problem_show").find("playing: 3 moves"), std::string::npos);
    // Two moves of a colour: the other side passed between them.
    s.ok("play w A9");
    s.ok("play w D9");
    EXPECT_NE(s.ok("kadrelo-problem_show").find("playing: 6 moves"), std::string::npos);
    s.ok("undo");
    s.ok("undo");
    // A move outside the region is taken, and the problem is left.
    s.ok("play w M1");
    EXPECT_NE(s.ok("kadrelo-problem_show").find("left: White M1 (move 4) is outside the region"),
              std::string::npos);
    EXPECT_NE(s.out.notes().find("the problem is left"), std::string::npos);
    EXPECT_EQ(s.ok("genmove b"), "pass");
    s.ok("undo");
    s.ok("undo");
    EXPECT_NE(s.ok("kadrelo-problem_show").find("playing: 3 moves"), std::string::npos);
    // To the end: the main line, then nothing but passes.
    const std::string line = s.ok("kadrelo-main_line w");
    std::stringstream words(line.substr(4, line.find('\n') - 4));
    for (std::string colour, v; words >> colour >> v;) s.ok("play " + colour + " " + v);
    s.ok("play b pass");
    s.ok("play w pass");
    const std::string shown = s.ok("kadrelo-problem_show");
    EXPECT_NE(shown.find("ended: both sides passed"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Black succeeds through ko, deduction 2 (value 98)"), std::string::npos);
    EXPECT_EQ(s.ok("final_status_list dead"), "A11");
    EXPECT_EQ(s.ok("genmove w"), "pass");
    // Undo, down to the problem's start and no further.
    for (;;) {
        s.engine.handle("undo");
        if (s.out.take()[0] == '?') break;
    }
    EXPECT_NE(s.ok("kadrelo-problem_show").find("playing: 0 moves"), std::string::npos);
    EXPECT_EQ(s.fails("undo"), "cannot undo");
}

TEST(GtpEngine, FramesAProblemFromPlayCommands) {
    Session s;
    s.ok("boardsize 9");
    s.ok("clear_board");
    for (const char* stone :
         {"w C9", "b D9", "w A8", "w B8", "w C8", "b D8", "b A7", "b B7", "b C7", "b D7"})
        s.ok(std::string("play ") + stone);
    EXPECT_EQ(s.ok("kadrelo-problem_show"), "no problem on the board");
    // genmove frames one, its colour to play: Black kills the corner.
    const std::string move = s.ok("genmove b");
    EXPECT_TRUE(move == "A9" || move == "B9") << move;
    EXPECT_EQ(s.ok("kadrelo-problem_show").substr(0, 22), "Black to play and kill");
    s.ok("undo");
    // The region given whole, and the target named.
    s.ok("kadrelo-problem_region A9 B9");
    s.ok("kadrelo-problem_target A8");
    const std::string shown = s.ok("kadrelo-problem_show");
    EXPECT_EQ(shown.substr(0, shown.find('\n', shown.find('\n') + 1)),
              "Black to play and kill; target A8\nregion: A9 B9");
    EXPECT_EQ(labels(s.ok("kadrelo-values")),
              (std::map<std::string, int>{{"A9", 100}, {"B9", 100}}));
    EXPECT_EQ(s.fails("kadrelo-problem_target E5"), "the target E5 [ee] is an empty point");
    EXPECT_EQ(s.fails("kadrelo-problem_goal live"),
              "the target A8 [ab] is an attacker stone: with Black to play and live, the target is "
              "a Black stone");
    EXPECT_NE(s.ok("kadrelo-problem_show").find("target A8"), std::string::npos);
}

// A start that failed to frame and was then undone past is gone: the next
// problem is framed from the board as it is, not from the old start.
TEST(GtpEngine, AStartUndonePastIsNotFramedAgain) {
    Session s;
    s.ok("boardsize 9");
    const auto fail_to_frame = [&s] {
        for (const char* stone : {"b C3", "w D4"}) s.ok(std::string("play ") + stone);
        EXPECT_EQ(s.ok("kadrelo-problem_target E5"),
                  "no problem yet: the target E5 [ee] is an empty point");
    };
    fail_to_frame();
    // Played anew to as many moves: the old start's stones are not the board's.
    s.ok("undo");
    s.ok("play w E4");
    s.ok("kadrelo-problem_target E4");
    EXPECT_EQ(s.ok("kadrelo-problem_show").substr(0, 33), "Black to play and kill; target E4");
    // Undone past the start, with no problem on the board.
    s.ok("clear_board");
    fail_to_frame();
    s.ok("undo");
    s.ok("undo");
    EXPECT_EQ(s.ok("kadrelo-problem_target D4"), "no problem yet: no stone on the board");
}

// Within --time-limit, or the share of the clock that time_left leaves: the
// best move proved by then, else the first in the order, and a note.
TEST(GtpEngine, AnswersWithinTheTimeItHas) {
    const std::string problem =
        "loadsgf " + std::string(KADRELO_SOURCE_DIR) + "/../shared/corpus/problems/cho1-0579.txt";
    EngineOptions limited;
    limited.time_limit = 0.05;
    Session by_limit(limited);
    Session by_clock;
    by_limit.ok(problem);
    by_clock.ok(problem);
    by_clock.ok("time_settings 600 0 0");
    by_clock.ok("time_left b 1 0");
    for (Session* s : {&by_limit, &by_clock}) {
        const auto start = std::chrono::steady_clock::now();
        const std::string move = s->ok("genmove b");
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        EXPECT_NE(move, "pass");
        EXPECT_NE(s->out.notes().find("kadrelo-gtp: the search stopped after"), std::string::npos)
            << s->out.notes();
    }
}

}  // namespace
}  // namespace kadrelo::gtp
