// What the solver found, on kadrelo's board, ready to be written as SGF: the
// verdict in kadrelo's words, every first move with the value kadrelo
// printed and its exact value, and for each a line that follows the
// search's own values.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "sgf/placement.hpp"

namespace kadrelo::sgf {

// A kadrelo problem as its grid: stone ',' 'X' 'O', mark '-' '+' '*', row by row.
struct Grid {
    std::array<char, KADRELO_SIZE * KADRELO_SIZE> stone{};
    std::array<char, KADRELO_SIZE * KADRELO_SIZE> mark{};
    char at_stone(int column, int row) const {
        return stone[static_cast<std::size_t>((row - 1) * KADRELO_SIZE + column - 1)];
    }
    char at_mark(int column, int row) const {
        return mark[static_cast<std::size_t>((row - 1) * KADRELO_SIZE + column - 1)];
    }
};

// How a line ends.
enum class LineEnd {
    CAPTURED,     // the target is off the board
    TWO_PASSES,   // the static judgement decides
    REPETITION,   // the repetition test decides
    DEPTH_LIMIT,  // no result
};

struct LineMove {
    int column = 0;  // 1-based; 0 for a pass
    int row = 0;
    bool black = true;  // on kadrelo's board
    int value = 0;      // proved for the position this move is played in
};

struct Line {
    std::vector<LineMove> moves;  // after the first move
    LineEnd end = LineEnd::DEPTH_LIMIT;
    bool goal_reached = false;  // the static judgement at the end, where it was made
    int value = 0;              // of the line's last position
};

struct FirstMoveResult {
    int column = 0;
    int row = 0;
    int printed = 0;  // what kadrelo prints for it
    int value = 0;    // exact
    bool answer = false;
    Line line;
};

struct Solution {
    bool finished = true;  // false: a deadline stopped the search
    int value = 0;         // the verdict's value
    std::string progress;  // kadrelo's progress lines, in UTF-8
    std::string verdict;   // kadrelo's verdict lines, in UTF-8
    bool target_black = false;
    std::vector<FirstMoveResult> moves;  // in kadrelo's order of tries
};

}  // namespace kadrelo::sgf
