// kadrelo-gtp's command line, and the protocol on standard input and output.
#pragma once

#include <string>
#include <vector>

namespace kadrelo::gtp {

// Runs kadrelo-gtp; returns the exit status.
int run_gtp_command(const std::vector<std::string>& args);

}  // namespace kadrelo::gtp
