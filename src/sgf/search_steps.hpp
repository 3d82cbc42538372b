// The search's steps as kadrelo-sgf takes them from any position of a
// problem: a node's end, its moves in the search's plain order of tries with
// what each hands its child, and the line that keeps a value the search
// proved. The parameters, what a move or a pass hands its child, the
// terminal tests and the plain order are the search's own
// (search/node_rules.hpp, search/move_order.hpp).
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "core/position.hpp"
#include "core/score.hpp"
#include "search/node_rules.hpp"
#include "search/problem_facts.hpp"
#include "search/searcher.hpp"
#include "search/shared_search.hpp"
#include "sgf/solution.hpp"

namespace kadrelo::sgf {

// The problem's start, before Black's first move: depth 0.
inline constexpr NodeParams PROBLEM_START{0, 0, 0, SCORE_FULL};

// A window that holds every value: a search with it is exact.
inline constexpr Value FULL_ALPHA = SCORE_FAIL - 1;
inline constexpr Value FULL_BETA = SCORE_FULL + 1;

// The board, candidates and target of the grid, with the history at its floor.
void fill_position(Position& s, const Grid& grid);
// The position's stones, candidates and target as a grid.
Grid grid_of(const Position& s);

// Where the search ends a line: how, the static judgement where the end
// makes one, and the value the search gives the node.
struct Ending {
    LineEnd end;
    bool goal_reached;
    Value value;
};
std::optional<Ending> ending(Position& s, const NodeParams& p);

// One thread's search on a position of its own, copied from `from`, with the
// problem's facts and shared search; `stop`, where given, stops it.
struct StepSearch {
    StepSearch(const Position& from, const ProblemFacts& facts, SharedSearch& shared,
               const std::atomic<bool>* stop, SearchMode mode = {})
        : position(from), search(position, facts, shared, mode) {
        search.steering.stop = stop;
    }
    StepSearch(const StepSearch&) = delete;
    StepSearch& operator=(const StepSearch&) = delete;

    Position position;
    Searcher search;
};

// The value of the node with `black` to move, as search_black and
// search_white give it. A node at depth 0 is searched only where it ends at
// once (the memo keeps depth 0 for facts that hold at any depth).
Value search(Searcher& t, bool black, const NodeParams& p, Value alpha, Value beta);

// A legal move of a node and the parameters it hands its child.
struct OrderedMove {
    Point point;
    std::int16_t order_score;
    NodeParams child;
};

// The node's legal moves in the search's plain order of tries (the guided
// search may try them otherwise below the root's children, with the same
// values). At the problem's start they are the root's first moves, with
// their root children's parameters: no retake can be made there.
std::vector<OrderedMove> moves_in_order(Position& s, bool black, const NodeParams& p);

// Plays and takes back a move with the memo's keys, for either colour.
MemoKey play(Searcher& t, bool black, Point p);
void undo(Searcher& t, bool black, const MemoKey& before);

// Whether the search has been told to stop.
inline bool stopped(const Searcher& t) {
    return t.steering.stop != nullptr && t.steering.stop->load(std::memory_order_relaxed);
}

// The line from a position of value v with `black` to move: each side plays
// the first move in the order of tries, else the pass, that keeps the value,
// until the search would end there. The position comes back as it was. A
// search told to stop ends the line short (check `stopped`).
Line follow(Searcher& t, bool black, NodeParams p, Value v);

// Runs job(search, i) for each i below `count` on up to `threads` threads:
// the calling thread on `t` itself, each other one on a search of its own
// like `t`'s (its position as it is now, its facts, shared search, mode, stop
// flag and history of cut-offs); a job that returns false ends the run.
template <typename Job>
void run_jobs(Searcher& t, std::size_t count, int threads, Job job) {
    std::atomic<std::size_t> next{0};
    std::atomic<bool> over{false};
    std::exception_ptr failure;
    std::mutex failure_mutex;
    auto work = [&](Searcher& own) {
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
    std::vector<std::unique_ptr<StepSearch>> others;
    std::vector<std::thread> workers;
    for (std::size_t h = 0; h < helpers; ++h) {
        others.push_back(
            std::make_unique<StepSearch>(t.position, t.facts, t.shared, t.steering.stop, t.mode));
        Searcher* own = &others.back()->search;
        own->cut_history = t.cut_history;
        workers.emplace_back([&work, own] { work(*own); });
    }
    work(t);
    for (std::thread& worker : workers) worker.join();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace kadrelo::sgf
