// Classes a candidate point as a move of one colour: illegal, ko retake
// (Black only), ko capture or normal. A classification is a trial: board and
// history_top come back exactly as they were.
#pragma once

#include <cstdint>

#include "core/position.hpp"
#include "core/restore_guard.hpp"
#include "rules/group_walks.hpp"

namespace kadrelo {

enum MoveClass : std::uint16_t {
    MOVE_ILLEGAL = 0,
    MOVE_KO_RETAKE = 1,
    MOVE_KO_CAPTURE = 2,
    MOVE_NORMAL = 3,
};

inline int count_empty_neighbours(const Position& s, Point p) {
    const auto& b = s.board;
    return (b[p + UP] == EMPTY) + (b[p + RIGHT] == EMPTY) + (b[p + DOWN] == EMPTY) +
           (b[p + LEFT] == EMPTY);
}

// The three neighbours of the opponent stone at p + side other than p.
struct KoShapeCells {
    int side;
    std::array<int, 3> others;
};
inline constexpr std::array<KoShapeCells, 4> KO_SHAPE = {{
    {UP, {-28, -13, -15}},
    {RIGHT, {-13, +2, +15}},
    {DOWN, {+15, +28, +13}},
    {LEFT, {-15, +13, -2}},
}};

// True when the trial stone of Colour at p takes some opponent group next to
// it.
template <Cell Colour>
inline bool captures_next_to(Position& s, int p) {
    constexpr Cell opponent = opponent_of(Colour);
    Cell* const b = s.board.data();
    SideScans<opponent> scans(b);
    for (int side = 0; side != 4; ++side) {
        const int n = p + NEIGHBOURS[side];
        if (b[n] == opponent && scans.dead(n, side)) return true;
    }
    return false;
}

// The tests in their cheapest order; each class is the one that the trial
// (stone down, own group, captures, ko shape, retake) gives.
template <Cell Colour>
inline MoveClass classify_move(Position& s, Point p) {
    KADRELO_RESTORE_GUARD(s);
    constexpr Cell opponent = opponent_of(Colour);
    Cell* const b = s.board.data();
    if (b[p] != EMPTY) return MOVE_ILLEGAL;
    const Cell up = b[p + UP];
    const Cell right = b[p + RIGHT];
    const Cell down = b[p + DOWN];
    const Cell left = b[p + LEFT];
    // An EMPTY neighbour is a liberty of the trial stone.
    if ((up == EMPTY) | (right == EMPTY) | (down == EMPTY) | (left == EMPTY)) return MOVE_NORMAL;

    // A lone stone next to p (an opponent stone whose three other neighbours
    // hold own stones or EDGE) has no liberty once the stone is down: the
    // move captures it.
    // An own stone next to p with an EMPTY neighbour of its own keeps the
    // joined group a liberty.
    int lone_stones = 0;
    bool friendly = false;
    for (const KoShapeCells& shape : KO_SHAPE) {
        const Cell n = b[p + shape.side];
        if (n == opponent) {
            bool lone = true;
            for (const int other : shape.others) lone = lone && (b[p + other] & Colour) != 0;
            lone_stones += lone;
        } else if (n == Colour) {
            friendly = true;
            for (const int other : shape.others)
                if (b[p + other] == EMPTY) return MOVE_NORMAL;
        }
    }

    if (friendly) {
        // The stone joins own groups: legal when they keep a liberty or it
        // captures; never a ko capture, since it has a friendly neighbour.
        if (lone_stones != 0) return MOVE_NORMAL;
        b[p] = Colour;
        const bool legal = !group_is_dead<Colour>(s, p) || captures_next_to<Colour>(s, p);
        b[p] = EMPTY;
        return legal ? MOVE_NORMAL : MOVE_ILLEGAL;
    }

    // Only opponent stones and EDGE around: the stone alone has no liberty,
    // so with one lone stone the move is a ko capture, with two it is normal.
    if (lone_stones >= 2) return MOVE_NORMAL;
    if (lone_stones == 1) {
        // The retake test reads the newest history entry: the last stone that
        // the opponent's move just before removed.
        if (s.history_back(1) == p) return Colour == BLACK ? MOVE_KO_RETAKE : MOVE_ILLEGAL;
        return MOVE_KO_CAPTURE;
    }
    b[p] = Colour;
    const bool captures = captures_next_to<Colour>(s, p);
    b[p] = EMPTY;
    return captures ? MOVE_NORMAL : MOVE_ILLEGAL;  // without a capture: suicide
}

}  // namespace kadrelo
