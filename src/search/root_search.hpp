// The root: every legal first move of Black, searched in order, with one
// progress line each; then the verdict.
#pragma once

#include <cstdint>

#include "problem/console.hpp"
#include "problem/stores.hpp"

namespace kadrelo {

// A problem that one thread solves within this many nodes (a few
// milliseconds) is over before helper threads would pay for their start.
inline constexpr std::uint64_t HELPERS_AFTER_NODES = 5000;

// The best value over Black's first moves (SCORE_FAIL when there is none);
// leaves the answer in best_point. With a memo and more than one thread,
// helper threads join the search once it has taken `helpers_after` nodes and
// share what they find through the memo; what is printed is the same for any
// number of threads.
Value solve_problem(Stores& s, Console& out, int threads = 1,
                    std::uint64_t helpers_after = HELPERS_AFTER_NODES);

// The verdict lines for the value solve_problem returned.
void print_verdict(const Stores& s, Value result, Console& out);

}  // namespace kadrelo
