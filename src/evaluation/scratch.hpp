// The static evaluation's private copy of the board, the false-eye fills and
// the liberty counts, all done on the scratch_board so that the board the
// search explores is never touched.
#pragma once

#include <cstdint>

#include "problem/stores.hpp"

namespace kadrelo {

inline constexpr int OPPONENT_DIAGONAL_WEIGHT = 4;
inline constexpr int EDGE_DIAGONAL_WEIGHT = 1;
inline constexpr int FALSE_EYE_THRESHOLD = 4;

// All cells, the frame included (and the EDGE cell past the last one).
inline void copy_to_scratch(Stores& s) { s.scratch_board = s.board; }

// Fills Colour's false eyes among the candidates: a candidate whose four
// neighbours are own stones or EDGE on the board, and whose diagonals weigh
// more than FALSE_EYE_THRESHOLD (opponent stones 4, EDGE 1). Reads only the
// board, so no fill helps another point to qualify.
template <Cell Colour>
inline void fill_false_eyes(Stores& s) {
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

// Marks the group with its colour's mark and each liberty found with
// LIBERTY_MARK (pushed on the history and counted in liberty_count).
template <Cell Colour>
inline void collect_liberties(Stores& s, Point p) {
    Cell& cell = s.scratch_board[p];
    if (cell == EMPTY) {
        cell = LIBERTY_MARK;
        s.push_history(p);
        ++s.liberty_count;
        return;
    }
    if (cell != Colour) return;
    cell = mark_of(Colour);
    collect_liberties<Colour>(s, static_cast<Point>(p + UP));
    collect_liberties<Colour>(s, static_cast<Point>(p + RIGHT));
    collect_liberties<Colour>(s, static_cast<Point>(p + DOWN));
    collect_liberties<Colour>(s, static_cast<Point>(p + LEFT));
}

// The liberties of the group at p on the scratch_board; the group stays
// marked, the liberties are EMPTY again and history_top is as it was. The
// same end state as collect_liberties and its clean-up, reached by a flood
// with local lists (which the compiler knows are no board cells) instead of
// the recursion.
template <Cell Colour>
inline std::int16_t count_liberties(Stores& s, Point p) {
    constexpr Cell mark = mark_of(Colour);
    Cell* const b = s.scratch_board.data();
    const Cell start = b[p];
    if (start != Colour) {
        // An EMPTY start counts itself; anything else has no liberty.
        s.liberty_count = start == EMPTY ? 1 : 0;
        return s.liberty_count;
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
    s.liberty_count = static_cast<std::int16_t>(liberty_count);
    return s.liberty_count;
}

inline void fill_black_false_eyes(Stores& s) { fill_false_eyes<BLACK>(s); }
inline void fill_white_false_eyes(Stores& s) { fill_false_eyes<WHITE>(s); }
inline void collect_black_liberties(Stores& s, Point p) { collect_liberties<BLACK>(s, p); }
inline void collect_white_liberties(Stores& s, Point p) { collect_liberties<WHITE>(s, p); }
inline std::int16_t count_black_liberties(Stores& s, Point p) { return count_liberties<BLACK>(s, p); }
inline std::int16_t count_white_liberties(Stores& s, Point p) { return count_liberties<WHITE>(s, p); }

}  // namespace kadrelo
