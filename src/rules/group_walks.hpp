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

template <Cell Colour>
inline void restore_walked(Stores& s, std::uint16_t base) {
    while (s.history_top != base) s.board[s.pop_history()] = Colour;
}

// Precondition: cell p holds Colour. Board and history_top are unchanged.
template <Cell Colour>
inline bool group_is_dead(Stores& s, Point p) {
    const std::uint16_t base = s.history_top;
    const bool has_liberty = group_has_liberty<Colour>(s, p);
    restore_walked<Colour>(s, base);
    return !has_liberty;
}

// Precondition: cell p holds Colour. A group without liberty is emptied and
// its Points stay on the history in walk order: the capture record.
template <Cell Colour>
inline void remove_group_if_dead(Stores& s, Point p) {
    const std::uint16_t base = s.history_top;
    if (group_has_liberty<Colour>(s, p)) {
        restore_walked<Colour>(s, base);
        return;
    }
    for (std::uint16_t i = base; i != s.history_top; ++i) s.board[s.history[i]] = EMPTY;
}

inline bool black_group_has_liberty(Stores& s, Point p) { return group_has_liberty<BLACK>(s, p); }
inline bool white_group_has_liberty(Stores& s, Point p) { return group_has_liberty<WHITE>(s, p); }
inline bool black_group_is_dead(Stores& s, Point p) { return group_is_dead<BLACK>(s, p); }
inline bool white_group_is_dead(Stores& s, Point p) { return group_is_dead<WHITE>(s, p); }
inline void remove_black_group_if_dead(Stores& s, Point p) { remove_group_if_dead<BLACK>(s, p); }
inline void remove_white_group_if_dead(Stores& s, Point p) { remove_group_if_dead<WHITE>(s, p); }

}  // namespace kadrelo
