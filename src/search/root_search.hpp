// The root: every legal first move of Black, searched in order. The search
// prints nothing; it tells a listener about each first move as its search
// starts and ends, and returns the value and the answer.
#pragma once

#include <array>
#include <cstdint>

#include "search/node_rules.hpp"
#include "search/searcher.hpp"

namespace kadrelo {

// A problem that one thread solves within this many nodes (a few
// milliseconds) is over before helper threads would pay for their start.
inline constexpr std::uint64_t HELPERS_AFTER_NODES = 5000;

// What the root reports while it searches, on the thread that called
// solve_problem, in the order of tries.
class RootListener {
  public:
    // Black has no legal first move; nothing else is reported.
    virtual void no_legal_move() {}
    // The first move at p is on the board and its search begins.
    virtual void searching(Point p) { (void)p; }
    // The search of the first move at p returned `value`: exact for the first
    // move, and for a later one exact where it reaches the best so far.
    virtual void searched(Point p, Value value) { (void)p, (void)value; }
    // Asked after each first move: false ends the search there (its reader
    // is gone), and the result then covers only the moves searched.
    virtual bool keep_going() const { return true; }

  protected:
    ~RootListener() = default;
};

// A listener that wants nothing.
class QuietRoot final : public RootListener {};

struct RootResult {
    Value value;   // the best over Black's first moves; SCORE_FAIL when there is none
    Point answer;  // the first move that gave it, 0 when there is no first move
};

// A first move of Black with its root child's parameters.
struct FirstMove {
    Point point;
    NodeParams child;
};

// The root's first moves in their order of tries: every normal move and ko
// capture of Black in the plain order. It depends on no value, so it is
// known before the first search.
struct RootPlan {
    std::array<FirstMove, CANDIDATE_CAPACITY> moves;
    int count = 0;
};
void plan_first_moves(Searcher& t, RootPlan& plan);

// The problem on `root`'s position, searched with `root`'s facts, memo and
// mode; its counters count the search (the helpers' work included). With a
// memo and more than one thread, helper threads join the search once it has
// taken `helpers_after` nodes and share what they find through the memo;
// what is reported is the same for any number of threads.
RootResult solve_problem(Searcher& root, RootListener& listener, int threads = 1,
                         std::uint64_t helpers_after = HELPERS_AFTER_NODES);

}  // namespace kadrelo
