// The stall points and resources, and the target's marked liberties with the
// floor the judgement can count: read off small diagrams, each run for both
// colours (the White run on the position with its colours swapped).
#include "search/stall_points.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <random>
#include <string>
#include <string_view>

#include "evaluation/target_safety.hpp"
#include "search/liberty_bounds.hpp"
#include "search/problem_facts.hpp"
#include "support/position.hpp"
#include "support/rules_helpers.hpp"

namespace kadrelo::test {
namespace {

std::unique_ptr<Position> coloured(std::initializer_list<std::string_view> rows, Cell colour,
                                   Point target = 0) {
    auto s = position(rows, target);
    if (colour == WHITE) {
        swap_colours(*s);
        s->target_colour = s->board[s->target];
    }
    return s;
}

// The most resources `colour` reaches, counting up until the test fails.
int resources_of(Position& s, const StallPoints& points, Cell colour) {
    int n = 0;
    while (colour == BLACK ? stall_resources_reach<BLACK>(s, points, n + 1)
                           : stall_resources_reach<WHITE>(s, points, n + 1))
        ++n;
    return n;
}

struct StallCase {
    const char* name;
    std::initializer_list<std::string_view> rows;  // the side of interest is Black
    int own;       // resources of Black here (of White in the swapped run)
    int opponent;  // resources of the other side
};

TEST(StallResources, PointsStayLegalAndPairsNeedBothPointsEmpty) {
    const StallCase cases[] = {
        // Black's group has only candidate liberties, White's reaches the
        // open board: neither side has a stall point, so two pairs.
        {"four in a row: two pairs", {"+ + + + X O", "X X X X X O", "O O O O O O"}, 2, 2},
        // Beside a group with a liberty off the candidates every point stays
        // legal for that group's side.
        {"beside a group that can never be taken", {"+ + + + X", "X X X X X"}, 4, 2},
        // The point beside an empty non-candidate is a stall point for both;
        // the loose point next to it has no partner of its own.
        {"a loose point pairs with no stall point", {"+ + . O", "X X O O", "O O O ."}, 1, 1},
        {"a stone takes a point", {"+ x + + O", "X X X X O", "O O O O O"}, 1, 1},
    };
    for (const Cell colour : {BLACK, WHITE}) {
        for (const StallCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (colour == WHITE ? ", colours swapped" : ""));
            auto s = coloured(c.rows, colour);
            const ProblemFacts facts(*s);
            const StallPoints& points = facts.stall;
            const auto before = s->board;
            EXPECT_EQ(resources_of(*s, points, colour), c.own);
            EXPECT_EQ(resources_of(*s, points, opponent_of(colour)), c.opponent);
            EXPECT_EQ(s->board, before);
        }
    }
}

// The claim itself, checked by playing it out on generated positions: with r
// resources counted, the side can play a legal normal move at each of its
// turns, whatever the other side plays or passes, until r stones are down.
// Whether `staller` can play a legal normal move at each of its turns until
// `stones_left` stones are down, whatever the other side plays or passes.
bool stalls(Position& s, Cell staller, Cell mover, int stones_left) {
    if (stones_left == 0) return true;
    const Cell other = opponent_of(mover);
    if (mover != staller && !stalls(s, staller, staller, stones_left)) return false;  // a pass
    for (int i = 0; i != s.candidate_count; ++i) {
        const Point p = s.candidates[i];
        const MoveClass move_class = classify(s, mover, p);
        if (move_class == MOVE_ILLEGAL || (mover == staller && move_class != MOVE_NORMAL)) continue;
        play(s, mover, p);
        const bool ok = stalls(s, staller, other, stones_left - 1);
        undo(s, mover);
        if (mover == staller && ok) return true;
        if (mover != staller && !ok) return false;
    }
    return mover != staller;
}

// Up to `most` random legal moves, the colours in turn from a random one:
// the positions the search reaches below the one it prepared.
template <typename Below>
void play_random_moves(Position& s, Below& below, int most) {
    Cell mover = below(2) ? BLACK : WHITE;
    for (int moves = below(most + 1); moves != 0; --moves, mover = opponent_of(mover)) {
        const Point p = s.candidates[below(s.candidate_count)];
        if (classify(s, mover, p) == MOVE_ILLEGAL) continue;
        play(s, mover, p);
    }
}

// Out of 20 rolls per point, those below `shares.own` make a stone of the
// target's colour, below `shares.opponent` one of the other side's, below
// `shares.candidate` a candidate; any other point stays empty.
struct Shares {
    int own, opponent, candidate;
};

// A region of the top-left corner, mostly the target's colour so that eyes
// form, the target one of its stones; `walled`: closed off by a wall of the
// other side's. Null without a stone of the target's colour or a candidate.
template <typename Below>
std::unique_ptr<Position> corner_region(Below& below, Cell own, int rows, int columns,
                                        Shares shares, bool walled) {
    auto s = position({});
    int own_stones = 0;
    for (int r = 1; r <= rows + walled; ++r)
        for (int c = 1; c <= columns + walled; ++c) {
            const Point p = make_point(r, c);
            const int roll = below(20);
            if (r > rows || c > columns || (roll >= shares.own && roll < shares.opponent)) {
                s->board[p] = opponent_of(own);
            } else if (roll < shares.own) {
                s->board[p] = own;
                if (below(++own_stones) == 0) s->target = p;
            } else if (roll < shares.candidate) {
                s->candidates[s->candidate_count++] = p;
            }
        }
    if (own_stones == 0 || s->candidate_count == 0) return nullptr;
    s->target_colour = own;
    return s;
}

TEST(StallResources, GeneratedPositionsBearTheCountOut) {
    std::mt19937 rng(4242);
    const auto below = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    int checked = 0;
    for (int n = 0; n != 3000; ++n) {
        auto s = position({});
        // A region of 3 to 4 rows and columns in the corner, stones and
        // candidates at random; the points outside stay empty.
        const int rows = 3 + below(2), columns = 3 + below(2);
        for (int r = 1; r <= rows; ++r)
            for (int c = 1; c <= columns; ++c) {
                const Point p = make_point(r, c);
                const int roll = below(10);
                if (roll < 3)
                    s->board[p] = BLACK;
                else if (roll < 6)
                    s->board[p] = WHITE;
                else if (roll < 9)
                    s->candidates[s->candidate_count++] = p;
            }
        if (s->candidate_count == 0) continue;
        SCOPED_TRACE("position " + std::to_string(n) + "\n" + diagram(*s, 5, 5));
        const ProblemFacts facts(*s);
        const StallPoints& points = facts.stall;
        // A few moves first: the points hold in every position reached.
        play_random_moves(*s, below, 4);
        for (const Cell staller : {BLACK, WHITE}) {
            int r = 0;
            while (r < 3 && (staller == BLACK ? stall_resources_reach<BLACK>(*s, points, r + 1)
                                              : stall_resources_reach<WHITE>(*s, points, r + 1)))
                ++r;
            for (const Cell first : {BLACK, WHITE}) {
                SCOPED_TRACE("staller " + std::to_string(staller) + ", first to move " +
                             std::to_string(first) + ", resources " + std::to_string(r));
                EXPECT_TRUE(stalls(*s, staller, first, r));
            }
            // The bound without a scan never falls below the count.
            EXPECT_TRUE(may_reach(points, staller, empty_candidates(*s), r));
            checked += r > 0;
        }
    }
    EXPECT_GT(checked, 100);
}

struct LibertyCase {
    const char* name;
    std::initializer_list<std::string_view> rows;  // the target is Black
    Point target;
    int count;
    int floors[3];  // after 0, 1 and 9 stones of the other side
};

TEST(MarkedLiberties, FloorCountsWhatNoStoneCanTake) {
    const LibertyCase cases[] = {
        {"candidate liberties fall one a stone",
         {"X + O", "+ O O", "O O O"},
         pt(1, 1),
         2,
         {2, 1, 0}},
        {"a liberty off the candidates stays", {"X . O", "+ O O", "O O O"}, pt(1, 1), 2, {2, 1, 1}},
        {"an eye-like liberty may be filled as a false eye",
         {"+ X O", "X X O", "O O O"},
         pt(1, 2),
         1,
         {0, 0, 0}},
        {"a liberty off the candidates beside a sure eye",
         {"+ X + O", "X X . O", "O O O O"},
         pt(1, 2),
         3,
         {3, 2, 2}},
        {"two sure eyes stay", {"+ X + X O", "X X X X O", "O O O O O"}, pt(1, 2), 2, {2, 2, 2}},
        {"an eye whose diagonal may take a stone may turn false",
         {"+ X X X O", "X + + X O", "X X X X O", "O O O O O"},
         pt(1, 2),
         3,
         {2, 1, 0}},
        {"an eye beside another group is no sure eye",
         {"+ X + X O", "X X X . O", "O O O X O", "O O O O O"},
         pt(1, 2),
         3,
         {2, 2, 2}},
    };
    for (const Cell colour : {BLACK, WHITE}) {
        for (const LibertyCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (colour == WHITE ? ", colours swapped" : ""));
            auto s = coloured(c.rows, colour, c.target);
            const ProblemFacts facts(*s);
            const auto before = s->board;
            const auto check = [&](const auto& liberties) {
                EXPECT_EQ(liberties.count(), c.count);
                EXPECT_EQ(liberties.floor(0), c.floors[0]);
                EXPECT_EQ(liberties.floor(1), c.floors[1]);
                EXPECT_EQ(liberties.floor(9), c.floors[2]);
                // While marked, the liberties count as filled for stalls.
                for (int i = 0; i != s->candidate_count; ++i)
                    EXPECT_NE(s->board[s->candidates[i]], EMPTY);
            };
            if (colour == BLACK)
                check(MarkedLiberties<BLACK>(*s, facts.candidate));
            else
                check(MarkedLiberties<WHITE>(*s, facts.candidate));
            EXPECT_EQ(s->board, before);
        }
    }
}

