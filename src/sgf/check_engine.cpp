#include "sgf/check_engine.hpp"

#include <algorithm>

#include "search/memo.hpp"

namespace kadrelo::sgf {

std::size_t memo_for_check(const Grid& grid, const CheckLimits& limits) {
    std::size_t memo = limits.memo_bytes;
    if (memo == MEMO_SIZED_TO_PROBLEM) {
        const int candidates =
            static_cast<int>(std::count(grid.mark.begin(), grid.mark.end(), '+'));
        // The empty candidates are at most the candidates.
        memo = memo_bytes_for(candidates, candidates);
    }
    // Never without a memo (KADRELO_MEMO_MB=0): only a search with one can be stopped.
    return std::max(std::min(memo, limits.memo_cap), Memo::START_BYTES);
}

Solution solve_for_check(const Grid& grid, const CheckLimits& limits) {
    SolveControl control;
    control.cancel = limits.stop;
    Solution solution = solve_grid(grid, limits.threads, memo_for_check(grid, limits), control);
    if (!solution.finished) throw SolveStopped();
    return solution;
}

}  // namespace kadrelo::sgf
