#include "search/first_move_helpers.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

#include "search/keyed_moves.hpp"
#include "search/memo.hpp"

namespace kadrelo {

Value search_after(Searcher& t, const FirstMove& move, Value best) {
    return search_root_child(t, move.child, static_cast<Value>(best - 1));
}

namespace {

// A helper's own position and search of it.
struct HelperSearch {
    HelperSearch(const Position& initial, const Searcher& root)
        : position(initial), search(position, root.facts, root.shared, root.mode) {}
    Position position;
    Searcher search;
};

}  // namespace

// How the helpers share the first moves. All of them first join the root on
// its first first move; after it, half of them stay beside the root (each
// asks the root's own questions of the move it is on), and the rest search
// ahead, as follows. Every first move i has a state:
// FREE (no thread on it), DONE (the root has reached it, or a helper has
// searched it to the end), or the alpha of the helper searching it now.
// A helper takes a FREE move by setting its alpha there, and searches it in
// one or two steps:
// - in hope (hoped_[i] still false): with alpha 99, counting on a full
//   success among the moves before, which needs only the narrowest window,
//   the one most problems end up using for most moves;
// - unless that proves the move a full success too, or a move before has
//   one, the move goes back to FREE with hoped_[i] set, and is taken again
//   with the best value proved before it (proved_best_before), as the root
//   will search it unless a better one comes.
// A finished search leaves alphas_[i] and results_[i] (searched_[i] set);
// proved_best_before reads them as exact where the result lies inside the
// window. The root publishes its progress (root_done_, root_best_): a
// helper on a move the root has done, or on a later move with a lower alpha
// than the root will use, is stopped through its stop flag, and a stopped
// search's move goes back to FREE. With no move left to take, helpers join
// the move the root is on (root_current_, with root_alpha_) until the root
// publishes it (published_[i]); a helper done with its own questions of it
// joins each window the root still asks (root_question_). Whatever window a
// helper guesses, what it stores in the memo is exact for any call it decides.
class FirstMoveHelpers {
  public:
    // `initial` as the root found the problem; the root is on its move
    // `current`, with the best value `best` over the moves before it.
    FirstMoveHelpers(const Position& initial, const Searcher& root, const RootPlan& plan,
                     int helpers, int current, Value best)
        : plan_(plan),
          next_(current + 1),
          root_done_(current),
          root_best_(best),
          root_current_(current),
          root_alpha_(static_cast<Value>(best - 1)) {
        for (int i = 0; i != plan.count; ++i)
            state_[i].store(i <= current ? DONE : FREE, std::memory_order_relaxed);
        // As many helpers as the machine grants: where a thread or its search
        // cannot be had, the root goes on with those it has (or alone).
        searches_.reserve(static_cast<std::size_t>(helpers));
        threads_.reserve(static_cast<std::size_t>(helpers));
        for (int h = 0; h != helpers; ++h) {
            try {
                searches_.push_back(std::make_unique<HelperSearch>(initial, root));
                searches_[h]->search.steering.stop = &helper_[h].stop;
                threads_.emplace_back([this, h] { run(h); });
            } catch (const std::exception&) {
                if (searches_.size() > threads_.size()) searches_.pop_back();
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
        for (const auto& helper : searches_) *total += helper->search.counters;
        searches_.clear();
    }
    FirstMoveHelpers(const FirstMoveHelpers&) = delete;
    FirstMoveHelpers& operator=(const FirstMoveHelpers&) = delete;

    // The root is at move i and will search it with `alpha`, at once: a helper
    // already on it leaves the nodes it is searching to the root for later,
    // and the root the helper's, and each finds the other's results in the memo.
    void reach(int i, Value alpha) {
        {
            std::lock_guard lock(mutex_);
            root_question_.store(NO_QUESTION, std::memory_order_relaxed);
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
        for (std::size_t h = 0; h != searches_.size(); ++h) {
            const int move = helper_[h].move.load(std::memory_order_acquire);
            // A helper on a move the root has done is of no more use.
            if (move == i ||
                (move > i && helper_[h].alpha.load(std::memory_order_relaxed) < best - 1))
                helper_[h].stop.store(true, std::memory_order_relaxed);
        }
        // Helpers beside the root on this move stop, however late they came.
        published_[i].store(true, std::memory_order_relaxed);
    }

    // Where the root tells the window it asks of the move it is on.
    std::atomic<Value>& root_question() { return root_question_; }

    // The root has searched every first move: the helpers stop.
    void close() {
        {
            std::lock_guard lock(mutex_);
            root_current_.store(plan_.count, std::memory_order_release);
        }
        root_moved_.notify_all();
    }

    // The root stops before its last first move: no helper takes another
    // move, and every search of a helper unwinds at once.
    void abandon() {
        next_.store(plan_.count, std::memory_order_relaxed);
        root_done_.store(plan_.count, std::memory_order_release);
        for (std::size_t h = 0; h != searches_.size(); ++h)
            helper_[h].stop.store(true, std::memory_order_relaxed);
        for (int i = 0; i != plan_.count; ++i) published_[i].store(true, std::memory_order_relaxed);
        close();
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
        // Every helper first joins the root on the first first move: nothing is
        // known yet, and what its search finds (the memo's entries, the reply
        // that refutes) makes the later moves cheap. After it, half of the
        // helpers stay beside the root, and the other half search ahead.
        help_with_current(h, 1);
        if (h % 2 == 0) {
            help_with_current(h, plan_.count);
            return;
        }
        Searcher& t = searches_[h]->search;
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
            const MemoKey keys = play_keyed<BLACK>(t, move.point);
            const Value value = search_after(t, move, best);
            undo_keyed<BLACK>(t, keys);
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
        help_with_current(h, plan_.count);
    }

    // A helper searches the first move the root is on, beside it with the
    // root's alpha, until the root reaches its move `until`: the threads on
    // one move spread over its tree through the marks of the nodes in
    // progress.
    void help_with_current(int h, int until) {
        Searcher& t = searches_[h]->search;
        Helper& me = helper_[h];
        for (;;) {
            const int m = root_current_.load(std::memory_order_acquire);
            if (m >= until) return;
            const Value alpha = root_alpha_.load(std::memory_order_relaxed);
            const FirstMove& move = plan_.moves[m];
            t.steering.stop = &published_[m];
            const MemoKey keys = play_keyed<BLACK>(t, move.point);
            search_root_child_as_helper(t, move.child, alpha);
            join_root_questions(t, m, move);
            undo_keyed<BLACK>(t, keys);
            t.steering.stop = &me.stop;
            std::unique_lock lock(mutex_);
            root_moved_.wait(lock,
                             [&] { return root_current_.load(std::memory_order_acquire) != m; });
        }
    }

    // A helper that has asked all its questions of the root's move m while the
    // root is still on it (their answers come in another order, and the
    // root's may need more windows) joins each new window the root asks, until
    // the root publishes the move. Where the threads ask the root's own
    // questions with null windows, that is all the root is waiting for.
    void join_root_questions(Searcher& t, int m, const FirstMove& move) {
        // Under the lock, the window and the root's move are read together: a
        // new move resets the window.
        for (Value joined = NO_QUESTION;;) {
            Value at;
            bool left;
            {
                std::unique_lock lock(mutex_);
                const auto look = [&] {
                    at = root_question_.load(std::memory_order_relaxed);
                    left = root_current_.load(std::memory_order_acquire) != m ||
                           published_[m].load(std::memory_order_relaxed);
                    return left || at != joined;
                };
                // The root tells no one of a new window: a short wait between looks.
                while (!look()) root_moved_.wait_for(lock, QUESTION_POLL);
            }
            if (left) return;
            joined = at;
            ask_root_child(t, move.child, at);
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
    static constexpr Value NO_QUESTION = std::numeric_limits<Value>::min();
    static constexpr auto QUESTION_POLL = std::chrono::milliseconds(1);
    std::atomic<Value> root_question_{NO_QUESTION};  // the root's window, as `at`
    std::array<Helper, HelperThreads::MAX_HELPERS> helper_;
    std::vector<std::unique_ptr<HelperSearch>> searches_;
    std::vector<std::thread> threads_;
};

HelperThreads::HelperThreads(Searcher& root, const RootPlan& plan, int helpers)
    : root_(root),
      plan_(plan),
      helpers_(helpers),
      initial_(std::make_unique<Position>(root.position)) {}

HelperThreads::~HelperThreads() {
    root_.steering.root_question = nullptr;
    running_.reset();
}

void HelperThreads::ring() {
    root_.shared.spread.store(true, std::memory_order_relaxed);
    running_ =
        std::make_unique<FirstMoveHelpers>(*initial_, root_, plan_, helpers_, current_, best_);
    // The helpers start during one of the root's questions.
    Steering& root = root_.steering;
    root.root_question = &running_->root_question();
    if (root.question.asked) root.root_question->store(root.question.at, std::memory_order_relaxed);
}

void HelperThreads::reach(int i, Value best) {
    current_ = i;
    best_ = best;
    if (running_) running_->reach(i, static_cast<Value>(best - 1));
}

void HelperThreads::publish(int i, Value best) {
    if (running_) running_->publish(i, best);
}

void HelperThreads::finish(Counters& total) {
    if (!running_) return;
    running_->close();
    running_->finish(&total);
}

void HelperThreads::abandon(Counters& total) {
    if (!running_) return;
    running_->abandon();
    running_->finish(&total);
}

}  // namespace kadrelo
