// Helper threads for one problem: they search the first move the root is on,
// beside it, or Black's later first moves ahead of it. They share their
// results with the root only through the memo (and, as hints, the reply that
// last refuted a first move and the last answers to the first moves' null
// windows).
#pragma once

#include <memory>

#include "search/root_child.hpp"
#include "search/root_search.hpp"
#include "search/searcher.hpp"

namespace kadrelo {

// The search of a first move after it is played, with the window that the
// root uses when the best value before it is `best`.
Value search_after(Searcher& t, const FirstMove& move, Value best);

class FirstMoveHelpers;

// The helpers of one root search. They start when the root's search rings
// the alarm (after its first few thousand nodes, so that small problems
// never pay for them), each on a position of its own as the root found the
// problem, kept aside before the search, with the root's facts, shared
// search and mode. The root tells them where it is; whatever they
// do, the root's own search and what it reports stay as they would be alone.
class HelperThreads final : public NodeAlarm {
  public:
    // At most this many helpers: far more than the machines in view have cores.
    static constexpr int MAX_HELPERS = 63;

    HelperThreads(Searcher& root, const RootPlan& plan, int helpers);
    ~HelperThreads();
    HelperThreads(const HelperThreads&) = delete;
    HelperThreads& operator=(const HelperThreads&) = delete;

    void ring() override;

    // The root is at its move i and searches it now, with the best value
    // `best` over the moves before.
    void reach(int i, Value best);
    // The root has searched its move i; `best` is its best value so far.
    void publish(int i, Value best);
    // The root has searched every first move: the helpers stop, and their
    // counts join `total`.
    void finish(Counters& total);
    // The root stops before it has searched every first move: so do the
    // helpers, at once, and their counts join `total`.
    void abandon(Counters& total);

  private:
    Searcher& root_;
    const RootPlan& plan_;
    int helpers_;
    std::unique_ptr<Position> initial_;
    int current_ = 0;  // the root's progress, for helpers that start late
    Value best_ = SCORE_FAIL;
    std::unique_ptr<FirstMoveHelpers> running_;
};

}  // namespace kadrelo
