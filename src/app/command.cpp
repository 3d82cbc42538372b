/*
 * Runs one analysis from command line to exit status. run_program settles the thread and memo
 * settings first; run_command then loads the problem, prints the board, sizes the memo, searches
 * and prints the verdict, all through one Console. Failures end the run early with EXIT_FAILED.
 * The Console remembers a failed write, so both functions consult it before success is reported.
 */
#include "app/command.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

#include "app/board_print.hpp"
#include "app/loader.hpp"
#include "app/messages.hpp"
#include "app/report.hpp"
#include "search/memo.hpp"
#include "search/root_search.hpp"

namespace kadrelo {

int run_command(int argc, const char* const* argv, Console& out, const RunSettings& settings) {
    out.print("%s", messages::TITLE);
    if (argc != 2) {
        out.print("%s", messages::USAGE);
        return EXIT_FAILED;
    }
    // The position's stores for the run, taken before anything is read.
    auto position = std::make_unique<Position>();
    // The loader has already printed its message for a file it could not open, so only invalid
    // content is reported here.
    switch (load_problem(*position, argv[1], out)) {
        case LOAD_NOT_OPENED:
            return EXIT_FAILED;
        case LOAD_INVALID:
            out.print("%s", messages::INVALID_CONTENT);
            return EXIT_FAILED;
        case LOAD_VALID:
            break;
    }
    print_board(*position, out);
    // The problem's need within KADRELO_MEMO_MB and the memory the process
    // may take; 0 is no memo at all.
    std::optional<Memo> memo;
    const std::size_t memo_bytes =
        memo_budget(settings, memo_bytes_for(*position), memory_available());
    if (memo_bytes > 0) {
        memo.emplace(memo_bytes);
        memo->check_growth(&machine_keeps_room);
    }
    const ProblemFacts facts(*position);
    // The search reaches the memo through this pointer, so memo is declared before root and
    // outlives it; null means no memo.
    SharedSearch shared{memo ? &*memo : nullptr};
    const auto root = std::make_unique<Searcher>(*position, facts, shared);
    ProgressLines progress(out);
    const RootResult result = solve_problem(*root, progress, settings.threads);
    // With its reader gone, the search stops early: no verdict for it.
    if (out.failed()) return EXIT_FAILED;
    print_verdict(result, out);
    return EXIT_ANALYSED;
}

int run_program(int argc, const char* const* argv) {
    RunSettings settings;
    std::string error;
    if (!read_settings(std::getenv("KADRELO_THREADS"), std::getenv("KADRELO_MEMO_MB"),
                       available_processors(), settings, error)) {
        std::fputs(error.c_str(), stderr);
        return EXIT_FAILED;
    }
    Console out = Console::to_file(stdout);
    const int status = run_command(argc, argv, out, settings);
    // Buffered text may fail only when flushed, so this check follows the run and turns even
    // EXIT_ANALYSED into EXIT_FAILED.
    if (!out.flush()) {
        std::fprintf(stderr, "kadrelo: cannot write to standard output: %s\n",
                     std::strerror(out.errno_of_failure()));
        return EXIT_FAILED;
    }
    return status;
}

}  // namespace kadrelo
