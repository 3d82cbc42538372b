// The region of a problem (its candidate points and why each is in) over
// the source board: the inside of the attacker's wall, the box where no
// wall closes, the defender's liberties outside, and for a framing the
// liberties of weak attacker chains, lines more and the frame of attacker
// stones around it.
#pragma once

#include <vector>

#include "sgf/source_board.hpp"

namespace kadrelo::sgf {

// Why a point is a candidate.
enum class Reason {
    INSIDE,           // an empty point inside the attacker's wall
    GAP,              // an empty point of the wall itself, between wall stones
    CAPTURABLE,       // an attacker stone without a liberty outside the wall
    DEFENDER_STONE,   // a defender stone outside the target's chain
    OUTSIDE_LIBERTY,  // a defender's liberty one line outside
    BOX,              // no closed wall: inside the bounding box
    WALL_LIBERTY,     // a liberty of a weak attacker chain beside the region
    WIDENED,          // one line wider than the region
    ADDED,            // --add
};

struct RegionPoint {
    SPoint point;
    Reason reason;
};

// The candidate points and why each is in, over the source board.
struct Region {
    std::vector<char> in;
    std::vector<Reason> reason;
    bool closed = true;

    void put(std::size_t i, Reason r) {
        if (in[i]) return;
        in[i] = 1;
        reason[i] = r;
    }
};

// The inside: what the target's chain reaches within the box through its
// own stones, capturable attacker stones and empty points that lie no
// farther from the defender's stones than from the attacker's wall; an empty
// point one line farther is still in, but the inside does not spread past it
// (a gap of the wall, a point of the wall's face). The wall is closed when
// the inside spreads to no open side of the box.
struct Inside {
    std::vector<char> in;
    std::vector<char> gap;
    bool closed = true;
};

// The stones of the chain's colour linked to it through steps of at most two
// lines: its group, as a reader sees it.
std::vector<SPoint> linked_group(const Setup& s, const std::vector<SPoint>& stones,
                                 const std::vector<SPoint>& chain);

Inside inside_of(const Board& board, const Setup& local, const std::vector<SPoint>& stones,
                 const std::vector<SPoint>& from, Colour attacker, const Box& box,
                 const Edges& edges);

// The inside's points as the region: its empty points, the attacker stones
// in it (capturable) and the defender's stones outside the target's chain.
Region region_of(const Inside& inside, const Board& board, const Setup& local, SPoint target,
                 Colour attacker);

// No closed wall: the box with a margin of one on its open sides, with the
// defender's stones and the attacker's stones whose liberties all lie inside.
void box_region(Region& region, const Board& board, const Setup& local, SPoint target,
                Colour defender, const Box& box, const Edges& edges);

// The defender's liberties one line outside, for every defender chain the
// region reaches.
void outside_liberties(Region& region, const Board& board, const Setup& local, SPoint target,
                       Colour defender);

// A framing's region: the inside, closed or not; the liberties of the
// attacker's weak chains beside it; the defender's liberties one line
// outside; `widen` lines more.
void framed_region(Region& region, const Board& board, const Setup& local,
                   const std::vector<SPoint>& stones, SPoint target, Colour defender, int widen);

// The frame: an attacker stone on every empty point beside the region (a
// point whose frame stone could be captured joins the region instead).
std::vector<SPoint> frame_of(Region& region, const Board& board, const Setup& local,
                             Colour defender);

}  // namespace kadrelo::sgf
