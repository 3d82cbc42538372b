// The value of every move at any position of a problem, as kadrelo's search
// values it: the problem's start, or the position after moves already
// played, which go on counting toward the depth limit, the ko run and the
// cap exactly as the search counts them.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sgf/engine_bridge.hpp"
#include "sgf/solution.hpp"

namespace kadrelo {
struct Position;
struct ProblemFacts;
class Memo;
}  // namespace kadrelo

namespace kadrelo::sgf {

// A move on kadrelo's board.
struct PlayedMove {
    int column = 0;  // 1-based; 0: a pass
    int row = 0;
    bool black = true;
    friend bool operator==(const PlayedMove&, const PlayedMove&) = default;
};

struct MoveValue {
    int column = 0, row = 0;  // 0, 0: the pass
    int value = 0;            // on kadrelo's scale, Black's side: 100 .. -1
    // false: the analysis stopped first, and `value` is a bound from the side
    // to move's view: Black's move is worth at most that, White's at least.
    bool exact = true;
    std::uint64_t nodes = 0;  // the search's nodes for this move in this analysis
    // With AnalysisLimits::lines, once exact: the move and after it a line
    // that keeps its value, to the position where the search ends.
    std::vector<PlayedMove> line{};
};

struct Analysis {
    bool black_to_move = true;
    int depth = 0;                 // stones played since the problem's start
    std::optional<LineEnd> ended;  // the position ends the search: nothing to play
    // The position's exact value once finished (where it ended, the value the
    // search gives that end). Before, the best exact value among the moves
    // (SCORE_FAIL for Black, SCORE_FULL for White where none is known).
    int value = 0;
    // Every legal move of the side to move, and the pass, in the search's
    // plain order of tries. At the problem's start Black does not pass: the
    // root never does, and these are kadrelo's first moves.
    std::vector<MoveValue> moves;
    // The best move (the first in the order with the best value) and after
    // it a line that keeps the value, to the position where the search ends.
    std::vector<PlayedMove> main_line;
    bool finished = true;  // every value exact and the main line whole
};

struct AnalysisLimits {
    int threads = 1;
    std::size_t memo_bytes = MEMO_SIZED_TO_PROBLEM;
    std::optional<std::chrono::steady_clock::time_point> deadline{};
    // Set by another thread, it ends the analysis as the deadline does.
    const std::atomic<bool>* cancel = nullptr;
    // Called, one call at a time, each time another move's value is exact,
    // with what is known so far (finished false).
    std::function<void(const Analysis&)> progress{};
    // A line for every move, not only the best.
    bool lines = false;
    // Only the best move's value made exact (a move to play): the others may
    // stay bounds, and `finished` says that the best is proved.
    bool best_only = false;
};

// Why a move cannot be played in the problem.
enum class MoveRefusal { NONE, TURN, ENDED, OFF_BOARD, NOT_CANDIDATE, TAKEN, ILLEGAL };

// How much of a list of moves is a line of the problem.
struct LineCheck {
    std::size_t taken = 0;                    // the moves, from the first, that the problem takes
    MoveRefusal refusal = MoveRefusal::NONE;  // of the next one
    std::string why;                          // what analyse would say of it
    Grid position;                 // the stones after the moves taken, the marks the problem's
    std::optional<LineEnd> ended;  // where the position after them ends the search
    int end_value = 0;             // the search's value for that end
};

// Analyses positions of one problem, one at a time, keeping the memo from
// one to the next: what it proved for one position holds for every position
// of the problem.
class Analyser {
  public:
    // Throws std::logic_error for a grid without a target or a candidate.
    Analyser(const Grid& grid, std::size_t memo_bytes);
    ~Analyser();
    Analyser(const Analyser&) = delete;
    Analyser& operator=(const Analyser&) = delete;

    // The problem after `played` (from its start, Black first, alternating,
    // passes allowed). Throws InputError when a move is not the side's turn,
    // falls outside the candidate points, is illegal in kadrelo's rules, or
    // comes after the position where the search ends. Of the limits, the
    // memo's size is the constructor's. A time limit needs a memo: without
    // one, a small one is taken.
    Analysis analyse(const std::vector<PlayedMove>& played, const AnalysisLimits& limits);

    LineCheck check_line(const std::vector<PlayedMove>& played);

  private:
    std::unique_ptr<Position> start_;
    std::unique_ptr<ProblemFacts> facts_;  // of the problem's start
    std::unique_ptr<Memo> memo_;
};

// One analysis with a memo of its own.
Analysis analyse(const Grid& grid, const std::vector<PlayedMove>& played,
                 const AnalysisLimits& limits);

}  // namespace kadrelo::sgf
