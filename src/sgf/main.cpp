/*
 * Runs the SGF command on the arguments, collecting its output and errors in strings that are
 * written only once it has returned, while progress goes straight to the terminal.
 */
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "sgf/command.hpp"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string out;
    std::string err;
    // On a terminal, one line of progress on standard error, rewritten in
    // place at most ten times a second.
    std::function<void(const std::string&)> status;
    auto last = std::chrono::steady_clock::time_point{};
    if (isatty(STDERR_FILENO) == 1)
        status = [&last](const std::string& line) {
            const auto now = std::chrono::steady_clock::now();
            // An empty line skips the time limit, so a caller can clear the progress at any
            // moment.
            if (!line.empty() && now - last < std::chrono::milliseconds(100)) return;
            last = now;
            std::fprintf(stderr, "\r%s\033[K", line.substr(0, 160).c_str());
            std::fflush(stderr);
        };
    const int status_code = kadrelo::sgf::run_sgf_command(args, out, err, status);
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fwrite(err.data(), 1, err.size(), stderr);
    // Output that cannot be flushed turns even a successful run into exit code 1.
    return std::fflush(stdout) == 0 ? status_code : 1;
}
