// A solution as an SGF file, the answer's main line first, and as an SVG
// diagram of that line; both in the source's coordinates and colours.
#pragma once

#include <string>

#include "sgf/placement.hpp"
#include "sgf/solution.hpp"

namespace kadrelo::sgf {

// The placement of a problem that came with none: kadrelo's own 13x13 board.
Placement kadrelo_placement(const Grid& grid);

// Whether every stone and candidate of the grid lands on the placement's source board.
bool placement_fits(const Placement& placement, const Grid& grid);

// What a value says for the side that moves first in the source:
// "White succeeds without ko (value 100)".
std::string result_words(const Placement& p, int value);

std::string solution_sgf(const Grid& grid, const Placement& placement, const Solution& solution);

std::string solution_svg(const Grid& grid, const Placement& placement, const Solution& solution);

}  // namespace kadrelo::sgf
