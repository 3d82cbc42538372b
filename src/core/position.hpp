// The fixed-size stores of a position that every layer works on: the board
// with its cell codes and geometry, the candidates, the target, the change
// stack (`history`) and the move store of the search.
#pragma once

#include <array>
#include <cstdint>

namespace kadrelo {

using Point = std::uint16_t;  // cell index: row * BOARD_STRIDE + column
using Cell = std::uint16_t;   // one of the cell codes below

inline constexpr int BOARD_SIZE = 13;
inline constexpr int BOARD_STRIDE = 14;
inline constexpr int BOARD_CELLS = 210;
// One cell past the last: the down-right diagonal of Point 195, which the
// false-eye test reads. It always holds EDGE.
inline constexpr int BOARD_STORE_CELLS = BOARD_CELLS + 1;

inline constexpr Cell EMPTY = 0;
inline constexpr Cell BLACK = 1;
inline constexpr Cell WHITE = 2;
inline constexpr Cell EDGE = 3;
inline constexpr Cell LIBERTY_MARK = 4;
inline constexpr Cell BLACK_MARK = 5;
inline constexpr Cell WHITE_MARK = 6;

// A mark is its stone's code plus 4, so the two low bits still give the code.
constexpr Cell mark_of(Cell colour) {
    return static_cast<Cell>(colour + 4);
}
constexpr Cell opponent_of(Cell colour) {
    return static_cast<Cell>(3 - colour);
}

inline constexpr int UP = -14;
inline constexpr int RIGHT = +1;
inline constexpr int DOWN = +14;
inline constexpr int LEFT = -1;
inline constexpr int UP_RIGHT = -13;
inline constexpr int UP_LEFT = -15;
inline constexpr int DOWN_LEFT = +13;
inline constexpr int DOWN_RIGHT = +15;
// Every walk and capture check visits the neighbours in this order.
inline constexpr std::array<int, 4> NEIGHBOURS = {UP, RIGHT, DOWN, LEFT};

inline constexpr int CANDIDATE_CAPACITY = 169;
inline constexpr int HISTORY_CAPACITY = 1000;
inline constexpr Point HISTORY_FLOOR = 0;
inline constexpr Point MOVE_SEPARATOR = 1;

// The deepest node that builds a move list has depth DEPTH_LIMIT - 1, and
// each list holds at most one entry per candidate, so this many entries can
// never be exceeded, whatever the number of candidates.
inline constexpr int MOVE_STORE_BLOCKS = 19;
inline constexpr int MOVE_STORE_CAPACITY = MOVE_STORE_BLOCKS * CANDIDATE_CAPACITY;

constexpr Point make_point(int row, int column) {
    return static_cast<Point>(row * BOARD_STRIDE + column);
}
constexpr int row_of(Point p) {
    return p / BOARD_STRIDE;
}
constexpr int column_of(Point p) {
    return p % BOARD_STRIDE;
}
constexpr bool is_playing_point(int p) {
    return p >= make_point(1, 1) && p <= make_point(BOARD_SIZE, BOARD_SIZE) &&
           p % BOARD_STRIDE != 0;
}

inline constexpr Point FIRST_PLAYING_POINT = make_point(1, 1);
inline constexpr Point LAST_PLAYING_POINT = make_point(BOARD_SIZE, BOARD_SIZE);
static_assert(LAST_PLAYING_POINT + DOWN_RIGHT == BOARD_STORE_CELLS - 1);

struct MoveEntry {
    Point point;
    std::int16_t order_score;
};

// The position of one problem: the board, the candidates and target, the
// change stack and the move lists of the nodes on the search path. Nothing
// in it is allocated after construction.
struct Position {
    std::array<Cell, BOARD_STORE_CELLS> board{};
    std::array<Cell, BOARD_STORE_CELLS> scratch_board{};

    std::array<Point, CANDIDATE_CAPACITY> candidates{};
    std::uint16_t candidate_count = 0;
    Point target = 0;
    Cell target_colour = EMPTY;

    std::array<Point, HISTORY_CAPACITY> history{};
    std::uint16_t history_top = 0;

    std::array<MoveEntry, MOVE_STORE_CAPACITY> move_store{};
    std::uint16_t move_store_top = 0;

    Position() { clear_board(); }

    // All cells EDGE, then the playing points EMPTY.
    void clear_board() {
        board.fill(EDGE);
        for (int row = 1; row <= BOARD_SIZE; ++row)
            for (int column = 1; column <= BOARD_SIZE; ++column)
                board[make_point(row, column)] = EMPTY;
        scratch_board.fill(EDGE);
    }

    void reset_history() {
        history_top = 0;
        push_history(HISTORY_FLOOR);
    }

    void push_history(Point p) { history[history_top++] = p; }
    Point pop_history() { return history[--history_top]; }
    // The entry k places below history_top (k = 1 is the newest).
    Point history_back(int k) const { return history[history_top - k]; }
};

// Whether each point is a candidate.
using CandidateMap = std::array<bool, BOARD_STORE_CELLS>;

inline CandidateMap candidate_map(const Position& s) {
    CandidateMap candidate{};
    for (std::uint16_t i = 0; i != s.candidate_count; ++i) candidate[s.candidates[i]] = true;
    return candidate;
}

// The empty candidates.
inline int empty_candidates(const Position& s) {
    int count = 0;
    for (std::uint16_t i = 0; i != s.candidate_count; ++i)
        count += s.board[s.candidates[i]] == EMPTY;
    return count;
}

}  // namespace kadrelo
