// The static judgement over generated positions: it leaves the position as it
// found it, and it agrees with a plain reading of the judgement written here
// in row and column coordinates.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <compare>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "evaluation/target_safety.hpp"
#include "support/position.hpp"

namespace kadrelo::test {
namespace {

// The board by row and column 0 to 14, EDGE all round.
using Grid = std::array<std::array<Cell, BOARD_SIZE + 2>, BOARD_SIZE + 2>;
struct Rc {
    int row;
    int column;
    auto operator<=>(const Rc&) const = default;
};

constexpr Rc ORTHOGONAL[] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}};
constexpr Rc DIAGONAL[] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};

Rc operator+(Rc a, Rc b) {
    return {a.row + b.row, a.column + b.column};
}
Cell& at(Grid& g, Rc rc) {
    return g[rc.row][rc.column];
}
Cell at(const Grid& g, Rc rc) {
    return g[rc.row][rc.column];
}
Rc rc_of(Point p) {
    return {row_of(p), column_of(p)};
}

Grid grid_of(const Position& s) {
    Grid g;
    for (int row = 0; row <= BOARD_SIZE + 1; ++row)
        for (int column = 0; column <= BOARD_SIZE + 1; ++column) {
            const bool inside =
                row >= 1 && row <= BOARD_SIZE && column >= 1 && column <= BOARD_SIZE;
            g[row][column] = inside ? s.board[make_point(row, column)] : EDGE;
        }
    return g;
}

struct Group {
    std::vector<Rc> stones;
    int liberties;
};

// The stones joined to `start` and the number of distinct EMPTY cells
// next to them.
Group group_at(const Grid& g, Rc start) {
    const Cell colour = at(g, start);
    std::set<Rc> seen{start}, liberties;
    std::vector<Rc> todo{start}, stones;
    while (!todo.empty()) {
        const Rc stone = todo.back();
        todo.pop_back();
        stones.push_back(stone);
        for (const Rc step : ORTHOGONAL) {
            const Rc next = stone + step;
            if (at(g, next) == EMPTY) liberties.insert(next);
            if (at(g, next) == colour && seen.insert(next).second) todo.push_back(next);
        }
    }
    return {stones, static_cast<int>(liberties.size())};
}

// Colour's false eyes among the candidates, judged on `board`, written to `out`.
void fill(Grid& out, const Grid& board, const std::vector<Rc>& candidates, Cell colour) {
    const Cell opponent = colour == BLACK ? WHITE : BLACK;
    for (const Rc q : candidates) {
        bool surrounded = true;
        for (const Rc step : ORTHOGONAL)
            surrounded =
                surrounded && (at(board, q + step) == colour || at(board, q + step) == EDGE);
        int weight = 0;
        for (const Rc step : DIAGONAL)
            weight += at(board, q + step) == opponent ? 4 : at(board, q + step) == EDGE ? 1 : 0;
        if (surrounded && weight >= 5) at(out, q) = colour;
    }
}

// The target group, with its own false eyes filled, is safe with two
// liberties, or with one when a group of the other colour next to it has
// fewer than two once that colour's false eyes are filled as well.
bool reference_safe(const Position& s) {
    const Cell own = s.target_colour == BLACK ? BLACK : WHITE;
    const Cell opponent = own == BLACK ? WHITE : BLACK;
    const Grid board = grid_of(s);
    std::vector<Rc> candidates;
    for (int i = 0; i != s.candidate_count; ++i) candidates.push_back(rc_of(s.candidates[i]));

    Grid own_filled = board;
    fill(own_filled, board, candidates, own);
    const Rc target = rc_of(s.target);
    if (at(own_filled, target) != own) return false;
    const Group group = group_at(own_filled, target);
    if (group.liberties != 1) return group.liberties >= 2;

    Grid both_filled = own_filled;
    fill(both_filled, board, candidates, opponent);
    for (const Rc stone : group.stones)
        for (const Rc step : ORTHOGONAL)
            if (at(both_filled, stone + step) == opponent &&
                group_at(both_filled, stone + step).liberties < 2)
                return true;
    return false;
}

// Takes off every group without a liberty until none is left, as no move
// of the search leaves one on the board.
void remove_dead_groups(Position& s) {
    for (bool removed = true; removed;) {
        removed = false;
        const Grid g = grid_of(s);
        for (Point p = FIRST_PLAYING_POINT; p <= LAST_PLAYING_POINT; ++p) {
            if (!is_playing_point(p) || g[row_of(p)][column_of(p)] == EMPTY) continue;
            const Group group = group_at(g, rc_of(p));
            if (group.liberties != 0) continue;
            for (const Rc stone : group.stones)
                s.board[make_point(stone.row, stone.column)] = EMPTY;
            removed = true;
        }
    }
}

