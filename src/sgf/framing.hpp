// The question a problem file means when it names neither the goal nor the
// target ("Black to play"): found by asking it. Each plausible framing (the
// position, the colour that defends, the chain at stake) is imported and
// solved exactly within a time budget, and the framing in which the side
// to move succeeds is kept. The book's own answer is never read for it.
//
// Among the framings in which the side to move succeeds, a reader's rule
// chooses:
//   1. one that is open: the other side, moving first, would reach its own
//      goal (a problem whose status a move does not change asks nothing);
//   2. one that is enclosed: the file's own stones close more of the region
//      than the frame does (a frame around a group in the open asks how to
//      capture it, not whether it lives);
//   3. success without ko before success through ko (the higher value);
//   4. the larger group at stake;
//   5. the fewer first moves that succeed;
//   6. the smaller region;
//   7. the order tried: the colour that the geometry says is enclosed
//      first, then the largest chains first.
// The framings are asked in stages, the enclosed ones first, each kind by
// the size of its region (up to 20 empty points, up to 30, the rest): a
// later question is asked only where no earlier one has the side to move
// succeed.
// Where several first moves succeed, the region is tried one line wider,
// and the wider one is kept where the side to move still succeeds and fewer
// first moves reach the value, or the value is lower.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "sgf/convert.hpp"
#include "sgf/engine_bridge.hpp"

namespace kadrelo::sgf {

// Where the search for the framing is.
struct FramingProgress {
    int framing = 0;  // 1-based, among `framings`
    int framings = 0;
    std::string what;
    RootProgress root;
};

struct FramingBudget {
    int threads = 1;
    std::size_t memo_bytes = MEMO_SIZED_TO_PROBLEM;
    std::optional<Clock::time_point> deadline;
    std::function<void(const FramingProgress&)> progress;
    const std::atomic<bool>* cancel = nullptr;  // stops the search as the deadline does
};

struct TriedFraming {
    FramingSpec spec;
    std::string what;                // in words: the goal, the target, the region
    int group = 0;                   // framings of one group's chains share it
    bool largest_of_group = true;    // the chain asked first
    int chain_stones = 0;            // of the group at stake
    std::optional<Problem> problem;  // unset: it could not be imported
    std::string refused;             // why not
    int empty_points = 0;
    std::optional<RootValues> values;   // unset: not solved within the budget
    std::optional<RootValues> counter;  // the other side moving first
    std::string verdict;                // kept or dropped, and why
    bool unfinished = false;            // asked, but the time ran out first
};

struct FramedProblem {
    std::vector<TriedFraming> tried;
    int chosen = -1;  // in `tried`; -1 when none could be chosen
    // Every framing that could have been chosen was solved.
    bool finished = true;
    const Problem& problem() const { return *tried[static_cast<std::size_t>(chosen)].problem; }
    // The line for the problem file and the solution: which framing, and why.
    std::string choice() const;
};

// Searches the framings of a position that names no goal and no target.
// Throws InputError when no framing can be imported at all (the first
// framing's reason).
FramedProblem frame_problem(const Setup& setup, const ConvertOptions& options,
                            const std::string& source, const FramingBudget& budget);

// One line per framing tried, for --explain.
std::vector<std::string> explain_framings(const FramedProblem& framed, const Setup& setup);

}  // namespace kadrelo::sgf
