// The one place where kadrelo-sgf calls the engine: loading a problem,
// solving it as kadrelo does, and following the search's values along the
// lines of the solution.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "sgf/solution.hpp"

namespace kadrelo::sgf {

// The grid of a kadrelo problem file, read by kadrelo's own loader; nullopt
// when kadrelo would refuse it (`why` says how).
std::optional<Grid> load_kadrelo_problem(const std::string& path, std::string& why);

// A memo of the size kadrelo picks for the problem.
inline constexpr std::size_t MEMO_SIZED_TO_PROBLEM = static_cast<std::size_t>(-1);

using Clock = std::chrono::steady_clock;

// Where the root search is: its first move `index` of `count` is on the
// board (`value` unset) or has been searched.
struct RootProgress {
    int index = 0;
    int count = 0;
    int column = 0;
    int row = 0;
    std::optional<int> value;
    int best = -1;  // over the first moves searched before it
};

// How long a solve may take, and who hears how far it is. At the deadline
// the search unwinds (with a memo at once, without one after the first move
// it is on) and the result says that it is not finished.
struct SolveControl {
    std::optional<Clock::time_point> deadline;
    // Called on the calling thread, as each first move starts and ends.
    std::function<void(const RootProgress&)> progress;
    // Where several problems are solved side by side, each memo sized to
    // its problem takes this share of it.
    int memo_share = 1;
    // Set from outside (Ctrl-C, a caller's own clock): the search stops as
    // at the deadline.
    const std::atomic<bool>* cancel = nullptr;
};

// What a caller throws where a solve ended unfinished.
class SolveStopped : public std::runtime_error {
  public:
    SolveStopped() : std::runtime_error("the search was stopped") {}
};

// The root's search alone: kadrelo's verdict and the value it prints for
// each first move, in its order of tries. Unfinished, the moves are those
// searched before the deadline.
struct RootValues {
    bool finished = true;
    int value = -1;
    std::vector<FirstMoveResult> moves;  // `value` is `printed`; `line` is empty
    // The first moves that kadrelo proves to reach the verdict's value: the
    // answer, and every later move that prints the same (a value that
    // reaches the best so far is printed exactly).
    int reaching_best() const;
};

RootValues solve_root(const Grid& grid, int threads, std::size_t memo_bytes,
                      const SolveControl& control = {});

// Solves the problem with `threads` threads and a memo of at most
// `memo_bytes` (none for 0), as kadrelo does, then follows the lines of
// every first move. Unfinished (the deadline came first), the solution holds
// nothing to write.
Solution solve_grid(const Grid& grid, int threads, std::size_t memo_bytes,
                    const SolveControl& control = {});

// The memo that kadrelo gives a problem that needs `need` bytes (memo_bytes_for)
// within the memory this process may take, for one thread.
std::size_t memo_sized_to_problem(std::size_t need);

// kadrelo's own settings: the processors this process may use, and
// KADRELO_THREADS and KADRELO_MEMO_MB; false with a message when one is bad.
bool kadrelo_settings(int& threads, std::size_t& memo_bytes, std::string& error);

}  // namespace kadrelo::sgf
