// Liberty walks over groups of stones on the board. The visited stones are
// marked in place and listed in the free space above history_top, so the
// walks need no memory of their own; the EDGE frame spares every bounds test.
#pragma once

#include "problem/stores.hpp"

namespace kadrelo {

// Depth-first, pre-order, neighbours up, right, down, left; stops at the
// first EMPTY cell. Leaves the visited stones marked and pushed: only the
// callers below restore them.
template <Cell Colour>
inline bool group_has_liberty(Stores& s, Point p) {
    const Cell cell = s.board[p];
    if (cell == EMPTY) return true;
    if (cell != Colour) return false;
    s.board[p] = mark_of(Colour);
    s.push_history(p);
    return group_has_liberty<Colour>(s, static_cast<Point>(p + UP)) ||
           group_has_liberty<Colour>(s, static_cast<Point>(p + RIGHT)) ||
           group_has_liberty<Colour>(s, static_cast<Point>(p + DOWN)) ||
           group_has_liberty<Colour>(s, static_cast<Point>(p + LEFT));
}

// The same answer as the walk, found more cheaply: a flood over the group
// that looks at all four neighbours of each stone before it goes on, so a
// living group is usually left after its first stone or two. The visited
// stones are listed in the free space above history_top (scratch), marked,
// and given back their colour at the end; history_top does not move.
// Precondition: cell p holds Colour.
template <Cell Colour>
inline bool group_is_dead(Stores& s, Point p) {
    constexpr Cell mark = mark_of(Colour);
    Cell* const b = s.board.data();
    Point* const list = s.history.data() + s.history_top;
    b[p] = mark;
    list[0] = p;
    int count = 1;
    bool dead = true;
    for (int i = 0; i != count; ++i) {
        const Point q = list[i];
        const Cell up = b[q + UP];
        const Cell right = b[q + RIGHT];
        const Cell down = b[q + DOWN];
        const Cell left = b[q + LEFT];
        if ((up == EMPTY) | (right == EMPTY) | (down == EMPTY) | (left == EMPTY)) {
            dead = false;
            break;
        }
        if (up == Colour) {
            b[q + UP] = mark;
            list[count++] = static_cast<Point>(q + UP);
        }
        if (right == Colour) {
            b[q + RIGHT] = mark;
            list[count++] = static_cast<Point>(q + RIGHT);
        }
        if (down == Colour) {
            b[q + DOWN] = mark;
            list[count++] = static_cast<Point>(q + DOWN);
        }
        if (left == Colour) {
            b[q + LEFT] = mark;
            list[count++] = static_cast<Point>(q + LEFT);
        }
    }
    for (int i = 0; i != count; ++i) b[list[i]] = Colour;
    return dead;
}

// Empties a group known to have no liberty and pushes its stones in walk
// order: for such a group the walk reaches every stone, in pre-order, up,
// right, down, left. An emptied cell no longer holds Colour, so it is not
// entered again.
template <Cell Colour>
inline void take_dead_group(Cell* b, Point* history, std::uint16_t& top, Point p) {
    b[p] = EMPTY;
    history[top++] = p;
    for (const int side : NEIGHBOURS)
        if (b[p + side] == Colour)
            take_dead_group<Colour>(b, history, top, static_cast<Point>(p + side));
}

// Precondition: cell p holds Colour. A group without liberty is emptied and
// its Points stay on the history in walk order: the capture record.
template <Cell Colour>
inline void remove_group_if_dead(Stores& s, Point p) {
    if (!group_is_dead<Colour>(s, p)) return;
    std::uint16_t top = s.history_top;
    take_dead_group<Colour>(s.board.data(), s.history.data(), top, p);
    s.history_top = top;
}

inline bool black_group_has_liberty(Stores& s, Point p) {
    return group_has_liberty<BLACK>(s, p);
}
inline bool white_group_has_liberty(Stores& s, Point p) {
    return group_has_liberty<WHITE>(s, p);
}
inline bool black_group_is_dead(Stores& s, Point p) {
    return group_is_dead<BLACK>(s, p);
}
inline bool white_group_is_dead(Stores& s, Point p) {
    return group_is_dead<WHITE>(s, p);
}
inline void remove_black_group_if_dead(Stores& s, Point p) {
    remove_group_if_dead<BLACK>(s, p);
}
inline void remove_white_group_if_dead(Stores& s, Point p) {
    remove_group_if_dead<WHITE>(s, p);
}

}  // namespace kadrelo
