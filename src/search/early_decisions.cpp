// The early decisions: nodes that the threshold search decides before their
// moves. Each rule returns either the node's value or a bound beyond the
// window on the side the window asks about, which is what the threshold
// search may return (alpha_beta.cpp): none changes a value that matters.
//
// - No value lies below SCORE_FAIL or above SCORE_FULL, and without a
//   repetition ahead none above the cap: a window beyond them is decided.
// - One stone above the depth limit every stone played ends the line
//   undecided, so only whether the side to move has a legal move and what
//   the passes lead to count (horizon_value).
// - Lines held at 0: where a side has a strategy that keeps every line at
//   the undecided value or better for it until the depth limit, and the
//   window asks about that side of 0 (held_to_limit).
// - After the other side's pass, the side to move may pass as well and end
//   the line with the static judgement (decided_by_pass).
// - A decisive entry of the memo: a success or a failure proved at this
//   depth or deeper, which no depth limit can undo (Memo::probe_decisive).
// - An attacker that runs out of stones before the depth limit while the
//   target's side passes (decided_by_starving).
// The bounds they rest on (stall_points.hpp, liberty_bounds.hpp) hold in
// every position the search reaches from the problem's (ProblemFacts).
#include <algorithm>

#include "search/keyed_moves.hpp"
#include "search/liberty_bounds.hpp"
#include "search/memo.hpp"
#include "search/node_search.hpp"
#include "search/stall_points.hpp"

