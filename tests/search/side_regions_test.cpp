// Side regions: which parts of the board the memo may take in one state for
// another, and that doing so prints what the plain search prints.
#include "search/side_regions.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/console.hpp"
#include "app/report.hpp"
#include "search/memo.hpp"
#include "search/node_rules.hpp"
#include "search/root_search.hpp"
#include "support/generators.hpp"
#include "support/position.hpp"
#include "support/searching.hpp"

namespace kadrelo::test {
namespace {

std::vector<Point> region_cells(const Position& s) {
    const SideRegions found = find_side_regions(s, candidate_map(s));
    std::vector<Point> cells;
    for (const SideRegion& r : found.regions)
        cells.insert(cells.end(), r.cells.begin(), r.cells.end());
    std::sort(cells.begin(), cells.end());
    return cells;
}

// The fight is White's group on the left; the four candidates on the right
// lie behind Black's wall, which has liberties off the candidates below it.
TEST(SideRegions, LieBehindStonesThatCanNeverBeTaken) {
    const Point target = make_point(2, 2);
    const std::vector<Point> behind_the_wall = {make_point(1, 5), make_point(1, 6),
                                                make_point(2, 5), make_point(2, 6)};
    struct Case {
        const char* what;
        std::initializer_list<std::string_view> rows;
        std::vector<Point> cells;
    };
    const Case cases[] = {
        {"a wall with liberties off the candidates",
         {"+ O + X + + X", "O O O X + + X", "X X X X X X X"},
         behind_the_wall},
        // An empty candidate in the wall joins the two.
        {"a gap in the wall", {"+ O + + + + X", "O O O X + + X", "X X X X X X X"}, {}},
        // The wall with a single liberty off the candidates can be taken.
        {"a wall with one liberty",
         {"+ O + X + + X O", "O O O X + + X O", "X X X X X X X O", "O O O O O O . O"},
         {}},
        // A ko behind fixed stones is no side region; the free area still is.
        {"a ko",
         {"+ O + X + + X", "O O O X + + X", "X X X X X X X", ". . . . . . .", ". . X O . .",
          ". X + x O .", ". . X O . ."},
         behind_the_wall},
    };
    for (const Case& c : cases) {
        auto s = position(c.rows, target);
        s->target_colour = WHITE;
        EXPECT_EQ(region_cells(*s), c.cells) << c.what;
    }
}

// A diagram whose White group at 2-2 has one side region beside it, and the
// memo's board keys with one stone more.
struct OneRegion {
    explicit OneRegion(std::initializer_list<std::string_view> rows)
        : s(position(rows, make_point(2, 2))) {
        s->target_colour = WHITE;
        found = find_side_regions(*s, candidate_map(*s));
        EXPECT_EQ(found.regions.size(), 1u);
    }
    BoardKey with(Point p, Cell colour, std::int16_t depth = ANY_DEPTH) {
        if (colour == EMPTY) return found.canonical(*s, board_key_of(*s), depth);
        s->board[p] = colour;
        const BoardKey key = found.canonical(*s, board_key_of(*s), depth);
        s->board[p] = EMPTY;
        return key;
    }
    std::unique_ptr<Position> s;
    SideRegions found;
};

// Behind a wall that closes it on both sides alike, a Black stone on the left
// plays as one on the right; no stone plays otherwise.
TEST(SideRegions, BisimilarStatesShareTheirKeys) {
    OneRegion r({"+ O + X + + X", "O O O X + + X", "X X X X X X X"});
    const BoardKey empty = r.with(0, EMPTY);
    const BoardKey left = r.with(make_point(1, 5), BLACK);
    const BoardKey right = r.with(make_point(1, 6), BLACK);
    EXPECT_EQ(left.a, right.a);
    EXPECT_EQ(left.b, right.b);
    EXPECT_NE(left.a, empty.a);
    EXPECT_NE(left.a, r.with(make_point(1, 5), WHITE).a);
    // The key after a quiet move, from the one before, is the child's own.
    const BoardKey after =
        r.found.after_quiet(*r.s, board_key_of(*r.s), make_point(1, 6), BLACK, ANY_DEPTH);
    EXPECT_EQ(after.a, left.a);
    EXPECT_EQ(after.b, left.b);
}

// Free points in two regions apart, classed together: a stone of either
// colour on one plays as one on the other. Two free points and one differ
// only to a node with two stones or more left before the depth limit.
TEST(SideRegions, FreePointsApartAreClassedTogether) {
    OneRegion r({"+ O + X . + . +", "O O O X . . . .", "X X X X"});
    const Point left = make_point(1, 6);
    EXPECT_EQ(r.with(left, BLACK).a, r.with(make_point(1, 8), WHITE).a);
    EXPECT_NE(r.with(left, BLACK).a, r.with(0, EMPTY).a);
    EXPECT_NE(r.with(left, BLACK, DEPTH_LIMIT - 2).a, r.with(0, EMPTY, DEPTH_LIMIT - 2).a);
    EXPECT_EQ(r.with(left, BLACK, DEPTH_LIMIT - 1).a, r.with(0, EMPTY, DEPTH_LIMIT - 1).a);
    // The key after a quiet move at the child's depth is the child's own.
    const BoardKey after =
        r.found.after_quiet(*r.s, board_key_of(*r.s), left, BLACK, DEPTH_LIMIT - 2);
    EXPECT_EQ(after.a, r.with(left, BLACK, DEPTH_LIMIT - 2).a);
}

// The output of a problem solved with the memo, with or without its side
// regions.
std::string solve_with_regions(Position& s, bool regions, int threads) {
    Memo memo(std::size_t{1} << 24);
    const auto run = searching(s, &memo);
    if (!regions) {
        run->facts.regions = SideRegions{};
        run->facts.regions.region_of.fill(-1);
        run->facts.regions.contested = run->facts.candidate;
    }
    std::string text;
    Console out = Console::to_string(text);
    ProgressLines progress(out);
    print_verdict(solve_problem(run->search, progress, threads), out);
    return text;
}

// Fights with free points beside them (GNU Go's ld_owl 53 and 1, to live),
// where a move there only takes a turn: sharing the memo's entries across
// the states of those points prints what the search without it prints.
TEST(SideRegions, FightsWithFreeMovesBesidePrintTheSame) {
    const auto check = [](std::unique_ptr<Position> s) {
        s->target_colour = BLACK;
        ASSERT_FALSE(find_side_regions(*s, candidate_map(*s)).regions.empty()) << diagram(*s, 7, 6);
        const std::string without = solve_with_regions(*s, false, 1);
        for (const int threads : {1, 4})
            EXPECT_EQ(solve_with_regions(*s, true, threads), without) << threads << " threads\n"
                                                                      << diagram(*s, 7, 6);
    };
    check(position({"+ + + + + .", "+ + x O O .", "+ + x O + .", "x x X O + .", "O O O O + ."},
                   make_point(4, 3)));
    check(position(
        {"+ x + + .", "+ X O O .", "+ x O + .", "+ x O + .", "+ x O + .", "+ O O + .", "+ O + + ."},
        make_point(2, 2)));
}

}  // namespace
}  // namespace kadrelo::test
