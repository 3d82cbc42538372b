// The board picture: 13 lines of " X", " O" or " ." per cell.
#include "app/board_print.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support/position.hpp"

namespace kadrelo::test {
namespace {

const std::string EMPTY_ROW = " . . . . . . . . . . . . .\n";

std::string printed_board(const Position& s) {
    std::string text;
    Console out = Console::to_string(text);
    print_board(s, out);
    return text;
}

TEST(PrintBoard, PrintsExampleProblemByteForByte) {
    // The corner group of the example problem; its two candidates and the
    // target carry no mark in the picture.
    auto s = position({"++OX", "OOOX", "XXXX"}, make_point(2, 1));
    std::string expected =
        " . . O X . . . . . . . . .\n"
        " O O O X . . . . . . . . .\n"
        " X X X X . . . . . . . . .\n";
    for (int row = 4; row <= BOARD_SIZE; ++row) expected += EMPTY_ROW;
    EXPECT_EQ(printed_board(*s), expected);
}

TEST(PrintBoard, StonesOnCandidatesAndCornersPrintAsStones) {
    // x and o are stones on candidate points; the four corners show that
    // the picture covers exactly rows 1 to 13 and columns 1 to 13.
    auto s =
        position({"x+o.........X", "", "", "", "", "", "", "", "", "", "", "", "O...........X"},
                 make_point(13, 13));
    std::string expected = " X . O . . . . . . . . . X\n";
    for (int row = 2; row <= 12; ++row) expected += EMPTY_ROW;
    expected += " O . . . . . . . . . . . X\n";
    EXPECT_EQ(printed_board(*s), expected);
}

}  // namespace
}  // namespace kadrelo::test
