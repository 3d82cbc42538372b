// How long a side can go on playing stones whatever the other side does:
// moves that stay legal however the board fills around them. The search
// prunes with these bounds; they are found once for a problem.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "core/position.hpp"

namespace kadrelo {

// The candidates of a problem that stay legal moves for a side while they are
// empty, in every position the search reaches from the one they were found
// in: beside an empty point that is no candidate (no stone is ever played
// there), or beside a stone whose group has such a liberty (it is never
// taken). Such a move is a normal move, never a ko move.
struct StallPoints {
    std::array<std::array<bool, BOARD_STORE_CELLS>, 2> of{};  // [colour - 1][point]
    // The empty points that are no candidates beside a candidate or a stone
    // of the target's colour: the most liberties off the candidates that the
    // target's group can have, unless a capture there empties a point. The
    // search reads it only to spare a walk: where a capture has made more,
    // the bound costs it a pruning, never a value.
    int open_liberties = 0;
    std::array<int, 2> count{};  // [colour - 1]: the candidates that are stall points
    // [colour - 1]: the candidates that are stall points, and the others
    // (`loose`), each in candidate order, so that counting the empty ones
    // needs no test of the point's kind.
    std::array<std::array<Point, CANDIDATE_CAPACITY>, 2> stall_list{};
    std::array<std::array<Point, CANDIDATE_CAPACITY>, 2> loose_list{};
    std::array<int, 2> loose_count{};

    bool at(Cell colour, Point p) const { return of[colour - 1][p]; }
};

inline void find_stall_points(const Position& s, const CandidateMap& candidate,
                              StallPoints& points) {
    const auto& b = s.board;
    const auto outside_empty = [&](int n) { return b[n] == EMPTY && !candidate[n]; };
    // The stones whose groups have an outside liberty, and the points beside
    // a candidate or a stone of the target's colour.
    std::array<bool, BOARD_STORE_CELLS> anchored{};
    std::array<bool, BOARD_STORE_CELLS> seen{};
    std::array<bool, BOARD_STORE_CELLS> beside{};
    for (std::uint16_t i = 0; i != s.candidate_count; ++i)
        for (const int side : NEIGHBOURS) beside[s.candidates[i] + side] = true;
    Point list[BOARD_CELLS];
    for (Point p = FIRST_PLAYING_POINT; p <= LAST_PLAYING_POINT; ++p) {
        if ((b[p] != BLACK && b[p] != WHITE) || seen[p]) continue;
        int count = 1;
        list[0] = p;
        seen[p] = true;
        bool outside = false;
        for (int i = 0; i != count; ++i) {
            for (const int side : NEIGHBOURS) {
                const int n = list[i] + side;
                outside = outside || outside_empty(n);
                if (b[n] == b[p] && !seen[n]) {
                    seen[n] = true;
                    list[count++] = static_cast<Point>(n);
                }
            }
        }
        for (int i = 0; i != count; ++i) {
            anchored[list[i]] = outside;
            if (b[p] == s.target_colour)
                for (const int side : NEIGHBOURS) beside[list[i] + side] = true;
        }
    }
    points = {};
    for (Point p = FIRST_PLAYING_POINT; p <= LAST_PLAYING_POINT; ++p)
        points.open_liberties += beside[p] && outside_empty(p);
    for (std::uint16_t i = 0; i != s.candidate_count; ++i) {
        const Point q = s.candidates[i];
        for (const int side : NEIGHBOURS) {
            const int n = q + side;
            for (const Cell colour : {BLACK, WHITE})
                if (outside_empty(n) || (b[n] == colour && anchored[n]))
                    points.of[colour - 1][q] = true;
        }
        for (const Cell colour : {BLACK, WHITE}) {
            const int c = colour - 1;
            if (points.at(colour, q))
                points.stall_list[c][points.count[c]++] = q;
            else
                points.loose_list[c][points.loose_count[c]++] = q;
        }
    }
}

// Whether Colour could have `needed` stall resources with `empties` empty
// candidates: at most one for each empty stall point and one for each two
// other empty candidates. Without a scan, so no resources are counted.
inline bool may_reach(const StallPoints& points, Cell colour, int empties, int needed) {
    const int stall = std::min(points.count[colour - 1], empties);
    return stall + (empties - stall) / 2 >= needed;
}

// Whether Colour has at least `needed` disjoint stall resources among the
// empty candidates: a stall point, or a pair of neighbouring empty candidates
// (a stone on either has the other as its liberty while the other is
// empty). Each stone, of either side, fills one point and so takes at most
// one resource, and captures only empty points: with r resources, Colour can
// play a stone at each of its turns while fewer than r stones have been
// played. Points marked on the board (not EMPTY) count as filled.
template <Cell Colour>
inline bool stall_resources_reach(Position& s, const StallPoints& points, int needed) {
    Cell* const b = s.board.data();
    constexpr int c = Colour - 1;
    const Point* const stall = points.stall_list[c].data();
    const Point* const loose_points = points.loose_list[c].data();
    int resources = 0;
    for (int i = 0; i != points.count[c]; ++i) resources += b[stall[i]] == EMPTY;
    if (resources >= needed) return true;
    int loose = 0;
    for (int i = 0; i != points.loose_count[c]; ++i) loose += b[loose_points[i]] == EMPTY;
    if (resources + loose / 2 < needed) return false;
    // Pairs of loose points, marked while counted. An EMPTY neighbour of a
    // loose point is a candidate: one that is not would make it a stall point.
    Point paired[BOARD_CELLS];
    int paired_count = 0;
    for (int i = 0; i != points.loose_count[c] && resources < needed; ++i) {
        const Point q = loose_points[i];
        if (b[q] != EMPTY) continue;
        for (const int side : NEIGHBOURS) {
            const auto n = static_cast<Point>(q + side);
            if (b[n] != EMPTY || points.at(Colour, n)) continue;
            b[q] = LIBERTY_MARK;
            b[n] = LIBERTY_MARK;
            paired[paired_count++] = q;
            paired[paired_count++] = n;
            ++resources;
            break;
        }
    }
    for (int i = 0; i != paired_count; ++i) b[paired[i]] = EMPTY;
    return resources >= needed;
}

}  // namespace kadrelo
