// The proof-number search: it takes part on real-sized problems, settles
// nodes whose children another thread holds, and stores nothing that a
// stopped search did not prove.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "rules/move_classification.hpp"
#include "search/alpha_beta.hpp"
#include "search/keyed_moves.hpp"
#include "search/memo.hpp"
#include "search/node_keys.hpp"
#include "support/generators.hpp"
#include "support/position.hpp"
#include "support/searching.hpp"
#include "support/solving.hpp"

namespace kadrelo::test {
namespace {

// Where threads share a problem, a node of the proof-number search takes up a
// child that no other thread is on first; a child left marked by a thread
// that never comes back must still be searched, and the values stay those of
// the plain search. The test plays that thread: it marks every node two
// stones below each White reply (the depths where the search's nodes take
// turns among their children), and the reply's own node.
TEST(MemoMarks, TheProofNumberSearchSettlesNodesWhoseChildrenStayMarked) {
    Memo memo(std::size_t{1} << 20);
    const int compared = check_corner_root_children(91, 150, [&](Position& s, Value plain) {
        const auto run = searching(s, &memo, proof_numbers_everywhere());
        Searcher& t = run->search;
        memo.prepare(run->facts.empties);
        std::vector<MemoKey> marked;
        const auto mark = [&](std::int16_t depth) {
            const MemoKey key =
                node_key(s, t.board_key, run->facts.candidate, BLACK, {depth, 0, 0, SCORE_FULL});
            if (memo.claim(key) == Memo::Claim::OWNED) marked.push_back(key);
        };
        for (std::uint16_t r = 0; r != s.candidate_count; ++r) {
            const Point reply = s.candidates[r];
            if (classify_move<WHITE>(s, reply) != MOVE_NORMAL) continue;
            const MemoKey reply_keys = play_keyed<WHITE>(t, reply);
            mark(2);
            for (std::uint16_t b = 0; b != s.candidate_count; ++b) {
                const Point p = s.candidates[b];
                if (classify_move<BLACK>(s, p) != MOVE_NORMAL) continue;
                const MemoKey keys = play_keyed<BLACK>(t, p);
                for (std::uint16_t w = 0; w != s.candidate_count; ++w) {
                    const Point q = s.candidates[w];
                    if (classify_move<WHITE>(s, q) != MOVE_NORMAL) continue;
                    const MemoKey below = play_keyed<WHITE>(t, q);
                    mark(4);
                    undo_keyed<WHITE>(t, below);
                }
                undo_keyed<BLACK>(t, keys);
            }
            undo_keyed<WHITE>(t, reply_keys);
        }
        run->shared.spread = true;
        const Value value = search_white(t, {1, 0, 0, SCORE_FULL}, SCORE_FAIL, SCORE_FULL);
        for (const MemoKey& key : marked) memo.release(key);
        EXPECT_EQ(value, plain) << diagram(s, 5, 6);
        return 1;
    });
    EXPECT_GE(compared, 150);
}

// The proof-number search takes part on real-sized problems: with it, the
// search visits other nodes than without it (the outputs are compared above).
TEST(ProofNumberSearch, TakesPartOnRealSizedProblems) {
    std::mt19937 rng(2112);
    Memo memo(std::size_t{1} << 22);
    bool differs = false;
    for (int tried = 0; !differs && tried < 100;) {
        auto s = std::make_unique<Position>();
        if (!generate_walled_group(rng, *s)) continue;
        ++tried;
        std::uint64_t nodes[2];
        bool within = true;
        for (const bool proof_numbers : {false, true}) {
            within = within && solve_within(*s, memo, true, true, 1, 100000, proof_numbers,
                                            &nodes[proof_numbers]);
        }
        differs = within && nodes[0] != nodes[1];
    }
    EXPECT_TRUE(differs);
}

// A search stopped in the middle unwinds with answers that are not answers:
// a threshold search below the proof-number search's leaves comes back with
// a bound it never proved. Nothing of it may be stored. The test stops a root
// child's search part of the way and searches the root child again with the
// same memo and proof table, which would then give a false value. The
// proof-number search's leaves are at depth 2 here, so that most nodes, and
// so most stops, fall in the threshold searches below them.
TEST(ProofNumberSearch, AStoppedSearchStoresNothingItDidNotProve) {
#if defined(NDEBUG) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    constexpr int WANTED = 30;
#else
    constexpr int WANTED = 12;
#endif
    constexpr std::uint64_t BUDGET = 30000;
    std::mt19937 rng(4041);
    Memo memo(std::size_t{1} << 22);
    NodeBudget stop;
    // The root child's value, or nothing once the search ran `budget` nodes.
    const auto search_within = [&](Searcher& t, std::uint64_t budget) -> std::optional<Value> {
        const BudgetOn on(t, stop, budget);
        const Value value = search_white(t, {1, 0, 0, SCORE_FULL}, SCORE_FAIL, SCORE_FULL);
        if (on.over()) return std::nullopt;
        return value;
    };
    // A fresh search of the root child (the memo and its proof table
    // emptied), with or without the proof numbers.
    const auto fresh = [&](Searcher& t, bool proof_numbers, std::uint64_t budget) {
        memo.prepare(t.facts.empties);
        t.mode.method = proof_numbers ? Method::PROOF_NUMBERS : Method::THRESHOLDS;
        return search_within(t, budget);
    };
    SearchMode leaves_at_two;
    leaves_at_two.proof_leaf_depth = 2;
    int compared = 0;
    for (int tried = 0; compared < WANTED && tried < 40;) {
        auto s = std::make_unique<Position>();
        if (!generate_walled_group(rng, *s)) continue;
        ++tried;
        for (std::uint16_t c = 0; c != s->candidate_count && compared < WANTED; ++c) {
            if (!play_standing_first_move(*s, s->candidates[c])) continue;
            const auto run = searching(*s, &memo, leaves_at_two);
            Searcher& t = run->search;
            const std::optional<Value> plain = fresh(t, false, BUDGET);
            const std::uint64_t before = t.counters.nodes;
            const bool settled = plain && fresh(t, true, BUDGET);
            const std::uint64_t nodes = t.counters.nodes - before;
            // Stopped a third and two thirds of the way, then asked again.
            for (std::uint64_t part = 1; settled && nodes >= 1000 && part != 3; ++part) {
                // (The history of cut-offs that the first search left may
                // make it shorter.)
                if (fresh(t, true, part * nodes / 3)) continue;
                ASSERT_EQ(search_within(t, 10 * BUDGET), plain)
                    << "stopped after " << part * nodes / 3 << " of " << nodes << " nodes\n"
                    << diagram(*s, 8, 13);
                ++compared;
            }
            undo_move<BLACK>(*s);
        }
    }
    EXPECT_GE(compared, WANTED);
}

}  // namespace
}  // namespace kadrelo::test
