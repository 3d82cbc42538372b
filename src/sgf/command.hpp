// The command line of kadrelo-sgf: `problem` turns an SGF file into a
// kadrelo problem, `solve` solves a problem and writes its solution as SGF.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace kadrelo::sgf {

// The exit statuses.
inline constexpr int EXIT_DONE = 0;
inline constexpr int EXIT_ERROR = 1;
// The time limit ran out before everything was solved: what was finished is
// written (a whole file or none), and standard error says what was not.
inline constexpr int EXIT_TIME_LIMIT = 3;

// Runs one command; what would go to standard output and standard error is
// appended to `out` and `err`. `status`, where given, shows one line of
// progress while the command works (a terminal's line, rewritten in place);
// an empty text clears it. Returns the exit status.
int run_sgf_command(const std::vector<std::string>& args, std::string& out, std::string& err,
                    const std::function<void(const std::string&)>& status = {});

}  // namespace kadrelo::sgf
