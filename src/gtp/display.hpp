// What the engine shows: the board as text, and an analysis as GoGui's
// graphics commands and as the info lines of the analysis commands that
// Sabaki and Lizzie read.
#pragma once

#include <string>
#include <vector>

#include "gtp/board_problem.hpp"
#include "gtp/go_board.hpp"
#include "sgf/analysis.hpp"

namespace kadrelo::gtp {

// The board, with the problem's region (+ on its empty points) and target
// marked, and a line on the problem.
std::string board_text(const GoBoard& board, const BoardProblem* problem);

// A value from the view of the side to move: its goal reached (1), missed
// (0), or left open at the depth limit (0.5); and kadrelo's value turned
// that way, 100 for a success without ko, lower for each ko it needs, 0 at
// the depth limit, -100 for a failure.
double mover_winrate(int value, bool mover_first);
int mover_score(int value, bool mover_first);

// GoGui's gfx: each exact move's value as a label and a colour (green where
// it is the best, yellow a lesser success, red a failure, grey no result),
// and the pass's value in the status text.
std::string values_gfx(const BoardProblem& problem, const sgf::Analysis& a, int height);
// The main line as a variation.
std::string main_line_gfx(const BoardProblem& problem, const sgf::Analysis& a, int height);
// The region (squares) and the target (a triangle).
std::string marks_gfx(const BoardProblem& problem, int height);

enum class InfoStyle { KATA, LEELA };
// One line of info records, one per exact move, the best first.
std::string info_line(const BoardProblem& problem, const sgf::Analysis& a, int height,
                      InfoStyle style);

// "Black to play and kill", "White to play and live".
std::string goal_words(const BoardProblem& problem);

}  // namespace kadrelo::gtp
