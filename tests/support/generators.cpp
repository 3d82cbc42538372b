/*
 * Makes random boards with a target stone and a list of candidate points, on which tests can run
 * searches. The free generators fill a position that the caller owns: they clear it, lay stones,
 * then choose candidates and target. They return false when a draw does not suit, which leaves the
 * position half built, so the caller may use it only after true. `SmallProblems` instead redraws
 * until a board suits and hands over a new position. The flood fills at the top serve these
 * builders, to keep groups connected and to find the points around a target.
 */
#include "support/generators.hpp"

#include <algorithm>
#include <vector>

#include "support/position.hpp"

namespace kadrelo::test {
namespace {

// The group at `p`: its stones, its liberties, and whether one of them lies
// outside the candidates, where no move is ever played.
struct GroupFacts {
    int stones = 0;
    int liberties = 0;
    bool outside_liberty = false;
};

// A flood fill from `p`, which must hold a stone. Points are marked as seen when first met, so a
// liberty shared by several stones counts once. `candidate` is indexed by point. A lone stone in
// the corner with both neighbours empty gives one stone and two liberties.
GroupFacts group_facts(const Position& s, Point p, const std::vector<bool>& candidate) {
    const Cell colour = s.board[p];
    std::vector<bool> seen(BOARD_STORE_CELLS, false);
    std::vector<Point> stack{p};
    seen[p] = true;
    GroupFacts facts;
    while (!stack.empty()) {
        const Point q = stack.back();
        stack.pop_back();
        ++facts.stones;
        for (const int step : NEIGHBOURS) {
            const auto n = static_cast<Point>(q + step);
            if (seen[n]) continue;
            if (s.board[n] == EMPTY) {
                seen[n] = true;
                ++facts.liberties;
                facts.outside_liberty = facts.outside_liberty || !candidate[n];
            } else if (s.board[n] == colour) {
                seen[n] = true;
                stack.push_back(n);
            }
        }
    }
    return facts;
}

bool contains(const std::vector<Point>& v, Point p) {
    return std::find(v.begin(), v.end(), p) != v.end();
}

// The playing points next to the group at p (its liberties and the
// stones around it).
std::vector<Point> group_neighbours(const Position& s, Point p) {
    // `group` is both the result so far and the queue: the loop rereads its size, so stones added
    // on the way are visited too. It goes by index because `push_back` may move the elements.
    std::vector<Point> group{p}, around;
    for (std::size_t i = 0; i < group.size(); ++i)
        for (const int side : NEIGHBOURS) {
            const Point n = static_cast<Point>(group[i] + side);
            if (s.board[n] == EDGE) continue;
            if (s.board[n] == s.board[p]) {
                if (!contains(group, n)) group.push_back(n);
            } else if (!contains(around, n)) {
                around.push_back(n);
            }
        }
    return around;
}

}  // namespace

// Fills 5 by 6 points for the random shape and 4 by 5 for the others. The candidates are 3 to 9 of
// the empty points, or all of them if there are fewer, and sometimes one point under a stone.
bool generate(std::mt19937& rng, Shape shape, Position& s) {
    const int rows = shape == Shape::random ? 5 : 4;
    const int columns = shape == Shape::random ? 6 : 5;
    const double stone_share = shape == Shape::ko_rich ? 0.75 : 0.55;
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    s.clear_board();
    s.reset_history();
    s.move_store_top = 0;
    s.candidate_count = 0;
    std::vector<Point> empties;
    std::vector<Point> stones;
    for (int row = 1; row <= rows; ++row)
        for (int column = 1; column <= columns; ++column) {
            const Point p = make_point(row, column);
            if (unit(rng) < stone_share) {
                // Ko-rich boards alternate colours like a checkerboard, with noise.
                const bool checker = (row + column) % 2 == 0;
                // The comparison acts as an exclusive or that flips about 15% of the colours. At
                // row 1, column 1 the sum is even, so the stone is black unless the noise flips
                // it.
                const bool black =
                    shape == Shape::ko_rich ? (checker != (unit(rng) < 0.15)) : unit(rng) < 0.5;
                s.board[p] = black ? BLACK : WHITE;
                stones.push_back(p);
            } else {
                empties.push_back(p);
            }
        }
    // A target needs a stone and a playable move needs an empty point. `stones.back()` below also
    // relies on the list not being empty.
    if (empties.empty() || stones.empty()) return false;
    std::shuffle(empties.begin(), empties.end(), rng);
    std::shuffle(stones.begin(), stones.end(), rng);
    // The target is taken out of the list, so the occupied candidate chosen further down can never
    // be the target itself.
    const Point target = stones.back();
    stones.pop_back();
    const int wanted = std::uniform_int_distribution<int>(3, 9)(rng);
    std::vector<Point> chosen(empties.begin(),
                              empties.begin() + std::min<int>(wanted, empties.size()));
    if (!stones.empty() && unit(rng) < 0.4) chosen.push_back(stones.front());
    // The shuffle served only to pick at random; the candidates are stored in ascending order of
    // point.
    std::sort(chosen.begin(), chosen.end());
    for (Point p : chosen) s.candidates[s.candidate_count++] = p;
    s.target = target;
    s.target_colour = s.board[target];
    return true;
}

// Draws the size, the share of stones (0.55 to 0.75) and the colour noise (0.1 to 0.4) anew for
// each board. Unlike `generate`, it makes every empty point in the rectangle a candidate.
bool generate_dense(std::mt19937& rng, Position& s) {
    std::uniform_int_distribution<int> rows_of(5, 7), columns_of(6, 8);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const int rows = rows_of(rng);
    const int columns = columns_of(rng);
    const double share = 0.55 + 0.2 * unit(rng);
    const double noise = 0.1 + 0.3 * unit(rng);
    s.clear_board();
    s.reset_history();
    s.move_store_top = 0;
    s.candidate_count = 0;
    std::vector<Point> stones;
    int empty = 0;
    for (int row = 1; row <= rows; ++row)
        for (int column = 1; column <= columns; ++column) {
            const Point p = make_point(row, column);
            if (unit(rng) < share) {
                const bool checker = (row + column) % 2 == 0;
                s.board[p] = checker != (unit(rng) < noise) ? BLACK : WHITE;
                stones.push_back(p);
                // About one stone in twenty also becomes a candidate, a point that can be played
                // only once its stone is captured.
                if (unit(rng) < 0.05) s.candidates[s.candidate_count++] = p;
            } else {
                s.candidates[s.candidate_count++] = p;
                ++empty;
            }
        }
    // The limit is on `empty`, not on the candidate count, which also includes points under
    // stones. A board of 5 by 6 with a share of 0.6 has about 12 empty points and tends to pass;
    // larger boards need a high share to do so.
    if (stones.empty() || empty < 10 || empty > 14) return false;
    s.target = stones[std::uniform_int_distribution<std::size_t>(0, stones.size() - 1)(rng)];
    s.target_colour = s.board[s.target];
    return true;
}

// Works in a fixed order: a region filled with the defender's stones, a wall of attackers around
// it, eyes carved out of it, and attackers put into the eyes. The checks at the end reject boards
// that came out wrong, so false is an ordinary result.
bool generate_walled_group(std::mt19937& rng, Position& s) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const auto between = [&rng](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(rng);
    };
    s.clear_board();
    s.reset_history();
    s.move_store_top = 0;
    s.candidate_count = 0;
    // Black, who moves first, defends more often: such problems settle far
    // more often within the budget than those where White defends.
    const Cell defender = unit(rng) < 0.75 ? BLACK : WHITE;
    const Cell attacker = opponent_of(defender);
    const int first_column = unit(rng) < 0.5 ? 1 : 2;
    // The upper bound depends on the first column, so the region ends at column 12 at the
    // furthest: 1 + 12 - 1 or 2 + 11 - 1. The wall then needs one more column.
    const int columns = between(9, 13 - first_column);
    std::vector<bool> region(BOARD_STORE_CELLS, false);
    std::vector<Point> inside;
    int height = between(4, 6);
    for (int column = first_column; column < first_column + columns; ++column) {
        // The lower border moves by at most one row per column and stays between 4 and 7, which
        // gives an uneven outline without gaps.
        height = std::clamp(height + between(-1, 1), 4, 7);
        for (int row = 1; row <= height; ++row) {
            region[make_point(row, column)] = true;
            inside.push_back(make_point(row, column));
        }
    }
    for (const Point p : inside) {
        // Region points not yet reached are still empty here, so the test of `region` is what
        // keeps the wall from being built inside.
        s.board[p] = defender;
        for (const int step : NEIGHBOURS) {
            const auto n = static_cast<Point>(p + step);
            if (s.board[n] == EMPTY && !region[n]) s.board[n] = attacker;
        }
    }
    // Eyes are carved where the defender's stones stay connected.
    const auto connected_without = [&](Point p) {
        // Lifts the stone at `p`, compares the size of one remaining group with the number of
        // defender stones left, and puts the stone back. Equal counts mean a single group. Since
        // it always restores a defender stone, `p` must hold one when this is called.
        s.board[p] = EMPTY;
        int stones = 0;
        Point some = 0;
        for (const Point q : inside)
            if (s.board[q] == defender) {
                ++stones;
                some = q;
            }
        const bool connected = stones == 0 || group_facts(s, some, region).stones == stones;
        s.board[p] = defender;
        return connected;
    };
    const int intruders = between(0, 4);
    // Each intruder will fill one carved point, so that many more are carved. With 4 intruders, 19
    // to 26 points are carved and 15 to 22 stay empty, the range that is accepted below.
    const int wanted = between(15, 22) + intruders;
    const double larger = 0.15 * unit(rng);
    int empty = 0;
    // The tries are limited because fewer and fewer points qualify as the eyes fill the region. If
    // the loop gives up early, the candidate count below decides whether the board is still
    // usable.
    for (int tries = 0; empty < wanted && tries < 2000; ++tries) {
        const Point p = inside[between(0, static_cast<int>(inside.size()) - 1)];
        if (s.board[p] != defender) continue;
        bool next_to_eye = false;
        for (const int step : NEIGHBOURS) next_to_eye = next_to_eye || s.board[p + step] == EMPTY;
        // Up to 15% of the picks beside an empty point are let through, at a rate drawn once per
        // board. The others are refused, which keeps most eyes at a single point.
        if (next_to_eye && unit(rng) >= larger) continue;
        if (!connected_without(p)) continue;
        s.board[p] = EMPTY;
        ++empty;
    }
    // The attacker's stones go into the larger eyes.
    for (int placed = 0, tries = 0; placed < intruders && tries < 200; ++tries) {
        const Point p = inside[between(0, static_cast<int>(inside.size()) - 1)];
        if (s.board[p] != EMPTY) continue;
        bool next_to_eye = false;
        for (const int step : NEIGHBOURS) next_to_eye = next_to_eye || s.board[p + step] == EMPTY;
        // An intruder needs an empty point beside it, so it has a liberty when placed and never
        // fills a single-point eye. In an eye of two points only one can be filled.
        if (!next_to_eye) continue;
        s.board[p] = attacker;
        ++placed;
    }
    std::vector<Point> defender_stones;
    for (const Point p : inside) {
        if (s.board[p] == EMPTY) s.candidates[s.candidate_count++] = p;
        if (s.board[p] == defender) defender_stones.push_back(p);
    }
    // Carving and placing may both stop short of their goals, so the count is taken from the
    // finished board and not from `wanted`.
    if (s.candidate_count < 15 || s.candidate_count > 22 || defender_stones.empty()) return false;
    // Every group has a liberty, and the wall one that is never filled.
    for (Point p = FIRST_PLAYING_POINT; p <= LAST_PLAYING_POINT; ++p) {
        // The scan covers the whole board, so wall stones outside the region are checked as well.
        // Passing `region` as the candidates makes an outside liberty mean one beyond the region.
        if (s.board[p] != BLACK && s.board[p] != WHITE) continue;
        const GroupFacts facts = group_facts(s, p, region);
        if (facts.liberties == 0) return false;
        if (!region[p] && !facts.outside_liberty) return false;
    }
    s.target = defender_stones[between(0, static_cast<int>(defender_stones.size()) - 1)];
    s.target_colour = defender;
    return true;
}

