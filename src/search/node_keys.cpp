#include "search/node_keys.hpp"

#include <algorithm>

namespace kadrelo {
namespace {

constexpr std::uint64_t splitmix64(std::uint64_t& state) {
    return mix(state += 0x9e3779b97f4a7c15ULL);
}

// Independent key tables for the two halves of a key: [colour - 1][point].
struct ZobristTables {
    std::array<std::array<std::uint64_t, BOARD_STORE_CELLS>, 2> a{};
    std::array<std::array<std::uint64_t, BOARD_STORE_CELLS>, 2> b{};
};

constexpr ZobristTables make_tables() {
    ZobristTables t;
    std::uint64_t state = 0x6b616472656c6f31ULL;
    for (int colour = 0; colour < 2; ++colour)
        for (int p = 0; p < BOARD_STORE_CELLS; ++p) {
            t.a[colour][p] = splitmix64(state);
            t.b[colour][p] = splitmix64(state);
        }
    return t;
}

constexpr ZobristTables ZOBRIST = make_tables();

constexpr std::uint64_t SEED_A = 0x243f6a8885a308d3ULL;
constexpr std::uint64_t SEED_B = 0x13198a2e03707344ULL;

std::uint64_t pack_fields(bool black_to_move, std::int16_t passes, std::int16_t ko_run, Value cap,
                          Point newest) {
    return static_cast<std::uint64_t>(black_to_move) |
           static_cast<std::uint64_t>(passes & 0x3) << 6 |
           static_cast<std::uint64_t>(ko_run & 0x1f) << 8 |
           static_cast<std::uint64_t>(cap & 0xff) << 13 | static_cast<std::uint64_t>(newest) << 21;
}

// The depth goes into the bits of the key's first half beyond KEY_INDEX_BITS
// only.
MemoKey finish_key(const MemoKey& board, std::uint64_t fields, std::int16_t depth,
                   std::uint64_t history_a, std::uint64_t history_b) {
    const std::uint64_t a = board.a ^ mix(fields ^ history_a);
    const std::uint64_t at_depth = mix(static_cast<std::uint64_t>(depth & 0x1f) + SEED_A);
    return {a ^ (at_depth & ~KEY_INDEX_BITS),
            board.b ^ mix((fields | static_cast<std::uint64_t>(depth & 0x1f) << 1) + history_b)};
}

}  // namespace

BoardKey stone_key(Cell colour, Point p) {
    return {ZOBRIST.a[colour - 1][p], ZOBRIST.b[colour - 1][p]};
}

BoardKey board_key_of(const Position& s) {
    BoardKey key;
    for (Point p = FIRST_PLAYING_POINT; p <= LAST_PLAYING_POINT; ++p) {
        const Cell cell = s.board[p];
        if (cell == BLACK || cell == WHITE) {
            key.a ^= ZOBRIST.a[cell - 1][p];
            key.b ^= ZOBRIST.b[cell - 1][p];
        }
    }
    return key;
}

void apply_record(BoardKey& key, const Position& s, std::uint16_t record_start, Cell mover) {
    const Point placed = s.history[record_start];
    key.a ^= ZOBRIST.a[mover - 1][placed];
    key.b ^= ZOBRIST.b[mover - 1][placed];
    const int removed = opponent_of(mover) - 1;
    for (std::uint16_t i = record_start + 2; i < s.history_top; ++i) {
        key.a ^= ZOBRIST.a[removed][s.history[i]];
        key.b ^= ZOBRIST.b[removed][s.history[i]];
    }
}

MemoKey node_key(const Position& s, const BoardKey& board, const CandidateMap& candidate,
                 Cell to_move, const NodeParams& node) {
    const std::int16_t ko_run = node.ko_run;
    std::uint64_t history_a = SEED_A;
    std::uint64_t history_b = SEED_B;
    Point newest = 0;
    if (ko_run == 0) {
        // Only the retake test reads the history: the newest entry matters only
        // where a ko capture could be made, an empty candidate point whose
        // neighbours are all occupied.
        const Point top = s.history_back(1);
        const auto& b = s.board;
        if (candidate[top] && b[top] == EMPTY && b[top + UP] != EMPTY && b[top + RIGHT] != EMPTY &&
            b[top + DOWN] != EMPTY && b[top + LEFT] != EMPTY)
            newest = top;
    } else {
        const int span = std::min(3 * ko_run, 12);
        for (int k = 1; k <= span; ++k) {
            const std::uint64_t entry = static_cast<std::uint64_t>(s.history_back(k)) << 8 | k;
            history_a = mix(history_a ^ entry);
            history_b = mix(history_b + entry * 0x9e3779b97f4a7c15ULL);
        }
    }
    return finish_key(board, pack_fields(to_move == BLACK, node.passes, ko_run, node.cap, newest),
                      node.depth, history_a, history_b);
}

MemoKey quiet_part(Cell mover, std::int16_t child_depth, Value cap) {
    // After a move that removes nothing, the newest entry is the separator and
    // ko_run is 0: the child's key needs no play. Its parts beside the
    // board's keys are XORed onto them, so the key of an empty board holds
    // them alone.
    return finish_key({}, pack_fields(mover == WHITE, 0, 0, cap, 0), child_depth, SEED_A, SEED_B);
}

MemoKey quiet_child_key(const BoardKey& board, const MemoKey& part, Point p, Cell mover) {
    return {part.a ^ board.a ^ ZOBRIST.a[mover - 1][p], part.b ^ board.b ^ ZOBRIST.b[mover - 1][p]};
}

}  // namespace kadrelo
