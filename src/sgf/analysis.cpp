/*
 * Replays a list of moves from a problem's start, under the rules the search itself uses, and
 * either reports how far the list holds or values each move at the position it reaches. Both entry
 * points share one replay, which yields the position, the side to move and the search parameters.
 * The analysis then runs passes of jobs over the moves: first windows set by the best value so
 * far, then exact values for the moves left bounded, then lines. A mutex guards the results that
 * the jobs write, and a watchdog thread raises the stop flag that ends the searches early.
 */
#include "sgf/analysis.hpp"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "rules/play_undo.hpp"
#include "search/memo.hpp"
#include "search/problem_facts.hpp"
#include "search/shared_search.hpp"
#include "sgf/search_steps.hpp"
#include "sgf/sgf_reader.hpp"

namespace kadrelo::sgf {
namespace {

const char* end_name(LineEnd end) {
    switch (end) {
        case LineEnd::CAPTURED:
            return "the target is captured";
        case LineEnd::TWO_PASSES:
            return "both sides passed";
        case LineEnd::REPETITION:
            return "the ko repeats";
        case LineEnd::DEPTH_LIMIT:
            return "the depth limit is reached";
    }
    return "";
}

// `index` counts from 0 and the text from 1: index 2 with Black at column 4, row 5 gives "move 3,
// Black 4-5". Column 0 stands for a pass.
std::string move_name(const PlayedMove& m, std::size_t index) {
    std::string name = "move " + std::to_string(index + 1) + ", " + (m.black ? "Black" : "White");
    if (m.column == 0) return name + " pass";
    return name + " " + std::to_string(m.column) + "-" + std::to_string(m.row);
}

// The position after the moves that the problem takes of `played`, with the
// parameters the search hands it, and why the next move is refused.
struct Reached {
    std::unique_ptr<Position> position;
    bool black = true;
    NodeParams params = PROBLEM_START;
    // The number of moves accepted, which is also the index in `played` of the refused move if
    // there is one.
    std::size_t taken = 0;
    MoveRefusal refusal = MoveRefusal::NONE;
    std::string why;
};

// Plays on a copy of `start` and stops at the first refused move, leaving the position as it was
// before that move. The ending is tested before each move but not after the last, so callers test
// the position they get back.
Reached reach(const Position& start, const std::vector<PlayedMove>& played) {
    Reached r;
    r.position = std::make_unique<Position>(start);
    Position& s = *r.position;
    for (; r.taken < played.size(); ++r.taken) {
        const PlayedMove& m = played[r.taken];
        const std::string name = move_name(m, r.taken);
        // Only records the refusal; each use must be followed by a break, or the loop would go on
        // to play the move.
        const auto refuse = [&](MoveRefusal refusal, const std::string& why) {
            r.refusal = refusal;
            r.why = name;
            r.why += ": ";
            r.why += why;
        };
        if (const std::optional<Ending> end = ending(s, r.params)) {
            refuse(MoveRefusal::ENDED,
                   std::string("the problem has ended before it (") + end_name(end->end) + ")");
            break;
        }
        if (m.black != r.black) {
            refuse(MoveRefusal::TURN,
                   std::string("it is ") + (r.black ? "Black" : "White") + "'s turn");
            break;
        }
        // Must come before the range test, which would refuse column 0 as off the board. A pass
        // changes the parameters and the turn but not the board.
        if (m.column == 0) {
            r.params = after_pass(r.params);
            r.black = !r.black;
            continue;
        }
        if (m.column < 1 || m.column > BOARD_SIZE || m.row < 1 || m.row > BOARD_SIZE) {
            refuse(MoveRefusal::OFF_BOARD, "not a point of the 13x13 board");
            break;
        }
        const Point p = make_point(m.row, m.column);
        // Only the first `candidate_count` entries of the array are candidates, so the search must
        // not run to the array's end.
        if (std::find(s.candidates.begin(), s.candidates.begin() + s.candidate_count, p) ==
            s.candidates.begin() + s.candidate_count) {
            refuse(MoveRefusal::NOT_CANDIDATE, "not a candidate point of the problem");
            break;
        }
        // Legality is taken from the search's own move list, which also supplies the parameters
        // after the move. A candidate missing from it is either occupied or forbidden, and the
        // board tells which.
        const std::vector<OrderedMove> moves = moves_in_order(s, r.black, r.params);
        const auto it = std::find_if(moves.begin(), moves.end(),
                                     [p](const OrderedMove& o) { return o.point == p; });
        if (it == moves.end()) {
            if (s.board[p] != EMPTY)
                refuse(MoveRefusal::TAKEN, "the point is taken");
            else
                refuse(MoveRefusal::ILLEGAL, "illegal (suicide or ko)");
            break;
        }
        if (r.black)
            play_move<BLACK>(s, p);
        else
            play_move<WHITE>(s, p);
        r.params = it->child;
        r.black = !r.black;
    }
    return r;
}

// Sets `stop` at the deadline, or once `cancel` is set, until it is destroyed.
class Watchdog {
  public:
    // Starts no thread when there is neither a deadline nor a cancel flag. The thread keeps
    // references to `stop` and `cancel`, so both must outlive this object.
    Watchdog(std::atomic<bool>& stop, std::optional<std::chrono::steady_clock::time_point> deadline,
             const std::atomic<bool>* cancel) {
        if (!deadline && cancel == nullptr) return;
        thread_ = std::thread([this, &stop, deadline, cancel] {
            std::unique_lock lock(mutex_);
            while (!done_) {
                if (cancel != nullptr && cancel->load()) break;
                const auto now = std::chrono::steady_clock::now();
                if (deadline && now >= *deadline) break;
                // A cancel flag is looked at every few milliseconds.
                auto wake = cancel != nullptr ? now + std::chrono::milliseconds(5) : *deadline;
                if (deadline) wake = std::min(wake, *deadline);
                // The wait releases the mutex, which lets the destructor set `done_`. An early
                // wake-up does no harm, as the loop tests every condition again.
                woken_.wait_until(lock, wake);
            }
            // Leaving the loop by a break means the deadline or a cancel; leaving it because
            // `done_` is set means the work is over, and `stop` is left alone.
            if (!done_) stop.store(true);
        });
    }
    ~Watchdog() {
        if (!thread_.joinable()) return;
        {
            // The lock is released before the join: the thread needs the mutex to return from its
            // wait, so joining while holding it would deadlock.
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        woken_.notify_all();
        thread_.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

  private:
    std::mutex mutex_;
    std::condition_variable woken_;
    bool done_ = false;
    std::thread thread_;
};

// Writes a pass as column 0, row 0, the form that the replay reads.
PlayedMove played_of(Point p, bool black) {
    if (p == PASS_MOVE) return {0, 0, black};
    return {column_of(p), row_of(p), black};
}

}  // namespace

// The position is filled first because the facts and the memo's size are both worked out from it.
// A `memo_bytes` of 0 creates no memo here.
Analyser::Analyser(const Grid& grid, std::size_t memo_bytes)
    : start_(std::make_unique<Position>()) {
    fill_position(*start_, grid);
    facts_ = std::make_unique<ProblemFacts>(*start_);
    if (memo_bytes == MEMO_SIZED_TO_PROBLEM)
        memo_bytes = memo_sized_to_problem(memo_bytes_for(*start_));
    if (memo_bytes > 0) {
        memo_ = std::make_unique<Memo>(memo_bytes);
        memo_->prepare(facts_->empties);
    }
}

Analyser::~Analyser() = default;

// A refused move is reported in the result, not thrown. The position and any ending then describe
// the board just before that move.
LineCheck Analyser::check_line(const std::vector<PlayedMove>& played) {
    const Reached r = reach(*start_, played);
    LineCheck check;
    check.taken = r.taken;
    check.refusal = r.refusal;
    check.why = r.why;
    check.position = grid_of(*r.position);
    if (const std::optional<Ending> end = ending(*r.position, r.params)) {
        check.ended = end->end;
        check.end_value = end->value;
    }
    return check;
}

Analysis Analyser::analyse(const std::vector<PlayedMove>& played, const AnalysisLimits& limits) {
    const Reached reached = reach(*start_, played);
    if (reached.taken != played.size()) throw InputError(reached.why);
    const bool black = reached.black;
    const NodeParams p = reached.params;
    Analysis a;
    a.black_to_move = black;
    a.depth = p.depth;
    if (const std::optional<Ending> end = ending(*reached.position, p)) {
        a.ended = end->end;
        a.value = end->value;
        return a;
    }

    // A memo made here stays in `memo_`, so later analyses use it too, whatever their limits.
    if (!memo_ && (limits.deadline || limits.cancel != nullptr)) {
        memo_ = std::make_unique<Memo>(Memo::START_BYTES);
        memo_->prepare(facts_->empties);
    }
    // What one analysis's threads share: the memo, which goes on to the next.
    SharedSearch shared;
    shared.memo = memo_.get();
    std::atomic<bool> stop{false};
    // A node below the problem's start leaves the proof-number search small
    // subtrees: it hands over at the small problems' depth.
    SearchMode mode;
    mode.proof_deep_from = PROOF_DEEP_NEVER;
    const auto step = std::make_unique<StepSearch>(*reached.position, *facts_, shared, &stop, mode);
    Searcher& s = step->search;

    // The moves and their children, the pass last; Black does not pass at
    // the problem's start.
    std::vector<Point> points;
    // `points`, `children` and `a.moves` share one index: entry i of each belongs to the same
    // move.
    std::vector<NodeParams> children;
    for (const OrderedMove& m : moves_in_order(s.position, black, p)) {
        points.push_back(m.point);
        children.push_back(m.child);
    }
    if (p.depth != 0 || p.passes != 0) {
        points.push_back(PASS_MOVE);
        children.push_back(after_pass(p));
    }
    const std::size_t count = points.size();
    for (std::size_t i = 0; i < count; ++i) {
        const PlayedMove m = played_of(points[i], black);
        // The starting value is the mover's best possible score, marked inexact: as a bound it
        // claims nothing, so a move never searched is not misreported.
        a.moves.push_back({m.column, m.row, black ? SCORE_FULL : SCORE_FAIL, false});
    }
    // The best exact value so far, from the side to move's view.
    const auto better = [black](Value x, Value y) { return black ? x > y : x < y; };
    // Starts at the worst score for the side to move, so the first window excludes no value.
    Value best = black ? SCORE_FAIL : SCORE_FULL;
    a.value = best;

    std::mutex mutex;
    std::vector<char> settled(count, 0);  // exact, or bounded by the best
    // Nodes add up over the passes, while value and exactness are replaced. The mutex is held
    // during the progress call, so calls never overlap, and a slow callback holds up other threads
    // that want to settle a move.
    const auto settle = [&](std::size_t i, Value value, bool exact, std::uint64_t nodes) {
        std::lock_guard lock(mutex);
        settled[i] = 1;
        a.moves[i].value = value;
        a.moves[i].exact = exact;
        a.moves[i].nodes += nodes;
        // A bound must not become the best value, and it triggers no progress report.
        if (!exact) return;
        if (better(value, best)) best = value;
        a.value = best;
        if (limits.progress) {
            Analysis snapshot = a;
            snapshot.finished = false;
            limits.progress(snapshot);
        }
        // A cancel that the progress set takes effect at once.
        if (limits.cancel != nullptr && limits.cancel->load()) stop.store(true);
    };
    // The value of move i's position with the window, and the nodes it took.
    const auto value_of = [&](Searcher& own, std::size_t i, Value alpha, Value beta,
                              std::uint64_t& nodes) {
        // The counter runs on across a searcher's jobs, so the cost of one move is the difference.
        const std::uint64_t before = own.counters.nodes;
        MemoKey keys;
        if (points[i] != PASS_MOVE) keys = play(own, black, points[i]);
        const Value value = search(own, !black, children[i], alpha, beta);
        // Runs even if the search was stopped, so that the searcher's position is back at the
        // analysed one for its next job.
        if (points[i] != PASS_MOVE) undo(own, black, keys);
        nodes = own.counters.nodes - before;
        return value;
    };
    // The move and a line that keeps its value.
    const auto line_of = [&](Searcher& own, std::size_t i) {
        // Used once the value passes are over, when only the `line` fields still change, so the
        // move's value is read without the mutex.
        std::vector<PlayedMove> moves = {played_of(points[i], black)};
        MemoKey keys;
        if (points[i] != PASS_MOVE) keys = play(own, black, points[i]);
        const Line line = follow(own, !black, children[i], static_cast<Value>(a.moves[i].value));
        if (points[i] != PASS_MOVE) undo(own, black, keys);
        for (const LineMove& m : line.moves) moves.push_back({m.column, m.row, m.black});
        return moves;
    };

    // Declared after `stop` and so destroyed before it: the thread is joined while the flag still
    // exists.
    const Watchdog watchdog(stop, limits.deadline, limits.cancel);
    // First as kadrelo's root does: each move with a window from the best so
    // far, which proves the best exactly and bounds the others.
    run_jobs(s, count, limits.threads, [&](Searcher& own, std::size_t i) {
        // Another thread may improve the best during this search. The older value only makes the
        // window wider, so the result still holds. For Black, a best of 3 gives alpha 2: a result
        // of 3 or more is exact, ties included, and anything lower is stored as the bound 2.
        Value so_far;
        {
            std::lock_guard lock(mutex);
            so_far = best;
        }
        const auto alpha = black ? static_cast<Value>(so_far - 1) : FULL_ALPHA;
        const auto beta = black ? FULL_BETA : static_cast<Value>(so_far + 1);
        std::uint64_t nodes = 0;
        const Value value = value_of(own, i, alpha, beta, nodes);
        // A stopped search proves nothing, so its value is dropped and the move keeps its earlier
        // entry.
        if (stopped(own)) return false;
        if (black ? value > alpha : value < beta)
            settle(i, value, true, nodes);
        else
            settle(i, black ? alpha : beta, false, nodes);
        return true;
    });
    // Then the exact value of each move that the best so far cut short.
    std::vector<std::size_t> bounded;
    // The indices are gathered beforehand because the next pass changes `exact` as it runs.
    for (std::size_t i = 0; i < count; ++i)
        if (!a.moves[i].exact) bounded.push_back(i);
    if (!stopped(s) && !limits.best_only)
        run_jobs(s, bounded.size(), limits.threads, [&](Searcher& own, std::size_t k) {
            const std::size_t i = bounded[k];
            // The bound itself must lie inside the window to come back exact: for Black, a bound
            // of 2 gives beta 3. White's window mirrors this with bound - 1 as alpha.
            const auto bound = static_cast<Value>(a.moves[i].value);
            std::uint64_t nodes = 0;
            const Value value =
                black ? value_of(own, i, FULL_ALPHA, static_cast<Value>(bound + 1), nodes)
                      : value_of(own, i, static_cast<Value>(bound - 1), FULL_BETA, nodes);
            if (stopped(own)) return false;
            settle(i, value, true, nodes);
            return true;
        });

    // With best_only, every move settled in the first pass is enough.
    a.finished = limits.best_only ? std::count(settled.begin(), settled.end(), 1) ==
                                        static_cast<std::ptrdiff_t>(count)
                                  : std::all_of(a.moves.begin(), a.moves.end(),
                                                [](const MoveValue& m) { return m.exact; });
    if (limits.lines && a.finished && !stopped(s))
        run_jobs(s, count, limits.threads, [&](Searcher& own, std::size_t i) {
            // Under `best_only` some moves may hold only a bound, and a line needs an exact value
            // to keep.
            if (!a.moves[i].exact) return true;
            std::vector<PlayedMove> line = line_of(own, i);
            if (stopped(own)) return false;
            std::lock_guard lock(mutex);
            a.moves[i].line = std::move(line);
            return true;
        });

    // Takes the first move in order that has the best value, so a pass, being last, is chosen only
    // when no other move equals it. `count` means none was found, as when the stop came before any
    // move was settled; the main line then stays empty.
    std::size_t chosen = count;
    for (std::size_t i = 0; i < count; ++i)
        if (a.moves[i].exact && a.moves[i].value == best) {
            chosen = i;
            break;
        }
    if (chosen == count) return a;
    if (!a.moves[chosen].line.empty()) {
        a.main_line = a.moves[chosen].line;
    } else if (stopped(s)) {
        // Following a line needs further searching, which a stop rules out, so the main line is
        // the chosen move alone.
        a.main_line = {played_of(points[chosen], black)};
    } else {
        a.main_line = line_of(s, chosen);
    }
    // Catches a stop that came after `finished` was set, such as while the lines were being
    // followed; the values found so far are kept.
    if (stopped(s)) a.finished = false;
    return a;
}

// Builds a new analyser for each call, so no memo carries over between calls; keep an `Analyser`
// to reuse it.
Analysis analyse(const Grid& grid, const std::vector<PlayedMove>& played,
                 const AnalysisLimits& limits) {
    Analyser analyser(grid, limits.memo_bytes);
    return analyser.analyse(played, limits);
}

}  // namespace kadrelo::sgf
