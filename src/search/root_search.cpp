#include "search/root_search.hpp"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "problem/messages.hpp"
#include "rules/move_classification.hpp"
#include "search/keyed_moves.hpp"
#include "search/memo.hpp"
#include "search/search_nodes.hpp"

namespace kadrelo {

namespace {

// A first move of Black with the parameters its search starts from.
struct FirstMove {
    Point point;
    Value ko_run;
    Value cap;
};

struct RootPlan {
    std::array<FirstMove, CANDIDATE_CAPACITY> moves;
    int count = 0;
};

// Builds the root list and takes it apart in the order of tries: the highest
// order score first, the last entry moving into each tried slot. The order
// does not depend on any value, so it can be known before the first search.
void plan_first_moves(Stores& s, RootPlan& plan) {
    int count = 0;
    int root_ko_count = 0;
    for (std::uint16_t i = 0; i != s.candidate_count; ++i) {
        const Point p = s.candidates[i];
        const MoveClass move_class = classify_black_move(s, p);
        // A retake cannot occur here: the newest history entry is the floor.
        if (move_class != MOVE_NORMAL && move_class != MOVE_KO_CAPTURE) continue;
        std::int16_t score = static_cast<std::int16_t>(count_empty_neighbours(s, p));
        if (move_class == MOVE_KO_CAPTURE) {
            score = static_cast<std::int16_t>(score - KO_CAPTURE_PENALTY);
            ++root_ko_count;
        }
        s.root_points[count] = p;
        s.root_scores[count] = score;
        ++count;
    }
    plan.count = 0;
    while (count > 0) {
        const int tried = pick_move(0, count, [&s](int i) { return s.root_scores[i]; });
        const bool ko_capture = s.root_scores[tried] < 0;
        plan.moves[plan.count++] = {
            s.root_points[tried],
            static_cast<Value>(ko_capture && root_ko_count == 1 ? 1 : 0),
            ko_capture ? SCORE_FIRST_KO : SCORE_FULL,
        };
        --count;
        s.root_points[tried] = s.root_points[count];
        s.root_scores[tried] = s.root_scores[count];
    }
}

Value search_after(Stores& s, const FirstMove& move, Value best) {
    return search_white(s, 1, 0, move.ko_run, move.cap, static_cast<Value>(best - 1), SCORE_FULL);
}

// Helpers that search later first moves ahead of the root, each on stores of
// its own, so that the root finds their results in the shared memo. Whatever
// window a helper guesses, what it stores is exact for any call it decides;
// the root gains most where it guessed the very window the root then uses.
// With no first move left, helpers join the root on the move it is on.
class FirstMoveHelpers {
  public:
    // Far more than the machines in view have cores.
    static constexpr int MAX_HELPERS = 63;

    // `s` as the root found the problem; the root is on its move `current`,
    // with the best value `best` over the moves before it.
    FirstMoveHelpers(const Stores& s, const RootPlan& plan, int helpers, int current, Value best)
        : plan_(plan),
          next_(current + 1),
          root_done_(current),
          root_best_(best),
          root_current_(current),
          root_alpha_(static_cast<Value>(best - 1)) {
        for (int i = 0; i != plan.count; ++i)
            state_[i].store(i <= current ? DONE : FREE, std::memory_order_relaxed);
        // As many helpers as the machine grants: where a thread or its stores
        // cannot be had, the root goes on with those it has (or alone).
        stores_.reserve(static_cast<std::size_t>(helpers));
        threads_.reserve(static_cast<std::size_t>(helpers));
        for (int h = 0; h != helpers; ++h) {
            try {
                stores_.push_back(std::make_unique<Stores>(s));
                stores_[h]->stop = &helper_[h].stop;
                threads_.emplace_back([this, h] { run(h); });
            } catch (const std::exception&) {
                if (stores_.size() > threads_.size()) stores_.pop_back();
                break;
            }
        }
    }
    ~FirstMoveHelpers() { finish(); }

    // Waits for every helper; their work joins the root's counters.
    void finish(Counters* total = nullptr) {
        for (std::thread& t : threads_)
            if (t.joinable()) t.join();
        if (total == nullptr) return;
        for (const auto& stores : stores_) *total += stores->counters;
        stores_.clear();
    }
    FirstMoveHelpers(const FirstMoveHelpers&) = delete;
    FirstMoveHelpers& operator=(const FirstMoveHelpers&) = delete;

    // The root is at move i and will search it with `alpha`, at once: a helper
    // already on it leaves the nodes it is searching to the root for later,
    // and the root the helper's, and each finds the other's results in the memo.
    void reach(int i, Value alpha) {
        {
            std::lock_guard lock(mutex_);
            root_alpha_.store(alpha, std::memory_order_relaxed);
            root_current_.store(i, std::memory_order_release);
        }
        root_moved_.notify_all();
        int state = FREE;
        state_[i].compare_exchange_strong(state, DONE);
    }

