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
#include <vector>

#include "app/console.hpp"
#include "app/loader.hpp"
#include "app/messages.hpp"
#include "app/report.hpp"
#include "app/settings.hpp"
#include "evaluation/target_safety.hpp"
#include "rules/move_classification.hpp"
#include "search/alpha_beta.hpp"
#include "search/keyed_moves.hpp"
#include "search/memo.hpp"
#include "search/move_order.hpp"
#include "search/node_rules.hpp"
#include "search/problem_facts.hpp"
#include "search/root_search.hpp"
#include "search/searcher.hpp"
#include "search/shared_search.hpp"
#include "sgf/sgf_reader.hpp"

namespace kadrelo::sgf {
namespace {

constexpr Value FULL_ALPHA = SCORE_FAIL - 1;

// The search's terminal tests, as the end of a line.
std::optional<LineEnd> terminal(Position& s, const NodeParams& p, bool& goal) {
    switch (node_end(s, p)) {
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

Value search(Searcher& t, bool black, const NodeParams& p, Value alpha, Value beta) {
    return black ? search_black(t, p, alpha, beta) : search_white(t, p, alpha, beta);
}

// The node's moves in the search's plain order of tries (the guided search
// may try them otherwise below the root's children, with the same values):
// its move list built in candidate order, then taken apart as a node does.
template <Cell Colour>
std::vector<MoveEntry> moves_in_order(Position& s, int& ko_count) {
    std::vector<MoveEntry> list;
    ko_count = 0;
    for (std::uint16_t i = 0; i != s.candidate_count; ++i) {
        const Point p = s.candidates[i];
        const MoveClass c = classify_move<Colour>(s, p);
        if (c == MOVE_ILLEGAL) continue;
        ko_count += c != MOVE_NORMAL;
        list.push_back({p, order_score_of(s, p, c)});
    }
    std::vector<MoveEntry> order(list.size());
    plain_order(list.data(), static_cast<int>(list.size()), order.data());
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
bool play_keeping(Searcher& t, NodeParams& p, Value v, std::vector<Played>& played, Line& line) {
    constexpr bool black = Colour == BLACK;
    int ko_count = 0;
    for (const MoveEntry& e : moves_in_order<Colour>(t.position, ko_count)) {
        const NodeParams child = child_of<Colour>(p, e.order_score, ko_count);
        const MemoKey keys = play_keyed<Colour>(t, e.point);
        const Value value =
            search(t, !black, child, static_cast<Value>(v - 1), static_cast<Value>(v + 1));
        if (value == v) {
            played.push_back({black, false, keys});
            line.moves.push_back({column_of(e.point), row_of(e.point), black, v});
            p = child;
            return true;
        }
        undo_keyed<Colour>(t, keys);
    }
    return false;
}

// The line from a position of value v with `black` to move: each side plays
// a move that keeps the value, until the search would end there.
Line follow(Searcher& t, bool black, NodeParams p, Value v) {
    Line line;
    std::vector<Played> played;
    for (;;) {
        bool goal = false;
        if (const std::optional<LineEnd> end = terminal(t.position, p, goal)) {
            line.end = *end;
            line.goal_reached = goal;
            line.value = v;
            break;
        }
        const bool moved = black ? play_keeping<BLACK>(t, p, v, played, line)
                                 : play_keeping<WHITE>(t, p, v, played, line);
        if (!moved) {
            const NodeParams child = after_pass(p);
            if (search(t, !black, child, static_cast<Value>(v - 1), static_cast<Value>(v + 1)) != v)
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
            undo_keyed<BLACK>(t, it->keys);
        else
            undo_keyed<WHITE>(t, it->keys);
    }
    return line;
}

void fill_position(Position& s, const Grid& g) {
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

// Sets `stop` at the deadline, from a thread of its own; the root's search
// reads it, and so do the searches that follow the lines.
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

// A search of its own position, as the problem stands, stopped at the
// deadline: the root's, and each thread's that follows lines.
struct LineSearch {
    LineSearch(const Position& problem, const ProblemFacts& facts, SharedSearch& shared,
               const std::atomic<bool>& stop)
        : position(problem), search(position, facts, shared) {
        search.steering.stop = &stop;
    }
    Position position;
    Searcher search;
};

// A problem's search, with a memo where one is wanted, stopped at the
// deadline.
struct Solver {
    Solver(const Grid& grid, std::size_t memo_bytes, const SolveControl& control)
        : problem(position_of(grid)), facts(*problem), watchdog(control.deadline) {
        if (memo_bytes == MEMO_SIZED_TO_PROBLEM)
            memo_bytes = std::max(Memo::START_BYTES,
                                  memo_bytes_for(*problem) / std::max(1, control.memo_share));
        if (memo_bytes > 0) memo.emplace(memo_bytes);
        shared.memo = memo ? &*memo : nullptr;
        root = line_search();
    }
    std::unique_ptr<LineSearch> line_search() {
        return std::make_unique<LineSearch>(*problem, facts, shared, watchdog.stop);
    }
    std::unique_ptr<Position> problem;  // as the problem stands
    const ProblemFacts facts;
    std::optional<Memo> memo;
    SharedSearch shared;
    Watchdog watchdog;
    std::unique_ptr<LineSearch> root;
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
        const NodeParams& p = move.child;
        const MemoKey keys = play_keyed<BLACK>(own, move.point);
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
    auto work = [&](Searcher& own) {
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
    std::vector<std::unique_ptr<LineSearch>> others;
    std::vector<std::thread> workers;
    const std::size_t helpers =
        std::min(first.size(), static_cast<std::size_t>(std::max(1, threads))) -
        (first.empty() ? 0 : 1);
    for (std::size_t h = 0; h < helpers; ++h) {
        others.push_back(solver.line_search());
        Searcher* own = &others.back()->search;
        workers.emplace_back([&work, own] { work(*own); });
    }
    work(solver.root->search);
    for (std::thread& t : workers) t.join();
    if (stopped.load()) return Solution{false, 0, {}, {}, false, {}};
    if (failure) std::rethrow_exception(failure);
    return solution;
}

}  // namespace kadrelo::sgf
