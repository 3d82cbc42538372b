// The whole program behind `main`: title, argument check, load, picture,
// search and verdict.
#pragma once

#include "app/console.hpp"

namespace kadrelo {

inline constexpr int EXIT_ANALYSED = 0;
inline constexpr int EXIT_FAILED = 1;  // usage error, unreadable or invalid problem file

// Returns the process exit status.
int run_command(int argc, const char* const* argv, Console& out);

}  // namespace kadrelo