// Dense stones in a random rectangle, a few eye shapes planted in it (an
// empty point, its neighbours of one colour, some diagonals of the other),
// candidates mostly on its empty points, and a target on one of its stones,
// sometimes captured (its point emptied).
std::unique_ptr<Position> generate(std::mt19937& rng, bool without_dead_groups) {
    auto uniform = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(rng);
    };
    auto chance = [&](double p) { return std::bernoulli_distribution(p)(rng); };
    auto s = position({});
    const int height = uniform(2, 7), width = uniform(2, 7);
    const int top = uniform(1, BOARD_SIZE + 1 - height), left = uniform(1, BOARD_SIZE + 1 - width);
    std::vector<Point> area;
    for (int row = top; row != top + height; ++row)
        for (int column = left; column != left + width; ++column)
            area.push_back(make_point(row, column));
    auto any_of_area = [&] { return area[uniform(0, static_cast<int>(area.size()) - 1)]; };

    const double density = std::uniform_real_distribution<double>(0.4, 0.9)(rng);
    for (const Point p : area)
        if (chance(density)) s->board[p] = chance(0.5) ? BLACK : WHITE;
    for (int eyes = uniform(0, 3); eyes != 0; --eyes) {
        const Point q = any_of_area();
        const Cell own = chance(0.5) ? BLACK : WHITE;
        s->board[q] = EMPTY;
        for (const int n : NEIGHBOURS)
            if (is_playing_point(q + n)) s->board[q + n] = own;
        for (const int d : {UP_RIGHT, DOWN_RIGHT, DOWN_LEFT, UP_LEFT})
            if (is_playing_point(q + d) && chance(0.4)) s->board[q + d] = opponent_of(own);
    }
    if (without_dead_groups) remove_dead_groups(*s);

    std::vector<Point> stones;
    for (const Point p : area)
        if (s->board[p] != EMPTY) stones.push_back(p);
    s->target =
        stones.empty() ? any_of_area() : stones[uniform(0, static_cast<int>(stones.size()) - 1)];
    s->target_colour = s->board[s->target];
    if (chance(0.05)) s->board[s->target] = EMPTY;
    for (const Point p : area)
        if (p != s->target && chance(s->board[p] == EMPTY ? 0.6 : 0.08))
            s->candidates[s->candidate_count++] = p;
    return s;
}

std::string describe_problem(const Position& s) {
    std::string text = diagram(s) + "target " + std::to_string(s.target) + " colour " +
                       std::to_string(s.target_colour) + ", candidates";
    for (int i = 0; i != s.candidate_count; ++i) text += " " + std::to_string(s.candidates[i]);
    return text;
}

TEST(TargetSafetyGenerated, LeavesBoardAndHistoryAsFoundAndRepeats) {
    std::mt19937 rng(20240611);
    for (int round = 0; round != 3000; ++round) {
        auto s = generate(rng, false);
        // Move records below the top, and leftovers of other work on the scratch_board.
        for (int i = std::uniform_int_distribution<int>(0, 40)(rng); i != 0; --i)
            s->push_history(static_cast<Point>(rng() % BOARD_CELLS));
        for (Cell& cell : s->scratch_board) cell = static_cast<Cell>(rng() % 7);
        SCOPED_TRACE(describe_problem(*s));
        const Position before = *s;

        const bool first = target_is_safe(*s);
        const auto scratch = s->scratch_board;
        const bool second = target_is_safe(*s);
        ASSERT_EQ(first, second);
        ASSERT_EQ(s->scratch_board, scratch);
        ASSERT_EQ(s->board, before.board);
        ASSERT_EQ(s->history_top, before.history_top);
        ASSERT_TRUE(std::equal(s->history.begin(), s->history.begin() + s->history_top,
                               before.history.begin()));
        ASSERT_EQ(s->candidates, before.candidates);
        ASSERT_EQ(s->candidate_count, before.candidate_count);
    }
}

TEST(TargetSafetyGenerated, AgreesWithReference) {
    std::mt19937 rng(7);
    for (int round = 0; round != 5000; ++round) {
        auto s = generate(rng, true);
        SCOPED_TRACE(describe_problem(*s));
        ASSERT_EQ(target_is_safe(*s), reference_safe(*s));
    }
}

}  // namespace
}  // namespace kadrelo::test
