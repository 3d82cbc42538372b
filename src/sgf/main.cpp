/*
 * Passes the command-line arguments to run_sgf_command, prints the two texts it fills, and exits
 * with its status, or with 1 if standard output cannot be flushed.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "sgf/command.hpp"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string out;
    std::string err;
    const int status = kadrelo::sgf::run_sgf_command(args, out, err);
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fwrite(err.data(), 1, err.size(), stderr);
    return std::fflush(stdout) == 0 ? status : 1;
}
