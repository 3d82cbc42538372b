// The engine's problem: framed from the board or a file, and the
// kadrelo-problem_* commands that change it.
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

using words::colour_word;
using words::shown;
using words::SYNTAX;

// --- The problem.

Colour Engine::default_to_play() const {
    // The option comes first, then the side that didn't make the last move, then Black. A pass is
    // a move here too: after a pass by Black, White is to play.
    if (problem_options_.convert.to_play) return *problem_options_.convert.to_play;
    if (!board_.moves().empty()) return sgf::other(board_.moves().back().colour);
    return Colour::BLACK;
}

// The problem begins at the board as it stands: with 12 moves played `start` is 12, and only later
// moves belong to the problem.
Engine::Base Engine::board_base(Colour to_play) const {
    Base base;
    base.setup.width = board_.width();
    base.setup.height = board_.height();
    base.setup.stones = board_.stones();
    base.setup.player = to_play;
    base.name = "the board";
    base.start = board_.moves().size();
    return base;
}

// The remembered start holds only while the board still contains it. With a start of 10 and moves
// undone to 8 it is gone; if other moves then lead to 10 or more, the stones before move 10
// decide. The size is tested first because stones_before() would otherwise index past the saved
// positions.
std::optional<Engine::Base> Engine::standing_base() const {
    if (!base_ || base_->start > board_.moves().size() ||
        board_.stones_before(base_->start) != base_->setup.stones)
        return std::nullopt;
    return base_;
}

// Throws InputError when the position gives no problem. By then `base_` is already the new one and
// the old problem and cached analysis are gone, so a caller that wants to go back has to save them
// first.
void Engine::frame(const Base& base) {
    base_ = base;
    problem_.reset();
    cached_.reset();
    // Where the position names no goal or target, its framings are solved
    // within the move's time limit (else kadrelo-sgf's 30 s).
    sgf::FramingBudget budget;
    budget.threads = options_.threads;
    budget.memo_bytes = options_.memo_bytes;
    budget.deadline =
        sgf::Clock::now() + std::chrono::duration_cast<sgf::Clock::duration>(
                                std::chrono::duration<double>(options_.time_limit.value_or(30.0)));
    Framing f = import_problem(base.setup, problem_options_.convert, base.name, budget);
    // A region given by command is put in after the import, over what the importer found.
    if (problem_options_.region) set_region(f, *problem_options_.region);
    // The warnings are read before `f` is moved into the problem.
    for (const std::string& w : f.warnings) out_.note("kadrelo-gtp: " + w + "\n");
    problem_ =
        std::make_unique<BoardProblem>(std::move(f), board_, base.start, options_.memo_bytes);
}

// Every command that changes an option goes through here. `change` edits the options, then the
// problem is framed anew from them. If a problem existed and the new framing fails, options,
// problem and base all return to what they were, and the command fails.
Engine::Reply Engine::reframe(const std::function<void()>& change) {
    const ProblemOptions old_options = problem_options_;
    change();
    // The problem's start stays, unless the board has left the problem: then
    // the board as it is becomes the start.
    const std::optional<Base> standing = standing_base();
    // The start is also taken from the board as it is when there is no standing base.
    const bool keep_start =
        standing && !(problem_ && problem_->state() == BoardProblem::State::LEFT);
    const Base base = keep_start ? *standing : board_base(default_to_play());
    if (!problem_) {
        // Nothing to lose: the option stays, for the problem to come.
        try {
            frame(base);
        } catch (const sgf::InputError& e) {
            return {true, std::string("no problem yet: ") + e.what(), false};
        }
        return {true, "", false};
    }
    // The old problem is moved out beforehand, since frame() resets `problem_` and would destroy
    // it.
    std::unique_ptr<BoardProblem> old_problem = std::move(problem_);
    const std::optional<Base> old_base = base_;
    try {
        frame(base);
    } catch (const sgf::InputError& e) {
        problem_options_ = old_options;
        problem_ = std::move(old_problem);
        base_ = old_base;
        return {false, e.what(), false};
    }
    return {true, "", false};
}

// Makes sure there is a problem, in at most two tries. `why` keeps the error of the first try,
// even if the second one fails as well.
bool Engine::ensure_problem(Colour c, std::string& why) {
    if (problem_) return true;
    // The start the options were given for, else the board with `c` to play;
    // where the start names no side to play, `c` plays.
    const std::optional<Base> standing = standing_base();
    Base base = standing ? *standing : board_base(c);
    try {
        frame(base);
        return true;
    } catch (const sgf::InputError& e) {
        why = std::string("no problem on the board, and the board frames none: ") + e.what();
    }
    // A base made by board_base() names its player, so the second try is only for a standing base
    // that names none.
    if (base.setup.player) return false;
    base.setup.player = c;
    try {
        frame(base);
        return true;
    } catch (const sgf::InputError&) {
        return false;
    }
}

