#include "sgf/engine_bridge.hpp"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

#include "app/console.hpp"
#include "app/loader.hpp"
#include "app/messages.hpp"
#include "app/report.hpp"
#include "app/settings.hpp"
#include "search/memo.hpp"
#include "search/problem_facts.hpp"
#include "search/root_search.hpp"
#include "search/searcher.hpp"
#include "search/shared_search.hpp"
#include "sgf/search_steps.hpp"
#include "sgf/sgf_reader.hpp"

namespace kadrelo::sgf {
namespace {

std::string from_sjis(const std::string& text) {
    return to_utf8(text, Charset{"CP932", Bytes::SHIFT_JIS, false});
}

// Sets `stop` at the deadline or once `cancel` is set, from a thread of its
// own; the root's search reads it, and so do the searches that follow the
// lines.
class Watchdog {
  public:
    Watchdog(const std::optional<Clock::time_point>& deadline, const std::atomic<bool>* cancel) {
        if (!deadline && cancel == nullptr) return;
        if ((deadline && Clock::now() >= *deadline) || (cancel != nullptr && cancel->load())) {
            stop.store(true);
            return;
        }
        thread_ = std::thread([this, deadline, cancel] {
            std::unique_lock lock(mutex_);
            for (;;) {
                // A cancel flag is looked at every few milliseconds.
                const Clock::time_point next =
                    cancel == nullptr ? *deadline : Clock::now() + std::chrono::milliseconds(5);
                const Clock::time_point at = deadline ? std::min(next, *deadline) : next;
                if (wake_.wait_until(lock, at, [this] { return done_; })) return;
                if ((deadline && Clock::now() >= *deadline) ||
                    (cancel != nullptr && cancel->load())) {
                    stop.store(true);
                    return;
                }
            }
        });
    }
    ~Watchdog() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    std::atomic<bool> stop{false};

  private:
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    std::thread thread_;
};

// kadrelo's progress lines, each first move with the value reported for it,
// and the progress for whoever watches.
class Recorder final : public RootListener {
  public:
    Recorder(Console& out, const SolveControl& control, const std::atomic<bool>& stop, int count)
        : lines_(out), control_(control), stop_(stop), count_(count) {}
    void no_legal_move() override { lines_.no_legal_move(); }
    void searching(Point p) override {
        lines_.searching(p);
        tell(p, std::nullopt);
    }
    void searched(Point p, Value value) override {
        lines_.searched(p, value);
        tell(p, value);
        moves.push_back({p, value});
        best_ = std::max(best_, static_cast<int>(value));
    }
    bool keep_going() const override { return !stop_.load(); }
    std::vector<std::pair<Point, Value>> moves;

