// How long a side can go on playing stones whatever the other side does:
// moves that stay legal however the board fills around them.
#pragma once

#include <array>
#include <cstdint>

#include "core/position.hpp"

namespace kadrelo {

// The candidates of a problem that stay legal moves for a side while they are
// empty, in every position the search reaches from the one they were found
// in: beside an empty point that is no candidate (no stone is ever played
// there), or beside a stone whose group has such a liberty (it is anchored:
// never taken). Such a move is a normal move, never a ko move. A stone played
// beside an anchored stone of its colour, or beside an empty non-candidate,
// is anchored in turn; the search marks those in `later`, with their colour.
struct StallPoints {
    std::array<std::array<bool, BOARD_STORE_CELLS>, 2> of{};  // [colour - 1][point]
    std::array<bool, BOARD_STORE_CELLS> candidate{};
    std::array<bool, BOARD_STORE_CELLS> anchored{};  // stones, when the points were found

    bool at(Cell colour, Point p) const { return of[colour - 1][p]; }

    // Whether a stone of `colour` just played at p is anchored.
    bool anchors(const Cell* b, Cell colour, Point p,
                 const std::array<Cell, BOARD_STORE_CELLS>& later) const {
        for (const int side : NEIGHBOURS) {
            const int n = p + side;
            if (b[n] == EMPTY ? !candidate[n]
                              : b[n] == colour && (anchored[n] || later[n] == colour))
                return true;
        }
        return false;
    }
};

inline void find_stall_points(const Position& s, StallPoints& points) {
    std::array<bool, BOARD_STORE_CELLS> candidate{};
    for (std::uint16_t i = 0; i != s.candidate_count; ++i) candidate[s.candidates[i]] = true;
    const auto& b = s.board;
    const auto outside_empty = [&](int n) { return b[n] == EMPTY && !candidate[n]; };
    // The stones whose groups have an outside liberty.
    std::array<bool, BOARD_STORE_CELLS> anchored{};
    std::array<bool, BOARD_STORE_CELLS> seen{};
    Point list[BOARD_CELLS];
    for (Point p = FIRST_PLAYING_POINT; p <= LAST_PLAYING_POINT; ++p) {
        if ((b[p] != BLACK && b[p] != WHITE) || seen[p]) continue;
        int count = 1;
        list[0] = p;
        seen[p] = true;
        bool outside = false;
        for (int i = 0; i != count; ++i)
            for (const int side : NEIGHBOURS) {
                const int n = list[i] + side;
                outside = outside || outside_empty(n);
                if (b[n] == b[p] && !seen[n]) {
                    seen[n] = true;
                    list[count++] = static_cast<Point>(n);
                }
            }
        for (int i = 0; i != count; ++i) anchored[list[i]] = outside;
    }
    points = {};
    points.candidate = candidate;
    points.anchored = anchored;
    for (std::uint16_t i = 0; i != s.candidate_count; ++i) {
        const Point q = s.candidates[i];
        for (const int side : NEIGHBOURS) {
            const int n = q + side;
            for (const Cell colour : {BLACK, WHITE})
                if (outside_empty(n) || (b[n] == colour && anchored[n]))
                    points.of[colour - 1][q] = true;
        }
    }
}

// Whether Colour has at least `needed` disjoint stall resources among the
// empty candidates. Each stone, of either side, fills one point and so takes
// at most one resource, and captures only empty points: with r resources,
// Colour can play a stone at each of its turns while fewer than r stones have
// been played. A resource is
// - a stall point, or a point beside a stone anchored `later`;
// - a candidate liberty of a group of Colour, but one: while two of them are
//   empty, a stone on either keeps the group (and itself) a liberty. Where
//   the group has a liberty that is no candidate, every one counts;
// - a pair of neighbouring empty candidates: a stone on either has the other
//   as its liberty while the other is empty.
// Points marked on the board (not EMPTY) count as filled.
template <Cell Colour>
inline bool stall_resources_reach(Position& s, const StallPoints& points,
                                  const std::array<Cell, BOARD_STORE_CELLS>& later, int needed) {
    Cell* const b = s.board.data();
    const auto stall_point = [&](int q) {
        return points.at(Colour, static_cast<Point>(q)) || later[q + UP] == Colour ||
               later[q + RIGHT] == Colour || later[q + DOWN] == Colour || later[q + LEFT] == Colour;
    };
    int resources = 0;
    int loose = 0;
    for (std::uint16_t i = 0; i != s.candidate_count; ++i) {
        const Point q = s.candidates[i];
        if (b[q] != EMPTY) continue;
        if (stall_point(q))
            ++resources;
        else
            ++loose;
    }
    if (resources >= needed) return true;
    if (resources + loose < needed) return false;
    // The points taken by a group or a pair are marked while counted. An
    // EMPTY neighbour of a loose point is a candidate: one that is not would
    // make it a stall point.
    Point taken[BOARD_CELLS];
    int taken_count = 0;
    const auto take = [&](int q) {
        b[q] = LIBERTY_MARK;
        taken[taken_count++] = static_cast<Point>(q);
    };
    std::array<bool, BOARD_STORE_CELLS> seen{};
    Point group[BOARD_CELLS];
    for (std::uint16_t i = 0; i != s.candidate_count && resources < needed; ++i) {
        const Point q = s.candidates[i];
        if (b[q] != EMPTY || stall_point(q)) continue;
        for (const int side : NEIGHBOURS) {
            const int g = q + side;
            if (b[g] != Colour || seen[g]) continue;
            const int first = taken_count;
            int count = 1;
            group[0] = static_cast<Point>(g);
            seen[g] = true;
            bool kept = false;  // a liberty that is no candidate: every other may be played
            for (int k = 0; k != count; ++k)
                for (const int step : NEIGHBOURS) {
                    const int n = group[k] + step;
                    if (b[n] == Colour && !seen[n]) {
                        seen[n] = true;
                        group[count++] = static_cast<Point>(n);
                    } else if (b[n] == EMPTY) {
                        if (!points.candidate[n])
                            kept = true;
                        else if (!stall_point(n))
                            take(n);
                    }
                }
            const int playable = taken_count - first - (kept ? 0 : 1);
            if (playable > 0) {
                resources += playable;
            } else {
                while (taken_count != first) b[taken[--taken_count]] = EMPTY;
            }
        }
    }
    for (std::uint16_t i = 0; i != s.candidate_count && resources < needed; ++i) {
        const Point q = s.candidates[i];
        if (b[q] != EMPTY || stall_point(q)) continue;
        for (const int side : NEIGHBOURS) {
            const int n = q + side;
            if (b[n] != EMPTY || stall_point(n)) continue;
            take(q);
            take(n);
            ++resources;
            break;
        }
    }
    for (int i = 0; i != taken_count; ++i) b[taken[i]] = EMPTY;
    return resources >= needed;
}

}  // namespace kadrelo
