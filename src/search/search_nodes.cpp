#include "search/search_nodes.hpp"

#include "evaluation/target_safety.hpp"
#include "rules/move_classification.hpp"
#include "search/keyed_moves.hpp"
#include "search/memo.hpp"
#include "problem/restore_guard.hpp"

namespace kadrelo {
namespace {

// Success as the static judgement sees it, for either kind of target.
bool goal_reached(Stores& s) {
    const bool safe = target_is_safe(s);
    return s.target_colour == BLACK ? safe : !safe;
}

// The terminal tests, in their order; true when the node ends here.
bool terminal_value(Stores& s, Value depth, Value passes, Value ko_run, Value cap, Value& value) {
    if (depth == DEPTH_LIMIT) {
        value = SCORE_UNDECIDED;
        return true;
    }
    if (passes == 2) {
        value = goal_reached(s) ? cap : SCORE_FAIL;
        return true;
    }
    if (s.board[s.target] == EMPTY) {
        value = s.target_colour == BLACK ? SCORE_FAIL : cap;
        return true;
    }
    if (ko_run >= KO_RUN_LIMIT && s.history_back(1) == s.history_back(REPETITION_SPAN)) {
        // A repetition that favours Black is worth a full success, whatever the cap.
        value = goal_reached(s) ? SCORE_FULL : SCORE_FAIL;
        return true;
    }
    return false;
}

constexpr std::int16_t penalty_of(MoveClass move_class) {
    return move_class == MOVE_KO_CAPTURE  ? KO_CAPTURE_PENALTY
           : move_class == MOVE_KO_RETAKE ? KO_RETAKE_PENALTY
                                          : 0;
}

// The memo to warm for the children of a node at `depth`, if any: children at
// the depth just below the limit never probe.
const Memo* memo_to_prefetch(const Stores& s, Value depth) {
    return depth + 1 < DEPTH_LIMIT - 1 ? s.memo : nullptr;
}

// Pushes the legal moves of Colour as a block on the move store, in
// candidate order; returns the ko count. With a memo, the entries of the
// children start loading now, so that their probes find them in the cache.
template <Cell Colour>
int build_move_list(Stores& s, const Memo* prefetch, Value depth, Value cap) {
    int ko_count = 0;
    for (std::uint16_t i = 0; i != s.candidate_count; ++i) {
        const Point p = s.candidates[i];
        const MoveClass move_class = classify_move<Colour>(s, p);
        if (move_class == MOVE_ILLEGAL) continue;
        ko_count += move_class != MOVE_NORMAL;
        if (prefetch != nullptr && move_class == MOVE_NORMAL)
            prefetch->prefetch_quiet_child(s, p, Colour, static_cast<Value>(depth + 1), cap);
        s.move_store[s.move_store_top++] = {
            p, static_cast<std::int16_t>(count_empty_neighbours(s, p) - penalty_of(move_class))};
    }
    return ko_count;
}

int pick_from_block(const Stores& s, int block_start) {
    return pick_move(block_start, s.move_store_top,
                     [&s](int i) { return s.move_store[i].order_score; });
}

// The last entry of the block moves into the tried entry's slot.
void remove_tried(Stores& s, int tried) {
    s.move_store[tried] = s.move_store[--s.move_store_top];
}

// An entry stores no class: the order score tells it.
constexpr bool is_ko_class(std::int16_t order_score) {
    return order_score < 0;
}
constexpr bool is_ko_retake(std::int16_t order_score) {
    return order_score < -KO_CAPTURE_PENALTY;
}

// Steps 5 to 14 of a Black node: the move list, the tries and the pass.
Value expand_black(Stores& s, Value depth, Value passes, Value ko_run, Value cap, Value alpha,
                   Value beta) {
    Value value;

    const int block_start = s.move_store_top;
    const int ko_count = build_move_list<BLACK>(s, memo_to_prefetch(s, depth), depth, cap);
    while (s.move_store_top != block_start) {
        const int tried = pick_from_block(s, block_start);
        const MoveEntry move = s.move_store[tried];
        Value child_ko_run = 0;
        Value child_cap = cap;
        if (is_ko_class(move.order_score)) {
            child_ko_run = ko_count == 1 ? static_cast<Value>(ko_run + 1) : Value{0};
            // Black pays for ko: the first capture from a full score costs 1,
            // every other ko move (a retake always) costs KO_DEDUCTION.
            child_cap = !is_ko_retake(move.order_score) && cap == SCORE_FULL
                            ? SCORE_FIRST_KO
                            : static_cast<Value>(cap - KO_DEDUCTION);
        }
        const MemoKey keys = play_keyed<BLACK>(s, move.point);
        value =
            search_white(s, static_cast<Value>(depth + 1), 0, child_ko_run, child_cap, alpha, beta);
        undo_keyed<BLACK>(s, keys);
        if (value > alpha) alpha = value;
        if (alpha >= beta) {
            s.move_store_top = static_cast<std::uint16_t>(block_start);
            return alpha;
        }
        remove_tried(s, tried);
    }
    value = search_white(s, depth, static_cast<Value>(passes + 1), 0, cap, alpha, beta);
    return value > alpha ? value : alpha;
}

Value expand_white(Stores& s, Value depth, Value passes, Value ko_run, Value cap, Value alpha,
                   Value beta) {
    Value value;

    const int block_start = s.move_store_top;
    const int ko_count = build_move_list<WHITE>(s, memo_to_prefetch(s, depth), depth, cap);
    while (s.move_store_top != block_start) {
        const int tried = pick_from_block(s, block_start);
        const MoveEntry move = s.move_store[tried];
        // White's ko captures cost nothing: the cap is Black's price.
        const Value child_ko_run =
            is_ko_class(move.order_score) && ko_count == 1 ? static_cast<Value>(ko_run + 1) : 0;
        const MemoKey keys = play_keyed<WHITE>(s, move.point);
        value = search_black(s, static_cast<Value>(depth + 1), 0, child_ko_run, cap, alpha, beta);
        undo_keyed<WHITE>(s, keys);
        if (value < beta) beta = value;
        if (alpha >= beta) {
            s.move_store_top = static_cast<std::uint16_t>(block_start);
            return beta;
        }
        remove_tried(s, tried);
    }
    value = search_black(s, depth, static_cast<Value>(passes + 1), 0, cap, alpha, beta);
    return value < beta ? value : beta;
}

bool abandoned(const Stores& s) {
    return s.stop != nullptr && s.stop->load(std::memory_order_relaxed);
}

using Expand = Value (*)(Stores&, Value, Value, Value, Value, Value, Value);

// The node around its expansion: counting, the terminal tests, and the memo.
template <bool BlackToMove, Expand expand>
Value search_node(Stores& s, Value depth, Value passes, Value ko_run, Value cap, Value alpha,
                  Value beta) {
    ++s.counters.nodes;
    Value value;
    if (terminal_value(s, depth, passes, ko_run, cap, value)) return value;
    KADRELO_RESTORE_GUARD(s);
    Memo* memo = s.memo;
    // A node at depth 19 has only children that end at once: a probe would cost
    // it more than it can save.
    if (memo == nullptr || depth >= DEPTH_LIMIT - 1)
        return expand(s, depth, passes, ko_run, cap, alpha, beta);
    // An abandoned search unwinds at once; nothing it returns from here on is
    // stored, since it may rest on children that gave up.
    if (abandoned(s)) return SCORE_FAIL;

    const MemoKey key = memo->node_key(s, BlackToMove, depth, passes, ko_run, cap);
    ++s.counters.memo_probes;
    // The root prints the value of each of its children, whatever it is.
    const bool order_free = BlackToMove || depth != 1 || passes != 0;
    if (memo->probe(key, BlackToMove, order_free, alpha, beta, value)) {
        ++s.counters.memo_hits;
        return value;
    }
    const std::uint64_t nodes_before = s.counters.nodes;
    value = expand(s, depth, passes, ko_run, cap, alpha, beta);
    if (!abandoned(s)) memo->store(key, alpha, beta, value, s.counters.nodes - nodes_before);
    return value;
}

}  // namespace

Value search_black(Stores& s, Value depth, Value passes, Value ko_run, Value cap, Value alpha,
                   Value beta) {
    return search_node<true, expand_black>(s, depth, passes, ko_run, cap, alpha, beta);
}

Value search_white(Stores& s, Value depth, Value passes, Value ko_run, Value cap, Value alpha,
                   Value beta) {
    return search_node<false, expand_white>(s, depth, passes, ko_run, cap, alpha, beta);
}

}  // namespace kadrelo
