#include "search/search_nodes.hpp"

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

#include "core/restore_guard.hpp"
#include "evaluation/target_safety.hpp"
#include "rules/move_classification.hpp"
#include "search/keyed_moves.hpp"
#include "search/liberty_bounds.hpp"
#include "search/memo.hpp"
#include "search/proof_table.hpp"
#include "search/stall_points.hpp"

namespace kadrelo {
namespace {

// The key of a node on the thread's board.
MemoKey key_of(const Searcher& t, Cell to_move, const NodeParams& node) {
    return node_key(t.position, t.board_key, t.facts.candidate, to_move, node);
}

bool goal_reached(Searcher& t) {
    ++t.counters.evaluations;
    return black_goal_reached(t.position);
}

// The terminal tests, in their order; true when the node ends here.
bool terminal_value(Searcher& t, const NodeParams& node, Value& value) {
    switch (node_end(t.position, node)) {
        case NodeEnd::NONE:
            return false;
        case NodeEnd::DEPTH_LIMIT:
            value = SCORE_UNDECIDED;
            break;
        case NodeEnd::TWO_PASSES:
            value = goal_reached(t) ? node.cap : SCORE_FAIL;
            break;
        case NodeEnd::TARGET_CAPTURED:
            value = t.position.target_colour == BLACK ? SCORE_FAIL : node.cap;
            break;
        case NodeEnd::REPETITION:
            // A repetition that favours Black is worth a full success, whatever the cap.
            value = goal_reached(t) ? SCORE_FULL : SCORE_FAIL;
            break;
    }
    return true;
}

// The memo to warm for the children of a node at `depth`, if any: children at
// the depth just below the limit never probe.
const Memo* memo_to_prefetch(const Searcher& t, std::int16_t depth) {
    return depth + 1 < DEPTH_LIMIT - 1 ? t.memo() : nullptr;
}

// Calls visit(p, class) for each legal move of Colour, in candidate order;
// returns the ko count.
template <Cell Colour, typename Visit>
int visit_legal_moves(Searcher& t, Visit visit) {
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

// Where the order is free and the attacker asks for more than 0, its normal
// moves beside a stone of the target's colour (its ataris and captures among
// them) score as many more empty neighbours: on one thread, 4 % fewer nodes
// on seven problems of 17 to 19 points, 11 and 22 % on two of 20 and 21.
// Only on problems large enough for the proof-number search: on the smaller
// kill11_top_edge it took 1.7 times the nodes.
constexpr std::int16_t ATTACK_ORDER_BONUS = 4;

// Whether the window asks for more than 0 on the attacker's side: alpha at
// or above 0 where Black attacks, beta at or below 0 where White does (an
// EMPTY target colour is taken as a Black target).
bool attacker_asks(const Searcher& t, Value alpha, Value beta) {
    return t.position.target_colour == WHITE ? alpha >= SCORE_UNDECIDED : beta <= SCORE_UNDECIDED;
}

// Whether a stone of Colour at p has no opponent stone beside it: a normal
// move there removes nothing, so the child's key needs no play.
template <Cell Colour>
bool beside_no_opponent(const Searcher& t, Point p) {
    constexpr Cell opponent = opponent_of(Colour);
    const auto& b = t.position.board;
    return b[p + UP] != opponent && b[p + RIGHT] != opponent && b[p + DOWN] != opponent &&
           b[p + LEFT] != opponent;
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
            prefetch->prefetch(quiet_child_key(t.board_key, quiet, p, Colour));
        std::int16_t score = order_score_of(t.position, p, move_class);
        if (attack_bonus != 0 && move_class == MOVE_NORMAL && !beside_no_opponent<Colour>(t, p))
            score = static_cast<std::int16_t>(score + attack_bonus);
        t.position.move_store[t.position.move_store_top++] = {p, score};
    });
}

// Returned instead of a value by a child searched exclusively that another
// thread is already searching: its parent tries it again after its other moves.
constexpr Value DEFERRED = std::numeric_limits<Value>::min();

// Where threads share a search, nodes down to this depth mark themselves as in
// progress; below it the subtrees are too small to be worth spreading.
constexpr std::int16_t SPREAD_DEPTH_MAX = 14;

template <bool BlackToMove>
Value search_child(Searcher& t, const NodeParams& node, Value alpha, Value beta, bool exclusive);

// The proof-number search answers the null windows of large problems from
// the root's children (which are asked with null windows) down to
// PROOF_LEAF_DEPTH, where the threshold search takes each node over: its
// small subtrees cost it less. At the root's children it takes up the reply
// whose refutation looks nearest, where the threshold search tried the
// replies in turn (from depth 2, the five nearest unfinished corpus problems
// took 1.7 times as long on all threads).
constexpr std::int16_t PROOF_FROM_DEPTH = 1;
static_assert(2 * (PROOF_LEAF_DEPTH - PROOF_FROM_DEPTH) <= PROOF_PATH_NODES);
// Where threads share a search, the proof-number search's nodes down to this
// depth mark themselves as in progress, and a node takes up a child that no
// other thread is on before a nearer one that another thread is.
constexpr std::int16_t PROOF_SPREAD_DEPTH_MAX = 6;

// Whether the proof-number search answers the problem's root children and
// the nodes below them.
bool uses_proof_numbers(const Searcher& t) {
    return (t.mode.method == Method::PROOF_NUMBERS) && t.facts.empties >= t.mode.proof_numbers_from;
}

bool by_proof_numbers(const Searcher& t, std::int16_t depth) {
    return depth >= PROOF_FROM_DEPTH && depth < t.mode.proof_leaf_depth && uses_proof_numbers(t);
}

// Whether the root's children are asked with null windows (search_root_child),
// in any order of tries.
bool root_children_free(const Searcher& t) {
    return t.memo() != nullptr && t.mode.thresholds();
}

// How a node with a memo may order its tries and what it may return. Where the
// order is free, a node's parent ignores which value beyond its window it
// returns, and the node returns the best value among its children, a bound
// tighter than its window's edge. The guided search learns at every node and
// changes the order where it is free.
struct Guide {
    Point hint;  // the memo's best move, tried first
    bool free;
    bool guided;
};

// Among the entries [block_start, active_end), the move to try where the order
// is free: the memo's best move, then by the plain order score, ties by the
// history. (History first gained more on some problems and lost three times
// the nodes on others; killer moves per depth cost more than they saved.)
template <Cell Colour>
int guided_rank(const Searcher& t, Point p, std::int16_t order_score, Point hint) {
    if (p == hint) return 1 << 30;
    return (order_score + 256) << 16 | t.cut_history.at(Colour == BLACK, p);
}

template <Cell Colour>
int pick_guided(const Searcher& t, int block_start, int active_end, Point hint) {
    return pick_move(block_start, active_end, [&](int i) {
        const MoveEntry& m = t.position.move_store[i];
        return guided_rank<Colour>(t, m.point, m.order_score, hint);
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
        if (m.order_score < 0 || !beside_no_opponent<Colour>(t, p)) continue;
        Value bound;
        if (!memo.proves_cut(quiet_child_key(t.board_key, at_depth, p, Colour),
                             quiet_child_key(t.board_key, any_depth, p, Colour),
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

// A node's expansion: the move list, the tries and the pass. Black
// raises alpha, White lowers beta; a node ends when they meet. With
// `may_defer`, every try after the first is exclusive: a child that another
// thread is on waits for a second pass over the deferred moves. `best` is the
// move that last raised alpha (lowered beta), NO_MOVE if none did.
template <Cell Colour>
Value expand(Searcher& t, const NodeParams& node, Value alpha, Value beta, bool may_defer,
             const Guide* guide, Point& best) {
    constexpr bool black = Colour == BLACK;
    Value value;
    best = NO_MOVE;
    const bool guided = guide != nullptr && guide->free && guide->guided;
    const bool root_child = is_root_child(black, node);
    const bool soft = guide != nullptr && guide->free && t.mode.thresholds();
    Value soft_value =
        black ? std::numeric_limits<Value>::min() : std::numeric_limits<Value>::max();
    const auto edge = [&] { return soft ? soft_value : black ? alpha : beta; };
    // True at a cut-off.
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
    const auto pass = [&] { return search_child<!black>(t, after_pass(node), alpha, beta, false); };
    // Trying the pass first wherever the static judgement favours the side to
    // move costs far more than it saves: only where it was the best move.
    const bool pass_first = guided && guide->hint == PASS_MOVE;
    if (pass_first && take(pass(), PASS_MOVE)) return black ? alpha : beta;

    const int block_start = t.position.move_store_top;
    const Memo* prefetch = memo_to_prefetch(t, node.depth);
    const auto attack_bonus =
        static_cast<std::int16_t>(guided && t.position.target_colour == opponent_of(Colour) &&
                                          attacker_asks(t, alpha, beta) && uses_proof_numbers(t)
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
            value = search_child<!black>(t, child_of<Colour>(node, move.order_score, ko_count),
                                         alpha, beta, exclusive);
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
        if (active_end == t.position.move_store_top) break;
        active_end = t.position.move_store_top;
        exclusive = false;
    }
    // The pass; in the plain order a Black node returns at least alpha, a
    // White one at most beta.
    if (!pass_first && take(pass(), PASS_MOVE)) return black ? alpha : beta;
    return edge();
}

// Whether the side to move can reach a repetition, the one value above the
// cap. The test needs KO_RUN_LIMIT lone ko moves in a row, and the pass, which
// White always has, starts the count again: passing at every turn, White keeps
// every line at or below the cap. Black gets there only with the move that
// completes a run.
constexpr bool repetition_ahead(bool black_to_move, std::int16_t ko_run) {
    return black_to_move && ko_run + 1 >= KO_RUN_LIMIT;
}

// After the other side's pass, the side to move may pass as well and end the
// line with the static judgement, a bound on the node's value from the
// mover's side. It is the value itself where the judgement favours the
// mover: no line is worth more to Black than the cap (with no repetition
// ahead), nor less to White than a failure.
template <bool BlackToMove>
bool decided_by_pass(Searcher& t, const NodeParams& node, Value alpha, Value beta, Value& value) {
    const Value judged = goal_reached(t) ? node.cap : SCORE_FAIL;
    const bool decides =
        BlackToMove ? judged >= beta || (judged == node.cap && !repetition_ahead(true, node.ko_run))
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
//   can count stay at SAFE_LIBERTIES or more (MarkedLiberties::floor),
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
        const int empties = empty_candidates(t.position);
        may_stall = may_stall && may_reach(points, target, empties, stones);
        const int room = points.open_liberties + std::max(0, empties - (stones - 1));
        if (!may_stall && room < SAFE_LIBERTIES &&
            !may_have_sure_eyes<target>(t.position, t.facts.candidate, SAFE_LIBERTIES - room))
            return false;
    }
    const MarkedLiberties<target> liberties(t.position, t.facts.candidate);
    if (liberties.floor(stones - 1) >= SAFE_LIBERTIES) return true;
    if (!may_stall) return false;
    const int first = attacker_to_move ? node.depth : node.depth + 1;
    const int attacker_stones = first <= DEPTH_LIMIT - 2 ? (DEPTH_LIMIT - 2 - first) / 2 + 1 : 0;
    // The marked liberties count as filled: the target's side stalls away
    // from them.
    return liberties.count() > attacker_stones &&
           stall_resources_reach<target>(t.position, points, stones);
}

// Where a strategy above decides the window: the attacker asks for more
// than 0 (alpha at or above 0 for Black, beta at or below 0 for White), or the
// target's side does.
bool held_to_limit(Searcher& t, bool black_to_move, const NodeParams& node, Value alpha,
                   Value beta) {
    if (alpha < SCORE_UNDECIDED && beta > SCORE_UNDECIDED) return false;
    const bool asks = attacker_asks(t, alpha, beta);
    return t.position.target_colour == WHITE ? held_to_limit<BLACK>(t, black_to_move, node, asks)
                                             : held_to_limit<WHITE>(t, !black_to_move, node, asks);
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
               t.position, t.facts.candidate, points.open_liberties, DEPTH_LIMIT - depth);
}

// Where the attacker runs out of stones, every line ends on the target's
// side: a White target's node is worth SCORE_FAIL, a Black target's the cap
// or more (a repetition that Black completes is worth a full success), the
// cap itself without a repetition ahead. Asked only where the lines held at
// 0 would not decide the window as well, since the rule's floor holds them.
template <bool BlackToMove>
bool decided_by_starving(Searcher& t, const NodeParams& node, Value alpha, Value beta,
                         Value& value) {
    if (t.position.target_colour == WHITE) {
        if (alpha >= SCORE_UNDECIDED || !attacker_starved<BLACK>(t, node.depth)) return false;
        value = SCORE_FAIL;
        return true;
    }
    if (beta <= SCORE_UNDECIDED ||
        (beta > node.cap && repetition_ahead(BlackToMove, node.ko_run)) ||
        !attacker_starved<WHITE>(t, node.depth))
        return false;
    value = node.cap;
    return true;
}

bool abandoned(const Searcher& t) {
    return t.steering.answered_elsewhere ||
           (t.steering.stop != nullptr && t.steering.stop->load(std::memory_order_relaxed));
}

// Whether another thread has answered the root child's question that this
// thread is asking. A thread would otherwise go on with a reply that no
// longer matters, since another thread's refutation or proof settled it.
bool question_answered_elsewhere(Searcher& t) {
    if (!t.steering.question.asked) return false;
    Value value;
    Point hint;
    t.steering.answered_elsewhere = t.memo()->probe(
        t.steering.question.key, WHITE, Memo::Answer::BOUNDS, t.steering.question.at,
        static_cast<Value>(t.steering.question.at + 1), value, hint);
    return t.steering.answered_elsewhere;
}

[[gnu::noinline, gnu::cold]] void ring_alarm(Searcher& t) {
    t.steering.alarm_at = UINT64_MAX;
    t.steering.alarm->ring();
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
// move and what the passes lead to count.
// A legal move that already makes the cut-off spares the judgement.
template <Cell Colour>
Value horizon_value(Searcher& t, const NodeParams& node, Value alpha, Value beta) {
    constexpr bool black = Colour == BLACK;
    const bool moves = has_legal_move<Colour>(t);
    if (moves && (black ? SCORE_UNDECIDED >= beta : SCORE_UNDECIDED <= alpha))
        return SCORE_UNDECIDED;
    Value after_pass;
    ++t.counters.nodes;
    if (node.passes == 1)
        after_pass = goal_reached(t) ? node.cap : SCORE_FAIL;
    else
        after_pass = horizon_value<opponent_of(Colour)>(t, kadrelo::after_pass(node), alpha, beta);
    if (!moves) return after_pass;
    return black ? std::max(SCORE_UNDECIDED, after_pass) : std::min(SCORE_UNDECIDED, after_pass);
}

using Expand = Value (*)(Searcher&, const NodeParams&, Value, Value, bool, const Guide*, Point&);

// Where the threshold search decides a node before its memo probe: the
// window beyond the range of values or the cap, the node one stone above the
// depth limit, the lines held at 0, and the judgement after a pass.
template <bool BlackToMove>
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
    if (alpha >= node.cap && !repetition_ahead(BlackToMove, node.ko_run)) {
        value = node.cap;
        return true;
    }
    constexpr Cell colour = BlackToMove ? BLACK : WHITE;
    if (node.depth == DEPTH_LIMIT - 1) {
        value = horizon_value<colour>(t, node, alpha, beta);
        return true;
    }
    if (held_to_limit(t, BlackToMove, node, alpha, beta)) {
        value = SCORE_UNDECIDED;
        return true;
    }
    return node.passes == 1 && decided_by_pass<BlackToMove>(t, node, alpha, beta, value);
}

// Where a node that its memo probe did not decide is decided all the same:
// by a decisive entry, or where the attacker runs out of stones. (The test
// costs about what a probe does.)
template <bool BlackToMove>
bool decided_after_probe(Searcher& t, const MemoKey& any_depth_key, const NodeParams& node,
                         Value alpha, Value beta, Value& value) {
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
    return decided_by_starving<BlackToMove>(t, node, alpha, beta, value);
}

template <bool BlackToMove>
Value search_by_proof_numbers(Searcher& t, const NodeParams& node, const MemoKey& key, Value at);

template <bool BlackToMove, Expand expand_node>
Value search_by_thresholds(Searcher& t, const NodeParams& node, Value alpha, Value beta);

// Stores a node's searched result; with the node's key at any depth (where
// the threshold search may return bounds beyond the window), also what it
// proves beyond the depth limit's reach: results beyond the window bound the
// value on their side.
void store_searched(Memo& memo, const MemoKey& key, const MemoKey* any_depth_key,
                    std::int16_t depth, Value alpha, Value beta, Value value, std::uint64_t work,
                    Point best) {
    memo.store(key, alpha, beta, value, work, best);
    if (any_depth_key == nullptr) return;
    if (value > alpha && value >= 1) memo.store_decisive(*any_depth_key, depth, value, false, work);
    if (value < beta && value <= SCORE_FAIL)
        memo.store_decisive(*any_depth_key, depth, SCORE_FAIL, true, work);
}

// The node around its expansion: counting, the terminal tests, and the memo.
// An exclusive call of a node that another thread is searching returns
// DEFERRED at once.
template <bool BlackToMove, Expand expand_node>
Value search_node(Searcher& t, const NodeParams& node, Value alpha, Value beta, bool exclusive) {
    ++t.counters.nodes;
    Value value;
    if (terminal_value(t, node, value)) return value;
    KADRELO_RESTORE_GUARD(t.position);
    Memo* memo = t.memo();
    // The root prints the value of each of its children, whatever it is: there
    // the order of tries stays as it is, and the memo answers only exactly,
    // unless the root child is asked with null windows.
    const bool root_child = is_root_child(BlackToMove, node);
    const bool order_free = !root_child || root_children_free(t);
    // Where the threshold search may return bounds beyond the window.
    const bool tight = memo != nullptr && t.mode.thresholds() && order_free;
    // A root child in the plain order takes from its Black children (a stone
    // or the pass below) exactly what the plain search returns: alpha where
    // the value is at most alpha. Null windows need the bounds themselves.
    const bool under_root_child =
        BlackToMove && node.depth + node.passes == 2 && !root_children_free(t);
    const auto to_parent = [&](Value v) { return under_root_child ? std::max(v, alpha) : v; };
    if (tight && decided_before_probe<BlackToMove>(t, node, alpha, beta, value))
        return to_parent(value);
    Point best;
    // A node at depth 19 has only children that end at once: a probe would cost
    // it more than it can save.
    if (memo == nullptr) return expand_node(t, node, alpha, beta, false, nullptr, best);
    if (node.depth >= DEPTH_LIMIT - 1) {
        const Guide guide{NO_MOVE, true, t.mode.guided};
        return expand_node(t, node, alpha, beta, false, &guide, best);
    }
    // An abandoned search unwinds at once; nothing it returns from here on is
    // stored, since it may rest on children that gave up.
    if (abandoned(t)) return SCORE_FAIL;
    if (t.counters.nodes >= t.steering.alarm_at) ring_alarm(t);

    const MemoKey key = key_of(t, BlackToMove ? BLACK : WHITE, node);
    ++t.counters.memo_probes;
    Point hint;
    const Memo::Answer answer = tight        ? Memo::Answer::BOUNDS
                                : order_free ? Memo::Answer::ORDER_FREE
                                             : Memo::Answer::AS_PLAIN;
    if (memo->probe(key, BlackToMove ? BLACK : WHITE, answer, alpha, beta, value, hint)) {
        ++t.counters.memo_hits;
        return to_parent(value);
    }
    MemoKey any_depth_key;
    if (tight) {
        any_depth_key = key_of(t, BlackToMove ? BLACK : WHITE, at_any_depth(node));
        if (decided_after_probe<BlackToMove>(t, any_depth_key, node, alpha, beta, value))
            return to_parent(value);
    }
    const bool spread =
        t.shared.spread.load(std::memory_order_relaxed) && node.depth <= SPREAD_DEPTH_MAX;
    if (tight && beta - alpha == 1 && by_proof_numbers(t, node.depth)) {
        if (spread && exclusive && memo->busy(key)) return DEFERRED;
        value = search_by_proof_numbers<BlackToMove>(t, node, key, beta);
        return to_parent(value);
    }
    if (tight && beta - alpha > 1) {
        if (spread) {
            const Memo::Claim claim = memo->claim(key);
            if (claim == Memo::Claim::BUSY && exclusive) return DEFERRED;
            if (claim == Memo::Claim::OWNED) memo->release(key);
        }
        return to_parent(search_by_thresholds<BlackToMove, expand_node>(t, node, alpha, beta));
    }
    bool marked = false;
    if (spread) {
        const Memo::Claim claim = memo->claim(key);
        if (claim == Memo::Claim::BUSY && exclusive) return DEFERRED;
        marked = claim == Memo::Claim::OWNED;
    }
    const std::uint64_t nodes_before = t.counters.nodes;
    if (root_child && order_free && hint == NO_MOVE) hint = root_refutation(t);
    const Guide guide{hint, order_free, t.mode.guided};
    value = expand_node(t, node, alpha, beta, spread && order_free, &guide, best);
    if (marked) memo->release(key);
    if (!abandoned(t))
        store_searched(*memo, key, tight ? &any_depth_key : nullptr, node.depth, alpha, beta, value,
                       t.counters.nodes - nodes_before, best);
    return to_parent(value);
}

// A node whose window is wide, where the order of tries is free, answered by
// null-window searches: the first asks whether the node makes its cut-off,
// each further one whether the value reaches the bound the last one returned.
// Each either settles the value or moves the bound past a value it cannot
// have, and the memo keeps what each proved for the next. A value is never
// below SCORE_FAIL nor above SCORE_FULL.
template <bool BlackToMove, Expand expand_node>
Value search_by_thresholds(Searcher& t, const NodeParams& node, Value alpha, Value beta) {
    // The null-window search that asks whether the value reaches `at`: for a
    // Black node at least `at`, for a White one at most.
    const auto test = [&](Value at) {
        const auto below = static_cast<Value>(BlackToMove ? at - 1 : at);
        return search_node<BlackToMove, expand_node>(t, node, below, static_cast<Value>(below + 1),
                                                     false);
    };
    const auto reaches = [](Value r, Value at) { return BlackToMove ? r >= at : r <= at; };
    const Value cut = BlackToMove ? beta : alpha;
    Value r = test(cut);
    if (reaches(r, cut)) return r;
    // Now the value lies at r or beyond it, away from the cut-off. Once r is
    // at the window's other edge or the end of the range of values, r is the
    // answer.
    const Value last = BlackToMove ? std::max(alpha, SCORE_FAIL) : std::min(beta, SCORE_FULL);
    while ((BlackToMove ? r > last : r < last) && !abandoned(t)) {
        const Value at = r;
        r = test(at);
        if (reaches(r, at)) return at;
    }
    return r;
}

template <bool BlackToMove>
Value search_child(Searcher& t, const NodeParams& node, Value alpha, Value beta, bool exclusive) {
    if constexpr (BlackToMove)
        return search_node<true, expand<BLACK>>(t, node, alpha, beta, exclusive);
    else
        return search_node<false, expand<WHITE>>(t, node, alpha, beta, exclusive);
}

// The proof-number search. It answers one question about a node, whether its
// value is at least `at`, and takes up at each turn the node whose answer
// looks nearest. A yes needs one child's yes at a Black node and every
// child's at a White node, so the proof number of a Black node is its
// children's least and of a White node their sum (the disproof numbers the
// other way round). A node searched for the first time starts with a guess
// from the target's liberties (first_numbers); among equal counts the guided
// order decides. The search at a node goes on
// while its numbers stay below the thresholds its parent gave it: the
// parent's, or the next best child's and an eighth more, so that two
// children close to each other do not take turns at every step (a quarter
// more, or a sixteenth, took a few per cent more nodes).
//
// It is exact: a node is solved only by values searched in full (ends,
// judgements, the memo's bounds, the threshold search from PROOF_LEAF_DEPTH
// down), and it returns what the threshold search may, a bound beyond the
// window on the side of the answer: the deciding child's where one child
// decides, the weakest of all its children's where every child must. The
// graph has no cycles (a stone adds depth, a pass adds a pass), so no node
// waits on itself. Solved nodes go into the memo too, as the threshold
// search would store them.

constexpr std::uint32_t PROOF_INFINITE = ProofTable::INFINITE;

constexpr std::uint32_t add_numbers(std::uint32_t a, std::uint32_t b) {
    if (a == PROOF_INFINITE || b == PROOF_INFINITE) return PROOF_INFINITE;
    return std::min(a + b, PROOF_INFINITE - 1);
}

constexpr ProofNumbers answered(bool yes, Value bound) {
    return yes ? ProofNumbers{0, PROOF_INFINITE, bound} : ProofNumbers{PROOF_INFINITE, 0, bound};
}

constexpr bool is_solved(const ProofNumbers& n) {
    return n.proof == 0 || n.disproof == 0;
}

// The node's answer where it ends, a judgement decides it, or the memo
// knows it, its position on the board.
template <bool BlackToMove>
bool answered_at_once(Searcher& t, const NodeParams& node, const MemoKey& key, Value at,
                      ProofNumbers& numbers, Point& hint) {
    const auto alpha = static_cast<Value>(at - 1);
    Value value;
    bool known = terminal_value(t, node, value) ||
                 decided_before_probe<BlackToMove>(t, node, alpha, at, value);
    if (!known) {
        ++t.counters.memo_probes;
        known = t.memo()->probe(key, BlackToMove ? BLACK : WHITE, Memo::Answer::BOUNDS, alpha, at,
                                value, hint);
        t.counters.memo_hits += known;
    }
    if (!known) {
        const MemoKey any_depth_key = key_of(t, BlackToMove ? BLACK : WHITE, at_any_depth(node));
        known = decided_after_probe<BlackToMove>(t, any_depth_key, node, alpha, at, value);
    }
    if (known) numbers = answered(value >= at, value);
    return known;
}

// The numbers that a child the table has never seen starts with: a guess at
// how near each side is to its answer, from the target's liberties after the
// move. Each liberty is a stone the attacker must play, and the fewer stones
// the attacker has left for the rest, the nearer the target's side is. The
// liberties after the move are guessed from those the target has now: a
// stone on one takes it, and a stone of the target's colour there adds its
// empty neighbours; captures and joined groups are not looked at. Each sure
// eye brings the target's side nearer, since the attacker can fill it only
// last. The numbers only steer.
template <Cell Target>
void guess_first_numbers(Searcher& t, Cell mover, std::int16_t depth, ProofChild* children,
                         int count) {
    const MarkedLiberties<Target> liberties(t.position, t.facts.candidate);
    const int now = liberties.count();
    const int eyes = liberties.sure_eyes();
    // About the attacker's stones before the depth limit, and one more.
    const int reach = (DEPTH_LIMIT - depth) / 2 + 1;
    for (int i = 0; i != count; ++i) {
        ProofChild& c = children[i];
        if (c.seen) continue;
        int after = now;
        if (c.move != PASS_MOVE && t.position.board[c.move] == LIBERTY_MARK) {
            --after;
            if (mover == Target)
                for (const int side : NEIGHBOURS) after += t.position.board[c.move + side] == EMPTY;
        }
        const auto attacker = static_cast<std::uint32_t>(std::max(1, 2 * after - 1 + eyes));
        const auto target_side =
            static_cast<std::uint32_t>(std::max(1, 2 * (reach - after - eyes)));
        // Black's answer is yes where it takes a White target.
        c.numbers = Target == WHITE ? ProofNumbers{attacker, target_side, 0}
                                    : ProofNumbers{target_side, attacker, 0};
    }
}

void first_numbers(Searcher& t, Cell mover, std::int16_t depth, ProofChild* children, int count) {
    if (t.position.target_colour == WHITE)
        guess_first_numbers<WHITE>(t, mover, depth, children, count);
    else
        guess_first_numbers<BLACK>(t, mover, depth, children, count);
}

// The child with the least number among those offered, and the next least
// number.
struct Nearest {
    int index;
    std::uint32_t number;
    std::uint32_t second;
    void offer(int i, std::uint32_t n) {
        if (n < number) {
            second = number;
            number = n;
            index = i;
        } else if (n < second) {
            second = n;
        }
    }
};

template <bool BlackToMove>
ProofNumbers prove(Searcher& t, const NodeParams& node, const MemoKey& key, Value at,
                   std::uint32_t proof_limit, std::uint32_t disproof_limit, bool first_visit) {
    constexpr bool black = BlackToMove;
    constexpr Cell colour = black ? BLACK : WHITE;
    ProofTable& table = t.memo()->proof_table();
    ++t.counters.nodes;
    if (t.counters.nodes >= t.steering.alarm_at) ring_alarm(t);
    const std::uint64_t nodes_before = t.counters.nodes;
    ProofNumbers numbers;
    // The memo's best move for the node comes first among equals. Taken up
    // again, the node asks the memo only: the judgements have not changed.
    Point hint = NO_MOVE;
    bool known;
    if (first_visit) {
        known = answered_at_once<black>(t, node, key, at, numbers, hint);
    } else {
        Value value;
        ++t.counters.memo_probes;
        known = t.memo()->probe(key, colour, Memo::Answer::BOUNDS, static_cast<Value>(at - 1), at,
                                value, hint);
        t.counters.memo_hits += known;
        if (known) numbers = answered(value >= at, value);
    }
    if (known) {
        table.put(key, at, numbers);
        return numbers;
    }
    if (node.depth >= t.mode.proof_leaf_depth) {
        const Value value =
            search_node<black, expand<colour>>(t, node, static_cast<Value>(at - 1), at, false);
        numbers = answered(value >= at, value);
        if (!abandoned(t)) table.put(key, at, numbers);
        return numbers;
    }
    // Marked while it searches, so that other threads go elsewhere.
    struct Mark {
        Memo* memo = nullptr;
        const MemoKey* key = nullptr;
        ~Mark() {
            if (memo != nullptr) memo->release(*key);
        }
    } mark;
    const bool spread =
        t.shared.spread.load(std::memory_order_relaxed) && node.depth < PROOF_SPREAD_DEPTH_MAX;
    if (t.shared.spread.load(std::memory_order_relaxed) && node.depth <= PROOF_SPREAD_DEPTH_MAX &&
        t.memo()->claim(key) == Memo::Claim::OWNED) {
        mark.memo = t.memo();
        mark.key = &key;
    }
    const auto solved = [&](bool yes, Value bound, Point best) {
        numbers = answered(yes, bound);
        if (abandoned(t)) return numbers;
        table.put(key, at, numbers);
        const MemoKey any_depth_key = key_of(t, colour, at_any_depth(node));
        store_searched(*t.memo(), key, &any_depth_key, node.depth, static_cast<Value>(at - 1), at,
                       bound, t.counters.nodes - nodes_before + 1, best);
        return numbers;
    };

    // The children: the legal moves, then the pass.
    // On the store of the path's children, above the parent's; popped on return.
    ProofChild* const children = &t.proof_path.children[t.proof_path.top];
    struct Pop {
        Searcher& t;
        std::uint16_t top;
        ~Pop() { t.proof_path.top = top; }
    } pop{t, t.proof_path.top};
    int count = 0;
    const int ko_count = visit_legal_moves<colour>(t, [&](Point p, MoveClass move_class) {
        ProofChild& c = children[count++];
        c.move = p;
        c.order_score = order_score_of(t.position, p, move_class);
        c.rank = guided_rank<colour>(t, p, c.order_score, hint);
        c.quiet = move_class == MOVE_NORMAL && beside_no_opponent<colour>(t, p);
    });
    t.proof_path.top = static_cast<std::uint16_t>(t.proof_path.top + count + 1);
    // In the guided order.
    for (int i = 1; i < count; ++i) {
        const ProofChild c = children[i];
        int j = i;
        for (; j > 0 && children[j - 1].rank < c.rank; --j) children[j] = children[j - 1];
        children[j] = c;
    }
    const MemoKey quiet = quiet_part(colour, static_cast<std::int16_t>(node.depth + 1), node.cap);
    for (int i = 0; i != count; ++i) {
        ProofChild& c = children[i];
        c.node = child_of<colour>(node, c.order_score, ko_count);
        if (c.quiet) {
            c.key = quiet_child_key(t.board_key, quiet, c.move, colour);
        } else {
            const MemoKey keys = play_keyed<colour>(t, c.move);
            c.key = key_of(t, opponent_of(colour), c.node);
            undo_keyed<colour>(t, keys);
        }
        table.prefetch(c.key, at);
    }
    ProofChild& pass = children[count++];
    pass = {};
    pass.move = PASS_MOVE;
    pass.node = after_pass(node);
    pass.key = key_of(t, opponent_of(colour), pass.node);
    if (hint == PASS_MOVE) std::rotate(children, children + count - 1, children + count);
    bool unseen = false;
    for (int i = 0; i != count; ++i) {
        ProofChild& c = children[i];
        c.seen = table.find(c.key, at, c.numbers);
        unseen = unseen || !c.seen;
    }
    if (unseen) first_numbers(t, colour, node.depth, children, count);

    for (;;) {
        // Black's nodes need one child's yes, White's one child's no.
        std::uint32_t proof = black ? PROOF_INFINITE : 0;
        std::uint32_t disproof = black ? 0 : PROOF_INFINITE;
        // The nearest child (the first of all, where none is nearer than
        // another) and the same among the children that no other thread is on.
        Nearest all{0, PROOF_INFINITE + 1, PROOF_INFINITE};
        Nearest free{-1, PROOF_INFINITE, PROOF_INFINITE};
        for (int i = 0; i != count; ++i) {
            const ProofNumbers& n = children[i].numbers;
            proof = black ? std::min(proof, n.proof) : add_numbers(proof, n.proof);
            disproof = black ? add_numbers(disproof, n.disproof) : std::min(disproof, n.disproof);
            const std::uint32_t number = black ? n.proof : n.disproof;
            all.offer(i, number);
            if (spread && number < free.second && !t.memo()->busy(children[i].key))
                free.offer(i, number);
        }
        if (proof == 0 || disproof == 0) {
            // The child that decides it, or every child.
            const bool yes = proof == 0;
            const ProofChild& decider = children[all.index];
            if (yes == black) return solved(yes, decider.numbers.bound, decider.move);
            Value bound = children[0].numbers.bound;
            for (int i = 1; i != count; ++i)
                bound = black ? std::max(bound, children[i].numbers.bound)
                              : std::min(bound, children[i].numbers.bound);
            return solved(yes, bound, NO_MOVE);
        }
        if (spread) question_answered_elsewhere(t);
        if (proof >= proof_limit || disproof >= disproof_limit || abandoned(t)) {
            numbers = {proof, disproof, 0};
            if (!abandoned(t)) table.put(key, at, numbers);
            return numbers;
        }
        // A free child whose number stays within the node's own limit.
        const bool take_free = free.index >= 0 && free.index != all.index &&
                               free.number < (black ? proof_limit : disproof_limit);
        const Nearest& chosen = take_free ? free : all;
        ProofChild& c = children[chosen.index];
        const std::uint32_t next =
            chosen.second >= PROOF_INFINITE
                ? PROOF_INFINITE
                : std::min(PROOF_INFINITE - 1, chosen.second + 1 + chosen.second / 8);
        std::uint32_t child_proof_limit;
        std::uint32_t child_disproof_limit;
        if (black) {
            child_proof_limit = std::min(proof_limit, std::max(next, c.numbers.proof + 1));
            child_disproof_limit = disproof_limit == PROOF_INFINITE
                                       ? PROOF_INFINITE
                                       : disproof_limit - disproof + c.numbers.disproof;
        } else {
            child_disproof_limit = std::min(disproof_limit, std::max(next, c.numbers.disproof + 1));
            child_proof_limit = proof_limit == PROOF_INFINITE
                                    ? PROOF_INFINITE
                                    : proof_limit - proof + c.numbers.proof;
        }
        if (c.move == PASS_MOVE) {
            c.numbers = prove<!black>(t, c.node, c.key, at, child_proof_limit, child_disproof_limit,
                                      !c.seen);
        } else {
            const MemoKey keys = play_keyed<colour>(t, c.move);
            c.numbers = prove<!black>(t, c.node, c.key, at, child_proof_limit, child_disproof_limit,
                                      !c.seen);
            undo_keyed<colour>(t, keys);
        }
        c.seen = true;
    }
}

template <bool BlackToMove>
Value search_by_proof_numbers(Searcher& t, const NodeParams& node, const MemoKey& key, Value at) {
    const ProofNumbers numbers =
        prove<BlackToMove>(t, node, key, at, PROOF_INFINITE, PROOF_INFINITE, false);
    // An abandoned search stops short of an answer; it stores nothing.
    return is_solved(numbers) && !abandoned(t) ? numbers.bound : SCORE_FAIL;
}

// The value that the plain search returns for a root child whose value is at
// most alpha. There the first reply, in the plain order, whose child comes back
// at most alpha ends the node with that child's value, and a Black child that
// does not end at once comes back at least alpha. So the value is alpha unless
// a child that ends at once (a Black target taken) is at most alpha, and comes
// before every reply that holds Black to alpha: only that order is looked at.
Value first_refutation(Searcher& t, const NodeParams& node, Value alpha) {
    const int block_start = t.position.move_store_top;
    const int ko_count = build_move_list<WHITE>(t, nullptr, node, 0);
    // The replies in the plain order of tries; the block is taken apart.
    std::array<MoveEntry, CANDIDATE_CAPACITY> order;
    const int count = t.position.move_store_top - block_start;
    plain_order(&t.position.move_store[block_start], count, order.data());
    t.position.move_store_top = static_cast<std::uint16_t>(block_start);
    const auto child = [&](const MoveEntry& m, auto visit) {
        const NodeParams child = child_of<WHITE>(node, m.order_score, ko_count);
        const MemoKey keys = play_keyed<WHITE>(t, m.point);
        const auto result = visit(child);
        undo_keyed<WHITE>(t, keys);
        return result;
    };
    int first_ended = 0;
    Value ended_value = alpha;
    const auto ends_low = [&](const NodeParams& child) {
        return terminal_value(t, child, ended_value) && ended_value <= alpha;
    };
    while (first_ended != count && !child(order[first_ended], ends_low)) ++first_ended;
    if (first_ended == count) return alpha;
    for (int i = 0; i != first_ended; ++i) {
        const Value v = child(order[i], [&](const NodeParams& child) {
            return search_child<true>(t, child, alpha, static_cast<Value>(alpha + 1), false);
        });
        if (v <= alpha) return alpha;
    }
    return ended_value;
}

}  // namespace

Value search_black(Searcher& t, const NodeParams& node, Value alpha, Value beta) {
    return search_child<true>(t, node, alpha, beta, false);
}

Value search_white(Searcher& t, const NodeParams& node, Value alpha, Value beta) {
    return search_child<false>(t, node, alpha, beta, false);
}

Value search_root_child(Searcher& t, const NodeParams& node, Value alpha) {
    Value value;
    if (!root_children_free(t) || terminal_value(t, node, value))
        return search_white(t, node, alpha, SCORE_FULL);
    // Every value above `low` is printed as it is; at most `low`, the plain
    // search's own answer is rebuilt below.
    const Value low = std::max(alpha, SCORE_FAIL);
    Value lower = SCORE_FAIL;
    Value upper = SCORE_FULL;
    // A null window: the value is at most `at` or above it, and the answer
    // bounds it from that side.
    const auto ask = [&](Value at) {
        if (t.steering.root_question != nullptr)
            t.steering.root_question->store(at, std::memory_order_relaxed);
        const Value v = ask_root_child(t, node, at);
        if (v > at)
            lower = std::max(lower, v);
        else
            upper = std::min(upper, v);
    };
    // Whether the move is a full success, then whether it fails (or fails to
    // beat the moves before it), settle most first moves. Asking the second
    // first where the moves before all failed saved nodes on some problems but
    // took up to 1.6 times the nodes on others.
    if (low < SCORE_FULL - 1) ask(SCORE_FULL - 1);
    bool low_asked = false;
    while (lower < upper && upper > low && !abandoned(t)) {
        // Then down from the top: each window settles the value or bounds it.
        auto at = static_cast<Value>(upper - 1);
        if (!low_asked) at = std::max(low, lower);
        low_asked = true;
        ask(at);
    }
    // A stopped helper's value is thrown away.
    if (abandoned(t)) return SCORE_FAIL;
    if (upper > low) return upper;
    return low > alpha ? low : first_refutation(t, node, alpha);
}

Value ask_root_child(Searcher& t, const NodeParams& node, Value at) {
    const auto beta = static_cast<Value>(at + 1);
    // Set before any helper starts, since they may start during this search.
    t.steering.question = {key_of(t, WHITE, node), at, true};
    Value v = search_white(t, node, at, beta);
    // Answered elsewhere: the memo answers it now.
    while (t.steering.answered_elsewhere) {
        t.steering.answered_elsewhere = false;
        v = search_white(t, node, at, beta);
    }
    t.steering.question.asked = false;
    return v;
}

Value search_root_child_as_helper(Searcher& t, const NodeParams& node, Value alpha) {
    // With null windows, the root's own questions: the threads spread over the
    // replies through the marks of the nodes in progress, each reply's value
    // stored for the root.
    if (root_children_free(t)) return search_root_child(t, node, alpha);
    // In the plain order, the helper leaves the replies another thread is on
    // for later; its own result is not stored, since the root child's order
    // of tries is not free.
    Value value;
    if (terminal_value(t, node, value)) return value;
    Point best;
    const Guide guide{NO_MOVE, false, t.mode.guided};
    return expand<WHITE>(t, node, alpha, SCORE_FULL,
                         t.shared.spread.load(std::memory_order_relaxed),
                         t.memo() != nullptr ? &guide : nullptr, best);
}

}  // namespace kadrelo
