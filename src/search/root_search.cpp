/*
 * Lists Black's legal first moves in a fixed order, then plays, searches and undoes each in turn
 * on the caller's own thread. The best value so far is handed to each later search as its lower
 * bound, so the moves depend on one another through that single number. Helper threads, when there
 * are any, follow the same plan and are told as each move starts and ends. The shared search state
 * is reset before the first move, and the alarm that calls the helpers is disarmed before
 * returning.
 */
#include "search/root_search.hpp"

#include <algorithm>
#include <exception>
#include <optional>

#include "rules/move_classification.hpp"
#include "search/alpha_beta.hpp"
#include "search/first_move_helpers.hpp"
#include "search/keyed_moves.hpp"
#include "search/memo.hpp"

namespace kadrelo {

void plan_first_moves(Searcher& t, RootPlan& plan) {
    Position& s = t.position;
    std::array<MoveEntry, CANDIDATE_CAPACITY> list;
    int count = 0;
    int root_ko_count = 0;
    for (std::uint16_t i = 0; i != s.candidate_count; ++i) {
        const Point p = s.candidates[i];
        ++t.counters.classifications;
        const MoveClass move_class = classify_move<BLACK>(s, p);
        // A retake cannot occur here: the newest history entry is the floor.
        if (move_class != MOVE_NORMAL && move_class != MOVE_KO_CAPTURE) continue;
        root_ko_count += move_class == MOVE_KO_CAPTURE;
        list[count++] = {p, order_score_of(s, p, move_class)};
    }
    std::array<MoveEntry, CANDIDATE_CAPACITY> order;
    plain_order(list.data(), count, order.data());
    plan.count = count;
    // A second pass, because each child's parameters take the ko count of the whole list, known
    // only once every candidate is classified.
    for (int i = 0; i != count; ++i)
        plan.moves[i] = {order[i].point,
                         first_move_child(is_ko_class(order[i].order_score), root_ko_count)};
}

RootResult solve_problem(Searcher& t, RootListener& listener, int threads,
                         std::uint64_t helpers_after) {
    RootPlan plan;
    plan_first_moves(t, plan);
    if (plan.count == 0) {
        listener.no_legal_move();
        return {SCORE_FAIL, 0};
    }
    Memo* const memo = t.memo();
    if (memo != nullptr) {
        memo->prepare(t.facts.empties);
        t.cut_history.clear();
        t.shared.refutation.store(NO_MOVE, std::memory_order_relaxed);
        for (auto& answer : t.shared.answers)
            answer.store(SharedSearch::Answer::UNKNOWN, std::memory_order_relaxed);
        t.board_key = board_key_of(t.position);
    }
    // Helpers share their results only through the memo.
    const int helpers = memo != nullptr ? std::min(threads - 1, HelperThreads::MAX_HELPERS) : 0;
    std::optional<HelperThreads> helper_threads;
    if (helpers > 0) {
        try {
            helper_threads.emplace(t, plan, helpers);
            t.steering.alarm = &*helper_threads;
            // Counted from the current total, since the counter need not start at zero: at 12000
            // nodes with 5000 allowed, the alarm is due at 17000.
            t.steering.alarm_at = t.counters.nodes + helpers_after;
        } catch (const std::exception&) {
            // Without memory for the helpers' positions, the root goes on alone.
        }
    }

    RootResult result = {SCORE_FAIL, 0};
    for (int i = 0; i != plan.count; ++i) {
        const FirstMove& move = plan.moves[i];
        const MemoKey keys = play_keyed<BLACK>(t, move.point);
        listener.searching(move.point);
        if (helper_threads) helper_threads->reach(i, result.value);
        const Value value = search_after(t, move, result.value);
        undo_keyed<BLACK>(t, keys);
        listener.searched(move.point, value);
        // Strictly greater, so an equal later move never replaces the answer: values 0, 2, 2 keep
        // the second move.
        if (value > result.value) result = {value, move.point};
        if (helper_threads) helper_threads->publish(i, result.value);
        if (i + 1 != plan.count && !listener.keep_going()) {
            // Resetting here leaves the optional empty, so the finish after the loop is skipped.
            if (helper_threads) helper_threads->abandon(t.counters);
            helper_threads.reset();
            break;
        }
    }
    if (helper_threads) helper_threads->finish(t.counters);
    t.shared.spread.store(false, std::memory_order_relaxed);
    // The alarm points into a local object that dies on return, so it must not outlive this call.
    t.steering.alarm = nullptr;
    t.steering.alarm_at = UINT64_MAX;
    return result;
}

}  // namespace kadrelo
