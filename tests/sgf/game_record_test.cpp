// The main line's moves of an SGF game after its setup, and the placement
// that a kadrelo problem file carries.
#include "sgf/game_record.hpp"

#include <gtest/gtest.h>

#include "sgf/sgf_reader.hpp"

namespace kadrelo::sgf {
namespace {

TEST(SgfGameRecord, MainLineMovesFollowTheFirstVariations) {
    const std::vector<GameMove> moves =
        main_line_moves("(;SZ[9]AB[cc];B[dd];W[](;B[tt];W[ee])(;B[aa]))(;SZ[5];B[aa])", 1);
    ASSERT_EQ(moves.size(), 4u);
    EXPECT_EQ(moves[0].colour, Colour::BLACK);
    EXPECT_EQ(moves[0].point, (SPoint{3, 3}));
    EXPECT_EQ(moves[1].point, std::nullopt);  // W[]
    EXPECT_EQ(moves[2].point, std::nullopt);  // B[tt] on a board up to 19
    EXPECT_EQ(moves[3].colour, Colour::WHITE);
    EXPECT_EQ(moves[3].point, (SPoint{4, 4}));
    EXPECT_EQ(main_line_moves("(;SZ[9]AB[cc];B[dd])(;SZ[5]AW[aa];B[bb];W[cc])", 2).size(), 2u);
    // A root with a move keeps its setup; setup stones later on are refused.
    EXPECT_EQ(main_line_moves("(;SZ[9]AB[cc]B[dd];W[ee])", 1).size(), 2u);
    EXPECT_THROW(main_line_moves("(;SZ[9];B[dd];AW[ee];B[ff])", 1), InputError);
    EXPECT_THROW(main_line_moves("(;SZ[9];B[dd]AE[cc])", 1), InputError);
    EXPECT_THROW(main_line_moves("(;SZ[9];B[zz])", 1), InputError);
}

TEST(SgfGameRecord, TellsSgfFromAProblemFileAndReadsItsPlacement) {
    EXPECT_TRUE(looks_like_sgf(" \r\n(;GM[1])"));
    EXPECT_FALSE(looks_like_sgf(",+,+O-X-"));
    std::string file;
    for (int row = 0; row < KADRELO_SIZE; ++row)
        file += row == 0 ? "O*X-,+,-,-,-,-,-,-,-,-,-,-\n" : ",-,-,-,-,-,-,-,-,-,-,-,-,-\n";
    Grid grid;
    grid.stone.fill(',');
    grid.mark.fill('-');
    grid.stone[0] = 'O';
    grid.mark[0] = '*';
    grid.stone[1] = 'X';
    grid.mark[2] = '+';
    EXPECT_EQ(carried_placement(file, grid), std::nullopt);
    const std::string line =
        "kadrelo-sgf size=19x19 game=1/1 to-play=White swap=yes flip-x=no flip-y=no dx=0 dy=0 "
        "goal=kill target=A19 source=a.sgf";
    const std::optional<Placement> p = carried_placement(file + line + "\r\n", grid);
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->swap);
    EXPECT_EQ(p->width, 19);
    // A placement that the grid does not fit is none.
    EXPECT_EQ(carried_placement(file + "kadrelo-sgf size=2x2 game=1/1 to-play=Black swap=no "
                                       "flip-x=no flip-y=no dx=0 dy=0 goal=kill source=a.sgf\n",
                                grid),
              std::nullopt);
}

}  // namespace
}  // namespace kadrelo::sgf
