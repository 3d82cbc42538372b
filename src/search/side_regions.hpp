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

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/position.hpp"
#include "search/node_keys.hpp"
#include "search/node_rules.hpp"

namespace kadrelo {

// Larger regions, and sums of regions, are not worth their 3^cells states.
inline constexpr int SIDE_REGION_CELLS_MAX = 8;
inline constexpr int SIDE_SUM_CELLS_MAX = 10;
inline constexpr std::size_t SIDE_REGIONS_MAX = 64;

struct SideRegion {
    std::vector<Point> cells;
    // For each state (the sum of cell code times 3^slot): the keys of its
    // stones, and after k rounds of refinement, its class
    // (`class_of[min(k, rounds - 1)]`) and each class's first state's keys.
    std::vector<BoardKey> own_key;
    std::vector<std::vector<std::uint16_t>> class_of;
    std::vector<std::vector<BoardKey>> class_key;

    std::uint32_t state_of(const Position& s) const {
        std::uint32_t state = 0;
        for (auto i = cells.size(); i-- != 0;) state = state * 3 + s.board[cells[i]];
        return state;
    }
    // `board` with the region's stones in `state` replaced by those of the
    // first state of its class after `rounds` rounds.
    void replace(BoardKey& board, std::uint32_t state, int rounds) const {
        const auto k = std::min(static_cast<std::size_t>(rounds), class_of.size() - 1);
        const BoardKey& own = own_key[state];
        const BoardKey& first = class_key[k][class_of[k][state]];
        board.a ^= own.a ^ first.a;
        board.b ^= own.b ^ first.b;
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

    // The board's keys as the memo takes them at `depth`: each side region in
    // the first state of its class after DEPTH_LIMIT - depth rounds. No more
    // stones than that are played below a node there, so states that no
    // sequence of that many moves tells apart give it the same value. A key
    // at ANY_DEPTH takes the most rounds, whose classes refine every other.
    BoardKey canonical(const Position& s, const BoardKey& board, std::int16_t depth) const {
        BoardKey key = board;
        for (const SideRegion& r : regions) r.replace(key, r.state_of(s), DEPTH_LIMIT - depth);
        return key;
    }

    // The same for the board after a move of `mover` at p that removes
    // nothing, from the board's keys before it.
    BoardKey after_quiet(const Position& s, const BoardKey& board, Point p, Cell mover,
                         std::int16_t child_depth) const {
        BoardKey key = board;
        const BoardKey stone = stone_key(mover, p);
        key.a ^= stone.a;
        key.b ^= stone.b;
        for (std::size_t i = 0; i != regions.size(); ++i) {
            const SideRegion& r = regions[i];
            std::uint32_t state = r.state_of(s);
            if (region_of[p] == static_cast<int>(i)) {
                std::uint32_t power = 1;
                for (int k = 0; k != slot_of[p]; ++k) power *= 3;
                state += mover * power;
            }
            r.replace(key, state, DEPTH_LIMIT - child_depth);
        }
        return key;
    }
};

// Found once for a problem; holds in every position the search reaches from
// it.
SideRegions find_side_regions(const Position& problem, const CandidateMap& candidate);

}  // namespace kadrelo
