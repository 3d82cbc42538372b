// A solution as an SGF file, the answer's main line first, and as an SVG
// diagram of that line; both in the source's coordinates and colours.
#pragma once

#include <string>
#include <vector>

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

// Text as the content of an SVG or HTML element: < > & escaped.
std::string markup_text(const std::string& text);

// A move of a diagram: kadrelo's point (column 0 for a pass) and the source's colour.
struct DiagramMove {
    int column = 0;
    int row = 0;
    bool black = true;
};

// The problem's part of the board with the moves numbered from 1 (a move on
// a point already taken is noted below, "5 at 3"), the target marked, and
// the texts as captions under it, each wrapped to the width of the diagram.
std::string diagram_svg(const Grid& grid, const Placement& placement,
                        const std::vector<DiagramMove>& moves,
                        const std::vector<std::string>& texts);

}  // namespace kadrelo::sgf
