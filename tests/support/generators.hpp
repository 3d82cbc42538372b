// Generated problems and positions for the tests, each drawn from a seeded
// generator so that a failing one comes back with its seed: small problems
// for the comparisons with the reference minimax and between the ways the
// search runs, problems of the size that players bring, and corner regions
// for the search's bounds. Each leaves the history at its floor.
#pragma once

#include <initializer_list>
#include <memory>
#include <random>
#include <string_view>
#include <vector>

#include "core/position.hpp"
#include "support/position.hpp"
#include "support/rules_helpers.hpp"

namespace kadrelo::test {

enum class Shape { corner, random, ko_rich };

// A problem on the top-left corner: stones at random, candidates among the
// region's points (a few on stones), the target a stone that is not one.
bool generate(std::mt19937& rng, Shape shape, Position& s);

// A dense board of mixed stones over a larger corner region with 10 to 14
// empty points, all of them candidates (and now and then a stone): many
// moves are captures, kos or illegal, so that some such problems are settled
// within a few ten thousand nodes. (With 15 or more empty points, hardly any
// generated problem is settled within a million.)
bool generate_dense(std::mt19937& rng, Position& s);

// A group that has made its shape inside an enclosed region on the top edge,
// in the corner or on the side: the region's columns are of uneven height,
// and the attacker's wall around it has liberties outside the candidates, so
// it can never be captured. The defender fills the region but for its eyes,
// most of them single points, and the attacker has a few stones inside; every
// empty point of the region is a candidate. So many moves are illegal for
// one side that a good share of these problems of 15 to 22 empty points is
// settled within a few hundred thousand nodes (hardly any larger one is).
bool generate_walled_group(std::mt19937& rng, Position& s);

// Small problems: stones drawn in a small region, the candidates a few of its
// points, the target one of its stones.
class SmallProblems {
  public:
    explicit SmallProblems(unsigned seed) : rng_(seed) {}

    int below(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }

    // kind 0: a corner; 1: an open region in the middle; 2: ko shapes.
    std::unique_ptr<Position> problem(int kind);

  private:
    struct Region {
        int row, column, rows, columns;
    };
    void stamp_ko(Position& s, const Region& r, std::vector<Point>& chosen);

    std::mt19937 rng_;
};

// The position of a diagram with the side of interest Black, its colours
// swapped for `colour` White.
std::unique_ptr<Position> coloured(std::initializer_list<std::string_view> rows, Cell colour,
                                   Point target = 0);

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

}  // namespace kadrelo::test
