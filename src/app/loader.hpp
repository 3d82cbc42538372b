// Reads a problem file into the stores.
#pragma once

#include <cstdint>

#include "app/console.hpp"
#include "core/position.hpp"

namespace kadrelo {

enum LoadResult : std::uint16_t {
    LOAD_VALID = 0,
    LOAD_INVALID = 1,
    LOAD_NOT_OPENED = 2,  // the message has been printed already
};

// Resets the history to its floor, clears the board and reads the grid at
// `path` into the board, the candidates and the target. A file that cannot
// be opened is reported here; invalid content is the caller's to report.
LoadResult load_problem(Position& s, const char* path, Console& out);

}  // namespace kadrelo
