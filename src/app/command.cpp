#include "app/command.hpp"

#include <algorithm>
#include <memory>
#include <thread>

#include "app/board_print.hpp"
#include "app/loader.hpp"
#include "app/messages.hpp"
#include "app/report.hpp"
#include "search/memo.hpp"
#include "search/root_search.hpp"

namespace kadrelo {

int run_command(int argc, const char* const* argv, Console& out) {
    out.print("%s", messages::TITLE);
    if (argc != 2) {
        out.print("%s", messages::USAGE);
        return EXIT_FAILED;
    }
    // One set of stores for the run, taken before anything is read.
    auto stores = std::make_unique<Stores>();
    Stores& s = *stores;
    switch (load_problem(s, argv[1], out)) {
        case LOAD_NOT_OPENED:
            return EXIT_FAILED;
        case LOAD_INVALID:
            out.print("%s", messages::INVALID_CONTENT);
            return EXIT_FAILED;
        case LOAD_VALID:
            break;
    }
    print_board(s, out);
    Memo memo(memo_bytes_for(s));
    s.memo = &memo;
    ProgressLines progress(out);
    const RootResult result = solve_problem(
        s, progress, static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
    print_verdict(result, out);
    return EXIT_ANALYSED;
}

}  // namespace kadrelo
