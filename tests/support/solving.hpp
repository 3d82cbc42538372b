// Problems solved for the tests as the program solves them, into the text
// it prints, and searches bounded by their nodes, so that a generated
// problem beyond a budget is skipped.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "core/position.hpp"
#include "rules/play_undo.hpp"
#include "search/alpha_beta.hpp"
#include "search/memo.hpp"
#include "search/searcher.hpp"
#include "support/generators.hpp"
#include "support/searching.hpp"

namespace kadrelo::test {

// The output (the progress lines and the verdict), and what the search
// counted into `counters`; the position must come back as it was.
std::string solve(Position& s, Memo* memo, bool guided = true, Counters* counters = nullptr);

// A problem of bench/problems, solved with the helpers from the first node.
std::string solve_file(const char* name, Memo* memo, int threads);

// Ends a search after a number of nodes: a problem beyond it is skipped.
class NodeBudget final : public NodeAlarm {
  public:
    void ring() override { over.store(true, std::memory_order_relaxed); }
    std::atomic<bool> over{false};
};

// The budget's stop and alarm on a search while it lives.
class BudgetOn {
  public:
    BudgetOn(Searcher& t, NodeBudget& budget, std::uint64_t nodes) : t_(t), budget_(budget) {
        budget.over.store(false, std::memory_order_relaxed);
        t.steering.stop = &budget.over;
        t.steering.alarm = &budget;
        t.steering.alarm_at = t.counters.nodes + nodes;
    }
    ~BudgetOn() {
        t_.steering.stop = nullptr;
        t_.steering.alarm = nullptr;
        t_.steering.alarm_at = UINT64_MAX;
    }
    BudgetOn(const BudgetOn&) = delete;
    BudgetOn& operator=(const BudgetOn&) = delete;
    bool over() const { return budget_.over.load(std::memory_order_relaxed); }

  private:
    Searcher& t_;
    NodeBudget& budget_;
};

// The search mode of these switches: the threshold search with or without
// the proof-number search, or neither.
SearchMode mode_of(bool guided, bool thresholds, bool proof_numbers);

// The output, or nothing when the search ran over `budget` nodes; `nodes`
// gets the nodes it took.
std::optional<std::string> solve_within(Position& s, Memo& memo, bool guided, bool thresholds,
                                        int threads, std::uint64_t budget,
                                        bool proof_numbers = true, std::uint64_t* nodes = nullptr);

// Plays Black's first move where it is a normal move that leaves the target
// standing; false, with nothing played, otherwise.
bool play_standing_first_move(Position& s, Point first);

// The proof-number search on problems of every size.
SearchMode proof_numbers_everywhere();

// The root children of generated corner problems: check(s, plain) runs on
// each standing first move (played), `plain` its value by the plain search,
// and returns how many checks it made, until there are `wanted` or one fails.
template <typename Check>
int check_corner_root_children(unsigned seed, int wanted, Check check) {
    std::mt19937 rng(seed);
    int checked = 0;
    for (int i = 0; i < 300 && checked < wanted; ++i) {
        auto s = std::make_unique<Position>();
        if (!generate(rng, Shape::corner, *s)) continue;
        for (std::uint16_t c = 0; c != s->candidate_count && checked < wanted; ++c) {
            if (!play_standing_first_move(*s, s->candidates[c])) continue;
            const Value plain =
                search_white(searching(*s)->search, {1, 0, 0, SCORE_FULL}, SCORE_FAIL, SCORE_FULL);
            checked += check(*s, plain);
            undo_move<BLACK>(*s);
            if (testing::Test::HasFailure()) return checked;
        }
    }
    return checked;
}

}  // namespace kadrelo::test
