// The keys under which the memo and the proof-number search's table keep what
// they know of a node.
//
// A node's result is a pure function of the board, the side to move, depth,
// passes, ko_run, cap, the window, and the history entries that the node or
// a node below it reads: the newest entry (the retake test) and, through the
// repetition test, older ones. Below a node with ko_run k, a repetition test
// can reach at most min(3k, 12) entries under its top, since every lone ko
// move records at least three entries and the test needs ko_run 4. The key
// holds exactly that: the board's Zobrist keys, the small parameters, and
// those entries (for ko_run 0, the newest entry only when a retake could be
// made there at all). The window is no part of it: the tables keep bounds.
#pragma once

#include <array>
#include <cstdint>

#include "core/position.hpp"
#include "search/node_rules.hpp"

namespace kadrelo {

// Zobrist keys of the stones on a board, or the key of a node: two halves,
// the first choosing a table's bucket and the second telling the entry.
struct BoardKey {
    std::uint64_t a = 0;
    std::uint64_t b = 0;
};
using MemoKey = BoardKey;

// Mixes the bits of z so that each bit of the result depends on all of them,
// for the tables' keys.
constexpr std::uint64_t mix(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// The keys of one stone.
BoardKey stone_key(Cell colour, Point p);

// The board's keys, computed afresh; the search then follows each move with
// apply_record and restores the saved keys when it takes the move back.
BoardKey board_key_of(const Position& s);
// Adds the move record that starts at `record_start` (a stone of `mover`
// and the stones it removed) to `key`.
void apply_record(BoardKey& key, const Position& s, std::uint16_t record_start, Cell mover);

// The key of the node on the board with `board` its keys.
MemoKey node_key(const Position& s, const BoardKey& board, const CandidateMap& candidate,
                 Cell to_move, const NodeParams& node);

// What a node's search proves beyond the depth limit's reach is kept under
// its key at this depth, which no node has.
inline constexpr std::int16_t ANY_DEPTH = 0;
constexpr NodeParams at_any_depth(NodeParams node) {
    node.depth = ANY_DEPTH;
    return node;
}

// The bits of a key's first half that choose a bucket leave the depth out, so
// that a node's entries at every depth, its decisive one included, share one.
inline constexpr std::uint64_t KEY_INDEX_BITS = 0xffffffffULL;

// The key of the node that a move of `mover` at p leads to, where the move
// removes nothing: the board's keys after the move, and a part that is the
// same for every such move from one node (`quiet_part`).
MemoKey quiet_part(Cell mover, std::int16_t child_depth, Value cap);
MemoKey quiet_child_key(const BoardKey& board, const MemoKey& part, Point p, Cell mover);
// The same from the board's keys after the move.
inline MemoKey quiet_key(const BoardKey& child_board, const MemoKey& part) {
    return {part.a ^ child_board.a, part.b ^ child_board.b};
}
inline MemoKey quiet_child_key(const BoardKey& board, Point p, Cell mover, std::int16_t child_depth,
                               Value cap) {
    return quiet_child_key(board, quiet_part(mover, child_depth, cap), p, mover);
}

}  // namespace kadrelo