// More eye-like liberties than the sure-eye count keeps: every one is still
// counted and unmarked again, and no more than those kept are sure eyes.
TEST(MarkedLiberties, ManyEyeLikeLibertiesStayWithinTheirStore) {
    auto s = coloured(
        {"+ X + X + X + X + X + X +", "X X X X X X X X X X X X X", "+ X + X + X + X + X + X +",
         "X X X X X X X X X X X X X", "O O O O O O O O O O O O O"},
        BLACK, pt(1, 2));
    const ProblemFacts facts(*s);
    const auto before = s->board;
    {
        const MarkedLiberties<BLACK> liberties(*s, facts.candidate);
        EXPECT_EQ(liberties.count(), 14);
        EXPECT_LE(liberties.sure_eyes(), 8);
    }
    EXPECT_EQ(s->board, before);
}

// The longest sequence of legal stones of `attacker` up to `most`, the
// target's side passing throughout, every such sequence played out; -1
// where one takes the target or leaves it judged unsafe.
int longest_run(Position& s, Cell attacker, int most) {
    if (s.board[s.target] == EMPTY || !target_is_safe(s)) return -1;
    int longest = 0;
    for (int i = 0; i != s.candidate_count && most > 0; ++i) {
        const Point p = s.candidates[i];
        if (classify(s, attacker, p) == MOVE_ILLEGAL) continue;
        play(s, attacker, p);
        const int run = longest_run(s, attacker, most - 1);
        undo(s, attacker);
        if (run < 0) return -1;
        longest = std::max(longest, run + 1);
    }
    return longest;
}

