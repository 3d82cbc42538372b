// Plays and takes back moves on the one board; every change goes on the
// history as a move record: placed point, MOVE_SEPARATOR, removed stones.
#pragma once

#include "core/position.hpp"
#include "rules/group_walks.hpp"

namespace kadrelo {

// Precondition: p was classified legal for Colour on this board.
template <Cell Colour>
inline void play_move(Position& s, Point p) {
    constexpr Cell opponent = opponent_of(Colour);
    s.board[p] = Colour;
    s.push_history(p);
    s.push_history(MOVE_SEPARATOR);
    for (const int side : NEIGHBOURS) {
        const Point n = static_cast<Point>(p + side);
        if (s.board[n] == opponent) remove_group_if_dead<opponent>(s, n);
    }
}

// Takes back the newest record, which play_move<Colour> wrote.
template <Cell Colour>
inline void undo_move(Position& s) {
    constexpr Cell opponent = opponent_of(Colour);
    // A local top: a board write cannot then force history_top to be re-read.
    const Point* const h = s.history.data();
    int top = s.history_top;
    for (Point q = h[--top]; q != MOVE_SEPARATOR; q = h[--top]) s.board[q] = opponent;
    s.board[h[--top]] = EMPTY;
    s.history_top = static_cast<std::uint16_t>(top);
}

}  // namespace kadrelo
