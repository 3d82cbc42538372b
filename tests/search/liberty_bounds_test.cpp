// The target's liberties with the floor the judgement can count, its
// sure eyes and the stones the other side can play against it: read off small
// diagrams, each run for both colours (the White run on the position with its
// colours swapped), and played out on generated positions.
#include "search/liberty_bounds.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <random>
#include <string>
#include <string_view>

#include "evaluation/target_safety.hpp"
#include "rules/target_chain.hpp"
#include "search/problem_facts.hpp"
#include "support/generators.hpp"
#include "support/position.hpp"
#include "support/rules_helpers.hpp"

namespace kadrelo::test {
namespace {

struct LibertyCase {
    const char* name;
    std::initializer_list<std::string_view> rows;  // the target is Black
    Point target;
    int count;
    int floors[3];  // after 0, 1 and 9 stones of the other side
};

TEST(TargetLiberties, FloorCountsWhatNoStoneCanTake) {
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
                const MarkedLiberties marked(*s, liberties.liberties());
                for (int i = 0; i != s->candidate_count; ++i)
                    EXPECT_NE(s->board[s->candidates[i]], EMPTY);
            };
            const GroupPoints group = walked_target_group(*s);
            if (colour == BLACK)
                check(TargetLiberties<BLACK>(*s, facts.candidate, group));
            else
                check(TargetLiberties<WHITE>(*s, facts.candidate, group));
            EXPECT_EQ(s->board, before);
        }
    }
}

// More eye-like liberties than the sure-eye store holds: every one is still
// counted, and the ones looked at for sure eyes are the first eight that a
// walk from the target reaches, not the first eight by index. In the second
// diagram the walk meets the top row's sure eyes and the third row's eyes
// (beside stones of another group, so no sure eyes) in turn, four of each.
TEST(TargetLiberties, PastTheStoreTheWalksFirstEyesCount) {
    const struct {
        std::initializer_list<std::string_view> rows;
        int count;
        int sure_eyes;
    } cases[] = {
        {{"+ X + X + X + X + X + X +", "X X X X X X X X X X X X X", "+ X + X + X + X + X + X +",
          "X X X X X X X X X X X X X", "O O O O O O O O O O O O O"},
         14,
         8},
        {{"+ X + X + X + X + X + X +", "X X X X X X X X X X X X X", "+ X + X + X + X + X + X +",
          "X + X + X + X + X + X + X", "O O O O O O O O O O O O O"},
         20,
         4},
    };
    for (const auto& c : cases) {
        auto s = coloured(c.rows, BLACK, pt(1, 2));
        const ProblemFacts facts(*s);
        const auto before = s->board;
        const TargetLiberties<BLACK> liberties(*s, facts.candidate, walked_target_group(*s));
        EXPECT_EQ(liberties.count(), c.count);
        EXPECT_EQ(liberties.sure_eyes(), c.sure_eyes);
        EXPECT_EQ(s->board, before);
    }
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

TEST(TargetLiberties, GeneratedPositionsKeepTheFloor) {
    int held = 0;
    // Regions of 4 to 5 rows and columns.
    on_generated_regions(
        173, 4000, 4, 2, {10, 13, 19}, false,
        [&](Position& s, Cell own, const ProblemFacts& facts) {
            int floors[4];
            const auto read = [&](const auto& liberties) {
                for (int k = 0; k != 4; ++k) floors[k] = liberties.floor(k);
            };
            const GroupPoints group = walked_target_group(s);
            if (own == BLACK)
                read(TargetLiberties<BLACK>(s, facts.candidate, group));
            else
                read(TargetLiberties<WHITE>(s, facts.candidate, group));
            for (int k = 3; k >= 0; --k) {
                if (floors[k] < SAFE_LIBERTIES) continue;
                SCOPED_TRACE("stones " + std::to_string(k));
                EXPECT_TRUE(safe_while_passing(s, opponent_of(own), k));
                // What the search reads before it walks: room off the candidates
                // and beyond the stones, or points that could be sure eyes.
                const int room = facts.stall.open_liberties + std::max(0, empty_candidates(s) - k);
                EXPECT_TRUE(room >= SAFE_LIBERTIES ||
                            (own == BLACK
                                 ? may_have_sure_eyes<BLACK>(s, facts.candidate, facts.eye_sites,
                                                             SAFE_LIBERTIES - room)
                                 : may_have_sure_eyes<WHITE>(s, facts.candidate, facts.eye_sites,
                                                             SAFE_LIBERTIES - room)));
                held += k > 0;
                break;
            }
        });
    EXPECT_GT(held, 100);
}

// The eye sites leave out no candidate that could be a sure eye: on
// generated positions after a few moves, where the problem's stones off the
// candidates may have been taken, every empty candidate with stones of the
// colour or EDGE on its four sides is a site of that colour.
TEST(TargetLiberties, EyeSitesHoldEveryEyeShape) {
    int shapes = 0;
    on_generated_regions(
        31, 4000, 3, 3, {10, 13, 19}, false, [&](Position& s, Cell, const ProblemFacts& facts) {
            for (const Cell colour : {BLACK, WHITE}) {
                const auto& list = facts.eye_sites.list[colour - 1];
                const auto end = list.begin() + facts.eye_sites.count[colour - 1];
                for (std::uint16_t i = 0; i != s.candidate_count; ++i) {
                    const Point q = s.candidates[i];
                    bool shape = s.board[q] == EMPTY;
                    for (const int side : NEIGHBOURS) shape = shape && (s.board[q + side] & colour);
                    if (!shape) continue;
                    ++shapes;
                    EXPECT_NE(std::find(list.begin(), end, q), end) << "point " << q;
                }
            }
        });
    EXPECT_GT(shapes, 100);
}

// Where the count says the target stays safe, the claim played out on
// generated positions, enclosed groups with eyes after a few moves: no
// sequence of the other side's stones, the target's side passing, is longer
// than the count or takes the target or leaves it unsafe.
TEST(TargetLiberties, GeneratedGroupsOutlastTheOtherSide) {
    int held = 0;
    // Regions of 3 to 5 rows and columns that nothing of the target's colour
    // reaches out of, with candidates in every other point.
    on_generated_regions(
        2718, 20000, 3, 3, {11, 13, 20}, true,
        [&](Position& s, Cell own, const ProblemFacts& facts) {
            const GroupPoints group = walked_target_group(s);
            const auto group_of = [&group] { return group; };
            const int most = own == BLACK ? most_stones_against<BLACK>(s, facts.candidate, group)
                                          : most_stones_against<WHITE>(s, facts.candidate, group);
            if (most < 0 || most > 7) return;
            const int run = longest_run(s, opponent_of(own), most + 1);
            EXPECT_GE(run, 0);
            EXPECT_LE(run, most);
            // Nor does the search's test claim a run that can be played.
            EXPECT_FALSE(own == BLACK ? outlasts_the_other_side<BLACK>(
                                            s, facts.candidate, facts.eye_sites, group_of,
                                            empty_candidates(s), facts.stall.open_liberties, run)
                                      : outlasts_the_other_side<WHITE>(
                                            s, facts.candidate, facts.eye_sites, group_of,
                                            empty_candidates(s), facts.stall.open_liberties, run));
            ++held;
        });
    EXPECT_GT(held, 200);
}

}  // namespace
}  // namespace kadrelo::test
