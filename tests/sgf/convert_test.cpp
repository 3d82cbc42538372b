// From SGF to kadrelo problems: the side to move, the goal and the target,
// the region, and the placement on the 13x13 board from every corner and
// side, other board sizes and a collection.
#include "sgf/convert.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace kadrelo::sgf {
namespace {

// Builds SGF text from lists of stones, converts it to kadrelo problems and compares the printed
// problem with the expected grid and placement line. sgf_of writes the stones, moved to another
// corner or side if asked, convert_text reads and converts them, and lines_of and grid_of cut up
// the resulting text. The placement line is also parsed back and used to find the source stones in
// the grid again. Later tests cover the candidate region, its fallback without a wall, stones left
// out, and the frame that closes a framing's region.
struct Stone {
    int x, y;
    char colour;  // 'B' or 'W'
};

// A White group in the top-left corner, walled in by Black.
const std::vector<Stone> CORNER = {
    {2, 0, 'W'}, {0, 1, 'W'}, {1, 1, 'W'}, {2, 1, 'W'}, {4, 0, 'B'},
    {3, 1, 'B'}, {0, 2, 'B'}, {1, 2, 'B'}, {2, 2, 'B'}, {3, 2, 'B'},
};
// The same problem as kadrelo gets it, Black to kill.
const std::vector<std::string> CORNER_GRID = {
    ",+,+O*,+X-,-,-,-,-,-,-,-,-", "O-O-O-X-,-,-,-,-,-,-,-,-,-", "X-X-X-X-,-,-,-,-,-,-,-,-,-"};

// A White group on the top side, away from the corners.
const std::vector<Stone> SIDE = {
    {8, 0, 'W'}, {10, 0, 'W'}, {8, 1, 'W'}, {9, 1, 'W'},  {10, 1, 'W'}, {7, 0, 'B'},  {7, 1, 'B'},
    {7, 2, 'B'}, {8, 2, 'B'},  {9, 2, 'B'}, {10, 2, 'B'}, {11, 2, 'B'}, {11, 1, 'B'}, {11, 0, 'B'},
};

// Needs at least one stone of each colour, because AB or AW without a value is a syntax error. The
// root text goes before the stones: with "SZ[19]PL[B]" the result starts
// "(;GM[1]FF[4]SZ[19]PL[B]AB[". The move is applied to each stone and has to keep it on the board.
std::string sgf_of(
    const std::vector<Stone>& stones, const std::string& root,
    const std::function<SPoint(SPoint)>& move = [](SPoint p) { return p; }) {
    std::string ab, aw;
    for (const Stone& s : stones)
        (s.colour == 'B' ? ab : aw) += "[" + sgf_letters(move({s.x, s.y})) + "]";
    return "(;GM[1]FF[4]" + root + "AB" + ab + "AW" + aw + ")";
}

// The name given here comes back at the end of the placement line as "source=test.sgf". Games
// count from 1.
Problem convert_text(const std::string& sgf, const ConvertOptions& options = {}, int game = 1) {
    return convert(read_setup(sgf, game), options, "test.sgf");
}

// Indexes 0 to 12 are the rows of the board and index 13, KADRELO_SIZE, is the placement line.
// Text after the last line end would be dropped.
std::vector<std::string> lines_of(const Problem& p) {
    std::vector<std::string> lines;
    std::string text = problem_text(p);
    for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(text.substr(at, end - at));
    return lines;
}

// Cuts off the placement line and what follows it, so that problems from different corners or
// sides can be compared by their boards alone.
std::vector<std::string> grid_of(const Problem& p) {
    std::vector<std::string> lines = lines_of(p);
    lines.resize(KADRELO_SIZE);
    return lines;
}

// Swaps rows and columns but keeps the two characters of a point together: "O*" in row 0, column 2
// (characters 4 and 5) lands in row 2, column 0 (characters 0 and 1). The grid must have 13 rows
// of 26 characters.
std::vector<std::string> transposed(const std::vector<std::string>& grid) {
    std::vector<std::string> out(KADRELO_SIZE, std::string(2 * KADRELO_SIZE, ' '));
    for (int r = 0; r < KADRELO_SIZE; ++r)
        for (int c = 0; c < KADRELO_SIZE; ++c) {
            out[c][2 * r] = grid[r][2 * c];
            out[c][2 * r + 1] = grid[r][2 * c + 1];
        }
    return out;
}

// Every source stone of the problem is where the placement line says, in
// kadrelo's colours.
void expect_grid_follows_placement(const Problem& p, const std::vector<Stone>& stones,
                                   const std::function<SPoint(SPoint)>& move) {
    const std::optional<Placement> placed = parse_placement_line(lines_of(p).at(KADRELO_SIZE));
    // A failed ASSERT leaves only this helper, not the test that called it. It also keeps the
    // lines below from using an empty placement.
    ASSERT_TRUE(placed);
    for (const Stone& s : stones) {
        int column, row;
        ASSERT_TRUE(placed->to_kadrelo(move({s.x, s.y}), column, row));
        // Without a swap Black is 'X' and White 'O'; with swap=yes it is the other way round.
        const char kadrelo = (s.colour == 'B') != placed->swap ? 'X' : 'O';
        // Columns and rows count from 1 here while the stones are stored row by row from 0: column
        // 3 of row 1 is index 2, and column 1 of row 2 is index 13.
        EXPECT_EQ(p.stone[static_cast<std::size_t>((row - 1) * KADRELO_SIZE + column - 1)],
                  kadrelo);
        // The way back must give the same source point, or a solution's moves could not be put on
        // the original board.
        EXPECT_EQ(placed->to_source(column, row), move({s.x, s.y}));
    }
}

TEST(SgfConvert, EveryCornerOf19x19GivesTheSameProblem) {
    // Coordinates run from 0 to 18, so 18 - x and 18 - y mirror the position into the other
    // corners. The text beside each move is the pair of flips that the converter must report to
    // undo it.
    const std::pair<const char*, std::function<SPoint(SPoint)>> corners[] = {
        {"flip-x=no flip-y=no", [](SPoint p) { return p; }},
        {"flip-x=yes flip-y=no",
         [](SPoint p) {
             return SPoint{18 - p.x, p.y};
         }},
        {"flip-x=no flip-y=yes",
         [](SPoint p) {
             return SPoint{p.x, 18 - p.y};
         }},
        {"flip-x=yes flip-y=yes",
         [](SPoint p) {
             return SPoint{18 - p.x, 18 - p.y};
         }},
    };
    for (const auto& [flips, move] : corners) {
        const Problem p = convert_text(sgf_of(CORNER, "SZ[19]PL[B]", move));
        std::vector<std::string> expected = CORNER_GRID;
        // CORNER_GRID holds only the top three rows. The added rows start as blanks, which no real
        // row begins with, so the loop below can tell them apart and make them empty board rows.
        expected.resize(KADRELO_SIZE, std::string(2 * KADRELO_SIZE, ' '));
        for (std::string& line : expected)
            if (line[0] == ' ') line = ",-,-,-,-,-,-,-,-,-,-,-,-,-";
        EXPECT_EQ(grid_of(p), expected) << flips;
        // The target is named on the source board, so it moves with the stones: C19 becomes R19,
        // C1 or R1 in the other corners, while the grid stays the same.
        const std::string target = point_name(move({2, 0}), 19);
        EXPECT_EQ(lines_of(p).at(KADRELO_SIZE),
                  std::string("kadrelo-sgf size=19x19 game=1/1 to-play=Black swap=no ") + flips +
                      " dx=0 dy=0 goal=kill target=" + target + " source=test.sgf")
            << flips;
        expect_grid_follows_placement(p, CORNER, move);
        EXPECT_TRUE(p.closed_wall);
        EXPECT_TRUE(p.warnings.empty());
    }
}

TEST(SgfConvert, EverySideOf19x19GivesTheSameProblem) {
    const Problem top = convert_text(sgf_of(SIDE, "SZ[19]PL[B]"));
    // Open on both sides: one free line left of the stones.
    EXPECT_EQ(grid_of(top)[0].substr(0, 14), ",-X-O*,+O-X-,-");
    const std::function<SPoint(SPoint)> bottom = [](SPoint p) { return SPoint{p.x, 18 - p.y}; };
    // Swapping x and y turns the top side into the left one. For the right side the result is
    // mirrored as well, so the top row becomes column 18.
    const std::function<SPoint(SPoint)> left = [](SPoint p) { return SPoint{p.y, p.x}; };
    const std::function<SPoint(SPoint)> right = [](SPoint p) { return SPoint{18 - p.y, p.x}; };
    const Problem from_bottom = convert_text(sgf_of(SIDE, "SZ[19]PL[B]", bottom));
    EXPECT_EQ(grid_of(from_bottom), grid_of(top));
    expect_grid_follows_placement(from_bottom, SIDE, bottom);
    // A problem on the left or right side keeps its edge on kadrelo's left.
    for (const auto& move : {left, right}) {
        const Problem p = convert_text(sgf_of(SIDE, "SZ[19]PL[B]", move));
        // The right side is flipped onto the left, so both sides must give the same grid, the top
        // one with rows and columns exchanged.
        EXPECT_EQ(grid_of(p), transposed(grid_of(top)));
        expect_grid_follows_placement(p, SIDE, move);
    }
}

// What the placement line says for problems of many kinds.
TEST(SgfConvert, Cases) {
    const std::string corner = "AB[ea][db][ac][bc][cc][dc]AW[ca][ab][bb][cb]";
    // Byte 0x8d cannot begin a UTF-8 character, so the words are found only if the reader
    // recognises the encoding without being told.
    const std::string sjis_words = "C[\x8d\x95\x90\xe6\x94\x92\x8e\x80]";  // 黒先白死, no CA
    struct Case {
        const char* name;
        std::string sgf;
        ConvertOptions options;
        int game;
        std::string line;  // without " source=test.sgf"
    };
    ConvertOptions target_black;
    // D18 is a Black stone of the wall, [db] in SGF letters. With Black to play, a Black target
    // turns the goal from kill to live.
    target_black.target = "D18";
    ConvertOptions live;
    live.goal = Goal::LIVE;
    ConvertOptions to_play_white;
    to_play_white.to_play = Colour::WHITE;
    const std::string base = "kadrelo-sgf size=19x19 game=1/1 ";
    // The side to move is drawn as 'X', so swap=yes goes with White to play throughout the table.
    // The goal follows from the target: the enclosed White group is to be killed when Black plays
    // and to live when White plays. In the mark case [aa] is an empty point, so only the mark on
    // C18 names a stone. With --goal live the expected D18 belongs to Black's chain of five, not
    // to the single stone E19.
    const Case cases[] = {
        {"PL",
         "(;SZ[19]PL[W]" + corner + ")",
         {},
         1,
         base + "to-play=White swap=yes flip-x=no flip-y=no dx=0 dy=0 goal=live target=C19"},
        {"--to-play over PL", "(;SZ[19]PL[B]" + corner + ")", to_play_white, 1,
         base + "to-play=White swap=yes flip-x=no flip-y=no dx=0 dy=0 goal=live target=C19"},
        {"first move of the variations",
         "(;SZ[19]" + corner + "(;W[aa])(;W[ba]))",
         {},
         1,
         base + "to-play=White swap=yes flip-x=no flip-y=no dx=0 dy=0 goal=live target=C19"},
        {"English words",
         "(;SZ[19]C[White to play and live.]" + corner + ")",
         {},
         1,
         base + "to-play=White swap=yes flip-x=no flip-y=no dx=0 dy=0 goal=live target=C19"},
        {"Japanese words",
         "(;SZ[19]GN[黒先白死]" + corner + ")",
         {},
         1,
         base + "to-play=Black swap=no flip-x=no flip-y=no dx=0 dy=0 goal=kill target=C19"},
        {"Shift_JIS without CA",
         "(;SZ[19]" + sjis_words + corner + ")",
         {},
         1,
         base + "to-play=Black swap=no flip-x=no flip-y=no dx=0 dy=0 goal=kill target=C19"},
        {"a mark on one stone",
         "(;SZ[19]PL[B]TR[cb][aa]" + corner + ")",
         {},
         1,
         base + "to-play=Black swap=no flip-x=no flip-y=no dx=0 dy=0 goal=kill target=C18"},
        {"--target on a Black stone", "(;SZ[19]PL[B]" + corner + ")", target_black, 1,
         base + "to-play=Black swap=no flip-x=no flip-y=no dx=0 dy=0 goal=live target=D18"},
        {"--goal live picks a Black target", "(;SZ[19]PL[B]" + corner + ")", live, 1,
         base + "to-play=Black swap=no flip-x=no flip-y=no dx=0 dy=0 goal=live target=D18"},
        {"SZ 9, bottom-right corner",
         "(;SZ[9]PL[B]AB[ei][fh][ig][hg][gg][fg]AW[gi][ih][hh][gh])",
         {},
         1,
         "kadrelo-sgf size=9x9 game=1/1 to-play=Black swap=no flip-x=yes flip-y=yes dx=0 dy=0 "
         "goal=kill target=G1"},
        {"SZ 13 stays as it is",
         "(;SZ[13]PL[B]AB[im][jl][mk][lk][kk][jk]AW[km][ml][ll][kl])",
         {},
         1,
         "kadrelo-sgf size=13x13 game=1/1 to-play=Black swap=no flip-x=no flip-y=no dx=0 dy=0 "
         "goal=kill target=L2"},
        {"rectangular",
         "(;SZ[15:9]PL[B]" + corner + ")",
         {},
         1,
         "kadrelo-sgf size=15x9 game=1/1 to-play=Black swap=no flip-x=no flip-y=no dx=0 dy=0 "
         "goal=kill target=C9"},
        {"a collection",
         "(;SZ[19]PL[B]AB[aa]AW[ba])(;SZ[19]PL[W]" + corner + ")",
         {},
         2,
         "kadrelo-sgf size=19x19 game=2/2 to-play=White swap=yes flip-x=no flip-y=no dx=0 dy=0 "
         "goal=live target=C19"},
    };
    for (const Case& c : cases) {
        // The game number matters for the collection, whose first game has other stones and
        // another side to move.
        const Problem p = convert_text(c.sgf, c.options, c.game);
        EXPECT_EQ(lines_of(p).at(KADRELO_SIZE), c.line + " source=test.sgf") << c.name;
    }
}

// White's stone on D19 closes the group, so only A19, with the Black stone on it, and B19 remain
// inside.
TEST(SgfConvert, RegionOfTheCornerGroupAndItsReasons) {
    // A Black stone inside White's eye space: capturable, so a candidate on a stone.
    const std::vector<Stone> with_inside_stone = {
        {2, 0, 'W'}, {0, 1, 'W'}, {1, 1, 'W'}, {2, 1, 'W'}, {3, 0, 'W'}, {4, 0, 'B'}, {3, 1, 'B'},
        {0, 2, 'B'}, {1, 2, 'B'}, {2, 2, 'B'}, {3, 2, 'B'}, {4, 1, 'B'}, {0, 0, 'B'},
    };
    const Problem p = convert_text(sgf_of(with_inside_stone, "SZ[19]PL[B]"));
    std::vector<std::pair<std::string, Reason>> region;
    // The order is compared as well as the content, so the region must list A19 before B19.
    for (const RegionPoint& r : p.region) region.push_back({sgf_letters(r.point), r.reason});
    const std::vector<std::pair<std::string, Reason>> expected = {
        {"aa", Reason::CAPTURABLE},
        {"ba", Reason::INSIDE},
    };
    EXPECT_EQ(region, expected);
    // The mark is independent of the stone: "X+" is a Black stone on a point that can be played
    // again once the stone is captured.
    EXPECT_EQ(grid_of(p)[0].substr(0, 10), "X+,+O*O-X-");

    ConvertOptions adjust;
    // One point is given in board coordinates and the other in SGF letters, so both ways of
    // writing are covered. [ea] holds a Black stone, which shows that --add also takes occupied
    // points.
    adjust.add = {"E17", "ea"};
    adjust.remove = {"ba"};
    const Problem q = convert_text(sgf_of(with_inside_stone, "SZ[19]PL[B]"), adjust);
    EXPECT_EQ(grid_of(q)[0].substr(0, 10), "X+,-O*O-X+");
    // E17 is the fifth point of the third row, so its two characters are the last of these ten.
    EXPECT_EQ(grid_of(q)[2].substr(0, 10), "X-X-X-X-,+");
    const std::vector<std::string> why =
        explain(q, read_setup(sgf_of(with_inside_stone, "SZ[19]PL[B]"), 1));
    // The explanation must also name a point that --remove took out, although it is no longer a
    // candidate.
    EXPECT_NE(std::find(why.begin(), why.end(), "  E17 [ec]: --add"), why.end());
    EXPECT_NE(std::find(why.begin(), why.end(), "  B19 [ba]: left out by --remove"), why.end());
}

TEST(SgfConvert, OpenPositionFallsBackToTheBoundingBox) {
    // Two stones each, no wall: the box snapped to the corner with a margin of one.
    const Problem p = convert_text("(;SZ[19]PL[B]AW[bb][cb]AB[dd][ee])");
    EXPECT_FALSE(p.closed_wall);
    // The checks below index the warnings, so a wrong number of them has to end the test here.
    ASSERT_EQ(p.warnings.size(), 2u);
    EXPECT_NE(p.warnings[0].find("no closed wall"), std::string::npos);
    EXPECT_EQ(p.warnings[1], "32 empty candidate points: the search may take very long");
    int candidates = 0;
    for (char m : p.mark) candidates += m == '+';
    // The stones reach column e and row e, and the margin adds f, which gives 36 points. Without
    // the 4 stones 32 are empty, the number in the warning; the 2 Black stones are candidates too,
    // so 34 points are marked.
    EXPECT_EQ(candidates, 6 * 6 - 4 + 2);  // box a..f, the Black stones, not the White chain
}

TEST(SgfConvert, StonesFarFromTheTargetAreLeftOut) {
    // The far stones are one of each colour, [pp] and [qq], and the warning counts them together.
    // The mark on [ca] names the target.
    const Problem p = convert_text("(;SZ[19]PL[B]" + std::string("AB[ea][db][ac][bc][cc][dc][pp]") +
                                   "AW[ca][ab][bb][cb][qq]TR[ca])");
    ASSERT_EQ(p.warnings.size(), 1u);
    EXPECT_EQ(p.warnings[0],
              "2 stones more than two lines away from the target's position are left out");
}

// A framing's region is closed: no empty candidate and no defender stone of
// the problem has an empty neighbour that the search cannot play, since such
// a liberty could never be filled. The frame's stones close what the file's
// wall leaves open, and the placement line carries them.
TEST(SgfConvert, AFramingsRegionIsClosedByItsFrame) {
    // Targets count from 0, so {1, 1} is B18 and {3, 3} is D16. The first two cases ask about
    // either colour of the same open position, the third has a wall of its own and the fourth lies
    // on the top side.
    const struct {
        const char* sgf;
        Goal goal;
        SPoint target;
    } cases[] = {
        {"(;SZ[19]PL[B]AW[bb][cb]AB[dd][ee])", Goal::KILL, {1, 1}},
        {"(;SZ[19]PL[B]AW[bb][cb]AB[dd][ee])", Goal::LIVE, {3, 3}},
        {"(;SZ[19]PL[B]AB[ea][db][ac][bc][cc][dc]AW[ca][ab][bb][cb])", Goal::KILL, {2, 0}},
        {"(;SZ[19]PL[B]AW[ja][jb][kb][lb][lc]AB[ia][ib][ic][jc][kc][mc][md])", Goal::KILL, {9, 0}},
    };
    for (const auto& c : cases) {
        // Each position is tried with three values of widen, since a larger region has a new
        // border that must be closed as well.
        for (int widen = 0; widen <= 2; ++widen) {
            ConvertOptions options;
            options.framing = FramingSpec{c.goal, c.target, true, widen};
            const Problem p = convert_text(c.sgf, options);
            const auto at = [&](int column, int row) {
                return static_cast<std::size_t>((row - 1) * KADRELO_SIZE + column - 1);
            };
            // Tells whether the defender is drawn as 'X', not whether it is Black in the file: a
            // White defender in a swapped problem gives true.
            const bool defender_black = (p.defender == Colour::BLACK) != p.placement.swap;
            for (int row = 1; row <= KADRELO_SIZE; ++row)
                for (int column = 1; column <= KADRELO_SIZE; ++column) {
                    const char stone = p.stone[at(column, row)];
                    const bool candidate = p.mark[at(column, row)] == '+';
                    const bool defender = stone == (defender_black ? 'X' : 'O');
                    // Only empty candidates and the defender's stones are checked. The attacker's
                    // stones may have liberties outside the region.
                    if (!(candidate && stone == ',') && !defender) continue;
                    for (const auto& [dc, dr] : {std::pair{0, -1}, {1, 0}, {0, 1}, {-1, 0}}) {
                        const int nc = column + dc, nr = row + dr;
                        // Beyond the edge there is no point and so no liberty.
                        if (nc < 1 || nr < 1 || nc > KADRELO_SIZE || nr > KADRELO_SIZE) continue;
                        // An empty neighbour is allowed only if it is a candidate itself; stones
                        // of either colour close the region.
                        EXPECT_FALSE(p.stone[at(nc, nr)] == ',' && p.mark[at(nc, nr)] != '+')
                            << c.sgf << " widen " << widen << ": " << column << "-" << row
                            << " has a liberty at " << nc << "-" << nr << " the search cannot play";
                    }
                }
            const std::optional<Placement> back =
                parse_placement_line(lines_of(p).at(KADRELO_SIZE));
            ASSERT_TRUE(back);
            // The frame's stones are not in the source file, so the placement line has to give
            // back the same frame when it is read again.
            EXPECT_EQ(back->frame, p.frame) << c.sgf;
        }
    }
}

}  // namespace
}  // namespace kadrelo::sgf
