// The whole program behind `main`: settings, title, argument check, load,
// picture, search and verdict, and the check that all of it was written.
#pragma once

#include "app/console.hpp"
#include "app/settings.hpp"

namespace kadrelo {

inline constexpr int EXIT_ANALYSED = 0;
// A usage error, an unreadable or invalid problem file, a bad setting, or
// output that could not be written.
inline constexpr int EXIT_FAILED = 1;

// Returns the process exit status.
int run_command(int argc, const char* const* argv, Console& out, const RunSettings& settings = {});

// The program: the settings from the environment, run_command on standard
// output, and the exit status, which is EXIT_FAILED when a write failed.
int run_program(int argc, const char* const* argv);

}  // namespace kadrelo