Engine::Reply Engine::problem_target(const Command& c) {
    std::optional<SPoint> p;
    // "pass" parses as a vertex but leaves `p` empty, hence the extra test.
    if (c.args.size() != 1 || !parse_vertex(c.args[0], board_.width(), board_.height(), p) || !p)
        return {false, "syntax error: a vertex, the target", false};
    // The target is stored as a word, in the spelling of vertex_name(): "q16" is kept as "Q16".
    return reframe([&] { problem_options_.convert.target = vertex_name(p, board_.height()); });
}

Engine::Reply Engine::problem_region(const Command& c) {
    std::vector<SPoint> region;
    for (const std::string& word : c.args) {
        std::optional<SPoint> p;
        if (!parse_vertex(word, board_.width(), board_.height(), p) || !p)
            return {false, "syntax error: invalid vertex " + shown(word), false};
        region.push_back(*p);
    }
    // No vertex: the region the importer finds.
    return reframe([&] {
        // A new region replaces everything said about it before, points added and removed
        // included. All words were parsed beforehand, so a bad vertex leaves the options
        // untouched.
        problem_options_.region.reset();
        if (!region.empty()) problem_options_.region = region;
        problem_options_.convert.add.clear();
        problem_options_.convert.remove.clear();
    });
}

// Serves both kadrelo-problem_add and kadrelo-problem_remove, told apart by the command's name.
Engine::Reply Engine::problem_add(const Command& c) {
    std::vector<std::string> points;
    for (const std::string& word : c.args) {
        std::optional<SPoint> p;
        if (!parse_vertex(word, board_.width(), board_.height(), p) || !p)
            return {false, "syntax error: invalid vertex " + shown(word), false};
        points.push_back(vertex_name(p, board_.height()));
    }
    if (points.empty()) return {false, SYNTAX, false};
    const bool add = c.name == "kadrelo-problem_add";
    return reframe([&] {
        if (problem_options_.region) {
            // A given region takes the points itself.
            std::vector<SPoint>& region = *problem_options_.region;
            for (const std::string& name : points) {
                std::optional<SPoint> p;
                // The names were written by vertex_name() from points on this board, so they parse
                // and `p` is set.
                parse_vertex(name, board_.width(), board_.height(), p);
                const auto at = std::find(region.begin(), region.end(), *p);
                // Adding a point the region has, or removing one it lacks, changes nothing.
                if (add && at == region.end()) region.push_back(*p);
                if (!add && at != region.end()) region.erase(at);
            }
            return;
        }
        // Without a given region the points go to the importer, which applies them to the region
        // it finds.
        auto& list = add ? problem_options_.convert.add : problem_options_.convert.remove;
        list.insert(list.end(), points.begin(), points.end());
    });
}

Engine::Reply Engine::problem_remove(const Command& c) {
    return problem_add(c);
}

Engine::Reply Engine::problem_goal(const Command& c) {
    if (c.args.size() != 1 || (c.args[0] != "kill" && c.args[0] != "live"))
        return {false, "syntax error: kill or live", false};
    const sgf::Goal goal = c.args[0] == "kill" ? sgf::Goal::KILL : sgf::Goal::LIVE;
    return reframe([&] { problem_options_.convert.goal = goal; });
}

Engine::Reply Engine::problem_to_play(const Command& c) {
    // A wrong number of words gives no colour and so ends in the same error as an unknown one.
    const std::optional<Colour> colour =
        c.args.size() == 1 ? parse_colour(c.args[0]) : std::nullopt;
    if (!colour) return {false, "syntax error: black or white", false};
    return reframe([&] { problem_options_.convert.to_play = *colour; });
}

Engine::Reply Engine::problem_clear(const Command& /*c*/) {
    clear_problem();
    return {true, "", false};
}

Engine::Reply Engine::problem_show(const Command& /*c*/) {
    if (!problem_) return {true, "no problem on the board", false};
    const BoardProblem& p = *problem_;
    const int h = board_.height();
    std::string text = goal_words(p);
    if (const std::optional<SPoint> t = p.target()) text += "; target " + vertex_name(t, h);
    text += "\nregion:";
    for (const SPoint q : p.region()) text += " " + vertex_name(q, h);
    text += "\n";
    switch (p.state()) {
        case BoardProblem::State::PLAYING:
            // The count is that of the problem's own line, not of all moves on the board.
            text += "playing: " + std::to_string(p.line().size()) +
                    (p.line().size() == 1 ? " move" : " moves") +
                    " since the start (passes counted); " + colour_word(p.to_move()) + " to move";
            break;
        case BoardProblem::State::ENDED:
            text += "ended: " + p.why() + "; " +
                    sgf::result_words(p.framing().placement, p.end_value());
            break;
        case BoardProblem::State::LEFT:
            text += "left: " + p.why();
            break;
    }
    if (p.framing().placement.swap)
        text += "\nkadrelo's board has the colours exchanged: its Black is White here";
    return {true, text, false};
}

}  // namespace kadrelo::gtp
