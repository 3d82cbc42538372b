// The proof-number search. It answers one question about a node, whether its
// value is at least `at`, and takes up at each turn the node whose answer
// looks nearest. A yes needs one child's yes at a Black node and every
// child's at a White node, so the proof number of a Black node is its
// children's least and of a White node their sum (the disproof numbers the
// other way round). A node searched for the first time starts with a guess
// from the target's liberties (first_numbers); among equal counts the guided
// order decides. The search at a node goes on while its numbers stay below
// the thresholds its parent gave it: the parent's, or the next best child's
// and an eighth more, so that two children close to each other do not take
// turns at every step, nor one run far past the other.
//
// It is exact: a node is solved only by values searched in full (ends,
// judgements, the memo's bounds, the threshold search from the leaf depth
// down), and it returns what the threshold search may, a bound beyond the
// window on the side of the answer: the deciding child's where one child
// decides, the weakest of all its children's where every child must. The
// graph has no cycles (a stone adds depth, a pass adds a pass), so no node
// waits on itself. Solved nodes go into the memo too, as the threshold
// search would store them. The numbers of unsolved nodes only steer: the
// proof table may lose them (proof_table.hpp).
#include <algorithm>
#include <cstdint>

#include "search/keyed_moves.hpp"
#include "search/liberty_bounds.hpp"
#include "search/memo.hpp"
#include "search/node_search.hpp"
#include "search/proof_table.hpp"

