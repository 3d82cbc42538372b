/*
 * Answers GTP one line at a time: handle parses the line, finds the handler in the table of
 * commands, runs it and writes its reply. The handlers share the board, the problem on it and a
 * cached analysis, which must stay in step. A move therefore goes through play_move, and a new
 * board through clear_problem or loadsgf, so that the cache is dropped and the problem follows the
 * board or is replaced. The clock commands only store times, which deadline_for turns into a limit
 * for one search.
 */
#include "gtp/engine.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <new>

#include "gtp/display.hpp"
#include "gtp/engine_words.hpp"
#include "sgf/engine_bridge.hpp"
#include "sgf/game_record.hpp"
#include "sgf/output_file.hpp"
#include "sgf/solution_writer.hpp"

namespace kadrelo::gtp {

using words::base_name;
using words::colour_word;
using words::read_count;
using words::read_number;
using words::shown;
using words::SYNTAX;

// The one place that ties names to handlers: handle looks commands up here, and known_command and
// list_commands report from it, so an entry added here is run and listed alike. Its order is the
// order in which list_commands prints.
const std::vector<std::pair<std::string, Engine::Handler>>& Engine::commands() {
    static const std::vector<std::pair<std::string, Handler>> list = {
        {"protocol_version", &Engine::protocol_version},
        {"name", &Engine::name},
        {"version", &Engine::version},
        {"known_command", &Engine::known_command},
        {"list_commands", &Engine::list_commands},
        {"quit", &Engine::quit},
        {"boardsize", &Engine::boardsize},
        {"clear_board", &Engine::clear_board},
        {"komi", &Engine::komi},
        {"play", &Engine::play},
        {"genmove", &Engine::genmove},
        {"reg_genmove", &Engine::reg_genmove},
        {"undo", &Engine::undo},
        {"showboard", &Engine::showboard},
        {"loadsgf", &Engine::loadsgf},
        {"final_status_list", &Engine::final_status_list},
        {"time_settings", &Engine::time_settings},
        {"time_left", &Engine::time_left},
        {"kadrelo-problem_target", &Engine::problem_target},
        {"kadrelo-problem_region", &Engine::problem_region},
        {"kadrelo-problem_add", &Engine::problem_add},
        {"kadrelo-problem_remove", &Engine::problem_remove},
        {"kadrelo-problem_goal", &Engine::problem_goal},
        {"kadrelo-problem_to_play", &Engine::problem_to_play},
        {"kadrelo-problem_clear", &Engine::problem_clear},
        {"kadrelo-problem_show", &Engine::problem_show},
        {"kadrelo-problem_marks", &Engine::problem_marks},
        {"kadrelo-values", &Engine::values},
        {"kadrelo-main_line", &Engine::main_line},
        {"gogui-analyze_commands", &Engine::analyze_commands},
        {"gogui-interrupt", &Engine::gogui_interrupt},
        {"kata-analyze", &Engine::kata_analyze},
        {"lz-analyze", &Engine::lz_analyze},
    };
    return list;
}

// The output is kept by reference and must outlive the engine, whose destructor still ends a
// stream.
Engine::Engine(const EngineOptions& options, Output& out) : options_(options), out_(out) {}

// Destroying a std::thread that is still joinable ends the program, so the stream has to stop
// before the members go.
Engine::~Engine() {
    stop_stream();
}

bool Engine::handle(std::string_view line, bool interrupted) {
    // Comes before the line is even parsed, so an empty line or a comment ends a running analysis
    // too, and no handler changes the board beneath it.
    stop_stream();
    const std::optional<Command> command = read_command(line);
    if (!command) return true;
    // Overwrites what the last command left, so an old interrupt does not stop this search; one
    // that came early for this line arrives through the parameter. Calls of interrupt() from here
    // on still count.
    interrupted_.store(interrupted);
    Reply reply;
    bool go_on = true;
    const auto& list = commands();
    const auto it = std::find_if(list.begin(), list.end(),
                                 [&](const auto& entry) { return entry.first == command->name; });
    if (it == list.end()) {
        reply = {false, "unknown command", false};
    } else {
        // An exception becomes a failure response, so the controller gets its answer and the
        // engine goes on to the next command. bad_alloc is caught first because it is itself a
        // std::exception.
        try {
            reply = (this->*(it->second))(*command);
        } catch (const std::bad_alloc&) {
            reply = {false, "out of memory", false};
        } catch (const std::exception& e) {
            reply = {false, std::string("internal error: ") + e.what(), false};
        }
        // Quit is told by its handler, and its response is still written below before false is
        // returned.
        go_on = it->second != &Engine::quit;
    }
    // A streaming response stays open until the next line of input, so it must not be closed with
    // a whole response here.
    if (reply.streaming) return true;
    out_.response(reply.ok ? success(command->id, reply.text) : failure(command->id, reply.text));
    return go_on;
}

// --- The standard commands.

Engine::Reply Engine::protocol_version(const Command& /*c*/) {
    return {true, "2", false};
}

Engine::Reply Engine::name(const Command& /*c*/) {
    return {true, "kadrelo-gtp", false};
}

Engine::Reply Engine::version(const Command& /*c*/) {
    return {true, ENGINE_VERSION, false};
}

Engine::Reply Engine::known_command(const Command& c) {
    if (c.args.size() != 1) return {false, SYNTAX, false};
    const auto& list = commands();
    const bool known = std::any_of(list.begin(), list.end(),
                                   [&](const auto& entry) { return entry.first == c.args[0]; });
    return {true, known ? "true" : "false", false};
}

Engine::Reply Engine::list_commands(const Command& /*c*/) {
    std::string text;
    for (const auto& entry : commands()) text += entry.first + "\n";
    return {true, text, false};
}

Engine::Reply Engine::quit(const Command& /*c*/) {
    return {true, "", false};
}

// A size that is refused leaves the board and its problem as they were. One that is accepted drops
// both, even when it equals the current size.
Engine::Reply Engine::boardsize(const Command& c) {
    int size = 0;
    if (c.args.size() != 1 || !read_count(c.args[0], size)) return {false, SYNTAX, false};
    if (size < 2 || size > sgf::MAX_SOURCE_SIZE) return {false, "unacceptable size", false};
    board_ = GoBoard(size, size);
    clear_problem();
    return {true, "", false};
}

Engine::Reply Engine::clear_board(const Command& /*c*/) {
    board_ = GoBoard(board_.width(), board_.height());
    clear_problem();
    return {true, "", false};
}

// The options go back to their defaults along with the problem, so a region or goal chosen for the
// old board does not carry over to the next one.
void Engine::clear_problem() {
    problem_.reset();
    base_.reset();
    problem_options_ = {};
    cached_.reset();
}

Engine::Reply Engine::komi(const Command& c) {
    double k = 0;
    if (c.args.size() != 1 || !read_number(c.args[0], k)) return {false, SYNTAX, false};
    komi_ = k;
    return {true, "", false};
}

Engine::Reply Engine::play(const Command& c) {
    if (c.args.size() != 2) return {false, SYNTAX, false};
    const std::optional<Colour> colour = parse_colour(c.args[0]);
    // Stays empty for a pass, which play_move accepts without asking the board's rules.
    std::optional<SPoint> p;
    if (!colour) return {false, "syntax error: invalid color " + shown(c.args[0]), false};
    if (!parse_vertex(c.args[1], board_.width(), board_.height(), p))
        return {false, "syntax error: invalid vertex " + shown(c.args[1]), false};
    return play_move(*colour, p);
}

// Both refusals come before anything changes, so a failed move leaves the board, the problem and
// the cache untouched. genmove and loadsgf play through here as well, under the same rules.
Engine::Reply Engine::play_move(Colour c, std::optional<SPoint> p) {
    // Read before the move, since follow() may change the state; the note below then appears on
    // the move that leaves the problem and not on later ones.
    const bool was_playing = problem_ && problem_->state() == BoardProblem::State::PLAYING;
    // Stands when there is no problem in play, and leaves the decision to the board's own rules.
    BoardProblem::Fit fit = BoardProblem::Fit::OUTSIDE;
    std::string why;
    if (was_playing) fit = problem_->fit(c, p, why);
    if (fit == BoardProblem::Fit::ILLEGAL) return {false, "illegal move", false};
    // Inside the problem its rules decide, which let the first player retake a ko at once.
    const bool retake = fit == BoardProblem::Fit::TAKEN;
    if (p && board_.check(c, *p, retake) != Refusal::NONE) return {false, "illegal move", false};
    board_.play(c, p, retake);
    // The cached analysis belongs to the position before the move.
    cached_.reset();
    if (problem_) {
        problem_->follow(board_);
        if (was_playing && problem_->state() == BoardProblem::State::LEFT)
            out_.note("kadrelo-gtp: the problem is left: " + problem_->why() + "\n");
    }
    return {true, "", false};
}

Engine::Reply Engine::undo(const Command& /*c*/) {
    // With nothing to take back, the cache is kept, as the position is the same. Otherwise the
    // problem is brought in line with the board, just as after a move.
    if (!board_.undo()) return {false, "cannot undo", false};
    cached_.reset();
    if (problem_) problem_->follow(board_);
    return {true, "", false};
}

Engine::Reply Engine::showboard(const Command& /*c*/) {
    // The line feed puts the diagram below the response's equals sign, so that its columns line
    // up.
    return {true, "\n" + board_text(board_, problem_.get()), false};
}

Engine::Reply Engine::genmove(const Command& c) {
    return generate(c, true);
}

Engine::Reply Engine::reg_genmove(const Command& c) {
    return generate(c, false);
}

// Shared by genmove, which plays the move, and reg_genmove, which only names it. Either may put a
// problem on the board through ensure_problem, and fails with its reason when none can be framed.
Engine::Reply Engine::generate(const Command& c, bool play_it) {
    if (c.args.size() != 1) return {false, SYNTAX, false};
    const std::optional<Colour> colour = parse_colour(c.args[0]);
    if (!colour) return {false, "syntax error: invalid color " + shown(c.args[0]), false};
    std::string why;
    if (!ensure_problem(*colour, why)) return {false, why, false};
    // Left empty, this is a pass, the answer once the problem has ended or been left.
    std::optional<SPoint> move;
    if (problem_->state() != BoardProblem::State::PLAYING) {
        out_.note(
            "kadrelo-gtp: the problem has " +
            std::string(problem_->state() == BoardProblem::State::ENDED ? "ended" : "been left") +
            " (" + problem_->why() + "): " + colour_word(*colour) + " passes\n");
    } else {
        const auto started = std::chrono::steady_clock::now();
        const sgf::Analysis a = analysis_for(*colour, false, true);
        // Chosen in this order: the pass, tried last and so at the back of the moves, where its
        // exact value equals the best; the first move of the main line; and, where the search
        // proved nothing in a position that has not ended, the first move in its order. Otherwise
        // it stays empty and the side passes.
        std::optional<sgf::PlayedMove> chosen;
        // Where passing keeps the best value, nothing needs playing: the side
        // passes rather than play on in a position it has settled.
        const bool pass_best = !a.moves.empty() && a.moves.back().column == 0 &&
                               a.moves.back().exact && a.moves.back().value == a.value &&
                               !a.main_line.empty();
        if (pass_best)
            chosen = sgf::PlayedMove{0, 0, a.black_to_move};
        else if (!a.main_line.empty())
            chosen = a.main_line.front();
        else if (!a.ended && !a.moves.empty())
            chosen = sgf::PlayedMove{a.moves.front().column, a.moves.front().row, a.black_to_move};
        if (chosen) move = problem_->board_point(*chosen);
        // An interrupted or timed-out search still gives a move; the note tells whether that move
        // was proved or is merely the first in order.
        if (!a.finished) {
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            char spent[32];
            std::snprintf(spent, sizeof spent, "%.1f", seconds);
            const std::string name = vertex_name(move, board_.height());
            out_.note(std::string("kadrelo-gtp: the search stopped after ") + spent + " s: " +
                      (a.main_line.empty()
                           ? name + " is the first move in its order; it proved none"
                           : name + " is the best move it proved: " +
                                 sgf::result_words(problem_->framing().placement, a.value)) +
                      "\n");
        }
    }
    if (play_it) {
        // Goes through the same checks as a move from the controller, so a choice that the rules
        // refuse is reported and not forced onto the board.
        const Reply played = play_move(*colour, move);
        if (!played.ok) return {false, "internal error: the move chosen cannot be played", false};
    }
    return {true, vertex_name(move, board_.height()), false};
}

Engine::Reply Engine::loadsgf(const Command& c) {
    if (c.args.empty() || c.args.size() > 2) return {false, SYNTAX, false};
    int before = 0;  // the move number to stop before; 0: all moves
    if (c.args.size() == 2 && (!read_count(c.args[1], before) || before < 1))
        return {false, "syntax error: invalid move number " + shown(c.args[1]), false};
    const std::string& path = c.args[0];
    // All of it or nothing: what was on the board comes back when it fails.
    GoBoard old_board = board_;
    // Moved out, as a unique_ptr cannot be copied; problem_ is empty while the file loads.
    std::unique_ptr<BoardProblem> old_problem = std::move(problem_);
    const std::optional<Base> old_base = base_;
    const ProblemOptions old_options = problem_options_;
    cached_.reset();
    // Moves the saved board and problem back, so it can run only once; each caller returns
    // straight after it.
    const auto fail = [&](const std::string& why) {
        board_ = std::move(old_board);
        problem_ = std::move(old_problem);
        base_ = old_base;
        problem_options_ = old_options;
        return Reply{false, "cannot load " + path + ": " + why, false};
    };
    try {
        const std::string bytes = sgf::read_file(path);
        problem_options_ = {};
        base_.reset();
        if (!sgf::looks_like_sgf(bytes)) {
            std::string why;
            const std::optional<sgf::Grid> grid = sgf::load_kadrelo_problem(path, why);
            if (!grid) return fail(why);
            // A placement carried in the file wins; otherwise the grid gets the standard one. The
            // placement also decides the size of the board.
            Framing f{*grid,
                      sgf::carried_placement(bytes, *grid).value_or(sgf::kadrelo_placement(*grid)),
                      {}};
            board_ = GoBoard(f.placement.width, f.placement.height);
            for (int row = 1; row <= sgf::KADRELO_SIZE; ++row)
                for (int column = 1; column <= sgf::KADRELO_SIZE; ++column) {
                    const char stone = grid->at_stone(column, row);
                    const SPoint p = f.placement.to_source(column, row);
                    // A comma is an empty point, and grid points that fall outside the board are
                    // skipped. Of what remains, X is black and anything else is set up as white.
                    if (stone == ',' || !board_.on_board(p)) continue;
                    // The grid is in the problem's colours, so each stone is turned to its colour
                    // on the board.
                    board_.set_up(
                        p, f.placement.source_colour(stone == 'X' ? Colour::BLACK : Colour::WHITE));
                }
            // Built once the stones stand, because it takes the board; f is moved in and must not
            // be used afterwards.
            problem_ = std::make_unique<BoardProblem>(std::move(f), board_, 0, options_.memo_bytes);
            return {true, "", false};
        }
        // Setup and moves are both read before the board is replaced, so a parse error reaches the
        // outer catch early.
        const sgf::Setup setup = sgf::read_setup(bytes, 1);
        const std::vector<sgf::GameMove> moves = sgf::main_line_moves(bytes, 1);
        board_ = GoBoard(setup.width, setup.height);
        for (int y = 0; y < setup.height; ++y)
            for (int x = 0; x < setup.width; ++x)
                if (setup.at({x, y}) != Colour::NONE) board_.set_up({x, y}, setup.at({x, y}));
        // A position that makes no problem is still worth loading: this inner catch turns the
        // error into a note, and the moves are played on the plain board.
        try {
            // Framed before the moves are played, so the problem starts from the setup position
            // and follows the game from there.
            frame({setup, base_name(path), 0});
        } catch (const sgf::InputError& e) {
            out_.note("kadrelo-gtp: " + path + ": no problem on the board: " + e.what() + "\n");
        }
        for (std::size_t i = 0; i < moves.size(); ++i) {
            // i counts from 0 and move numbers from 1: with before = 3, moves 1 and 2 are played
            // and the loop ends at i = 2. With before = 1 only the setup is shown.
            if (before > 0 && static_cast<int>(i) + 1 >= before) break;
            if (!play_move(moves[i].colour, moves[i].point).ok)
                return fail("move " + std::to_string(i + 1) + " (" +
                            sgf::colour_name(moves[i].colour) + " " +
                            vertex_name(moves[i].point, board_.height()) + ") is illegal");
        }
    } catch (const sgf::InputError& e) {
        const sgf::Place p = e.place();
        return fail(p.line == 0 ? e.what()
                                : std::to_string(p.line) + ":" + std::to_string(p.column) + ": " +
                                      e.what());
    }
    return {true, "", false};
}

Engine::Reply Engine::final_status_list(const Command& c) {
    if (c.args.size() != 1) return {false, SYNTAX, false};
    const std::string& status = c.args[0];
    if (status != "alive" && status != "dead" && status != "seki") return {false, SYNTAX, false};
    if (!problem_) return {false, "cannot score: no problem on the board", false};
    int value = 0;
    // A value comes from the end of the problem or from a search of the current position. Once the
    // problem is left there is none, and an unfinished search does not prove one.
    switch (problem_->state()) {
        case BoardProblem::State::LEFT:
            return {false, "cannot score: the problem was left (" + problem_->why() + ")", false};
        case BoardProblem::State::ENDED:
            value = problem_->end_value();
            break;
        case BoardProblem::State::PLAYING: {
            const sgf::Analysis a = analysis_for(problem_->to_move(), false);
            if (!a.finished) return {false, "cannot score: the search stopped first", false};
            value = a.value;
            break;
        }
    }
    // Only the target's fate is known: its chain is dead where the attacker
    // succeeds, and every other stone counts as alive.
    const bool kill = problem_->goal() == sgf::Goal::KILL;
    // The value is from the first player's view, so a failure to live (-100) means a dead target,
    // as does a success in killing. At 0 the target counts as alive under either goal.
    const bool target_dead = kill ? value > 0 : value < 0;
    std::vector<SPoint> chain;
    // With no target, or with its stone captured, the chain stays empty and all stones on the
    // board are listed as alive.
    if (const std::optional<SPoint> t = problem_->target(); t && board_.at(*t) != Colour::NONE) {
        chain.push_back(*t);
        // The chain is also the queue: it grows while the loop walks it, by index because
        // push_back may move its storage. The find keeps a point from entering twice, which ends
        // the loop.
        for (std::size_t i = 0; i < chain.size(); ++i)
            for (const SPoint q :
                 {SPoint{chain[i].x, chain[i].y - 1}, SPoint{chain[i].x + 1, chain[i].y},
                  SPoint{chain[i].x, chain[i].y + 1}, SPoint{chain[i].x - 1, chain[i].y}})
                if (board_.on_board(q) && board_.at(q) == board_.at(*t) &&
                    std::find(chain.begin(), chain.end(), q) == chain.end())
                    chain.push_back(q);
    }
    std::string text;
    // No stone is ever reported as seki, so the answer is an empty list and not an error.
    if (status == "seki") return {true, "", false};
    for (int y = 0; y < board_.height(); ++y)
        for (int x = 0; x < board_.width(); ++x) {
            const SPoint p{x, y};
            if (board_.at(p) == Colour::NONE) continue;
            const bool in_chain = std::find(chain.begin(), chain.end(), p) != chain.end();
            // Puts each stone in exactly one list: in "dead" when it belongs to the chain and the
            // target is dead, in "alive" otherwise.
            if ((status == "dead") == (in_chain && target_dead))
                text += (text.empty() ? "" : " ") + vertex_name(p, board_.height());
        }
    return {true, text, false};
}

Engine::Reply Engine::time_settings(const Command& c) {
    // Filled locally and stored once all three arguments are valid, so a syntax error keeps the
    // old settings.
    Clock clock;
    if (c.args.size() != 3 || !read_number(c.args[0], clock.main) ||
        !read_number(c.args[1], clock.byo_yomi) || !read_count(c.args[2], clock.stones) ||
        clock.main < 0 || clock.byo_yomi < 0)
        return {false, SYNTAX, false};
    // Byo-yomi time without stones means no time limit.
    if (clock.byo_yomi > 0 && clock.stones == 0)
        clock_.reset();
    else
        clock_ = clock;
    // Times reported under the old settings no longer apply.
    left_.clear();
    return {true, "", false};
}

Engine::Reply Engine::time_left(const Command& c) {
    Left left;
    const std::optional<Colour> colour =
        c.args.size() == 3 ? parse_colour(c.args[0]) : std::nullopt;
    // A wrong number of arguments leaves the colour empty, and the test stops there before it
    // indexes the arguments.
    if (!colour || !read_number(c.args[1], left.seconds) || !read_count(c.args[2], left.stones) ||
        left.seconds < 0)
        return {false, SYNTAX, false};
    left_[*colour] = left;
    return {true, "", false};
}

// Takes the smaller of the configured limit and the share that the clock allows; with neither
// there is no deadline.
std::optional<std::chrono::steady_clock::time_point> Engine::deadline_for(Colour c) const {
    std::optional<double> seconds = options_.time_limit;
    const auto it = left_.find(c);
    if (clock_ || it != left_.end()) {
        // Without time_settings, time_left alone counts.
        const Clock clock = clock_.value_or(Clock{});
        // Until time_left reports for this colour, the whole main time counts as left.
        const Left left = it != left_.end() ? it->second : Left{clock.main, 0};
        // In byo-yomi the period's time shares out over its stones; in main
        // time a twentieth of what is left, and no less than a period's share.
        double share = left.stones > 0 ? left.seconds / left.stones : left.seconds / 20;
        // With 30 s for 5 stones and 40 s of main time left, the twentieth is 2 s but a period's
        // share is 6 s, so 6 s is used; after the margin 5.3 s remain.
        if (left.stones == 0 && clock.stones > 0)
            share = std::max(share, clock.byo_yomi / clock.stones);
        // What the answer itself takes: a margin.
        share = std::max(0.05, share * 0.9 - 0.1);
        seconds = seconds ? std::min(*seconds, share) : share;
    }
    if (!seconds) return std::nullopt;
    // Counted from this call, so it should be made just before the search starts. The cast is
    // needed because fractional seconds do not convert to the clock's whole ticks by themselves.
    return std::chrono::steady_clock::now() +
           std::chrono::duration_cast<std::chrono::steady_clock::duration>(
               std::chrono::duration<double>(*seconds));
}

}  // namespace kadrelo::gtp
