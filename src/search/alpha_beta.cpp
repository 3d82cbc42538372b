// The alpha-beta search: a node's search, step by step, and its expansion.
//
// Without a memo every node is the plain alpha-beta of the design: its
// terminal tests, then its moves in the plain order with cut-offs, then the
// pass. Take a call with alpha < beta and the node's full-width value V (the
// value found by trying every move and the pass at every node below, with no
// cut-off): if V <= alpha the call returns a value <= alpha (a Black node
// alpha itself), if V >= beta a value >= beta (a White node beta itself),
// and otherwise V exactly. The root relies on this, and so does every
// shortcut below, which keeps it.
//
// With a memo, a node first asks it (memo.hpp gives why a stored bound may
// answer); what the node searches it stores, as bounds on V. Where the
// caller ignores which value beyond the window comes back (Memo::Answer: all
// but the root's children in the plain order), the node may try its moves in
// any order, and the guided order tries the memo's best move and the moves
// with the most cut-offs first: the guarantee holds in any order, and a value
// beyond the window's cut-off edge is all that the order changes. With the
// threshold search a node may return a bound beyond either edge (the best of
// its children's values where every move fails), which is still a value the
// guarantee allows, and its callers there ignore which.
//
// Where threads share the search, a node's second and later tries leave a
// child that another thread is on for a second pass over the block: the tries
// come in another order, which is free where it happens, and every child is
// still searched, or answered by the memo once the other thread has stored
// it.
#include "search/alpha_beta.hpp"

#include <algorithm>
#include <limits>

#include "core/restore_guard.hpp"
#include "search/keyed_moves.hpp"
#include "search/memo.hpp"
#include "search/node_search.hpp"

