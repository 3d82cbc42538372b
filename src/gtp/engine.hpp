// kadrelo-gtp's engine: the commands of the Go Text Protocol, version 2, on
// a board up to 19x19, with a kadrelo problem on it that genmove and the
// analysis commands answer exactly.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "gtp/board_problem.hpp"
#include "gtp/command_reader.hpp"
#include "gtp/go_board.hpp"

namespace kadrelo::gtp {

// Where the engine writes: the protocol's responses (standard output) and
// its notes (standard error); each call whole, from any thread.
class Output {
  public:
    virtual void response(std::string_view text) = 0;
    virtual void note(std::string_view text) = 0;

  protected:
    ~Output() = default;
};

// What `version` answers, and `kadrelo-gtp --version`: the project's.
#ifndef KADRELO_VERSION
#define KADRELO_VERSION "unknown"
#endif
inline constexpr const char* ENGINE_VERSION = KADRELO_VERSION;

struct EngineOptions {
    int threads = 1;
    std::size_t memo_bytes = sgf::MEMO_SIZED_TO_PROBLEM;
    std::optional<double> time_limit;  // seconds a move at most
};

class Engine {
  public:
    Engine(const EngineOptions& options, Output& out);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // One line of input, answered on the output; false once `quit` is.
    // `interrupted`: an interrupt came for it before it began.
    bool handle(std::string_view line, bool interrupted = false);
    // From another thread: the search of the command being answered stops
    // (GoGui's "# interrupt"), which then answers with what it proved.
    void interrupt() { interrupted_.store(true); }
    // The end of the input: an analysis that streams its lines ends.
    void finish() { stop_stream(); }

  private:
    struct Reply {
        bool ok = true;
        std::string text;
        bool streaming = false;  // the response goes on until the next line
    };
    using Handler = Reply (Engine::*)(const Command&);
    static const std::vector<std::pair<std::string, Handler>>& commands();

    Reply protocol_version(const Command& c);
    Reply name(const Command& c);
    Reply version(const Command& c);
    Reply known_command(const Command& c);
    Reply list_commands(const Command& c);
    Reply quit(const Command& c);
    Reply boardsize(const Command& c);
    Reply clear_board(const Command& c);
    Reply komi(const Command& c);
    Reply play(const Command& c);
    Reply genmove(const Command& c);
    Reply reg_genmove(const Command& c);
    Reply undo(const Command& c);
    Reply showboard(const Command& c);
    Reply loadsgf(const Command& c);
    Reply final_status_list(const Command& c);
    Reply time_settings(const Command& c);
    Reply time_left(const Command& c);
    Reply problem_target(const Command& c);
    Reply problem_region(const Command& c);
    Reply problem_add(const Command& c);
    Reply problem_remove(const Command& c);
    Reply problem_goal(const Command& c);
    Reply problem_to_play(const Command& c);
    Reply problem_clear(const Command& c);
    Reply problem_show(const Command& c);
    Reply problem_marks(const Command& c);
    Reply values(const Command& c);
    Reply main_line(const Command& c);
    Reply analyze_commands(const Command& c);
    Reply gogui_interrupt(const Command& c);
    Reply kata_analyze(const Command& c);
    Reply lz_analyze(const Command& c);

    // A move by the rules of the problem inside it, by the board's outside.
    Reply play_move(Colour c, std::optional<SPoint> p);
    Reply generate(const Command& c, bool play_it);
    // The problem's start for a framing: the board as it is, or the start of
    // the problem on it.
    struct Base {
        sgf::Setup setup;
        std::string name;
        std::size_t start = 0;
    };
    Base board_base(Colour to_play) const;
    // The start the options were given for, while the board still holds it:
    // undone past, or played anew from before it, that start is gone.
    std::optional<Base> standing_base() const;
    void frame(const Base& base);
    // Frames the problem again after a change of its options; the options
    // stay as they were when it fails.
    Reply reframe(const std::function<void()>& change);
    // With no problem on the board, one framed from the board with `c` to play.
    bool ensure_problem(Colour c, std::string& why);
    Colour default_to_play() const;
    // The analysis of the position with `c` to move, within the move's time.
    sgf::Analysis analysis_for(Colour c, bool lines, bool best_only = false);
    std::optional<std::chrono::steady_clock::time_point> deadline_for(Colour c) const;
    Reply start_stream(const Command& c, int style);
    void stop_stream();
    void clear_problem();

    EngineOptions options_;
    Output& out_;
    GoBoard board_;
    double komi_ = 0;
    struct ProblemOptions {
        sgf::ConvertOptions convert;
        std::optional<std::vector<SPoint>> region;
    } problem_options_;
    std::optional<Base> base_;
    std::unique_ptr<BoardProblem> problem_;
    struct Clock {
        double main = 0;
        double byo_yomi = 0;
        int stones = 0;
    };
    std::optional<Clock> clock_;
    struct Left {
        double seconds = 0;
        int stones = 0;
    };
    std::map<Colour, Left> left_;
    struct Cached {
        std::vector<sgf::PlayedMove> line;
        sgf::Analysis analysis;
        bool lines;
        bool best_only;
    };
    std::optional<Cached> cached_;
    std::atomic<bool> interrupted_{false};
    std::atomic<bool> stream_stop_{false};
    std::thread stream_;
};

}  // namespace kadrelo::gtp
