/*
 * Rebuilds a position from a problem's grid, plays a line of moves on it, and searches the
 * position reached. Board and node advance together: each move is judged on the board before it,
 * the child's parameters are worked out from that, and only then is the stone played. The search
 * comes last, for the side the node has to move, with the facts and memo taken from the position
 * after the moves.
 */
#include "support/replay.hpp"

#include <algorithm>

#include "rules/move_classification.hpp"
#include "rules/play_undo.hpp"
#include "search/alpha_beta.hpp"
#include "search/memo.hpp"
#include "support/searching.hpp"

namespace kadrelo::test {
namespace {

// Counts the candidates on which this colour could take or retake a ko on the board as it stands.
template <Cell Colour>
int ko_moves(Position& s) {
    int count = 0;
    for (int i = 0; i < s.candidate_count; ++i) {
        const MoveClass c = classify_move<Colour>(s, s.candidates[i]);
        count += c == MOVE_KO_CAPTURE || c == MOVE_KO_RETAKE;
    }
    return count;
}

// On false no stone has been played and the node is unchanged.
template <Cell Colour>
bool play(Position& s, Node& n, int column, int row) {
    if (column == 0) {
        // A pass leaves the board, depth and cap alone, adds to the passes and ends the ko run.
        n = {!n.black, n.depth, static_cast<std::int16_t>(n.passes + 1), 0, n.cap};
        return true;
    }
    const Point p = make_point(row, column);
    if (std::find(s.candidates.begin(), s.candidates.begin() + s.candidate_count, p) ==
        s.candidates.begin() + s.candidate_count)
        return false;
    const MoveClass c = classify_move<Colour>(s, p);
    if (c == MOVE_ILLEGAL) return false;
    // A stone sets the passes back to 0, and the ko run too unless the branch below extends it.
    Node child{!n.black, static_cast<std::int16_t>(n.depth + 1), 0, 0, n.cap};
    if (c != MOVE_NORMAL) {
        // The run grows only when this was the colour's sole ko move: a run of 2 becomes 3, but
        // with two ko moves to choose from it drops to 0. It is counted before the stone is
        // played, which changes the answer.
        child.ko_run =
            ko_moves<Colour>(s) == 1 ? static_cast<std::int16_t>(n.ko_run + 1) : std::int16_t{0};
        // Only Black's ko moves lower the cap. A ko capture under a full cap sets it to
        // SCORE_FIRST_KO; a retake, or a capture under a lower cap, takes off KO_DEDUCTION.
        if (Colour == BLACK)
            child.cap = c == MOVE_KO_CAPTURE && n.cap == SCORE_FULL
                            ? SCORE_FIRST_KO
                            : static_cast<Value>(n.cap - KO_DEDUCTION);
    }
    play_move<Colour>(s, p);
    n = child;
    return true;
}

}  // namespace

std::unique_ptr<Position> position_of(const sgf::Grid& g) {
    auto s = std::make_unique<Position>();
    s->clear_board();
    s->reset_history();
    for (int row = 1; row <= BOARD_SIZE; ++row)
        for (int column = 1; column <= BOARD_SIZE; ++column) {
            const Point p = make_point(row, column);
            // The grid takes the column first, make_point the row.
            const char stone = g.at_stone(column, row);
            s->board[p] = stone == 'X' ? BLACK : stone == 'O' ? WHITE : EMPTY;
            if (g.at_mark(column, row) == '+') s->candidates[s->candidate_count++] = p;
            if (g.at_mark(column, row) == '*') s->target = p;
        }
    s->target_colour = s->board[s->target];
    return s;
}

// The colour comes from the node, which changes sides on passes as well as stones, so callers give
// only the points.
bool replay_move(Position& s, Node& n, int column, int row) {
    return n.black ? play<BLACK>(s, n, column, row) : play<WHITE>(s, n, column, row);
}

// If a move cannot be played, `node` is left at the last position reached.
std::optional<Value> search_afresh(const sgf::Grid& g,
                                   const std::vector<std::pair<int, int>>& moves, Node& node,
                                   bool with_memo) {
    auto s = position_of(g);
    node = {};
    for (const auto& [column, row] : moves)
        if (!replay_move(*s, node, column, row)) return std::nullopt;
    // A memo of its own for each search: nothing is carried over.
    std::optional<Memo> memo;
    if (with_memo) {
        memo.emplace(std::size_t{8} << 20);
        // Prepared after the replay, as the moves change which candidates are empty.
        memo->prepare(empty_candidates(*s));
    }
    const auto run = searching(*s, memo ? &*memo : nullptr);
    // One wider than the scores at both ends, so that SCORE_FAIL and SCORE_FULL themselves lie
    // strictly inside the window.
    const Value alpha = SCORE_FAIL - 1;
    const Value beta = SCORE_FULL + 1;
    return node.black ? search_black(run->search, node.params(), alpha, beta)
                      : search_white(run->search, node.params(), alpha, beta);
}

}  // namespace kadrelo::test
