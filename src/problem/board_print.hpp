#pragma once

#include "problem/console.hpp"
#include "problem/stores.hpp"

namespace kadrelo {

// The 13 rows of the playing area, " X", " O" or " ." per cell.
void print_board(const Stores& s, Console& out);

}  // namespace kadrelo
