// Classes a candidate point as a move of one colour: illegal, ko retake
// (Black only), ko capture or normal. A classification is a trial: board and
// history_top come back exactly as they were.
#pragma once

#include <cstdint>

#include "problem/stores.hpp"
#include "rules/group_walks.hpp"

namespace kadrelo {

enum MoveClass : std::uint16_t {
    MOVE_ILLEGAL = 0,
    MOVE_KO_RETAKE = 1,
    MOVE_KO_CAPTURE = 2,
    MOVE_NORMAL = 3,
};

inline int count_empty_neighbours(const Stores& s, Point p) {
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

template <Cell Colour>
inline MoveClass classify_move(Stores& s, Point p) {
    constexpr Cell opponent = opponent_of(Colour);
    auto& b = s.board;
    ++s.counters.classifications;
    if (b[p] != EMPTY) return MOVE_ILLEGAL;
    // An EMPTY neighbour is a liberty of the trial stone: the walk would stop
    // there at once.
    if (count_empty_neighbours(s, p) != 0) return MOVE_NORMAL;

    b[p] = Colour;
    if (!group_is_dead<Colour>(s, p)) {
        b[p] = EMPTY;
        return MOVE_NORMAL;
    }
    bool captures = false;
    for (const int side : NEIGHBOURS) {
        const Point n = static_cast<Point>(p + side);
        if (b[n] == opponent && group_is_dead<opponent>(s, n)) {
            captures = true;
            break;
        }
    }
    b[p] = EMPTY;
    if (!captures) return MOVE_ILLEGAL;  // suicide

    // Ko shape: no friendly neighbour and exactly one lone opponent stone.
    int lone_stones = 0;
    for (const KoShapeCells& shape : KO_SHAPE) {
        const Cell n = b[p + shape.side];
        if (n == EDGE) continue;
        if (n != opponent) return MOVE_NORMAL;  // a friendly stone: the move joins a group
        bool lone = true;
        for (const int other : shape.others) lone = lone && (b[p + other] & Colour) != 0;
        if (!lone) continue;
        if (lone_stones == 1) return MOVE_NORMAL;
        lone_stones = 1;
    }
    if (lone_stones == 0) return MOVE_NORMAL;

    // The retake test reads the newest history entry: the last stone that the
    // opponent's move just before removed.
    if (s.history_back(1) == p) return Colour == BLACK ? MOVE_KO_RETAKE : MOVE_ILLEGAL;
    return MOVE_KO_CAPTURE;
}

inline MoveClass classify_black_move(Stores& s, Point p) { return classify_move<BLACK>(s, p); }
inline MoveClass classify_white_move(Stores& s, Point p) { return classify_move<WHITE>(s, p); }

}  // namespace kadrelo