namespace kadrelo {
namespace {

// Returned instead of a value by a child searched exclusively that another
// thread is already searching: its parent tries it again after its other moves.
constexpr Value DEFERRED = std::numeric_limits<Value>::min();

// Where threads share a search, nodes down to this depth mark themselves as in
// progress; below it the subtrees are too small to be worth spreading.
constexpr std::int16_t SPREAD_DEPTH_MAX = 14;

// The memo to warm for the children of a node at `depth`, if any: children at
// the depth just below the limit never probe.
const Memo* memo_to_prefetch(const Searcher& t, std::int16_t depth) {
    return depth + 1 < DEPTH_LIMIT - 1 ? t.memo() : nullptr;
}

// Pushes the legal moves of Colour as a block on the move store, in
// candidate order; returns the ko count. With a memo, the entries of the
// children start loading now, so that their probes find them in the cache.
// A bonus never makes a ko move's negative score positive: it goes to normal
// moves only.
template <Cell Colour>
int build_move_list(Searcher& t, const Memo* prefetch, const NodeParams& node,
                    std::int16_t attack_bonus) {
    const MemoKey quiet =
        prefetch != nullptr
            ? quiet_part(Colour, static_cast<std::int16_t>(node.depth + 1), node.cap)
            : MemoKey{};
    return visit_legal_moves<Colour>(t, [&](Point p, MoveClass move_class) {
        if (prefetch != nullptr && move_class == MOVE_NORMAL)
            prefetch->prefetch(quiet_child_of<Colour>(t, quiet, p, node.depth + 1));
        std::int16_t score = order_score_of(t.position, p, move_class);
        if (attack_bonus != 0 && move_class == MOVE_NORMAL &&
            !beside_no_opponent<Colour>(t.position, p))
            score = static_cast<std::int16_t>(score + attack_bonus);
        t.position.move_store[t.position.move_store_top++] = {p, score};
    });
}

template <Cell Colour>
int pick_guided(const Searcher& t, int block_start, int active_end, Point hint) {
    return pick_move(block_start, active_end, [&](int i) {
        const MoveEntry& m = t.position.move_store[i];
        return guided_rank<Colour>(t.cut_history, m.point, m.order_score, hint);
    });
}

// A move that made a cut-off gains history, far more the higher up it was,
// since a cut-off there saves far more.
template <Cell Colour>
void learn_cut_off(Searcher& t, std::int16_t depth, Point p) {
    if (p == PASS_MOVE) return;
    t.cut_history.add(Colour == BLACK, p, 1 << (DEPTH_LIMIT - depth) / 3);
}

// Whether the memo already proves a child of the block worth the node's
// cut-off; the cut-off's value goes into alpha (beta for White). Only moves
// with no opponent stone beside them are looked at: they remove nothing, so
// the child's key needs no play.
template <Cell Colour>
bool cut_by_stored_child(Searcher& t, int block_start, const NodeParams& node, Value& alpha,
                         Value& beta, Point& best) {
    constexpr bool black = Colour == BLACK;
    const Memo& memo = *t.memo();
    const auto child_depth = static_cast<std::int16_t>(node.depth + 1);
    const MemoKey at_depth = quiet_part(Colour, child_depth, node.cap);
    const MemoKey any_depth = quiet_part(Colour, ANY_DEPTH, node.cap);
    for (int i = block_start; i != t.position.move_store_top; ++i) {
        const MoveEntry& m = t.position.move_store[i];
        const Point p = m.point;
        if (m.order_score < 0 || !beside_no_opponent<Colour>(t.position, p)) continue;
        Value bound;
        if (!memo.proves_cut(quiet_child_of<Colour>(t, at_depth, p, child_depth),
                             quiet_child_of<Colour>(t, any_depth, p, ANY_DEPTH),
                             opponent_of(Colour), child_depth, alpha, beta, bound))
            continue;
        (black ? alpha : beta) = bound;
        best = p;
        return true;
    }
    return false;
}

Point root_refutation(const Searcher& t) {
    return t.shared.refutation.load(std::memory_order_relaxed);
}

void learn_root_refutation(Searcher& t, Point p) {
    t.shared.refutation.store(p, std::memory_order_relaxed);
}

// What a node's caller makes of a value beyond its window. The root prints
// the value of each of its children, whatever it is: there, unless they are
// asked with null windows, the order of tries stays the plain one and the
// memo answers only as the plain search would. Everywhere else a value beyond
// the cut-off edge is ignored, and with the threshold search any bound beyond
// either edge is taken.
Memo::Answer answer_for(const Searcher& t, bool root_child) {
    if (root_child && !root_children_free(t)) return Memo::Answer::AS_PLAIN;
    return t.mode.thresholds() ? Memo::Answer::BOUNDS : Memo::Answer::ORDER_FREE;
}

}  // namespace

void store_searched(Memo& memo, const MemoKey& key, const MemoKey* any_depth_key,
                    std::int16_t depth, Value alpha, Value beta, Value value, std::uint64_t work,
                    Point best) {
    memo.store(key, alpha, beta, value, work, best);
    if (any_depth_key == nullptr) return;
    // Results beyond the window bound the value on their side.
    if (value > alpha && value >= 1) memo.store_decisive(*any_depth_key, depth, value, false, work);
    if (value < beta && value <= SCORE_FAIL)
        memo.store_decisive(*any_depth_key, depth, SCORE_FAIL, true, work);
}

void ring_alarm(Searcher& t) {
    t.steering.alarm_at = UINT64_MAX;
    t.steering.alarm->ring();
}

template <Cell Colour>
Value search_node(Searcher& t, const NodeParams& node, Value alpha, Value beta, bool exclusive) {
    constexpr bool black = Colour == BLACK;
    // Step 1. Count the node; the terminal tests end the line before anything
    // else is asked.
    ++t.counters.nodes;
    Value value;
    if (terminal_value(t, node, value)) return value;
    KADRELO_RESTORE_GUARD(t.position);

    // Step 2. Without a memo: the plain alpha-beta.
    Memo* const memo = t.memo();
    Point best;
    if (memo == nullptr) return expand<Colour>(t, node, alpha, beta, false, nullptr, best);

    // Step 3. What the caller makes of the value (Memo::Answer). A root child
    // in the plain order takes from its Black children (a stone or the pass
    // below) exactly what the plain search returns: alpha where the value is
    // at most alpha. Null windows need the bounds themselves.
    const bool root_child = is_root_child(black, node);
    const Memo::Answer answer = answer_for(t, root_child);
    const bool order_free = answer != Memo::Answer::AS_PLAIN;
    const bool bounds = answer == Memo::Answer::BOUNDS;
    const bool under_root_child = black && node.depth + node.passes == 2 && !root_children_free(t);
    const auto to_parent = [&](Value v) { return under_root_child ? std::max(v, alpha) : v; };

    // Step 4. The early decisions, before the probe (threshold search).
    if (bounds && decided_before_probe<Colour>(t, node, alpha, beta, value))
        return to_parent(value);

    // Step 5. A node at depth 19 has only children that end at once: a probe
    // would cost it more than it can save.
    if (node.depth >= DEPTH_LIMIT - 1) {
        const Guide guide{NO_MOVE, answer, t.mode.guided};
        return expand<Colour>(t, node, alpha, beta, false, &guide, best);
    }

    // Step 6. An abandoned search unwinds at once; the alarm rings once.
    if (abandoned(t)) return SCORE_FAIL;
    if (t.counters.nodes >= t.steering.alarm_at) ring_alarm(t);

    // Step 7. The memo's answer, if it has one.
    const MemoKey key = key_of(t, Colour, node);
    ++t.counters.memo_probes;
    Point hint;
    if (memo->probe(key, Colour, answer, alpha, beta, value, hint)) {
        ++t.counters.memo_hits;
        return to_parent(value);
    }

    // Step 8. The early decisions after the probe: a decisive entry, or an
    // attacker that runs out of stones (threshold search).
    MemoKey any_depth_key;
    if (bounds) {
        any_depth_key = key_of(t, Colour, at_any_depth(node));
        if (decided_after_probe<Colour>(t, any_depth_key, node, alpha, beta, value))
            return to_parent(value);
    }

    // Step 9. A null window of a large problem goes to the proof-number
    // search, a wide window to the threshold search's null windows. Exclusive,
    // a node that another thread is on waits.
    const bool spread =
        t.shared.spread.load(std::memory_order_relaxed) && node.depth <= SPREAD_DEPTH_MAX;
    if (bounds && beta - alpha == 1 && by_proof_numbers(t, node.depth)) {
        if (spread && exclusive && memo->busy(key)) return DEFERRED;
        return to_parent(search_by_proof_numbers<Colour>(t, node, key, beta));
    }
    if (bounds && beta - alpha > 1) {
        if (spread) {
            const Memo::Claim claim = memo->claim(key);
            if (claim == Memo::Claim::BUSY && exclusive) return DEFERRED;
            if (claim == Memo::Claim::OWNED) memo->release(key);
        }
        return to_parent(search_by_thresholds<Colour>(t, node, alpha, beta));
    }

    // Step 10. Mark the node as in progress where threads share the search.
    bool marked = false;
    if (spread) {
        const Memo::Claim claim = memo->claim(key);
        if (claim == Memo::Claim::BUSY && exclusive) return DEFERRED;
        marked = claim == Memo::Claim::OWNED;
    }

    // Step 11. The moves and the pass, the memo's best move first (at a root
    // child without one, the reply that last refuted a root child).
    const std::uint64_t nodes_before = t.counters.nodes;
    if (root_child && order_free && hint == NO_MOVE) hint = root_refutation(t);
    const Guide guide{hint, answer, t.mode.guided};
    value = expand<Colour>(t, node, alpha, beta, spread && order_free, &guide, best);

    // Step 12. Release the mark and store what was searched, unless the
    // search was abandoned.
    if (marked) memo->release(key);
    if (!abandoned(t))
        store_searched(*memo, key, bounds ? &any_depth_key : nullptr, node.depth, alpha, beta,
                       value, t.counters.nodes - nodes_before, best);
    return to_parent(value);
}

template <Cell Colour>
Value expand(Searcher& t, const NodeParams& node, Value alpha, Value beta, bool may_defer,
             const Guide* guide, Point& best) {
    constexpr bool black = Colour == BLACK;
    constexpr Cell other = opponent_of(Colour);
    Value value;
    best = NO_MOVE;
    const bool order_free = guide != nullptr && guide->answer != Memo::Answer::AS_PLAIN;
    const bool guided = order_free && guide->guided;
    const bool root_child = is_root_child(black, node);
    // With the threshold search, a node that fails returns the best value
    // among its children instead of its window's edge.
    const bool soft = guide != nullptr && guide->answer == Memo::Answer::BOUNDS;
    Value soft_value =
        black ? std::numeric_limits<Value>::min() : std::numeric_limits<Value>::max();
    const auto edge = [&] { return soft ? soft_value : black ? alpha : beta; };
    // Black raises alpha, White lowers beta; true at a cut-off, where they meet.
    const auto take = [&](Value v, Point p) {
        soft_value = black ? std::max(soft_value, v) : std::min(soft_value, v);
        if (black ? v > alpha : v < beta) {
            (black ? alpha : beta) = v;
            best = p;
        }
        if (alpha < beta) return false;
        if (guide != nullptr && guide->guided) {
            learn_cut_off<Colour>(t, node.depth, p);
            if (root_child && p != PASS_MOVE) learn_root_refutation(t, p);
        }
        return true;
    };
    const auto pass = [&] { return search_node<other>(t, after_pass(node), alpha, beta, false); };
    // Trying the pass first wherever the static judgement favours the side to
    // move costs far more than it saves: only where it was the best move.
    const bool pass_first = guided && guide->hint == PASS_MOVE;
    if (pass_first && take(pass(), PASS_MOVE)) return black ? alpha : beta;

    const int block_start = t.position.move_store_top;
    const Memo* prefetch = memo_to_prefetch(t, node.depth);
    const auto attack_bonus = static_cast<std::int16_t>(
        guided && t.position.target_colour == other && attacker_asks(t.position, alpha, beta) &&
                uses_proof_numbers(t)
            ? ATTACK_ORDER_BONUS
            : 0);
    const int ko_count = build_move_list<Colour>(t, prefetch, node, attack_bonus);
    MoveEntry* const list = t.position.move_store.data();
    int active_end = t.position.move_store_top;
    // Where the children probe the memo, their entries may prove the cut-off
    // before any move is tried.
    if (soft && prefetch != nullptr &&
        cut_by_stored_child<Colour>(t, block_start, node, alpha, beta, best)) {
        t.position.move_store_top = static_cast<std::uint16_t>(block_start);
        return black ? alpha : beta;
    }
    bool exclusive = false;
    for (;;) {
        while (active_end != block_start) {
            const int tried = guided ? pick_guided<Colour>(t, block_start, active_end, guide->hint)
                                     : plain_pick(list, block_start, active_end);
            const MoveEntry move = list[tried];
            const MemoKey keys = play_keyed<Colour>(t, move.point);
            value = search_node<other>(t, child_of<Colour>(node, move.order_score, ko_count), alpha,
                                       beta, exclusive);
            undo_keyed<Colour>(t, keys);
            if (value == DEFERRED) {
                defer_tried(list, tried, active_end);
                continue;
            }
            exclusive = may_defer;
            if (take(value, move.point)) {
                t.position.move_store_top = static_cast<std::uint16_t>(block_start);
                return black ? alpha : beta;
            }
            remove_tried(list, tried, active_end, t.position.move_store_top);
        }
        // The deferred moves, in a second pass.
        if (active_end == t.position.move_store_top) break;
        active_end = t.position.move_store_top;
        exclusive = false;
    }
    // The pass; in the plain order a Black node returns at least alpha, a
    // White one at most beta.
    if (!pass_first && take(pass(), PASS_MOVE)) return black ? alpha : beta;
    return edge();
}

template Value search_node<BLACK>(Searcher&, const NodeParams&, Value, Value, bool);
template Value search_node<WHITE>(Searcher&, const NodeParams&, Value, Value, bool);
template Value expand<BLACK>(Searcher&, const NodeParams&, Value, Value, bool, const Guide*,
                             Point&);
template Value expand<WHITE>(Searcher&, const NodeParams&, Value, Value, bool, const Guide*,
                             Point&);

Value search_black(Searcher& t, const NodeParams& node, Value alpha, Value beta) {
    return search_node<BLACK>(t, node, alpha, beta, false);
}

Value search_white(Searcher& t, const NodeParams& node, Value alpha, Value beta) {
    return search_node<WHITE>(t, node, alpha, beta, false);
}

}  // namespace kadrelo