    // The root's best value after its move i. A helper still searching a later
    // move with a lower alpha is stopped: the root will not use its result,
    // and the move is searched again with the better bound. Helpers on move i
    // itself are done.
    void publish(int i, Value best) {
        root_best_.store(best, std::memory_order_relaxed);
        root_done_.store(i + 1, std::memory_order_release);
        for (std::size_t h = 0; h != stores_.size(); ++h) {
            const int move = helper_[h].move.load(std::memory_order_acquire);
            // A helper on a move the root has done is of no more use.
            if (move == i ||
                (move > i && helper_[h].alpha.load(std::memory_order_relaxed) < best - 1))
                helper_[h].stop.store(true, std::memory_order_relaxed);
        }
        // Helpers beside the root on this move stop, however late they came.
        published_[i].store(true, std::memory_order_relaxed);
    }

    // The root has searched every first move: the helpers stop.
    void close() {
        {
            std::lock_guard lock(mutex_);
            root_current_.store(plan_.count, std::memory_order_release);
        }
        root_moved_.notify_all();
    }

  private:
    // A move's state: FREE, DONE, or the alpha of the helper searching it.
    static constexpr int FREE = 1000;
    static constexpr int DONE = 2000;

    // A lower bound of the best value over the first moves before i.
    Value proved_best_before(int i) const {
        const int root_done = root_done_.load(std::memory_order_acquire);
        Value best = root_done > 0 ? root_best_.load(std::memory_order_relaxed) : SCORE_FAIL;
        for (int j = std::min(root_done, i); j < i; ++j) {
            if (state_[j].load(std::memory_order_acquire) != DONE || !searched_[j]) continue;
            // A value inside the helper's window, or the full score, is exact.
            if (results_[j] > alphas_[j] && results_[j] > best) best = results_[j];
        }
        return best;
    }

    // A helper searches a later first move in one or two steps. First it
    // counts on a full success among the moves before, so it needs only the
    // narrowest window, which most problems end up using for most moves.
    // Unless that proves the move a full success too, or the moves before
    // have one, it searches the move again with the best value proved before
    // it, as the root will unless a better one comes.
    void run(int h) {
        Stores& s = *stores_[h];
        Helper& me = helper_[h];
        int i = next_.fetch_add(1, std::memory_order_relaxed);
        while (i < plan_.count) {
            const bool hoping = !hoped_[i];
            const Value best = hoping ? SCORE_FULL : proved_best_before(i);
            const Value alpha = static_cast<Value>(best - 1);
            int state = FREE;
            if (!state_[i].compare_exchange_strong(state, alpha)) {
                i = next_.fetch_add(1, std::memory_order_relaxed);
                continue;
            }
            me.alpha.store(alpha, std::memory_order_relaxed);
            me.move.store(i, std::memory_order_release);
            const FirstMove& move = plan_.moves[i];
            const MemoKey keys = play_keyed<BLACK>(s, move.point);
            const Value value = search_after(s, move, best);
            undo_keyed<BLACK>(s, keys);
            me.move.store(-1, std::memory_order_relaxed);
            const bool stopped = me.stop.load(std::memory_order_relaxed);
            me.stop.store(false, std::memory_order_relaxed);
            const bool passed = root_done_.load(std::memory_order_acquire) > i;
            if (!passed &&
                (stopped || (hoping && value < SCORE_FULL && proved_best_before(i) < SCORE_FULL))) {
                // Stopped, or hope failed: give the move back and take it again
                // with the new bound.
                hoped_[i] = hoped_[i] || !stopped;
                state_[i].store(FREE, std::memory_order_release);
                continue;
            }
            if (!stopped) {
                alphas_[i] = alpha;
                results_[i] = value;
                searched_[i] = true;
            }
            state_[i].store(DONE, std::memory_order_release);
            i = next_.fetch_add(1, std::memory_order_relaxed);
        }
        help_with_current(h);
    }

    // With no first move left to take, a helper searches the first move the
    // root is on, beside it with the root's alpha: the threads on one move
    // spread over its tree through the marks of the nodes in progress.
    void help_with_current(int h) {
        Stores& s = *stores_[h];
        Helper& me = helper_[h];
        for (;;) {
            const int m = root_current_.load(std::memory_order_acquire);
            if (m >= plan_.count) return;
            const Value alpha = root_alpha_.load(std::memory_order_relaxed);
            const FirstMove& move = plan_.moves[m];
            s.stop = &published_[m];
            const MemoKey keys = play_keyed<BLACK>(s, move.point);
            search_white_as_helper(s, 1, 0, move.ko_run, move.cap, alpha, SCORE_FULL);
            undo_keyed<BLACK>(s, keys);
            s.stop = &me.stop;
            std::unique_lock lock(mutex_);
            root_moved_.wait(lock,
                             [&] { return root_current_.load(std::memory_order_acquire) != m; });
        }
    }