// The floor's claim played out on generated positions: where it is
// SAFE_LIBERTIES or more after k stones, the target's side can pass
// throughout, and whatever k or fewer stones the other side plays, the target
// stays on the board and the judgement finds it safe.
bool safe_while_passing(Position& s, Cell attacker, int stones_left) {
    return longest_run(s, attacker, stones_left) >= 0;
}

// Generated corner regions of `least` to least + sizes - 1 rows and
// columns, each prepared and then played on with up to three random moves,
// as the search plays below the position it prepared; `check(s, own,
// facts)` sees every one whose target is still on the board.
template <typename Check>
void on_generated_regions(unsigned seed, int count, int least, int sizes, Shares shares,
                          bool walled, Check check) {
    std::mt19937 rng(seed);
    const auto below = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    for (int n = 0; n != count; ++n) {
        const Cell own = below(2) ? BLACK : WHITE;
        const int rows = least + below(sizes), columns = least + below(sizes);
        const auto s = corner_region(below, own, rows, columns, shares, walled);
        if (s == nullptr) continue;
        SCOPED_TRACE("position " + std::to_string(n) + ", target " + std::to_string(s->target) +
                     "\n" + diagram(*s, rows + walled, columns + walled));
        const ProblemFacts facts(*s);
        play_random_moves(*s, below, 3);
        if (s->board[s->target] == EMPTY) continue;
        check(*s, own, facts);
    }
}

