// The search's steps as kadrelo-sgf takes them from any position of a
// problem: a node's parameters and its end, its moves in the search's plain
// order of tries with what each hands its child, and the line that keeps a
// value the search proved.
#pragma once

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "search/memo.hpp"
#include "search/search_nodes.hpp"
#include "sgf/solution.hpp"

namespace kadrelo::sgf {

// The parameters of a search node, as the search hands them to a child. The
// problem's start, before Black's first move, is depth 0.
struct Params {
    Value depth = 0;
    Value passes = 0;
    Value ko_run = 0;
    Value cap = SCORE_FULL;
};

// A window that holds every value: a search with it is exact.
inline constexpr Value FULL_ALPHA = SCORE_FAIL - 1;
inline constexpr Value FULL_BETA = SCORE_FULL + 1;

// The board, candidates and target of the grid, with the history at its floor.
void fill_stores(Stores& s, const Grid& grid);
// The position's stones, candidates and target as a grid.
Grid grid_of(const Position& s);

// The search's terminal tests, as the end of a line; `goal` is the static
// judgement where one is made.
std::optional<LineEnd> terminal(Stores& s, const Params& p, bool& goal);
// What the search returns for a node that ends so.
Value end_value(const Stores& s, LineEnd end, bool goal, Value cap);

// The value of the node with `black` to move, as search_black and
// search_white give it. A node at depth 0 is searched only where it ends at
// once (the memo keeps depth 0 for facts that hold at any depth).
Value search(Stores& s, bool black, const Params& p, Value alpha, Value beta);

// A legal move of a node and the parameters it hands its child.
struct OrderedMove {
    Point point;
    std::int16_t order_score;
    Params child;
};

// The node's legal moves in the search's plain order of tries (the guided
// search may try them otherwise below the root's children, with the same
// values): its move list built in candidate order, the highest order score
// first, the last entry moving into each tried slot. At depth 0 the ko count
// is the root's.
std::vector<OrderedMove> moves_in_order(Stores& s, bool black, const Params& p);

inline Params pass_child(const Params& p) {
    return {p.depth, static_cast<Value>(p.passes + 1), 0, p.cap};
}

// Plays and takes back a move with the memo's keys, for either colour.
MemoKey play(Stores& s, bool black, Point p);
void undo(Stores& s, bool black, const MemoKey& before);

// Whether the search of these stores has been told to stop.
inline bool stopped(const Stores& s) {
    return s.stop != nullptr && s.stop->load(std::memory_order_relaxed);
}

// The line from a position of value v with `black` to move: each side plays
// the first move in the order of tries, else the pass, that keeps the value,
// until the search would end there. The stores come back as they were. A
// search told to stop ends the line short (check `stopped`).
Line follow(Stores& s, bool black, Params p, Value v);

// Runs job(stores, i) for each i below `count` on up to `threads` threads,
// each on stores of its own copied from `s` (the calling thread on `s`
// itself); a job that returns false ends the run.
template <typename Job>
void run_jobs(Stores& s, std::size_t count, int threads, Job job) {
    std::atomic<std::size_t> next{0};
    std::atomic<bool> over{false};
    std::exception_ptr failure;
    std::mutex failure_mutex;
    auto work = [&](Stores& own) {
        for (std::size_t i; !over.load() && (i = next.fetch_add(1)) < count;) {
            try {
                if (!job(own, i)) over.store(true);
            } catch (...) {
                std::lock_guard lock(failure_mutex);
                failure = std::current_exception();
                over.store(true);
            }
        }
    };
    const std::size_t helpers =
        count == 0 ? 0 : std::min(count, static_cast<std::size_t>(std::max(1, threads))) - 1;
    std::vector<std::unique_ptr<Stores>> others;
    std::vector<std::thread> workers;
    for (std::size_t h = 0; h < helpers; ++h) {
        others.push_back(std::make_unique<Stores>(s));
        Stores* own = others.back().get();
        workers.emplace_back([&work, own] { work(*own); });
    }
    work(s);
    for (std::thread& t : workers) t.join();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace kadrelo::sgf