// Kind 0 lies in the corner with sides of 3 to 5; kind 2 starts at rows and columns 1 to 3 with
// sides of 4 or 5; other kinds start at 3 to 6 with sides of 3 to 5. A board that does not suit is
// cleared at the top of the loop and drawn again.
std::unique_ptr<Position> SmallProblems::problem(int kind) {
    auto s = std::make_unique<Position>();
    for (;;) {
        set_position(*s, {});
        Region r = kind == 0 ? Region{1, 1, 3 + below(3), 3 + below(3)}
                             : Region{3 + below(4), 3 + below(4), 3 + below(3), 3 + below(3)};
        // The draws for the first region are made even when kind 2 replaces it. Skipping them
        // would change every later draw for a given seed.
        if (kind == 2) r = Region{1 + below(3), 1 + below(3), 4 + below(2), 4 + below(2)};
        const int density = 35 + below(40);
        for (int i = 0; i < r.rows; ++i)
            for (int j = 0; j < r.columns; ++j)
                if (below(100) < density)
                    s->board[make_point(r.row + i, r.column + j)] = below(2) ? BLACK : WHITE;
        std::vector<Point> chosen;
        if (kind == 2) {
            // The shapes are stamped after the random stones and overwrite them. A second shape
            // may also overlap the first.
            const int kos = 1 + below(2);
            for (int k = 0; k < kos; ++k) stamp_ko(*s, r, chosen);
        }
        std::vector<Point> empty, stones;
        for (int i = 0; i < r.rows; ++i)
            for (int j = 0; j < r.columns; ++j) {
                const Point p = make_point(r.row + i, r.column + j);
                if (s->board[p] != EMPTY)
                    stones.push_back(p);
                else if (!contains(chosen, p))
                    empty.push_back(p);
            }
        if (stones.empty()) continue;
        s->target = stones[below(static_cast<int>(stones.size()))];
        s->target_colour = s->board[s->target];
        // The target group's liberties first, then other points of the
        // region; now and then a stone next to the target, whose point
        // opens when it is taken.
        const int wanted = 2 + below(5);
        std::vector<Point> near = group_neighbours(*s, s->target);
        while (static_cast<int>(chosen.size()) < wanted && !near.empty()) {
            const int i = below(static_cast<int>(near.size()));
            const Point p = near[i];
            // The point is removed whether or not it is then accepted, so the loop ends even if
            // every stone beside the group is refused.
            near.erase(near.begin() + i);
            if (s->board[p] == EMPTY || below(4) == 0) {
                if (!contains(chosen, p)) chosen.push_back(p);
                // Keeps `empty` free of points already chosen, since the next loop adds from it
                // without looking for duplicates.
                std::erase(empty, p);
            }
        }
        while (static_cast<int>(chosen.size()) < wanted && !empty.empty()) {
            const int i = below(static_cast<int>(empty.size()));
            chosen.push_back(empty[i]);
            empty.erase(empty.begin() + i);
        }
        // A ko shape may have made the target's own point a candidate. It is removed here, and a
        // list left empty by this sends the loop back for a new board.
        std::erase(chosen, s->target);
        if (chosen.empty()) continue;
        std::sort(chosen.begin(), chosen.end());  // the loader's order
        for (const Point p : chosen) s->candidates[s->candidate_count++] = p;
        return s;
    }
}