namespace kadrelo {
namespace {

// Whether the side to move can reach a repetition, the one value above the
// cap. The test needs KO_RUN_LIMIT lone ko moves in a row, and the pass, which
// White always has, starts the count again: passing at every turn, White keeps
// every line at or below the cap. Black gets there only with the move that
// completes a run.
constexpr bool repetition_ahead(Cell to_move, std::int16_t ko_run) {
    return to_move == BLACK && ko_run + 1 >= KO_RUN_LIMIT;
}

// After the other side's pass, the side to move may pass as well and end the
// line with the static judgement, a bound on the node's value from the
// mover's side. It is the value itself where the judgement favours the
// mover: no line is worth more to Black than the cap (with no repetition
// ahead), nor less to White than a failure.
template <Cell Colour>
bool decided_by_pass(Searcher& t, const NodeParams& node, Value alpha, Value beta, Value& value) {
    const Value judged = goal_reached(t) ? node.cap : SCORE_FAIL;
    const bool decides = Colour == BLACK ? judged >= beta || (judged == node.cap &&
                                                              !repetition_ahead(BLACK, node.ko_run))
                                         : judged <= alpha || judged == SCORE_FAIL;
    if (decides) value = judged;
    return decides;
}

// Strategies that hold every line at the undecided value or better for one
// side until the depth limit, each asked only where that decides the window.
// A pass costs no depth, so at most DEPTH_LIMIT - depth stones are left
// before the limit, and the last that can end a line other than undecided is
// played at DEPTH_LIMIT - 2.
// - The target's side passes at every turn: while the liberties the judgement
//   can count stay at SAFE_LIBERTIES or more (TargetLiberties::floor),
//   every line ends undecided or on the target's side, and a repetition is
//   judged the same.
// - A side plays a stone at every turn, on its stall resources: no line then
//   ends in two passes or a repetition (its stones reset the ko run), so
//   every line ends undecided or in the target's capture. Before the first of
//   those stones the other side may still end the line itself, with a pass
//   after one or a ko capture that completes a run. The attacker gains from a
//   capture. The target's side plays on no liberty of its group, so that only
//   the attacker's stones take liberties, and they must be too few.
// Each holds a White target's value at or below 0, a Black target's at or
// above 0.
template <Cell Attacker>
bool held_to_limit(Searcher& t, bool attacker_to_move, const NodeParams& node, bool attacker_asks) {
    constexpr Cell target = opponent_of(Attacker);
    const int stones = DEPTH_LIMIT - node.depth;
    const bool other_side_ends = node.passes == 1 || node.ko_run + 1 >= KO_RUN_LIMIT;
    const StallPoints& points = t.facts.stall;
    if (!attacker_asks) {
        // Whether the attacker can stall.
        if (!attacker_to_move && other_side_ends) return false;
        return stall_resources_reach<Attacker>(t.position, points, stones);
    }
    // The walk of the target's liberties, only where it could find a
    // strategy. The floor counts liberties off the candidates (at most those
    // that some stone of the target's colour could reach), sure eyes, and the
    // fillable liberties, all empty candidates, beyond the stones left; a
    // stall needs resources, all on empty candidates. With room off the
    // candidates, the walk is made without that scan.
    bool may_stall = !(attacker_to_move && other_side_ends);
    if (points.open_liberties < SAFE_LIBERTIES) {
        const int empties = empty_candidate_count(t);
        may_stall = may_stall && may_reach(points, target, empties, stones);
        const int room = points.open_liberties + std::max(0, empties - (stones - 1));
        if (!may_stall && room < SAFE_LIBERTIES &&
            !may_have_sure_eyes<target>(t.position, t.facts.candidate, t.facts.eye_sites,
                                        SAFE_LIBERTIES - room))
            return false;
    }
    const TargetLiberties<target> liberties(t.position, t.facts.candidate, target_group(t));
    if (liberties.floor(stones - 1) >= SAFE_LIBERTIES) return true;
    if (!may_stall) return false;
    const int first = attacker_to_move ? node.depth : node.depth + 1;
    const int attacker_stones = first <= DEPTH_LIMIT - 2 ? (DEPTH_LIMIT - 2 - first) / 2 + 1 : 0;
    if (liberties.count() <= attacker_stones) return false;
    // The liberties count as filled: the target's side stalls away from
    // them.
    const MarkedLiberties marked(t.position, liberties.liberties());
    return stall_resources_reach<target>(t.position, points, stones);
}

// Where a strategy above decides the window: the attacker asks for more
// than 0 (alpha at or above 0 for Black, beta at or below 0 for White), or the
// target's side does.
bool held_to_limit(Searcher& t, Cell to_move, const NodeParams& node, Value alpha, Value beta) {
    if (alpha < SCORE_UNDECIDED && beta > SCORE_UNDECIDED) return false;
    const bool asks = attacker_asks(t.position, alpha, beta);
    return t.position.target_colour == WHITE
               ? held_to_limit<BLACK>(t, to_move == BLACK, node, asks)
               : held_to_limit<WHITE>(t, to_move == WHITE, node, asks);
}

// Whether the attacker runs out of stones before the depth limit while the
// target's side passes at every turn: a line that reaches the limit needs
// DEPTH_LIMIT - depth stones. Asked only where the target's group can have
// no more than one liberty off the candidates, so that the sure eyes it
// needs are counted without a walk: elsewhere the walk at every node cost
// more than the rule saved.
template <Cell Attacker>
bool attacker_starved(Searcher& t, std::int16_t depth) {
    const StallPoints& points = t.facts.stall;
    return points.open_liberties < SAFE_LIBERTIES &&
           outlasts_the_other_side<opponent_of(Attacker)>(
               t.position, t.facts.candidate, t.facts.eye_sites, [&t] { return target_group(t); },
               empty_candidate_count(t), points.open_liberties, DEPTH_LIMIT - depth);
}

// Where the attacker runs out of stones, every line ends on the target's
// side: a White target's node is worth SCORE_FAIL, a Black target's the cap
// or more (a repetition that Black completes is worth a full success), the
// cap itself without a repetition ahead. Asked only where the lines held at
// 0 would not decide the window as well, since the rule's floor holds them.
template <Cell Colour>
bool decided_by_starving(Searcher& t, const NodeParams& node, Value alpha, Value beta,
                         Value& value) {
    if (t.position.target_colour == WHITE) {
        if (alpha >= SCORE_UNDECIDED || !attacker_starved<BLACK>(t, node.depth)) return false;
        value = SCORE_FAIL;
        return true;
    }
    if (beta <= SCORE_UNDECIDED || (beta > node.cap && repetition_ahead(Colour, node.ko_run)) ||
        !attacker_starved<WHITE>(t, node.depth))
        return false;
    value = node.cap;
    return true;
}

// Whether Colour has a legal move at any candidate.
template <Cell Colour>
bool has_legal_move(Searcher& t) {
    for (std::uint16_t i = 0; i != t.position.candidate_count; ++i) {
        ++t.counters.classifications;
        if (classify_move<Colour>(t.position, t.position.candidates[i]) != MOVE_ILLEGAL)
            return true;
    }
    return false;
}

// The value of a node one stone above the depth limit, where every stone
// played ends the line undecided: only whether the side to move has a legal
// move and what the passes lead to count. A legal move that already makes
// the cut-off spares the judgement. The pass's child counts as a node.
template <Cell Colour>
Value horizon_value(Searcher& t, const NodeParams& node, Value alpha, Value beta) {
    constexpr bool black = Colour == BLACK;
    const bool moves = has_legal_move<Colour>(t);
    if (moves && (black ? SCORE_UNDECIDED >= beta : SCORE_UNDECIDED <= alpha))
        return SCORE_UNDECIDED;
    Value after_passing;
    ++t.counters.nodes;
    if (node.passes == 1)
        after_passing = goal_reached(t) ? node.cap : SCORE_FAIL;
    else
        after_passing = horizon_value<opponent_of(Colour)>(t, after_pass(node), alpha, beta);
    if (!moves) return after_passing;
    return black ? std::max(SCORE_UNDECIDED, after_passing)
                 : std::min(SCORE_UNDECIDED, after_passing);
}

}  // namespace

template <Cell Colour>
bool decided_before_probe(Searcher& t, const NodeParams& node, Value alpha, Value beta,
                          Value& value) {
    // No value lies below SCORE_FAIL or above SCORE_FULL, so a window
    // beyond either is decided before any move. (The root's first moves
    // meet (-2, -1) as soon as White has refuted one: the plain search
    // then proves under every other White reply what always holds.)
    if (beta <= SCORE_FAIL) {
        value = SCORE_FAIL;
        return true;
    }
    if (alpha >= SCORE_FULL) {
        value = SCORE_FULL;
        return true;
    }
    // Without a repetition, no value lies above the cap.
    if (alpha >= node.cap && !repetition_ahead(Colour, node.ko_run)) {
        value = node.cap;
        return true;
    }
    if (node.depth == DEPTH_LIMIT - 1) {
        value = horizon_value<Colour>(t, node, alpha, beta);
        return true;
    }
    if (held_to_limit(t, Colour, node, alpha, beta)) {
        value = SCORE_UNDECIDED;
        return true;
    }
    return node.passes == 1 && decided_by_pass<Colour>(t, node, alpha, beta, value);
}

template <Cell Colour>
bool decided_after_probe(Searcher& t, const MemoKey& any_depth_key, const NodeParams& node,
                         Value alpha, Value beta, Value& value) {
    // A decisive entry; its test costs about what a probe does.
    Memo::Decisive known;
    if (t.memo()->probe_decisive(any_depth_key, node.depth, known)) {
        // A failure is the least value there is.
        if (known.fails) {
            value = SCORE_FAIL;
            return true;
        }
        if (known.lower >= beta) {
            value = known.lower;
            return true;
        }
    }
    return decided_by_starving<Colour>(t, node, alpha, beta, value);
}

template bool decided_before_probe<BLACK>(Searcher&, const NodeParams&, Value, Value, Value&);
template bool decided_before_probe<WHITE>(Searcher&, const NodeParams&, Value, Value, Value&);
template bool decided_after_probe<BLACK>(Searcher&, const MemoKey&, const NodeParams&, Value, Value,
                                         Value&);
template bool decided_after_probe<WHITE>(Searcher&, const MemoKey&, const NodeParams&, Value, Value,
                                         Value&);

}  // namespace kadrelo
