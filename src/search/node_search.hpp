// What the search's own files share; nothing outside them includes it. A
// node is searched in these parts:
// - alpha_beta.cpp: a node's search step by step (the terminal tests, the
//   memo, the handing over to the searches below) and its expansion, the
//   alpha-beta loop over its moves and its pass;
// - early_decisions.cpp: the nodes that the threshold search decides before
//   their moves;
// - threshold_search.cpp: a wide window answered by null windows;
// - proof_number_search.cpp: a null window answered by the proof-number
//   search;
// - root_child.cpp: a first move's White node, whose value is printed.
// docs/search.md gives each one's argument for why it is exact.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "core/position.hpp"
#include "core/score.hpp"
#include "evaluation/target_safety.hpp"
#include "rules/move_classification.hpp"
#include "search/memo.hpp"
#include "search/move_order.hpp"
#include "search/node_keys.hpp"
#include "search/node_rules.hpp"
#include "search/searcher.hpp"

namespace kadrelo {

// The key of a node on the thread's board.
inline MemoKey key_of(const Searcher& t, Cell to_move, const NodeParams& node) {
    return node_key(t.position, t.facts.regions.canonical(t.position, t.board_key, node.depth),
                    t.facts.regions.contested, to_move, node);
}

// The key of the child at `child_depth` (or ANY_DEPTH) that a move of Colour
// at p, which removes nothing, leads to; `part` is its quiet_part.
template <Cell Colour>
inline MemoKey quiet_child_of(const Searcher& t, const MemoKey& part, Point p,
                              std::int16_t child_depth) {
    return quiet_key(t.facts.regions.after_quiet(t.position, t.board_key, p, Colour, child_depth),
                     part);
}

// The static judgement, counted.
inline bool goal_reached(Searcher& t) {
    ++t.counters.evaluations;
    return black_goal_reached(t.position);
}

// The terminal tests, in their order; true when the node ends here.
inline bool terminal_value(Searcher& t, const NodeParams& node, Value& value) {
    switch (node_end(t.position, node)) {
        case NodeEnd::NONE:
            return false;
        case NodeEnd::DEPTH_LIMIT:
            value = SCORE_UNDECIDED;
            return true;
        case NodeEnd::TWO_PASSES:
            value = goal_reached(t) ? node.cap : SCORE_FAIL;
            return true;
        case NodeEnd::TARGET_CAPTURED:
            value = t.position.target_colour == BLACK ? SCORE_FAIL : node.cap;
            return true;
        case NodeEnd::REPETITION:
            // A repetition that favours Black is worth a full success, whatever the cap.
            value = goal_reached(t) ? SCORE_FULL : SCORE_FAIL;
            return true;
    }
    return false;
}

// Calls visit(p, class) for each legal move of Colour, in candidate order;
// returns the ko count.
template <Cell Colour, typename Visit>
inline int visit_legal_moves(Searcher& t, Visit visit) {
    int ko_count = 0;
    for (std::uint16_t i = 0; i != t.position.candidate_count; ++i) {
        const Point p = t.position.candidates[i];
        ++t.counters.classifications;
        const MoveClass move_class = classify_move<Colour>(t.position, p);
        if (move_class == MOVE_ILLEGAL) continue;
        ko_count += move_class != MOVE_NORMAL;
        visit(p, move_class);
    }
    return ko_count;
}

// Whether a stone of Colour at p has no opponent stone beside it: a normal
// move there removes nothing, so the child's key needs no play.
template <Cell Colour>
inline bool beside_no_opponent(const Position& s, Point p) {
    constexpr Cell opponent = opponent_of(Colour);
    const auto& b = s.board;
    return b[p + UP] != opponent && b[p + RIGHT] != opponent && b[p + DOWN] != opponent &&
           b[p + LEFT] != opponent;
}

// Whether the window asks for more than 0 on the attacker's side: alpha at
// or above 0 where Black attacks, beta at or below 0 where White does (an
// EMPTY target colour is taken as a Black target).
inline bool attacker_asks(const Position& s, Value alpha, Value beta) {
    return s.target_colour == WHITE ? alpha >= SCORE_UNDECIDED : beta <= SCORE_UNDECIDED;
}

// Whether the root's children are asked with null windows (search_root_child),
// in any order of tries.
inline bool root_children_free(const Searcher& t) {
    return t.memo() != nullptr && t.mode.thresholds();
}

// Whether the proof-number search answers the problem's root children and
// the nodes below them.
inline bool uses_proof_numbers(const Searcher& t) {
    return t.mode.method == Method::PROOF_NUMBERS && t.facts.empties >= t.mode.proof_numbers_from;
}

// The proof-number search answers the null windows of large problems from
// the root's children (which are asked with null windows) down to its
// leaves, where the threshold search takes each node over: its small
// subtrees cost it less. It starts at the root's children themselves, so
// that it takes up the reply whose refutation looks nearest first, where the
// threshold search would search the replies in turn, each to its end.
inline constexpr std::int16_t PROOF_FROM_DEPTH = 1;
static_assert(2 * (PROOF_LEAF_DEPTH - PROOF_FROM_DEPTH) <= PROOF_PATH_NODES);

// The depth of the proof-number search's leaves on this problem, at most the
// mode's (which tests lower).
inline std::int16_t proof_leaf_depth(const Searcher& t) {
    const std::int16_t by_size =
        t.facts.empties >= t.mode.proof_deep_from ? PROOF_LEAF_DEPTH : PROOF_LEAF_DEPTH_SMALL;
    return std::min(t.mode.proof_leaf_depth, by_size);
}

inline bool by_proof_numbers(const Searcher& t, std::int16_t depth) {
    return depth >= PROOF_FROM_DEPTH && depth < proof_leaf_depth(t) && uses_proof_numbers(t);
}

// Whether this thread's search has become useless: another thread answered
// its question, or whoever may stop it did. It then unwinds at once, and
// nothing it returns from then on is stored, since it may rest on children
// that gave up.
inline bool abandoned(const Searcher& t) {
    return t.steering.answered_elsewhere ||
           (t.steering.stop != nullptr && t.steering.stop->load(std::memory_order_relaxed));
}

// Rings the alarm once the node count has reached its mark.
[[gnu::noinline, gnu::cold]] void ring_alarm(Searcher& t);

// How a node with a memo may order its tries and what it may return: what
// its caller makes of a value beyond its window (the same as the memo's
// answers to it), with the memo's best move to try first and, with the
// guided search, the guided order where the order is free.
struct Guide {
    Point hint;
    Memo::Answer answer;
    bool guided;
};

// A node's search with its window (alpha, beta), Colour to move. Called
// `exclusive`, a node that another thread is on returns DEFERRED at once.
template <Cell Colour>
Value search_node(Searcher& t, const NodeParams& node, Value alpha, Value beta, bool exclusive);

// The search of a node's moves and its pass (`guide`: none without a memo).
// With `may_defer`, every try after the first is exclusive: a child that
// another thread is on waits for a second pass over the deferred moves.
// `best` is the move that last raised alpha (lowered beta), NO_MOVE if none
// did.
template <Cell Colour>
Value expand(Searcher& t, const NodeParams& node, Value alpha, Value beta, bool may_defer,
             const Guide* guide, Point& best);

// The early decisions of the threshold search, before and after a node's
// memo probe: true with the node's value where one decides it.
template <Cell Colour>
bool decided_before_probe(Searcher& t, const NodeParams& node, Value alpha, Value beta,
                          Value& value);
template <Cell Colour>
bool decided_after_probe(Searcher& t, const MemoKey& any_depth_key, const NodeParams& node,
                         Value alpha, Value beta, Value& value);

// A wide window, where the order of tries is free, answered by null windows.
template <Cell Colour>
Value search_by_thresholds(Searcher& t, const NodeParams& node, Value alpha, Value beta);

// The null window (at - 1, at) answered by the proof-number search.
template <Cell Colour>
Value search_by_proof_numbers(Searcher& t, const NodeParams& node, const MemoKey& key, Value at);

// Stores a node's searched result; with the node's key at any depth (where
// the threshold search may return bounds beyond the window), also what it
// proves beyond the depth limit's reach.
void store_searched(Memo& memo, const MemoKey& key, const MemoKey* any_depth_key,
                    std::int16_t depth, Value alpha, Value beta, Value value, std::uint64_t work,
                    Point best);

}  // namespace kadrelo
