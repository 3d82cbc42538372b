#pragma once

#include "app/console.hpp"
#include "core/position.hpp"

namespace kadrelo {

// The 13 rows of the playing area, " X", " O" or " ." per cell.
void print_board(const Position& s, Console& out);

}  // namespace kadrelo
