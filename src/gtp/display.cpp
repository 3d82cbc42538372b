/*
 * Turns a board, a problem and an analysis into strings for showboard, GoGui's graphics and the
 * analysis commands, and changes none of them. The analysis counts in the problem's own
 * coordinates and colours, where black is the side that moves first, so a move goes through
 * board_point or name_of and a colour through board_colour before it is shown. Values are kept
 * from the first player's view; mover_score and mover_winrate turn them to the side to move, and
 * the ranking, colours and info records rest on that turned score. Moves without an exact value
 * are left out of labels and records.
 */
#include "gtp/display.hpp"

#include <algorithm>
#include <cstdio>

#include "sgf/solution_writer.hpp"

namespace kadrelo::gtp {
namespace {

constexpr std::string_view COLUMN_LETTERS = "ABCDEFGHJKLMNOPQRSTUVWXYZ";

// Takes a move in the problem's coordinates, where column 0 is the pass, and names its point on
// the real board; the height is needed because rows are numbered from the bottom.
std::string name_of(const BoardProblem& problem, const sgf::PlayedMove& m, int height) {
    return vertex_name(problem.board_point(m), height);
}

// With %g the winrates come out as 1, 0.5 or 0, without the trailing zeros that std::to_string
// would add.
std::string number(double x) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", x);
    return text;
}

// The exact moves, the best for the side to move first, ties in the order of tries.
std::vector<const sgf::MoveValue*> ranked(const sgf::Analysis& a) {
    // These point into a.moves, so the result must not outlive the analysis.
    std::vector<const sgf::MoveValue*> moves;
    for (const sgf::MoveValue& m : a.moves)
        if (m.exact) moves.push_back(&m);
    // The pass first among equals, as genmove passes where it may.
    std::stable_sort(moves.begin(), moves.end(), [&](const auto* x, const auto* y) {
        // Comparing scores, not raw values, reverses the order when the second player is to move,
        // and it makes failures of the first player tie, whatever their negative value.
        const int sx = mover_score(x->value, a.black_to_move);
        const int sy = mover_score(y->value, a.black_to_move);
        return sx != sy ? sx > sy : x->column == 0 && y->column != 0;
    });
    return moves;
}

}  // namespace

std::string goal_words(const BoardProblem& problem) {
    return std::string(sgf::colour_name(problem.first())) + " to play and " +
           sgf::goal_name(problem.goal());
}

std::string board_text(const GoBoard& board, const BoardProblem* problem) {
    std::vector<SPoint> region;
    std::optional<SPoint> target;
    // Without a problem the region stays empty and the target unset, so the loops below mark
    // nothing.
    if (problem != nullptr) {
        region = problem->region();
        target = problem->target();
    }
    std::string letters = "   ";
    for (int x = 0; x < board.width(); ++x) {
        letters += COLUMN_LETTERS[static_cast<std::size_t>(x)];
        letters += ' ';
    }
    std::string text = letters + "\n";
    for (int y = 0; y < board.height(); ++y) {
        char row[16];
        // y runs from the top while the row numbers run from the bottom: on a 19-line board y = 0
        // is labelled 19. The label is three characters wide, like the indent of the letters.
        std::snprintf(row, sizeof row, "%2d ", board.height() - y);
        text += row;
        for (int x = 0; x < board.width(); ++x) {
            const SPoint p{x, y};
            const Colour c = board.at(p);
            char shown = c == Colour::BLACK ? 'X' : c == Colour::WHITE ? 'O' : '.';
            if (c == Colour::NONE && std::find(region.begin(), region.end(), p) != region.end())
                shown = '+';
            // Comes after the region's mark, so an empty target inside the region shows * and not
            // +.
            if (target && *target == p)
                shown = c == Colour::BLACK ? '#' : c == Colour::WHITE ? '@' : '*';
            text += shown;
            text += ' ';
        }
        // The label is repeated on the right, less its trailing space.
        text += row;
        text.pop_back();
        text += "\n";
    }
    text += letters + "\n";
    if (problem == nullptr) return text + "no problem on the board";
    text += goal_words(*problem);
    if (target) {
        const Colour c = board.at(*target);
        text += std::string("; the target (") +
                (c == Colour::BLACK   ? "#"
                 : c == Colour::WHITE ? "@"
                                      : "*") +
                ") " + vertex_name(target, board.height());
    }
    return text + "; " + std::to_string(region.size()) + " points of region (+ where empty)";
}

double mover_winrate(int value, bool mover_first) {
    if (value == 0) return 0.5;
    const bool first_succeeds = value > 0;
    return first_succeeds == mover_first ? 1.0 : 0.0;
}

// A negative value counts as -100 whatever its size, since only the successes are graded. So 60
// becomes -60 for the second player, and -40 becomes 100.
int mover_score(int value, bool mover_first) {
    const int first = value > 0 ? value : value == 0 ? 0 : -100;
    return mover_first ? first : -first;
}

