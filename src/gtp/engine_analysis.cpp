// What the board programs show: the values of every move, the main line,
// the region and target, GoGui's analyze commands and the analysis streams.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <new>

#include "gtp/display.hpp"
#include "gtp/engine.hpp"
#include "gtp/engine_words.hpp"
#include "sgf/engine_bridge.hpp"
#include "sgf/game_record.hpp"
#include "sgf/output_file.hpp"
#include "sgf/solution_writer.hpp"

namespace kadrelo::gtp {

using words::read_count;
using words::SYNTAX;

// --- What the board programs show.

sgf::Analysis Engine::analysis_for(Colour c, bool lines, bool best_only) {
    // The cache is matched by this line and by what was asked. An answer held with lines and
    // without `best_only` serves every later request for the same line; one held without lines and
    // with `best_only` serves only a request of that same kind. A line alone doesn't tell one
    // problem from another, which is why frame() empties the cache.
    const std::vector<sgf::PlayedMove> line = problem_->line_for(c);
    // A finished analysis answers again, where it holds what is asked.
    if (cached_ && cached_->line == line && (!lines || cached_->lines) &&
        (best_only || !cached_->best_only))
        return cached_->analysis;
    sgf::AnalysisLimits limits;
    limits.threads = options_.threads;
    limits.deadline = deadline_for(c);
    // The flag's address is passed, so that an interrupt raised on another thread can reach a
    // search already running.
    limits.cancel = &interrupted_;
    limits.lines = lines;
    limits.best_only = best_only;
    sgf::Analysis a = problem_->analyser().analyse(line, limits);
    // An analysis cut short by the deadline or an interrupt isn't kept: it would be handed back to
    // a later request that had the time to finish.
    if (a.finished) cached_ = Cached{line, a, lines, best_only};
    return a;
}

Engine::Reply Engine::problem_marks(const Command& /*c*/) {
    if (!problem_) return {true, "TEXT no problem on the board", false};
    return {true, marks_gfx(*problem_, board_.height()), false};
}

// Answers for both kadrelo-values and kadrelo-main_line, told apart by the command's name. Where
// there is nothing to analyse, the reply is a success with a TEXT line, so the reason appears on
// the board instead of as an error.
Engine::Reply Engine::values(const Command& c) {
    std::optional<Colour> colour;
    // The assignment inside the condition is meant: with one word, `colour` is set or the reply is
    // a syntax error. With no word it stays empty, and the side to move is chosen further down.
    if (c.args.size() > 1 || (c.args.size() == 1 && !(colour = parse_colour(c.args[0]))))
        return {false, SYNTAX, false};
    std::string why;
    if (!ensure_problem(colour.value_or(default_to_play()), why))
        return {true, "TEXT " + why, false};
    if (problem_->state() != BoardProblem::State::PLAYING)
        return {true,
                "TEXT the problem has " +
                    std::string(problem_->state() == BoardProblem::State::ENDED ? "ended: "
                                                                                : "been left: ") +
                    problem_->why(),
                false};
    // The colour is settled a second time here. default_to_play() only served to frame a missing
    // problem; once there is one, its own side to move counts.
    const sgf::Analysis a = analysis_for(colour.value_or(problem_->to_move()), false);
    const std::string gfx = c.name == "kadrelo-main_line"
                                ? main_line_gfx(*problem_, a, board_.height())
                                : values_gfx(*problem_, a, board_.height());
    return {true, gfx, false};
}

Engine::Reply Engine::main_line(const Command& c) {
    return values(c);
}

Engine::Reply Engine::analyze_commands(const Command& /*c*/) {
    return {true,
            "gfx/Problem: values/kadrelo-values\n"
            "gfx/Problem: main line/kadrelo-main_line\n"
            "gfx/Problem: region and target/kadrelo-problem_marks\n"
            "string/Problem: show/kadrelo-problem_show\n"
            "none/Problem: target here/kadrelo-problem_target %p\n"
            "none/Problem: add to region/kadrelo-problem_add %p\n"
            "none/Problem: remove from region/kadrelo-problem_remove %p\n"
            "none/Problem: region as found/kadrelo-problem_region\n"
            "none/Problem: goal kill/kadrelo-problem_goal kill\n"
            "none/Problem: goal live/kadrelo-problem_goal live\n"
            "none/Problem: Black plays first/kadrelo-problem_to_play black\n"
            "none/Problem: White plays first/kadrelo-problem_to_play white\n"
            "none/Problem: forget/kadrelo-problem_clear",
            false};
}

// There is nothing to do here, since the interrupt itself comes as the line "# interrupt", which
// the input reader catches before it becomes a command.
Engine::Reply Engine::gogui_interrupt(const Command& /*c*/) {
    return {true, "", false};
}

// The style travels as an int and is cast back to InfoStyle where the info lines are written.
Engine::Reply Engine::kata_analyze(const Command& c) {
    return start_stream(c, static_cast<int>(InfoStyle::KATA));
}

Engine::Reply Engine::lz_analyze(const Command& c) {
    return start_stream(c, static_cast<int>(InfoStyle::LEELA));
}

Engine::Reply Engine::start_stream(const Command& c, int style) {
    // [colour] [interval] [key value]...: the interval in centiseconds, bare or
    // after "interval"; the other keys are taken and ignored.
    std::optional<Colour> colour;
    int interval = 100;
    std::size_t i = 0;
    // Each leading word is used up only if it parses. In "b 50 maxmoves 10", `b` is the colour, 50
    // the interval, and the loop below starts at the pair "maxmoves 10".
    if (i < c.args.size() && (colour = parse_colour(c.args[i]))) ++i;
    if (i < c.args.size() && read_count(c.args[i], interval)) ++i;
    for (; i < c.args.size(); i += 2) {
        // The words left are read in twos, so a key at the end with no value is a syntax error.
        if (i + 1 == c.args.size()) return {false, SYNTAX, false};
        if (c.args[i] == "interval" && !read_count(c.args[i + 1], interval))
            return {false, SYNTAX, false};
    }
    // With nothing to analyse the stream stays empty: a board program that
    // starts its analysis on any board gets no error for it.
    std::string why;
    const bool framed = ensure_problem(colour.value_or(default_to_play()), why);
    // The head of the response goes out before the thread starts, so no info line can precede it.
    // It has a single newline: the empty line that ends a GTP response comes from stop_stream().
    out_.response("=" + c.id + "\n");
    if (!framed || problem_->state() != BoardProblem::State::PLAYING) {
        out_.note(
            "kadrelo-gtp: nothing to analyse: " +
            (framed ? "the problem has " +
                          std::string(problem_->state() == BoardProblem::State::ENDED ? "ended"
                                                                                      : "been left")
                    : why) +
            "\n");
        // A thread that does nothing keeps `stream_` joinable, so stop_stream() still closes this
        // response with its empty line.
        stream_ = std::thread([] {});
        return {true, "", true};
    }
    const Colour to_move = colour.value_or(problem_->to_move());
    const std::vector<sgf::PlayedMove> line = problem_->line_for(to_move);
    // stop_stream() leaves the flag set, so it has to be lowered before the new thread looks at
    // it.
    stream_stop_.store(false);
    // `line`, `interval` and `style` are copied because this call returns while the thread runs.
    // The thread also reads `problem_` and `board_`, which must not change until stop_stream() has
    // joined it.
    stream_ = std::thread([this, line, interval, style] {
        const auto info = [&](const sgf::Analysis& a) {
            const std::string text =
                info_line(*problem_, a, board_.height(), static_cast<InfoStyle>(style));
            // An empty text would print a blank line and so end the response early.
            if (!text.empty()) out_.response(text + "\n");
        };
        auto last = std::chrono::steady_clock::now();
        sgf::AnalysisLimits limits;
        limits.threads = options_.threads;
        limits.cancel = &stream_stop_;
        limits.lines = true;
        limits.progress = [&](const sgf::Analysis& a) {
            const auto now = std::chrono::steady_clock::now();
            // Centiseconds times 10 are milliseconds: an interval of 50 lets a line through every
            // 500 ms at most. As `last` begins at the start of the thread, the first one waits a
            // full interval too.
            if (now - last < std::chrono::milliseconds(10 * interval)) return;
            last = now;
            info(a);
        };
        // An exception that left the thread's function would end the whole process.
        try {
            const sgf::Analysis a = problem_->analyser().analyse(line, limits);
            // The final result is shown whatever the interval, unless the stream was stopped in
            // the meantime.
            if (!stream_stop_.load()) info(a);
        } catch (const std::exception& e) {
            out_.note(std::string("kadrelo-gtp: the analysis failed: ") + e.what() + "\n");
        }
    });
    return {true, "", true};
}

// The order matters: raise the flag, wait for the thread, then write the empty line, so that no
// info line can follow the end of the response. After the join the thread is no longer joinable,
// and a second call writes nothing.
void Engine::stop_stream() {
    if (!stream_.joinable()) return;
    stream_stop_.store(true);
    stream_.join();
    out_.response("\n");
}

}  // namespace kadrelo::gtp
