// The command line of kadrelo-sgf: `problem` turns an SGF file into a
// kadrelo problem, `solve` solves a problem and writes its solution as SGF.
#pragma once

#include <string>
#include <vector>

namespace kadrelo::sgf {

// Runs one command; what would go to standard output and standard error is
// appended to `out` and `err`. Returns the exit status: 0, or 1 on any error.
int run_sgf_command(const std::vector<std::string>& args, std::string& out, std::string& err);

}  // namespace kadrelo::sgf