// A ko shape of either colour and orientation somewhere in the region:
// the capturing point and the lone stone's point become candidates.
void SmallProblems::stamp_ko(Position& s, const Region& r, std::vector<Point>& chosen) {
    // The shape takes 3 by 4 points, or 4 by 3 when upright, and a region too small for it is left
    // unchanged. With 4 rows and a height of 3, the top row is the region's first or second.
    const bool horizontal = below(2) != 0;
    const int height = horizontal ? 3 : 4;
    const int width = horizontal ? 4 : 3;
    if (r.rows < height || r.columns < width) return;
    const int top = r.row + below(r.rows - height + 1);
    const int left = r.column + below(r.columns - width + 1);
    const Cell taker = below(2) ? BLACK : WHITE;
    const Cell lone = opponent_of(taker);
    // In shape coordinates (along, across): the lone stone at (1, 1), the
    // capture point at (2, 1).
    const auto put = [&](int along, int across, Cell c) {
        // One description serves both orientations: `along` runs over columns when the shape is
        // horizontal and over rows when it is upright.
        const Point p = horizontal ? make_point(top + across, left + along)
                                   : make_point(top + along, left + across);
        if (c == EMPTY) {
            s.board[p] = EMPTY;
            if (!contains(chosen, p)) chosen.push_back(p);
        } else {
            s.board[p] = c;
        }
        return p;
    };
    put(1, 0, taker);
    put(0, 1, taker);
    put(1, 2, taker);
    put(2, 0, lone);
    put(3, 1, lone);
    put(2, 2, lone);
    // This is the lone stone's last liberty, as takers hold its other three sides. A taker played
    // here captures it and is then left with the captured stone's point as its only liberty, which
    // makes the ko.
    put(2, 1, EMPTY);
    const Point stone = put(1, 1, lone);
    if (!contains(chosen, stone)) chosen.push_back(stone);  // a candidate on a stone
}

// The rows describe the board for BLACK; for WHITE all stones change colour while the target's
// point stays. The target's colour is then read from the board again, so that it agrees with the
// stone now on that point.
std::unique_ptr<Position> coloured(std::initializer_list<std::string_view> rows, Cell colour,
                                   Point target) {
    auto s = position(rows, target);
    if (colour == WHITE) {
        swap_colours(*s);
        s->target_colour = s->board[s->target];
    }
    return s;
}

}  // namespace kadrelo::test
