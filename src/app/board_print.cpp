/*
 * Prints the playing area as text, one print call per row, and leaves the position unchanged.
 */
#include "app/board_print.hpp"

namespace kadrelo {

void print_board(const Position& s, Console& out) {
    for (int row = 1; row <= BOARD_SIZE; ++row) {
        // Two characters per cell, the line feed and the NUL: 28 bytes for 13 columns.
        char line[2 * BOARD_SIZE + 2];
        int length = 0;
        for (int column = 1; column <= BOARD_SIZE; ++column) {
            const Cell cell = s.board[make_point(row, column)];
            line[length++] = ' ';
            line[length++] = cell == BLACK ? 'X' : cell == WHITE ? 'O' : '.';
        }
        line[length++] = '\n';
        line[length] = '\0';
        out.print("%s", line);
    }
}

}  // namespace kadrelo