TEST(MarkedLiberties, GeneratedPositionsKeepTheFloor) {
    int held = 0;
    // Regions of 4 to 5 rows and columns.
    on_generated_regions(
        173, 4000, 4, 2, {10, 13, 19}, false,
        [&](Position& s, Cell own, const ProblemFacts& facts) {
            int floors[4];
            const auto read = [&](const auto& liberties) {
                for (int k = 0; k != 4; ++k) floors[k] = liberties.floor(k);
            };
            if (own == BLACK)
                read(MarkedLiberties<BLACK>(s, facts.candidate));
            else
                read(MarkedLiberties<WHITE>(s, facts.candidate));
            for (int k = 3; k >= 0; --k) {
                if (floors[k] < SAFE_LIBERTIES) continue;
                SCOPED_TRACE("stones " + std::to_string(k));
                EXPECT_TRUE(safe_while_passing(s, opponent_of(own), k));
                // What the search reads before it walks: room off the candidates
                // and beyond the stones, or points that could be sure eyes.
                const int room = facts.stall.open_liberties + std::max(0, empty_candidates(s) - k);
                EXPECT_TRUE(
                    room >= SAFE_LIBERTIES ||
                    (own == BLACK
                         ? may_have_sure_eyes<BLACK>(s, facts.candidate, SAFE_LIBERTIES - room)
                         : may_have_sure_eyes<WHITE>(s, facts.candidate, SAFE_LIBERTIES - room)));
                held += k > 0;
                break;
            }
        });
    EXPECT_GT(held, 100);
}

// Where the count says the target stays safe, the claim played out on
// generated positions, enclosed groups with eyes after a few moves: no
// sequence of the other side's stones, the target's side passing, is longer
// than the count or takes the target or leaves it unsafe.
TEST(MarkedLiberties, GeneratedGroupsOutlastTheOtherSide) {
    int held = 0;
    // Regions of 3 to 5 rows and columns that nothing of the target's colour
    // reaches out of, with candidates in every other point.
    on_generated_regions(
        2718, 20000, 3, 3, {11, 13, 20}, true,
        [&](Position& s, Cell own, const ProblemFacts& facts) {
            const auto before = s.board;
            const int most = own == BLACK ? most_stones_against<BLACK>(s, facts.candidate)
                                          : most_stones_against<WHITE>(s, facts.candidate);
            EXPECT_EQ(s.board, before);
            if (most < 0 || most > 7) return;
            const int run = longest_run(s, opponent_of(own), most + 1);
            EXPECT_GE(run, 0);
            EXPECT_LE(run, most);
            // Nor does the search's test claim a run that can be played.
            EXPECT_FALSE(own == BLACK ? outlasts_the_other_side<BLACK>(
                                            s, facts.candidate, facts.stall.open_liberties, run)
                                      : outlasts_the_other_side<WHITE>(
                                            s, facts.candidate, facts.stall.open_liberties, run));
            ++held;
        });
    EXPECT_GT(held, 200);
}

}  // namespace
}  // namespace kadrelo::test
