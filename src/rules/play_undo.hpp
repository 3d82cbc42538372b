// Plays and takes back moves on the one board; every change goes on the
// history as a move record: placed point, MOVE_SEPARATOR, removed stones.
#pragma once

#include "problem/stores.hpp"
#include "rules/group_walks.hpp"

namespace kadrelo {

// Precondition: p was classified legal for Colour on this board.
template <Cell Colour>
inline void play_move(Stores& s, Point p) {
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
inline void undo_move(Stores& s) {
    constexpr Cell opponent = opponent_of(Colour);
    for (Point q = s.pop_history(); q != MOVE_SEPARATOR; q = s.pop_history()) s.board[q] = opponent;
    s.board[s.pop_history()] = EMPTY;
}

inline void play_black(Stores& s, Point p) { play_move<BLACK>(s, p); }
inline void play_white(Stores& s, Point p) { play_move<WHITE>(s, p); }
inline void undo_black(Stores& s) { undo_move<BLACK>(s); }
inline void undo_white(Stores& s) { undo_move<WHITE>(s); }

}  // namespace kadrelo