  private:
    void tell(Point p, std::optional<int> value) const {
        if (!control_.progress) return;
        control_.progress(
            {static_cast<int>(moves.size()), count_, column_of(p), row_of(p), value, best_});
    }
    ProgressLines lines_;
    const SolveControl& control_;
    const std::atomic<bool>& stop_;
    int count_;
    int best_ = SCORE_FAIL;
};

// The root's first moves in its order of tries, which the search reports.
std::vector<FirstMove> first_moves_in_order(Searcher& t) {
    RootPlan plan;
    plan_first_moves(t, plan);
    return {plan.moves.begin(), plan.moves.begin() + plan.count};
}

std::unique_ptr<Position> position_of(const Grid& grid) {
    auto position = std::make_unique<Position>();
    fill_position(*position, grid);
    return position;
}

// A problem's search, with a memo where one is wanted, stopped at the
// deadline.
struct Solver {
    Solver(const Grid& grid, std::size_t memo_bytes, const SolveControl& control)
        : problem(position_of(grid)), facts(*problem), watchdog(control.deadline, control.cancel) {
        if (memo_bytes == MEMO_SIZED_TO_PROBLEM)
            memo_bytes =
                std::max(Memo::START_BYTES, memo_sized_to_problem(memo_bytes_for(*problem)) /
                                                std::max(1, control.memo_share));
        if (memo_bytes > 0) {
            memo.emplace(memo_bytes);
            memo->check_growth(&machine_keeps_room);
        }
        shared.memo = memo ? &*memo : nullptr;
        root = std::make_unique<StepSearch>(*problem, facts, shared, &watchdog.stop);
    }
    std::unique_ptr<Position> problem;  // as the problem stands
    const ProblemFacts facts;
    std::optional<Memo> memo;
    SharedSearch shared;
    Watchdog watchdog;
    std::unique_ptr<StepSearch> root;
};

// The root search, as kadrelo runs it, recorded: what it printed (in UTF-8)
// and the value of each first move.
struct RootRun {
    RootResult root;
    std::string progress;
    std::string verdict;
    std::vector<FirstMove> first;
    std::vector<std::pair<Point, Value>> printed;
    bool stopped = false;
};

RootRun run_root(Solver& solver, int threads, const SolveControl& control) {
    Searcher& s = solver.root->search;
    const std::atomic<bool>& stop = solver.watchdog.stop;
    RootRun run;
    run.first = first_moves_in_order(s);
    std::string printed;
    Console out = Console::to_string(printed);
    Recorder recorder(out, control, stop, static_cast<int>(run.first.size()));
    run.root = solve_problem(s, recorder, std::max(1, threads));
    run.stopped = stop.load();
    const std::size_t progress_end = printed.size();
    print_verdict(run.root, out);
    run.progress = from_sjis(printed.substr(0, progress_end));
    run.verdict = from_sjis(printed.substr(progress_end));
    run.printed = std::move(recorder.moves);
    if (!run.stopped && run.first.size() != run.printed.size())
        throw std::logic_error("the root reported another number of first moves");
    for (std::size_t i = 0; i < run.printed.size(); ++i)
        if (run.first[i].point != run.printed[i].first)
            throw std::logic_error("the root reported its first moves in another order");
    return run;
}

}  // namespace

std::optional<Grid> load_kadrelo_problem(const std::string& path, std::string& why) {
    const auto position = std::make_unique<Position>();
    Position& s = *position;
    std::string printed;
    Console out = Console::to_string(printed);
    switch (load_problem(s, path.c_str(), out)) {
        case LOAD_NOT_OPENED:
            why = from_sjis(printed);
            while (!why.empty() && why.back() == '\n') why.pop_back();
            return std::nullopt;
        case LOAD_INVALID:
            why = from_sjis(messages::INVALID_CONTENT);
            return std::nullopt;
        case LOAD_VALID:
            break;
    }
    return grid_of(s);
}

std::size_t memo_sized_to_problem(std::size_t need) {
    return memo_budget(RunSettings{}, need, memory_available());
}

bool kadrelo_settings(int& threads, std::size_t& memo_bytes, std::string& error) {
    RunSettings settings;
    if (!read_settings(std::getenv("KADRELO_THREADS"), std::getenv("KADRELO_MEMO_MB"),
                       available_processors(), settings, error))
        return false;
    // Reached only when the settings were read without error; otherwise both outputs keep the
    // caller's values.
    threads = settings.threads;
    // An absent size becomes the marker that solve_grid replaces with a size of its own choice; 0
    // passes through and means no memo.
    memo_bytes = settings.memo_bytes.value_or(MEMO_SIZED_TO_PROBLEM);
    return true;
}

int RootValues::reaching_best() const {
    if (value == SCORE_FAIL) return 0;
    return static_cast<int>(std::count_if(
        moves.begin(), moves.end(), [&](const FirstMoveResult& m) { return m.printed == value; }));
}

RootValues solve_root(const Grid& grid, int threads, std::size_t memo_bytes,
                      const SolveControl& control) {
    Solver solver(grid, memo_bytes, control);
    const RootRun run = run_root(solver, threads, control);
    RootValues values;
    values.finished = !run.stopped;
    // A stopped root's last value may rest on a search that gave up.
    const std::size_t proved = run.printed.size() - (run.stopped && !run.printed.empty() ? 1 : 0);
    values.value = SCORE_FAIL;
    for (std::size_t i = 0; i < proved; ++i) {
        FirstMoveResult m;
        m.column = column_of(run.printed[i].first);
        m.row = row_of(run.printed[i].first);
        m.printed = m.value = run.printed[i].second;
        values.value = std::max(values.value, m.printed);
        values.moves.push_back(m);
    }
    for (FirstMoveResult& m : values.moves)
        if (values.value != SCORE_FAIL && m.column == column_of(run.root.answer) &&
            m.row == row_of(run.root.answer))
            m.answer = true;
    return values;
}

Solution solve_grid(const Grid& grid, int threads, std::size_t memo_bytes,
                    const SolveControl& control) {
    Solver solver(grid, memo_bytes, control);
    Searcher& s = solver.root->search;
    const RootRun run = run_root(solver, threads, control);
    if (run.stopped) return Solution{false, 0, {}, {}, false, {}};
    const Value result = run.root.value;
    Solution solution;
    solution.value = result;
    solution.progress = run.progress;
    solution.verdict = run.verdict;
    solution.target_black = solver.problem->target_colour == BLACK;
    const std::vector<FirstMove>& first = run.first;
    for (std::size_t i = 0; i < first.size(); ++i) {
        FirstMoveResult m;
        m.column = column_of(first[i].point);
        m.row = row_of(first[i].point);
        m.printed = run.printed[i].second;
        m.answer = result != SCORE_FAIL && first[i].point == run.root.answer;
        solution.moves.push_back(m);
    }

    // Each first move's line on a position of its own, several at once, all
    // sharing the memo the root filled.
    auto line_of = [&](Searcher& own, std::size_t i) {
        const FirstMove& move = first[i];
        FirstMoveResult& m = solution.moves[i];
        const MemoKey keys = play(own, true, move.point);
        // What the root printed is exact or an upper bound, so a window up to
        // it gives the exact value.
        m.value = m.answer ? m.printed
                           : search(own, false, move.child, FULL_ALPHA,
                                    static_cast<Value>(m.printed + 1));
        m.line = follow(own, false, move.child, static_cast<Value>(m.value));
        undo(own, true, keys);
    };
    // The lines' searches start at every depth, where the proof-number
    // search's deep leaves would leave it small subtrees to take up at its
    // dearer nodes: they hand over at the small problems' depth.
    s.mode.proof_deep_from = PROOF_DEEP_NEVER;
    // A search that the deadline stopped proves nothing, not even a fault.
    try {
        run_jobs(s, first.size(), threads, [&](Searcher& own, std::size_t i) {
            if (stopped(own)) return false;
            line_of(own, i);
            return !stopped(own);
        });
    } catch (...) {
        if (!stopped(s)) throw;
    }
    if (stopped(s)) return Solution{false, 0, {}, {}, false, {}};
    return solution;
}

}  // namespace kadrelo::sgf
