// The check's calls of the engine: the exact value of every first move of a
// problem, within a problem's share of the machine, stoppable at any time.
#pragma once

#include <atomic>
#include <cstddef>

#include "sgf/engine_bridge.hpp"
#include "sgf/solution.hpp"

namespace kadrelo::sgf {

struct CheckLimits {
    int threads = 1;
    // kadrelo's setting (KADRELO_MEMO_MB), or MEMO_SIZED_TO_PROBLEM.
    std::size_t memo_bytes = MEMO_SIZED_TO_PROBLEM;
    // At most this much memo: problems side by side share the memory.
    std::size_t memo_cap = static_cast<std::size_t>(-1);
    const std::atomic<bool>* stop = nullptr;
};

// The solution as `solve` finds it: every first move's exact value and line.
// Throws SolveStopped when the stop flag is set before it is done.
Solution solve_for_check(const Grid& grid, const CheckLimits& limits);

// The memo for one problem: kadrelo's size for it, within the cap; never
// none, since only a search with a memo can be stopped.
std::size_t memo_for_check(const Grid& grid, const CheckLimits& limits);

}  // namespace kadrelo::sgf
