// Reading the scratch_board in tests: the cells where it differs from the
// board, as text, so that a failure shows which cell holds which mark.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "core/position.hpp"

namespace kadrelo::test {

struct CellAt {
    int row;
    int column;
    Cell value;
};

inline std::string cell_text(Point p, Cell value) {
    static const char* const names[] = {"EMPTY",        "BLACK",      "WHITE",     "EDGE",
                                        "LIBERTY_MARK", "BLACK_MARK", "WHITE_MARK"};
    const std::string name = value < 7 ? names[value] : std::to_string(value);
    return "(" + std::to_string(row_of(p)) + "," + std::to_string(column_of(p)) + ")=" + name + " ";
}

// The given cells in Point order, in the form of scratch_changes.
inline std::string describe(std::vector<CellAt> cells) {
    std::sort(cells.begin(), cells.end(), [](const CellAt& a, const CellAt& b) {
        return make_point(a.row, a.column) < make_point(b.row, b.column);
    });
    std::string text;
    for (const CellAt& c : cells) text += cell_text(make_point(c.row, c.column), c.value);
    return text;
}

// Every cell of the scratch_board, the frame and the cell past the last
// included, that differs from the same cell of the board.
inline std::string scratch_changes(const Position& s) {
    std::string text;
    for (int p = 0; p != BOARD_STORE_CELLS; ++p)
        if (s.scratch_board[p] != s.board[p])
            text += cell_text(static_cast<Point>(p), s.scratch_board[p]);
    return text;
}

}  // namespace kadrelo::test
