// The target's group, the board's empty points and the count of empty
// candidates kept from move to move, held against a fresh walk of the board
// after every play and every undo, over random nested sequences from a few
// positions where the group joins others, captures, is captured and fights
// a ko. Each position runs for both colours.
#include "rules/target_chain.hpp"

#include <gtest/gtest.h>

#include <initializer_list>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "support/position.hpp"
#include "support/rules_helpers.hpp"

namespace kadrelo::test {
namespace {

PointSet empty_points(const Position& s) {
    PointSet empty;
    for (Point p = FIRST_PLAYING_POINT; p <= LAST_PLAYING_POINT; ++p)
        if (s.board[p] == EMPTY) empty.insert(p);
    return empty;
}

// How often the sequences changed the group each way.
struct Seen {
    int joins = 0;
    int captures = 0;
    int ko_captures = 0;
    int target_captures = 0;
};

struct Walk {
    Position& s;
    TargetChain& chain;
    std::mt19937& rng;
    Seen& seen;

    void explore(Cell colour, int depth) {
        ASSERT_EQ(chain.kept().empty, empty_points(s)) << diagram(s, 7, 7);
        ASSERT_EQ(chain.empty_candidates(), empty_candidates(s)) << diagram(s, 7, 7);
        // A captured target ends the line, as in the search.
        if (s.board[s.target] == EMPTY) return;
        ASSERT_EQ(chain.stones(), group_stones(s, s.target)) << diagram(s, 7, 7);
        if (depth == 10) return;
        std::vector<Point> legal;
        for (int i = 0; i != s.candidate_count; ++i) {
            const MoveClass c = classify(s, colour, s.candidates[i]);
            if (c == MOVE_ILLEGAL) continue;
            legal.push_back(s.candidates[i]);
            // Ko moves twice as likely, so that fights go on.
            if (c != MOVE_NORMAL) legal.push_back(s.candidates[i]);
        }
        const int branches = depth < 3 ? 2 : 1;
        for (int b = 0; b != branches && !legal.empty(); ++b) {
            const Point p = legal[rng() % legal.size()];
            const PointSet before = chain.stones();
            const std::uint16_t top = s.history_top;
            seen.ko_captures += classify(s, colour, p) != MOVE_NORMAL;
            play(s, colour, p);
            if (colour == BLACK)
                chain.after_play<BLACK>(s, p);
            else
                chain.after_play<WHITE>(s, p);
            seen.captures += s.history_top > top + 2;
            seen.target_captures += s.board[s.target] == EMPTY;
            seen.joins += s.board[s.target] != EMPTY && chain.stones().size() > before.size() + 1;
            explore(opponent_of(colour), depth + 1);
            chain.before_undo(s);
            undo(s, colour);
            ASSERT_EQ(chain.stones(), before) << diagram(s, 7, 7);
            ASSERT_EQ(chain.kept().empty, empty_points(s)) << diagram(s, 7, 7);
            ASSERT_EQ(chain.empty_candidates(), empty_candidates(s)) << diagram(s, 7, 7);
        }
    }
};

TEST(TargetChain, KeptGroupIsTheWalkedGroupThroughPlayAndUndo) {
    const struct {
        const char* name;
        std::initializer_list<std::string_view> rows;
        Point target;
    } cases[] = {
        {"groups to join and stones to take",
         {"+ + + + O .", "X + X + O .", "+ O + X + O", "X + + O + .", "+ X + + O ."},
         pt(2, 1)},
        {"a ko beside the target",
         {"+ X O + O", "X + X O +", "+ X O + O", "X X O O +", "O O + + +"},
         pt(2, 1)},
        {"a target short of liberties",
         {"X + O + +", "O X + + +", "+ O X + +", "+ + + + +"},
         pt(1, 1)},
    };
    std::mt19937 rng(36);
    Seen seen;
    for (const auto& c : cases) {
        for (const Cell target_colour : {BLACK, WHITE}) {
            SCOPED_TRACE(std::string(c.name) + (target_colour == WHITE ? ", colours swapped" : ""));
            auto s = position(c.rows, c.target);
            if (target_colour == WHITE) swap_colours(*s);
            s->target_colour = target_colour;
            for (int round = 0; round != 30 && !HasFailure(); ++round) {
                TargetChain chain(*s);
                Walk{*s, chain, rng, seen}.explore(round % 2 ? BLACK : WHITE, 0);
            }
        }
    }
    // The sequences must reach every way the group changes.
    EXPECT_GT(seen.joins, 0);
    EXPECT_GT(seen.captures, 0);
    EXPECT_GT(seen.ko_captures, 0);
    EXPECT_GT(seen.target_captures, 0);
}

}  // namespace
}  // namespace kadrelo::test