std::string values_gfx(const BoardProblem& problem, const sgf::Analysis& a, int height) {
    std::string labels = "LABEL";
    std::vector<std::string> colours[4];  // green, yellow, red, gray
    std::string pass;
    // One below the lowest score, so the first exact move replaces it. The pass counts towards the
    // best too: where it alone is best, no point is green.
    int best = -101;
    for (const sgf::MoveValue& m : a.moves)
        if (m.exact) best = std::max(best, mover_score(m.value, a.black_to_move));
    for (const sgf::MoveValue& m : a.moves) {
        if (!m.exact) continue;
        const std::string shown = std::to_string(m.value);
        // The pass has no point to label, so its value waits for the status text.
        if (m.column == 0) {
            pass = shown;
            continue;
        }
        const std::string v = name_of(problem, {m.column, m.row, a.black_to_move}, height);
        labels += " ";
        labels += v;
        labels += " ";
        labels += shown;
        const int score = mover_score(m.value, a.black_to_move);
        // The order of the tests matters: a value of 0 is gray even where it is the best. With the
        // first player to move, 100, 60, 0 and -100 give green, yellow, gray and red.
        const std::size_t kind = m.value == 0 ? 3 : score == best ? 0 : score > 0 ? 1 : 2;
        colours[kind].push_back(v);
    }
    std::string gfx = labels == "LABEL" ? "" : labels + "\n";
    const char* names[4] = {"green", "yellow", "red", "gray"};
    for (std::size_t k = 0; k < 4; ++k) {
        if (colours[k].empty()) continue;
        gfx += std::string("COLOR ") + names[k];
        for (const std::string& v : colours[k]) gfx += " " + v;
        gfx += "\n";
    }
    std::string status =
        std::string(sgf::colour_name(problem.board_colour(a.black_to_move))) +
        " to move; values for " + sgf::colour_name(problem.first()) +
        ", who moved first: " + sgf::result_words(problem.framing().placement, a.value);
    if (!pass.empty()) status += "; pass " + pass;
    if (!a.finished) status += "; the search stopped before it finished";
    return gfx + "TEXT " + status;
}

std::string main_line_gfx(const BoardProblem& problem, const sgf::Analysis& a, int height) {
    std::string var = "VAR";
    int passes = 0;
    for (const sgf::PlayedMove& m : a.main_line) {
        if (m.column == 0) {
            ++passes;
            continue;
        }
        // The colour is written with each move, because a pass that was skipped leaves two moves
        // of one colour in a row.
        var += std::string(" ") + (problem.board_colour(m.black) == Colour::BLACK ? "b" : "w") +
               " " + name_of(problem, m, height);
    }
    std::string text =
        "TEXT the main line: " + sgf::result_words(problem.framing().placement, a.value);
    if (passes > 0) text += "; " + std::to_string(passes) + " pass(es) not drawn";
    return (var == "VAR" ? "" : var + "\n") + text;
}

std::string marks_gfx(const BoardProblem& problem, int height) {
    std::string squares = "SQUARE";
    for (const SPoint p : problem.region()) squares += " " + vertex_name(p, height);
    std::string gfx = squares == "SQUARE" ? "" : squares + "\n";
    if (const std::optional<SPoint> t = problem.target())
        gfx += "TRIANGLE " + vertex_name(t, height) + "\n";
    return gfx + "TEXT " + goal_words(problem);
}

// Joins the records with spaces on a single line; with no exact move the line is empty. The order
// field counts from 0 along the ranking.
std::string info_line(const BoardProblem& problem, const sgf::Analysis& a, int height,
                      InfoStyle style) {
    std::string line;
    int order = 0;
    for (const sgf::MoveValue* m : ranked(a)) {
        const double winrate = mover_winrate(m->value, a.black_to_move);
        const int score = mover_score(m->value, a.black_to_move);
        if (!line.empty()) line += ' ';
        line += "info move " + name_of(problem, {m->column, m->row, a.black_to_move}, height);
        line += " visits " + std::to_string(std::max<std::uint64_t>(1, m->nodes));
        if (style == InfoStyle::KATA) {
            line += " winrate " + number(winrate) + " scoreMean " + std::to_string(score) +
                    " scoreLead " + std::to_string(score);
        } else {
            // The winrate in ten-thousandths: 0.5 gives 5000. The value is exact, so the lower
            // bound equals the winrate.
            const int scaled = static_cast<int>(winrate * 10000);
            line += " winrate " + std::to_string(scaled) + " lcb " + std::to_string(scaled);
        }
        line += " order " + std::to_string(order++) + " pv";
        // A record needs at least one move after pv, so a move without a line of its own stands
        // there itself.
        if (m->line.empty())
            line += " " + name_of(problem, {m->column, m->row, a.black_to_move}, height);
        for (const sgf::PlayedMove& step : m->line) line += " " + name_of(problem, step, height);
    }
    return line;
}

}  // namespace kadrelo::gtp
