// The one place where kadrelo-sgf calls the engine: loading a problem,
// solving it as kadrelo does, and following the search's values along the
// lines of the solution.
#pragma once

#include <atomic>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>

#include "sgf/solution.hpp"

namespace kadrelo::sgf {

// The grid of a kadrelo problem file, read by kadrelo's own loader; nullopt
// when kadrelo would refuse it (`why` says how).
std::optional<Grid> load_kadrelo_problem(const std::string& path, std::string& why);

// A memo of the size kadrelo picks for the problem.
inline constexpr std::size_t MEMO_SIZED_TO_PROBLEM = static_cast<std::size_t>(-1);

// What solve_grid throws when its stop flag is set before it is done.
class SolveStopped : public std::runtime_error {
  public:
    SolveStopped() : std::runtime_error("the search was stopped") {}
};

// Solves the problem with `threads` threads and a memo of at most
// `memo_bytes` (none for 0), as kadrelo does, then follows the lines of
// every first move. Setting `*stop` ends it soon with SolveStopped; only a
// search with a memo looks at it.
Solution solve_grid(const Grid& grid, int threads, std::size_t memo_bytes,
                    const std::atomic<bool>* stop = nullptr);

// kadrelo's own settings: the processors this process may use, and
// KADRELO_THREADS and KADRELO_MEMO_MB; false with a message when one is bad.
bool kadrelo_settings(int& threads, std::size_t& memo_bytes, std::string& error);

}  // namespace kadrelo::sgf
