// The static evaluation's private copy of the board, the false-eye fills and
// the liberty counts, all done on the scratch_board so that the board the
// search explores is never touched.
#pragma once

#include <cstdint>

#include "core/position.hpp"

namespace kadrelo {

inline constexpr int OPPONENT_DIAGONAL_WEIGHT = 4;
inline constexpr int EDGE_DIAGONAL_WEIGHT = 1;
inline constexpr int FALSE_EYE_THRESHOLD = 4;

// All cells, the frame included (and the EDGE cell past the last one).
inline void copy_to_scratch(Position& s) {
    s.scratch_board = s.board;
}

// Fills Colour's false eyes among the candidates: a candidate whose four
// neighbours are own stones or EDGE on the board, and whose diagonals weigh
// more than FALSE_EYE_THRESHOLD (opponent stones 4, EDGE 1). Reads only the
// board, so no fill helps another point to qualify.
template <Cell Colour>
inline void fill_false_eyes(Position& s) {
    constexpr Cell opponent = opponent_of(Colour);
    const auto& b = s.board;
    for (std::uint16_t i = 0; i != s.candidate_count; ++i) {
        const Point q = s.candidates[i];
        if ((b[q + UP] & Colour) == 0 || (b[q + RIGHT] & Colour) == 0 ||
            (b[q + DOWN] & Colour) == 0 || (b[q + LEFT] & Colour) == 0)
            continue;
        int weight = 0;
        for (const int diagonal : {UP_RIGHT, DOWN_RIGHT, DOWN_LEFT, UP_LEFT}) {
            const Cell code = b[q + diagonal] & 3;
            if (code == opponent) weight += OPPONENT_DIAGONAL_WEIGHT;
            if (code == EDGE) weight += EDGE_DIAGONAL_WEIGHT;
        }
        if (weight > FALSE_EYE_THRESHOLD) s.scratch_board[q] = Colour;
    }
}

// The liberties of the group at p on the scratch_board; the group stays
// marked, the liberties are EMPTY again and history_top is as it was. A
// flood with local lists (which the compiler knows are no board cells)
// instead of a recursion that pushes each liberty on the history.
template <Cell Colour>
inline std::int16_t count_liberties(Position& s, Point p) {
    constexpr Cell mark = mark_of(Colour);
    Cell* const b = s.scratch_board.data();
    const Cell start = b[p];
    if (start != Colour) {
        // An EMPTY start counts itself; anything else has no liberty.
        return start == EMPTY ? 1 : 0;
    }
    Point stones[BOARD_CELLS];
    Point liberties[BOARD_CELLS];
    int stone_count = 1;
    int liberty_count = 0;
    b[p] = mark;
    stones[0] = p;
    for (int i = 0; i != stone_count; ++i) {
        const int q = stones[i];
        for (const int side : NEIGHBOURS) {
            const int n = q + side;
            const Cell cell = b[n];
            if (cell == EMPTY) {
                b[n] = LIBERTY_MARK;
                liberties[liberty_count++] = static_cast<Point>(n);
            } else if (cell == Colour) {
                b[n] = mark;
                stones[stone_count++] = static_cast<Point>(n);
            }
        }
    }
    for (int i = 0; i != liberty_count; ++i) b[liberties[i]] = EMPTY;
    return static_cast<std::int16_t>(liberty_count);
}

}  // namespace kadrelo
