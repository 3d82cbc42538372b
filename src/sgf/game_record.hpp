// What a Go board program needs of a file beyond the problem's setup: the
// moves of an SGF game's main line, and whether bytes are SGF or a kadrelo
// problem file with the placement it carries.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "sgf/placement.hpp"
#include "sgf/setup.hpp"
#include "sgf/solution.hpp"

namespace kadrelo::sgf {

struct GameMove {
    Colour colour = Colour::BLACK;
    std::optional<SPoint> point;  // none: a pass
    Place place;
};

// The moves of the main line of game `game` (1-based) after its setup, in
// order. Throws InputError for stones set up among them (AB, AW, AE in a
// node from the first move on, the root aside) or a point off the board.
std::vector<GameMove> main_line_moves(std::string_view bytes, int game);

// Whether the bytes begin, after white space, as an SGF file does.
bool looks_like_sgf(std::string_view bytes);

// The free text line after a kadrelo problem file's 13th line feed, if any.
std::string_view free_line(std::string_view bytes);

// The placement on the free text line after a kadrelo problem file's 13th
// line, where it has one that the grid fits.
std::optional<Placement> carried_placement(std::string_view bytes, const Grid& grid);

}  // namespace kadrelo::sgf
