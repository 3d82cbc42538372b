#include "sgf/engine_bridge.hpp"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <exception>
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
#include "evaluation/target_safety.hpp"
#include "rules/move_classification.hpp"
#include "search/keyed_moves.hpp"
#include "search/memo.hpp"
#include "search/root_search.hpp"
#include "search/search_nodes.hpp"
#include "sgf/sgf_reader.hpp"

namespace kadrelo::sgf {
namespace {

// The parameters of a search node, as the search hands them to a child.
struct Params {
    Value depth;
    Value passes;
    Value ko_run;
    Value cap;
};

constexpr Value FULL_ALPHA = SCORE_FAIL - 1;

// The search's terminal tests, as the end of a line.
std::optional<LineEnd> terminal(Stores& s, const Params& p, bool& goal) {
    switch (node_end(s, p.depth, p.passes, p.ko_run)) {
        case NodeEnd::NONE:
            return std::nullopt;
        case NodeEnd::DEPTH_LIMIT:
            return LineEnd::DEPTH_LIMIT;
        case NodeEnd::TWO_PASSES:
            goal = black_goal_reached(s);
            return LineEnd::TWO_PASSES;
        case NodeEnd::TARGET_CAPTURED:
            return LineEnd::CAPTURED;
        case NodeEnd::REPETITION:
            goal = black_goal_reached(s);
            return LineEnd::REPETITION;
    }
    return std::nullopt;
}

Value search(Stores& s, bool black, const Params& p, Value alpha, Value beta) {
    return black ? search_black(s, p.depth, p.passes, p.ko_run, p.cap, alpha, beta)
                 : search_white(s, p.depth, p.passes, p.ko_run, p.cap, alpha, beta);
}

struct Entry {
    Point point;
    std::int16_t score;
};

// The node's moves in the search's plain order of tries (the guided search
// may try them otherwise below the root's children, with the same values):
// its move list built
// in candidate order, the highest order score first, the last entry moving
// into each tried slot.
template <Cell Colour>
std::vector<Entry> moves_in_order(Stores& s, int& ko_count) {
    std::vector<Entry> list;
    ko_count = 0;
    for (std::uint16_t i = 0; i != s.candidate_count; ++i) {
        const Point p = s.candidates[i];
        const MoveClass c = classify_move<Colour>(s, p);
        if (c == MOVE_ILLEGAL) continue;
        ko_count += c != MOVE_NORMAL;
        list.push_back(
            {p, static_cast<std::int16_t>(count_empty_neighbours(s, p) - penalty_of(c))});
    }
    std::vector<Entry> order;
    while (!list.empty()) {
        const int tried = pick_move(0, static_cast<int>(list.size()),
                                    [&](int i) { return list[static_cast<std::size_t>(i)].score; });
        order.push_back(list[static_cast<std::size_t>(tried)]);
        list[static_cast<std::size_t>(tried)] = list.back();
        list.pop_back();
    }
    return order;
}

struct Played {
    bool black;
    bool pass;
    MemoKey keys;
};

// Plays the first move, in the search's order, whose position keeps the
// value v; false when only the pass does.
template <Cell Colour>
bool play_keeping(Stores& s, Params& p, Value v, std::vector<Played>& played, Line& line) {
    constexpr bool black = Colour == BLACK;
    int ko_count = 0;
    for (const Entry& e : moves_in_order<Colour>(s, ko_count)) {
        Params child{static_cast<Value>(p.depth + 1), 0, 0, p.cap};
        child_parameters<Colour>(e.score, ko_count, p.ko_run, p.cap, child.ko_run, child.cap);
        const MemoKey keys = play_keyed<Colour>(s, e.point);
        const Value value =
            search(s, !black, child, static_cast<Value>(v - 1), static_cast<Value>(v + 1));
        if (value == v) {
            played.push_back({black, false, keys});
            line.moves.push_back({column_of(e.point), row_of(e.point), black, v});
            p = child;
            return true;
        }
        undo_keyed<Colour>(s, keys);
    }
    return false;
}

// The line from a position of value v with `black` to move: each side plays
// a move that keeps the value, until the search would end there.
Line follow(Stores& s, bool black, Params p, Value v) {
    Line line;
    std::vector<Played> played;
    for (;;) {
        bool goal = false;
        if (const std::optional<LineEnd> end = terminal(s, p, goal)) {
            line.end = *end;
            line.goal_reached = goal;
            line.value = v;
            break;
        }
        const bool moved = black ? play_keeping<BLACK>(s, p, v, played, line)
                                 : play_keeping<WHITE>(s, p, v, played, line);
        if (!moved) {
            const Params child{p.depth, static_cast<Value>(p.passes + 1), 0, p.cap};
            if (search(s, !black, child, static_cast<Value>(v - 1), static_cast<Value>(v + 1)) != v)
                throw std::logic_error("no move and no pass keeps the value the search proved");
            played.push_back({black, true, {}});
            line.moves.push_back({0, 0, black, v});
            p = child;
        }
        black = !black;
    }
    for (auto it = played.rbegin(); it != played.rend(); ++it) {
        if (it->pass) continue;
        if (it->black)
            undo_keyed<BLACK>(s, it->keys);
        else
            undo_keyed<WHITE>(s, it->keys);
    }
    return line;
}

void fill_stores(Stores& s, const Grid& g) {
    s.clear_board();
    s.reset_history();
    s.candidate_count = 0;
    bool has_target = false;
    for (int row = 1; row <= BOARD_SIZE; ++row)
        for (int column = 1; column <= BOARD_SIZE; ++column) {
            const Point p = make_point(row, column);
            const char stone = g.at_stone(column, row);
            s.board[p] = stone == 'X' ? BLACK : stone == 'O' ? WHITE : EMPTY;
            const char mark = g.at_mark(column, row);
            if (mark == '+') s.candidates[s.candidate_count++] = p;
            if (mark == '*') {
                s.target = p;
                has_target = true;
            }
        }
    if (!has_target || s.candidate_count == 0)
        throw std::logic_error("a grid without target or candidate");
    s.target_colour = s.board[s.target];
}

std::string from_sjis(const std::string& text) {
    return to_utf8(text, Charset{"CP932", Bytes::SHIFT_JIS, false});
}

// Sets `stop` at the deadline, from a thread of its own; the root's stores
// read it, and so do the stores copied from them.
class Watchdog {
  public:
    explicit Watchdog(const std::optional<Clock::time_point>& deadline) {
        if (!deadline) return;
        if (Clock::now() >= *deadline) {
            stop.store(true);
            return;
        }
        thread_ = std::thread([this, at = *deadline] {
            std::unique_lock lock(mutex_);
            if (!wake_.wait_until(lock, at, [this] { return done_; })) stop.store(true);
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
std::vector<Entry> first_moves_in_order(Stores& s) {
    std::vector<Entry> first;
    int ko_count = 0;
    for (const Entry& e : moves_in_order<BLACK>(s, ko_count)) {
        // The root leaves out retakes; none can be made with the floor as the newest entry.
        if (e.score >= -KO_CAPTURE_PENALTY) first.push_back(e);
    }
    return first;
}

// The stores of a problem, with a memo where one is wanted, stopped at the
// deadline.
struct Solver {
    Solver(const Grid& grid, std::size_t memo_bytes, const SolveControl& control)
        : stores(std::make_unique<Stores>()), watchdog(control.deadline) {
        fill_stores(*stores, grid);
        if (memo_bytes == MEMO_SIZED_TO_PROBLEM)
            memo_bytes = std::max(Memo::START_BYTES,
                                  memo_bytes_for(*stores) / std::max(1, control.memo_share));
        if (memo_bytes > 0) {
            memo.emplace(memo_bytes);
            stores->memo = &*memo;
        }
        stores->stop = &watchdog.stop;
    }
    std::unique_ptr<Stores> stores;
    std::optional<Memo> memo;
    Watchdog watchdog;
};

// The root search, as kadrelo runs it, recorded: what it printed (in UTF-8)
// and the value of each first move.
struct RootRun {
    RootResult root;
    std::string progress;
    std::string verdict;
    std::vector<Entry> first;
    std::vector<std::pair<Point, Value>> printed;
    bool stopped = false;
};

RootRun run_root(Solver& solver, int threads, const SolveControl& control) {
    Stores& s = *solver.stores;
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
    auto stores = std::make_unique<Stores>();
    Stores& s = *stores;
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
    Grid g;
    g.stone.fill(',');
    g.mark.fill('-');
    for (int row = 1; row <= BOARD_SIZE; ++row)
        for (int column = 1; column <= BOARD_SIZE; ++column) {
            const Cell c = s.board[make_point(row, column)];
            g.stone[static_cast<std::size_t>((row - 1) * BOARD_SIZE + column - 1)] =
                c == BLACK   ? 'X'
                : c == WHITE ? 'O'
                             : ',';
        }
    for (std::uint16_t i = 0; i != s.candidate_count; ++i) {
        const Point p = s.candidates[i];
        g.mark[static_cast<std::size_t>((row_of(p) - 1) * BOARD_SIZE + column_of(p) - 1)] = '+';
    }
    g.mark[static_cast<std::size_t>((row_of(s.target) - 1) * BOARD_SIZE + column_of(s.target) -
                                    1)] = '*';
    return g;
}

bool kadrelo_settings(int& threads, std::size_t& memo_bytes, std::string& error) {
    RunSettings settings;
    if (!read_settings(std::getenv("KADRELO_THREADS"), std::getenv("KADRELO_MEMO_MB"),
                       available_processors(), settings, error))
        return false;
    threads = settings.threads;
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
    Stores& s = *solver.stores;
    const std::atomic<bool>& stopped = solver.watchdog.stop;
    const RootRun run = run_root(solver, threads, control);
    Solution solution;
    if (run.stopped) {
        solution.finished = false;
        return solution;
    }
    const Value result = run.root.value;
    solution.value = result;
    solution.progress = run.progress;
    solution.verdict = run.verdict;
    solution.target_black = s.target_colour == BLACK;

    const std::vector<Entry>& first = run.first;
    const int root_ko_count = static_cast<int>(
        std::count_if(first.begin(), first.end(), [](const Entry& e) { return e.score < 0; }));
    for (std::size_t i = 0; i < first.size(); ++i) {
        FirstMoveResult m;
        m.column = column_of(first[i].point);
        m.row = row_of(first[i].point);
        m.printed = run.printed[i].second;
        m.answer = result != SCORE_FAIL && first[i].point == run.root.answer;
        solution.moves.push_back(m);
    }

    // Each first move's line on stores of its own, several at once, all
    // sharing the memo the root filled.
    auto line_of = [&](Stores& own, std::size_t i) {
        const Entry& e = first[i];
        FirstMoveResult& m = solution.moves[i];
        const bool ko = e.score < 0;
        const Params p{1, 0, static_cast<Value>(ko && root_ko_count == 1 ? 1 : 0),
                       ko ? SCORE_FIRST_KO : SCORE_FULL};
        const MemoKey keys = play_keyed<BLACK>(own, e.point);
        // What the root printed is exact or an upper bound, so a window up to
        // it gives the exact value.
        m.value = m.answer ? m.printed
                           : search(own, false, p, FULL_ALPHA, static_cast<Value>(m.printed + 1));
        m.line = follow(own, false, p, static_cast<Value>(m.value));
        undo_keyed<BLACK>(own, keys);
    };
    std::atomic<std::size_t> next{0};
    std::exception_ptr failure;
    std::mutex failure_mutex;
    auto work = [&](Stores& own) {
        for (std::size_t i; (i = next.fetch_add(1)) < first.size() && !stopped.load();) {
            try {
                line_of(own, i);
            } catch (...) {
                // A search the deadline stopped proves nothing, not even a fault.
                if (stopped.load()) continue;
                std::lock_guard lock(failure_mutex);
                failure = std::current_exception();
            }
        }
    };
    std::vector<std::unique_ptr<Stores>> others;
    std::vector<std::thread> workers;
    const std::size_t helpers =
        std::min(first.size(), static_cast<std::size_t>(std::max(1, threads))) -
        (first.empty() ? 0 : 1);
    for (std::size_t h = 0; h < helpers; ++h) {
        others.push_back(std::make_unique<Stores>(s));
        Stores* own = others.back().get();
        workers.emplace_back([&work, own] { work(*own); });
    }
    work(s);
    for (std::thread& t : workers) t.join();
    if (stopped.load()) return Solution{false, 0, {}, {}, false, {}};
    if (failure) std::rethrow_exception(failure);
    return solution;
}

}  // namespace kadrelo::sgf
