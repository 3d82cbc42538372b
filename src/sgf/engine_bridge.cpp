#include "sgf/engine_bridge.hpp"

#include <algorithm>
#include <atomic>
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

bool stopped(const std::atomic<bool>* stop) {
    return stop != nullptr && stop->load(std::memory_order_relaxed);
}

std::string from_sjis(const std::string& text) {
    return to_utf8(text, Charset{"CP932", Bytes::SHIFT_JIS, false});
}

// kadrelo's progress lines, and each first move with the value reported for it.
class Recorder final : public RootListener {
  public:
    Recorder(Console& out, const std::atomic<bool>* stop) : lines_(out), stop_(stop) {}
    void no_legal_move() override { lines_.no_legal_move(); }
    void searching(Point p) override { lines_.searching(p); }
    void searched(Point p, Value value) override {
        lines_.searched(p, value);
        moves.push_back({p, value});
    }
    bool keep_going() const override { return !stopped(stop_); }
    std::vector<std::pair<Point, Value>> moves;

  private:
    ProgressLines lines_;
    const std::atomic<bool>* stop_;
};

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

Solution solve_grid(const Grid& grid, int threads, std::size_t memo_bytes,
                    const std::atomic<bool>* stop) {
    auto stores = std::make_unique<Stores>();
    Stores& s = *stores;
    fill_stores(s, grid);
    std::optional<Memo> memo;
    if (memo_bytes == MEMO_SIZED_TO_PROBLEM) memo_bytes = memo_bytes_for(s);
    if (memo_bytes > 0) {
        memo.emplace(memo_bytes);
        s.memo = &*memo;
        // A stopped search unwinds storing nothing it did not prove; the
        // stores of the lines below are copies and share the flag.
        s.stop = stop;
    }

    std::string printed;
    Console out = Console::to_string(printed);
    Recorder recorder(out, stop);
    const RootResult root = solve_problem(s, recorder, std::max(1, threads));
    if (stopped(stop)) throw SolveStopped();
    const std::size_t progress_end = printed.size();
    print_verdict(root, out);
    const Value result = root.value;

    Solution solution;
    solution.value = result;
    solution.progress = from_sjis(printed.substr(0, progress_end));
    solution.verdict = from_sjis(printed.substr(progress_end));
    solution.target_black = s.target_colour == BLACK;

    // The root's first moves in its order of tries, which the search reported.
    std::vector<Entry> first;
    int root_ko_count = 0;
    for (const Entry& e : moves_in_order<BLACK>(s, root_ko_count)) {
        // The root leaves out retakes; none can be made with the floor as the newest entry.
        if (e.score >= -KO_CAPTURE_PENALTY) first.push_back(e);
    }
    root_ko_count = static_cast<int>(
        std::count_if(first.begin(), first.end(), [](const Entry& e) { return e.score < 0; }));
    if (first.size() != recorder.moves.size())
        throw std::logic_error("the root reported another number of first moves");
    for (std::size_t i = 0; i < first.size(); ++i) {
        if (first[i].point != recorder.moves[i].first)
            throw std::logic_error("the root reported its first moves in another order");
        FirstMoveResult m;
        m.column = column_of(first[i].point);
        m.row = row_of(first[i].point);
        m.printed = recorder.moves[i].second;
        m.answer = result != SCORE_FAIL && first[i].point == root.answer;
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
        for (std::size_t i; (i = next.fetch_add(1)) < first.size();) {
            try {
                line_of(own, i);
            } catch (...) {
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
    // A line cut short by the stop may fail to keep its value: that is no fault.
    if (stopped(stop)) throw SolveStopped();
    if (failure) std::rethrow_exception(failure);
    return solution;
}

}  // namespace kadrelo::sgf
