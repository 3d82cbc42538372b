// Shared by the rules tests: the named Black/White operations chosen by a
// colour, the mirror image of a position in colours, and history slices, so
// that each fixture runs once for each colour.
#pragma once

#include <vector>

#include "core/position.hpp"
#include "rules/move_classification.hpp"
#include "rules/play_undo.hpp"

namespace kadrelo::test {

constexpr Point pt(int row, int column) {
    return make_point(row, column);
}

inline MoveClass classify(Position& s, Cell colour, Point p) {
    return colour == BLACK ? classify_move<BLACK>(s, p) : classify_move<WHITE>(s, p);
}

inline void play(Position& s, Cell colour, Point p) {
    if (colour == BLACK)
        play_move<BLACK>(s, p);
    else
        play_move<WHITE>(s, p);
}

inline void undo(Position& s, Cell colour) {
    if (colour == BLACK)
        undo_move<BLACK>(s);
    else
        undo_move<WHITE>(s);
}

// Every Black stone becomes White and every White stone Black.
inline void swap_colours(Position& s) {
    for (Cell& cell : s.board)
        if (cell == BLACK || cell == WHITE) cell = opponent_of(cell);
}

// The history entries from index `from` up to history_top.
inline std::vector<Point> history_from(const Position& s, int from) {
    return {s.history.begin() + from, s.history.begin() + s.history_top};
}

inline const char* colour_name(Cell colour) {
    return colour == BLACK ? "Black" : "White";
}

}  // namespace kadrelo::test