namespace kadrelo {
namespace {

// Where threads share a search, the proof-number search's nodes down to this
// depth mark themselves as in progress, and a node takes up a child that no
// other thread is on before a nearer one that another thread is.
constexpr std::int16_t PROOF_SPREAD_DEPTH_MAX = 9;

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

// Whether every child of a node on Black's side (or White's) is likely to
// need its answer: on the side that the question's expected answer needs all
// of, White's where the root child's last answer to the same window (or,
// before any, to any window) was a yes, Black's where it was a no. Only there
// do threads beside each other take up different children; elsewhere one
// child's answer settles the node, and threads on its other children would
// work for nothing. With no answer yet, both sides.
bool every_child_likely(const Searcher& t, bool black) {
    if (!t.steering.question.asked) return true;
    const Value at = t.steering.question.at;
    if (at < SCORE_FAIL || at >= SCORE_FULL) return true;
    auto expected = t.shared.answers[at - SCORE_FAIL].load(std::memory_order_relaxed);
    if (expected == SharedSearch::Answer::UNKNOWN)
        expected = t.shared.answers[SharedSearch::ANY_WINDOW].load(std::memory_order_relaxed);
    switch (expected) {
        case SharedSearch::Answer::YES:
            return !black;
        case SharedSearch::Answer::NO:
            return black;
        case SharedSearch::Answer::UNKNOWN:
            break;
    }
    return true;
}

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
template <Cell Colour>
bool answered_at_once(Searcher& t, const NodeParams& node, const MemoKey& key, Value at,
                      ProofNumbers& numbers, Point& hint) {
    const auto alpha = static_cast<Value>(at - 1);
    Value value;
    bool known =
        terminal_value(t, node, value) || decided_before_probe<Colour>(t, node, alpha, at, value);
    if (!known) {
        ++t.counters.memo_probes;
        known = t.memo()->probe(key, Colour, Memo::Answer::BOUNDS, alpha, at, value, hint);
        t.counters.memo_hits += known;
    }
    if (!known) {
        const MemoKey any_depth_key = key_of(t, Colour, at_any_depth(node));
        known = decided_after_probe<Colour>(t, any_depth_key, node, alpha, at, value);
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
    const TargetLiberties<Target> liberties(t.position, t.facts.candidate, target_group(t));
    const int now = liberties.count();
    const int eyes = liberties.sure_eyes();
    // About the attacker's stones before the depth limit, and one more.
    const int reach = (DEPTH_LIMIT - depth) / 2 + 1;
    for (int i = 0; i != count; ++i) {
        ProofChild& c = children[i];
        if (c.seen) continue;
        // Without branches on the move, which no predictor guesses: the
        // pass's point lies on the EDGE frame, so it is no liberty, and its
        // neighbours are read at a playing point instead.
        static_assert(!is_playing_point(PASS_MOVE));
        const int taken = liberties.is_liberty(c.move);
        int after = now - taken;
        if (mover == Target) {
            const int q = c.move == PASS_MOVE ? FIRST_PLAYING_POINT : c.move;
            int gained = 0;
            for (const int side : NEIGHBOURS)
                gained += (t.position.board[q + side] == EMPTY) & !liberties.is_liberty(q + side);
            after += taken * gained;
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

template <Cell Colour>
ProofNumbers prove(Searcher& t, const NodeParams& node, const MemoKey& key, Value at,
                   std::uint32_t proof_limit, std::uint32_t disproof_limit, bool first_visit) {
    constexpr bool black = Colour == BLACK;
    constexpr Cell colour = Colour;
    ProofTable& table = t.memo()->proof_table();
    // Step 1. Count the node; the alarm rings once.
    ++t.counters.nodes;
    if (t.counters.nodes >= t.steering.alarm_at) ring_alarm(t);
    const std::uint64_t nodes_before = t.counters.nodes;
    ProofNumbers numbers;

    // Step 2. The answer at once, where the node ends, an early decision
    // decides it or the memo knows it. The memo's best move for the node
    // comes first among equals. Taken up again, the node asks the memo only:
    // the judgements have not changed.
    Point hint = NO_MOVE;
    bool known;
    if (first_visit) {
        known = answered_at_once<Colour>(t, node, key, at, numbers, hint);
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

    // Step 3. At the leaves, the threshold search answers.
    if (node.depth >= proof_leaf_depth(t)) {
        const Value value = search_node<Colour>(t, node, static_cast<Value>(at - 1), at, false);
        numbers = answered(value >= at, value);
        if (!abandoned(t)) table.put(key, at, numbers);
        return numbers;
    }
    // Step 4. Marked while it searches, so that other threads go elsewhere.
    struct Mark {
        Memo* memo = nullptr;
        const MemoKey* key = nullptr;
        ~Mark() {
            if (memo != nullptr) memo->release(*key);
        }
    } mark;
    const bool spread =
        t.shared.spread.load(std::memory_order_relaxed) && node.depth < PROOF_SPREAD_DEPTH_MAX;
    const bool spread_here = spread && every_child_likely(t, black);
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

    // Step 5. The children: the legal moves in the guided order, then the
    // pass (first where the memo names it), each with its key. They stand on
    // the store of the path's children, above the parent's; popped on return.
    ProofChild* const children = &t.proof_path.children[t.proof_path.top];
    struct Pop {
        Searcher& t;
        std::uint16_t top;
        ~Pop() { t.proof_path.top = top; }
    } pop{t, t.proof_path.top};
    // Each child's proof-table entry starts loading as soon as its key is
    // known, the quiet ones' and the pass's while the moves are still being
    // classified, so that the finds below wait as little as they can.
    const NodeParams pass_node = after_pass(node);
    const MemoKey pass_key = key_of(t, opponent_of(colour), pass_node);
    table.prefetch(pass_key, at);
    const MemoKey quiet = quiet_part(colour, static_cast<std::int16_t>(node.depth + 1), node.cap);
    int count = 0;
    const int ko_count = visit_legal_moves<colour>(t, [&](Point p, MoveClass move_class) {
        ProofChild& c = children[count++];
        c.move = p;
        c.order_score = order_score_of(t.position, p, move_class);
        c.rank = guided_rank<colour>(t.cut_history, p, c.order_score, hint);
        c.quiet = move_class == MOVE_NORMAL && beside_no_opponent<colour>(t.position, p);
        if (c.quiet) {
            c.key = quiet_child_of<colour>(t, quiet, p, node.depth + 1);
            table.prefetch(c.key, at);
        }
    });
    t.proof_path.top = static_cast<std::uint16_t>(t.proof_path.top + count + 1);
    for (int i = 0; i != count; ++i) {
        ProofChild& c = children[i];
        c.node = child_of<colour>(node, c.order_score, ko_count);
        if (c.quiet) continue;
        const MemoKey keys = play_for_keys<colour>(t, c.move);
        c.key = key_of(t, opponent_of(colour), c.node);
        undo_for_keys<colour>(t, keys);
        table.prefetch(c.key, at);
    }
    // In the guided order.
    for (int i = 1; i < count; ++i) {
        const ProofChild c = children[i];
        int j = i;
        for (; j > 0 && children[j - 1].rank < c.rank; --j) children[j] = children[j - 1];
        children[j] = c;
    }
    // Moves into side regions may lead to children of one class, which share
    // a key: one of them answers for all.
    if (!t.facts.regions.regions.empty()) {
        int kept = 0;
        for (int i = 0; i != count; ++i) {
            bool alike = false;
            for (int j = 0; j != kept && !alike; ++j)
                alike = children[j].key.a == children[i].key.a &&
                        children[j].key.b == children[i].key.b;
            if (!alike) children[kept++] = children[i];
        }
        count = kept;
    }
    ProofChild& pass = children[count++];
    pass = {};
    pass.move = PASS_MOVE;
    pass.node = pass_node;
    pass.key = pass_key;
    if (hint == PASS_MOVE) std::rotate(children, children + count - 1, children + count);

    // Step 6. The children's numbers: from the proof table, or guessed.
    bool unseen = false;
    for (int i = 0; i != count; ++i) {
        ProofChild& c = children[i];
        c.seen = table.find(c.key, at, c.numbers);
        unseen = unseen || !c.seen;
    }
    if (unseen) first_numbers(t, colour, node.depth, children, count);

    for (;;) {
        // Step 7. The node's numbers from its children's. Black's nodes need
        // one child's yes, White's one child's no.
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
            if (spread_here && number < free.second && !t.memo()->busy(children[i].key))
                free.offer(i, number);
        }
        // Step 8. Solved: by the child that decides it, or by every child.
        if (proof == 0 || disproof == 0) {
            const bool yes = proof == 0;
            const ProofChild& decider = children[all.index];
            if (yes == black) return solved(yes, decider.numbers.bound, decider.move);
            Value bound = children[0].numbers.bound;
            for (int i = 1; i != count; ++i)
                bound = black ? std::max(bound, children[i].numbers.bound)
                              : std::min(bound, children[i].numbers.bound);
            return solved(yes, bound, NO_MOVE);
        }
        // Step 9. Beyond the parent's thresholds, or abandoned: back to the
        // parent with the numbers as they stand.
        if (spread) question_answered_elsewhere(t);
        if (proof >= proof_limit || disproof >= disproof_limit || abandoned(t)) {
            numbers = {proof, disproof, 0};
            if (!abandoned(t)) table.put(key, at, numbers);
            return numbers;
        }
        // Step 10. The nearest child, or a free child whose number stays
        // within the node's own limit, and its thresholds.
        const bool take_free = free.index >= 0 && free.index != all.index &&
                               free.number < (black ? proof_limit : disproof_limit);
        const Nearest& chosen = take_free ? free : all;
        ProofChild& c = children[chosen.index];
        // Its memo entry, which it probes first thing on a second visit,
        // loads while the move is played.
        t.memo()->prefetch(c.key);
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
        // Step 11. The child's search, its move on the board.
        if (c.move == PASS_MOVE) {
            c.numbers = prove<opponent_of(Colour)>(t, c.node, c.key, at, child_proof_limit,
                                                   child_disproof_limit, !c.seen);
        } else {
            const MemoKey keys = play_keyed<colour>(t, c.move);
            c.numbers = prove<opponent_of(Colour)>(t, c.node, c.key, at, child_proof_limit,
                                                   child_disproof_limit, !c.seen);
            undo_keyed<colour>(t, keys);
        }
        c.seen = true;
    }
}

}  // namespace

template <Cell Colour>
Value search_by_proof_numbers(Searcher& t, const NodeParams& node, const MemoKey& key, Value at) {
    const ProofNumbers numbers =
        prove<Colour>(t, node, key, at, PROOF_INFINITE, PROOF_INFINITE, false);
    // An abandoned search stops short of an answer; it stores nothing.
    return is_solved(numbers) && !abandoned(t) ? numbers.bound : SCORE_FAIL;
}

template Value search_by_proof_numbers<BLACK>(Searcher&, const NodeParams&, const MemoKey&, Value);
template Value search_by_proof_numbers<WHITE>(Searcher&, const NodeParams&, const MemoKey&, Value);

}  // namespace kadrelo
