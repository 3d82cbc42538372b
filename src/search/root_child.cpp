// A first move's White node, the root child, whose value the root prints.
//
// The root searches a root child with the window (alpha, SCORE_FULL), alpha
// one below its best value so far, and prints what comes back: exact where
// it is above alpha, and otherwise the value that the plain search, in its
// plain order of tries, returns at or below alpha. So the printed value
// depends on the order of tries exactly where the child fails low.
//
// In the plain order (no memo, or the memo without the threshold search) the
// root child is searched as any node, and its memo answers only as the plain
// search would (Memo::Answer::AS_PLAIN). With the threshold search it is
// asked with null windows instead, in any order of tries: whether it is a
// full success, then whether it reaches the best value so far, then down
// from the top. Each answer bounds its value from one side (alpha_beta.cpp),
// so once the bounds meet above alpha the value is exact. At or below alpha
// the plain search's own answer is rebuilt by first_refutation: there the
// first reply in the plain order whose child comes back at or below alpha
// ends the node with that child's value, and a Black child that does not end
// at once comes back at or above alpha (the plain search's window guarantee).
// So the value is alpha unless a reply whose child ends at once (a Black
// target taken) comes back below alpha before every reply that holds Black
// to alpha; only that order is looked at, each earlier reply with a null
// window at alpha.
#include "search/root_child.hpp"

#include <algorithm>
#include <array>

#include "search/alpha_beta.hpp"
#include "search/keyed_moves.hpp"
#include "search/memo.hpp"
#include "search/node_search.hpp"

namespace kadrelo {
namespace {

// The value that the plain search returns for a root child whose value is at
// most alpha (above).
Value first_refutation(Searcher& t, const NodeParams& node, Value alpha) {
    // The replies in the plain order of tries.
    std::array<MoveEntry, CANDIDATE_CAPACITY> list;
    int count = 0;
    const int ko_count = visit_legal_moves<WHITE>(t, [&](Point p, MoveClass move_class) {
        list[count++] = {p, order_score_of(t.position, p, move_class)};
    });
    std::array<MoveEntry, CANDIDATE_CAPACITY> order;
    plain_order(list.data(), count, order.data());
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
            return search_black(t, child, alpha, static_cast<Value>(alpha + 1));
        });
        if (v <= alpha) return alpha;
    }
    return ended_value;
}

}  // namespace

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
    // beat the moves before it), settle most first moves. The full success
    // comes first even where the moves before all failed: it is the common
    // answer, and where it holds the second question is never asked.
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
    if (!abandoned(t) && at >= SCORE_FAIL && at < SCORE_FULL) {
        const auto answer = v > at ? SharedSearch::Answer::YES : SharedSearch::Answer::NO;
        t.shared.answers[at - SCORE_FAIL].store(answer, std::memory_order_relaxed);
        t.shared.answers[SharedSearch::ANY_WINDOW].store(answer, std::memory_order_relaxed);
    }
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
    const Guide guide{NO_MOVE, Memo::Answer::AS_PLAIN, t.mode.guided};
    return expand<WHITE>(t, node, alpha, SCORE_FULL,
                         t.shared.spread.load(std::memory_order_relaxed),
                         t.memo() != nullptr ? &guide : nullptr, best);
}

}  // namespace kadrelo
