// Parts of the board where moves change nothing that the fight around the
// target can see, and which of their states the memo may take for one another.
//
// A stone is fixed when its group has two liberties or more off the
// candidates: no stone is ever played there, so the group is never taken,
// never counts as weak to the static judgement, and its own liberties count
// at two or more whatever fills the rest. The other cells that can change
// (the candidates that hold no fixed stone, and stones off the candidates that
// are not fixed) fall into regions: cells joined by a side or a corner. A
// move's class and what it removes read only its own region and fixed cells,
// and the static judgement (false eyes read the corners too) only the target's
// region and fixed cells, so a side region (any other) is a game of its own
// beside the fight. Where no move in any state of a side region is a ko move,
// its moves only take a turn, leave ko_run and passes at 0 and give the
// retake test of the next move nothing to match, and their history entries
// lie below what any repetition test reads. Two states of a side region that
// are bisimilar (for each move of either side in one, a move of that side in
// the other leads to a bisimilar state) then give every node the same
// full-width value. Side regions are classed together, as one game, where
// their cells allow: their sum has fewer classes than its parts (a free point
// in one plays as a free point in another). The memo's key takes the board
// with each such region in the first state of its class.
#pragma once

#include <cstdint>
#include <vector>

#include "core/position.hpp"
#include "search/node_keys.hpp"

namespace kadrelo {

// Larger regions, and sums of regions, are not worth their 3^cells states.
inline constexpr int SIDE_REGION_CELLS_MAX = 8;
inline constexpr int SIDE_SUM_CELLS_MAX = 10;
inline constexpr std::size_t SIDE_REGIONS_MAX = 64;

struct SideRegion {
    std::vector<Point> cells;
    // For each state (the sum of cell code times 3^slot), the board keys of
    // its class's first state, and those XOR the keys of the state itself.
    std::vector<BoardKey> class_key;
    std::vector<BoardKey> correction;

    std::uint32_t state_of(const Position& s) const {
        std::uint32_t state = 0;
        for (auto i = cells.size(); i-- != 0;) state = state * 3 + s.board[cells[i]];
        return state;
    }
};

struct SideRegions {
    std::vector<SideRegion> regions;
    // [point]: the side region that holds it and its slot there, -1 if none.
    std::array<std::int8_t, BOARD_STORE_CELLS> region_of{};
    std::array<std::uint8_t, BOARD_STORE_CELLS> slot_of{};
    // The candidates outside every side region: the only points where a ko
    // capture can ever be made.
    CandidateMap contested{};

    // The board's keys with each side region in the first state of its class.
    BoardKey canonical(const Position& s, const BoardKey& board) const {
        BoardKey key = board;
        for (const SideRegion& r : regions) {
            const BoardKey& c = r.correction[r.state_of(s)];
            key.a ^= c.a;
            key.b ^= c.b;
        }
        return key;
    }

    // The canonical keys after a move of `mover` at p that removes nothing,
    // from the canonical keys before it.
    BoardKey after_quiet(const Position& s, const BoardKey& canonical_board, Point p,
                         Cell mover) const {
        BoardKey key = canonical_board;
        if (region_of[p] < 0) {
            const BoardKey stone = stone_key(mover, p);
            key.a ^= stone.a;
            key.b ^= stone.b;
            return key;
        }
        const SideRegion& r = regions[static_cast<std::size_t>(region_of[p])];
        const std::uint32_t before = r.state_of(s);
        std::uint32_t power = 1;
        for (int i = 0; i != slot_of[p]; ++i) power *= 3;
        const BoardKey& from = r.class_key[before];
        const BoardKey& to = r.class_key[before + mover * power];
        key.a ^= from.a ^ to.a;
        key.b ^= from.b ^ to.b;
        return key;
    }
};

// Found once for a problem; holds in every position the search reaches from
// it.
SideRegions find_side_regions(const Position& problem, const CandidateMap& candidate);

}  // namespace kadrelo
