/*
 * Turns one game of an SGF file into a problem and gathers the messages to show with it. When the
 * setup or the options name the question, the game is converted directly; otherwise the framings
 * are searched and the chosen one is copied out. Messages keep a fixed order: the note on several
 * games, the search's reasons and outcome, then the problem's own warnings and reasons.
 */
#include "sgf/import.hpp"

namespace kadrelo::sgf {

Imported import_problem(std::string_view bytes, int game, const ConvertOptions& options,
                        const std::string& source, const FramingBudget& budget, bool explaining) {
    Imported out;
    out.setup = read_setup(bytes, game);
    if (out.setup.games > 1)
        out.messages.push_back("note: the file holds " + std::to_string(out.setup.games) +
                               " games; this is game " + std::to_string(out.setup.game) +
                               " (--game N picks another)");
    if (names_the_question(out.setup, options)) {
        out.problem = convert(out.setup, options, source);
    } else {
        out.framed = frame_problem(out.setup, options, source, budget);
        const FramedProblem& f = *out.framed;
        out.finished = f.finished;
        if (explaining)
            for (const std::string& line : explain_framings(f, out.setup))
                out.messages.push_back(line);
        if (f.chosen >= 0) {
            out.problem = f.problem();
            out.values = f.tried[static_cast<std::size_t>(f.chosen)].values;
            // Counted from 1, so index 2 of 5 tried framings gives "3/5". Only the copy in
            // out.problem is changed; the framing kept in out.framed stays as the search left it.
            out.problem->placement.framing =
                std::to_string(f.chosen + 1) + "/" + std::to_string(f.tried.size());
            out.problem->placement.question =
                f.choice() + ". " + f.tried[static_cast<std::size_t>(f.chosen)].verdict + ".";
            out.messages.push_back("note: " + f.choice());
        }
        // Runs whether or not a framing was chosen, so a choice made while others were left
        // unfinished still comes with its warnings.
        for (std::size_t i = 0; i < f.tried.size(); ++i)
            if (f.tried[i].unfinished)
                out.messages.push_back("warning: framing " + std::to_string(i + 1) + " of " +
                                       std::to_string(f.tried.size()) + " (" + f.tried[i].what +
                                       ") not finished within the time limit");
    }
    if (out.problem) {
        for (const std::string& w : out.problem->warnings) out.messages.push_back("warning: " + w);
        if (explaining)
            for (const std::string& line : explain(*out.problem, out.setup))
                out.messages.push_back(line);
    }
    return out;
}

}  // namespace kadrelo::sgf