    struct Helper {
        std::atomic<bool> stop{false};
        std::atomic<int> move{-1};  // the first move it is searching
        std::atomic<Value> alpha{0};
    };

    const RootPlan& plan_;
    std::array<std::atomic<int>, CANDIDATE_CAPACITY> state_;
    std::array<Value, CANDIDATE_CAPACITY> alphas_{};
    std::array<Value, CANDIDATE_CAPACITY> results_{};
    std::array<bool, CANDIDATE_CAPACITY> searched_{};  // by a helper
    std::array<bool, CANDIDATE_CAPACITY> hoped_{};     // searched in hope, no full success
    std::atomic<int> next_;                            // the next first move for a helper to take
    std::atomic<int> root_done_;
    std::atomic<Value> root_best_;
    std::atomic<int> root_current_;  // the first move the root is on
    std::atomic<Value> root_alpha_;
    std::mutex mutex_;
    std::condition_variable root_moved_;                             // root_current_ changed
    std::array<std::atomic<bool>, CANDIDATE_CAPACITY> published_{};  // by the root
    std::array<Helper, MAX_HELPERS> helper_;
    std::vector<std::unique_ptr<Stores>> stores_;
    std::vector<std::thread> threads_;
};

// Starts the helpers when the root's search rings: from stores as the root
// found the problem, kept aside before the search.
class HelperStart final : public NodeAlarm {
  public:
    HelperStart(Stores& s, const RootPlan& plan, int helpers)
        : s_(s), plan_(plan), helpers_(helpers), initial_(std::make_unique<Stores>(s)) {
        initial_->counters = {};
        initial_->spread = true;
        initial_->alarm = nullptr;
        initial_->alarm_at = UINT64_MAX;
    }
    void ring() override {
        s_.spread = true;
        ahead.emplace(*initial_, plan_, helpers_, current, best);
    }

    int current = 0;  // the root's progress, kept up to date by the root
    Value best = SCORE_FAIL;
    std::optional<FirstMoveHelpers> ahead;

  private:
    Stores& s_;
    const RootPlan& plan_;
    int helpers_;
    std::unique_ptr<Stores> initial_;
};

}  // namespace

Value solve_problem(Stores& s, Console& out, int threads, std::uint64_t helpers_after) {
    RootPlan plan;
    plan_first_moves(s, plan);
    if (plan.count == 0) {
        out.print("%s", messages::NO_LEGAL_MOVE);
        return SCORE_FAIL;
    }
    if (s.memo != nullptr) {
        s.memo->prepare(s);
        s.board_key = Memo::board_key_of(s);
    }
    // Helpers share their results only through the memo.
    const int helpers =
        s.memo != nullptr ? std::min(threads - 1, FirstMoveHelpers::MAX_HELPERS) : 0;
    std::optional<HelperStart> start;
    if (helpers > 0) {
        try {
            start.emplace(s, plan, helpers);
            s.alarm = &*start;
            s.alarm_at = s.counters.nodes + helpers_after;
        } catch (const std::exception&) {
            // Without memory for the helpers' stores, the root goes on alone.
        }
    }
    std::optional<FirstMoveHelpers>* ahead = start ? &start->ahead : nullptr;

    Value best = SCORE_FAIL;
    for (int i = 0; i != plan.count; ++i) {
        const FirstMove& move = plan.moves[i];
        const MemoKey keys = play_keyed<BLACK>(s, move.point);
        out.print(messages::EXAMINING, column_of(move.point), row_of(move.point));
        if (start) {
            start->current = i;
            start->best = best;
            if (*ahead) (*ahead)->reach(i, static_cast<Value>(best - 1));
        }
        const Value value = search_after(s, move, best);
        undo_keyed<BLACK>(s, keys);
        out.print(messages::VALUE, value);
        if (value > best) {
            best = value;
            s.best_point = move.point;
        }
        if (start && *ahead) (*ahead)->publish(i, best);
    }
    if (start && *ahead) {
        (*ahead)->close();
        (*ahead)->finish(&s.counters);
    }
    s.spread = false;
    s.alarm = nullptr;
    s.alarm_at = UINT64_MAX;
    return best;
}

void print_verdict(const Stores& s, Value result, Console& out) {
    if (result > 0) {
        out.print("%s", messages::SUCCESS);
        if (result == SCORE_FULL)
            out.print("%s", messages::UNCONDITIONAL);
        else
            out.print(messages::KO_DEDUCTION, SCORE_FULL - result);
        out.print(messages::ANSWER, column_of(s.best_point), row_of(s.best_point));
    } else if (result == SCORE_FAIL) {
        out.print("%s", messages::FAILURE);
    } else if (result == SCORE_UNDECIDED) {
        out.print("%s", messages::REPETITION);
    }
}

}  // namespace kadrelo
