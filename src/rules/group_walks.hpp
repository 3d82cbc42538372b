// Liberty walks over groups of stones on the board. The visited stones are
// marked in place and listed in the free space above history_top, so the
// walks need no memory of their own; the EDGE frame spares every bounds test.
#pragma once

#include "core/position.hpp"
#include "core/restore_guard.hpp"

namespace kadrelo {

// Depth-first, pre-order, neighbours up, right, down, left; stops at the
// first EMPTY cell. Leaves the visited stones marked and pushed: only the
// callers below restore them.
template <Cell Colour>
inline bool group_has_liberty(Position& s, Point p) {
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

// True when cell p has an EMPTY neighbour.
inline bool touches_empty(const Cell* b, int p) {
    return (b[p + UP] == EMPTY) | (b[p + RIGHT] == EMPTY) | (b[p + DOWN] == EMPTY) |
           (b[p + LEFT] == EMPTY);
}

// The same answer as the walk, found more cheaply: a flood over the group
// that looks at all four neighbours of each stone before it goes on, so a
// living group is usually left at its first stone, before anything is
// marked. The visited stones are marked and listed in a local array (which
// the compiler knows is no board cell), and given back their colour at the
// end. Board and history_top are unchanged. Precondition: cell p holds
// Colour.
template <Cell Colour>
inline bool group_is_dead(Position& s, Point p) {
    KADRELO_RESTORE_GUARD(s);
    constexpr Cell mark = mark_of(Colour);
    Cell* const b = s.board.data();
    if (touches_empty(b, p)) return false;
    Point list[BOARD_CELLS];
    b[p] = mark;
    list[0] = p;
    int count = 1;
    bool dead = true;
    for (int i = 0; i != count && dead; ++i) {
        const int q = list[i];
        for (const int side : NEIGHBOURS) {
            const int n = q + side;
            const Cell cell = b[n];
            if (cell == EMPTY) {
                dead = false;
                break;
            }
            if (cell == Colour) {
                b[n] = mark;
                list[count++] = static_cast<Point>(n);
            }
        }
    }
    for (int i = 0; i != count; ++i) b[list[i]] = Colour;
    return dead;
}

// The walk in walk order (pre-order, up, right, down, left), but looking at
// all four neighbours of a stone for EMPTY before it goes deeper: a dead
// group is reached in exactly the walk's order, a living one is left
// sooner. Marks the stones it reaches and lists them from `end` on; returns
// the new end of the list, or nullptr at the first liberty, when the end is
// left in `*stop` instead.
template <Cell Colour>
inline Point* walk_to_liberty(Cell* b, Point* end, Point** stop, int p) {
    b[p] = mark_of(Colour);
    *end++ = static_cast<Point>(p);
    if (touches_empty(b, p)) {
        *stop = end;
        return nullptr;
    }
    // A later side is read again after the earlier ones: their walks may
    // have marked it.
    for (const int side : NEIGHBOURS)
        if (b[p + side] == Colour) {
            end = walk_to_liberty<Colour>(b, end, stop, p + side);
            if (end == nullptr) return nullptr;
        }
    return end;
}

// Precondition: cell p holds Colour. A group without liberty is emptied and
// its Points stay on the history in walk order: the capture record.
template <Cell Colour>
inline void remove_group_if_dead(Position& s, Point p) {
    Cell* const b = s.board.data();
    if (touches_empty(b, p)) return;
    Point list[BOARD_CELLS];
    Point* stop = nullptr;
    const Point* const end = walk_to_liberty<Colour>(b, list, &stop, p);
    if (end == nullptr) {
        for (const Point* q = list; q != stop; ++q) b[*q] = Colour;
        return;
    }
    Point* record = s.history.data() + s.history_top;
    for (const Point* q = list; q != end; ++q) {
        b[*q] = EMPTY;
        *record++ = *q;
    }
    s.history_top = static_cast<std::uint16_t>(s.history_top + (end - list));
}

// Scans of the groups of Colour next to one point, side after side, that
// share what they find: the stones of a group found alive keep a mark of
// their scan (SIDE_MARK_BASE + side), which a later scan treats as good as a
// liberty, since it can reach such a stone only when its group is the same
// living group. Values from SIDE_MARK_BASE on are held by no cell between
// operations; the destructor gives every kept stone its colour back.
inline constexpr Cell SIDE_MARK_BASE = 8;

template <Cell Colour>
class SideScans {
  public:
    explicit SideScans(Cell* board) : b_(board) {}
    ~SideScans() {
        for (int i = 0; i != kept_; ++i) b_[list_[i]] = Colour;
    }
    SideScans(const SideScans&) = delete;
    SideScans& operator=(const SideScans&) = delete;

    // True when the group of the stone at p has no liberty; its stones are
    // then given their colour back. Precondition: cell p holds Colour.
    bool dead(int p, int side) {
        if (touches_empty(b_, p)) return false;
        const Cell mark = static_cast<Cell>(SIDE_MARK_BASE + side);
        Point* const list = list_;
        Cell* const b = b_;
        int count = kept_;
        b[p] = mark;
        list[count++] = static_cast<Point>(p);
        for (int i = kept_; i != count; ++i) {
            const int q = list[i];
            for (const int step : NEIGHBOURS) {
                const int n = q + step;
                const Cell cell = b[n];
                if (cell == Colour) {
                    b[n] = mark;
                    list[count++] = static_cast<Point>(n);
                } else if (cell == EMPTY || (cell >= SIDE_MARK_BASE && cell != mark)) {
                    kept_ = count;
                    return false;
                }
            }
        }
        for (int i = kept_; i != count; ++i) b[list[i]] = Colour;
        return true;
    }

  private:
    Cell* const b_;
    Point list_[BOARD_CELLS];
    int kept_ = 0;
};

}  // namespace kadrelo
