// Random positions and random move sequences, checked against a brute-force
// reference that knows nothing of walk order, marks or the EDGE frame: every
// classification agrees with flood fills on a copy of the board and changes
// nothing; every play removes and records exactly the stones the reference
// captures; every undo, at any depth of nesting, brings the board and the
// history back as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/position.hpp"
#include "support/rules_helpers.hpp"

namespace kadrelo::test {
namespace {

using Board = std::array<Cell, BOARD_STORE_CELLS>;

// Neighbours by row and column, inside the playing area only.
struct Neighbours {
    std::array<Point, 4> points{};
    int count = 0;
    const Point* begin() const { return points.data(); }
    const Point* end() const { return points.data() + count; }
};

Neighbours neighbours_of(Point p) {
    const int row = row_of(p);
    const int column = column_of(p);
    Neighbours out;
    if (row > 1) out.points[out.count++] = make_point(row - 1, column);
    if (row < BOARD_SIZE) out.points[out.count++] = make_point(row + 1, column);
    if (column > 1) out.points[out.count++] = make_point(row, column - 1);
    if (column < BOARD_SIZE) out.points[out.count++] = make_point(row, column + 1);
    return out;
}

// Every stone connected to the stone at p through stones of its colour.
std::vector<Point> group_at(const Board& b, Point p) {
    std::array<bool, BOARD_STORE_CELLS> seen{};
    std::vector<Point> group{p};
    seen[p] = true;
    for (std::size_t i = 0; i < group.size(); ++i)
        for (const Point n : neighbours_of(group[i]))
            if (b[n] == b[p] && !seen[n]) {
                seen[n] = true;
                group.push_back(n);
            }
    return group;
}

int liberty_count(const Board& b, const std::vector<Point>& group) {
    std::array<bool, BOARD_STORE_CELLS> seen{};
    int count = 0;
    for (const Point q : group)
        for (const Point n : neighbours_of(q))
            if (b[n] == EMPTY && !seen[n]) {
                seen[n] = true;
                ++count;
            }
    return count;
}

// The opponent stones that the stone just placed at p leaves without liberty.
std::set<Point> captured_by(const Board& b, Point p) {
    std::set<Point> captured;
    for (const Point n : neighbours_of(p)) {
        if (b[n] != opponent_of(b[p])) continue;
        const std::vector<Point> group = group_at(b, n);
        if (liberty_count(b, group) == 0) captured.insert(group.begin(), group.end());
    }
    return captured;
}

enum Reason {
    OCCUPIED,
    HAS_LIBERTY,
    SUICIDE,
    CAPTURE_NOT_KO,  // a friendly neighbour, or not exactly one lone stone
    KO_CAPTURE,
    BLACK_RETAKE,
    WHITE_RETAKE,
    REASON_COUNT,
};

Reason reference_reason(const Position& s, Cell colour, Point p) {
    if (s.board[p] != EMPTY) return OCCUPIED;
    Board b = s.board;
    b[p] = colour;
    if (liberty_count(b, group_at(b, p)) > 0) return HAS_LIBERTY;
    if (captured_by(b, p).empty()) return SUICIDE;
    // Every neighbour is a stone now: the new stone's group has no liberty.
    int lone_stones = 0;
    for (const Point n : neighbours_of(p)) {
        if (b[n] == colour) return CAPTURE_NOT_KO;
        if (group_at(b, n).size() == 1 && liberty_count(b, {n}) == 0) ++lone_stones;
    }
    if (lone_stones != 1) return CAPTURE_NOT_KO;
    if (s.history_back(1) == p) return colour == BLACK ? BLACK_RETAKE : WHITE_RETAKE;
    return KO_CAPTURE;
}

MoveClass class_of(Reason reason) {
    switch (reason) {
        case HAS_LIBERTY:
        case CAPTURE_NOT_KO:
            return MOVE_NORMAL;
        case KO_CAPTURE:
            return MOVE_KO_CAPTURE;
        case BLACK_RETAKE:
            return MOVE_KO_RETAKE;
        default:
            return MOVE_ILLEGAL;
    }
}

constexpr Point PASS = 0;
constexpr int MAX_DEPTH = 8;

struct Walker {
    Walker(Position& stores, std::mt19937& generator) : s(stores), rng(generator) {}

    Position& s;
    std::mt19937& rng;
    std::array<int, REASON_COUNT> reasons{};
    int capturing_plays = 0;
    std::vector<Point> path;  // the moves from the start position, PASS for a pass

    bool chance(int percent) { return std::uniform_int_distribution<int>(0, 99)(rng) < percent; }

    std::string describe(Cell colour, Point p) const {
        std::ostringstream text;
        text << colour_name(colour) << " at " << column_of(p) << "-" << row_of(p)
             << ", newest history entry Point " << s.history_back(1) << ", moves so far:";
        for (const Point q : path) {
            if (q == PASS)
                text << " pass";
            else
                text << ' ' << column_of(q) << '-' << row_of(q);
        }
        text << "\n" << diagram(s);
        return text.str();
    }

    // Classifies every candidate, then plays one or two of the legal moves
    // (or passes), goes on with the other colour, and takes the move back.
    void explore(Cell colour, int depth) {
        const Board board_before = s.board;
        const std::vector<Point> history_before = history_from(s, 0);

        std::vector<Point> legal;
        std::vector<Point> ko_moves;
        std::vector<Point> tight_moves;  // at most one empty neighbour: fills the position
        for (int i = 0; i < s.candidate_count; ++i) {
            const Point p = s.candidates[i];
            const Reason reason = reference_reason(s, colour, p);
            ++reasons[reason];
            const MoveClass got = classify(s, colour, p);
            EXPECT_EQ(got, class_of(reason)) << describe(colour, p);
            EXPECT_TRUE(s.board == board_before) << "classification changed the board\n"
                                                 << describe(colour, p);
            EXPECT_EQ(history_from(s, 0), history_before) << describe(colour, p);
            if (testing::Test::HasFailure()) return;
            if (got != MOVE_ILLEGAL) legal.push_back(p);
            if (got == MOVE_KO_CAPTURE || got == MOVE_KO_RETAKE) ko_moves.push_back(p);
            if (got != MOVE_ILLEGAL && count_empty_neighbours(s, p) <= 1) tight_moves.push_back(p);
        }
        if (depth == MAX_DEPTH) return;

        const int branches = depth < 2 ? 2 : 1;
        for (int branch = 0; branch < branches; ++branch) {
            Point p = PASS;
            if (!legal.empty() && !chance(12)) {
                const std::vector<Point>& pool = !ko_moves.empty() && chance(50)      ? ko_moves
                                                 : !tight_moves.empty() && chance(70) ? tight_moves
                                                                                      : legal;
                p = pool[std::uniform_int_distribution<std::size_t>(0, pool.size() - 1)(rng)];
            }
            path.push_back(p);
            if (p == PASS) {
                explore(opponent_of(colour), depth + 1);
            } else {
                Board expected_board = board_before;
                expected_board[p] = colour;
                const std::set<Point> captured = captured_by(expected_board, p);
                for (const Point q : captured) expected_board[q] = EMPTY;
                capturing_plays += !captured.empty();

                play(s, colour, p);
                const std::vector<Point> record = history_from(s, history_before.size());
                ASSERT_GE(record.size(), 2u) << describe(colour, p);
                EXPECT_EQ(record[0], p) << describe(colour, p);
                EXPECT_EQ(record[1], MOVE_SEPARATOR) << describe(colour, p);
                EXPECT_EQ(std::multiset<Point>(record.begin() + 2, record.end()),
                          std::multiset<Point>(captured.begin(), captured.end()))
                    << describe(colour, p);
                EXPECT_TRUE(s.board == expected_board) << "play left the wrong board\n"
                                                       << describe(colour, p);
                EXPECT_TRUE(
                    std::equal(history_before.begin(), history_before.end(), s.history.begin()))
                    << "play changed an older history entry\n"
                    << describe(colour, p);
                if (testing::Test::HasFailure()) return;

                explore(opponent_of(colour), depth + 1);
                if (testing::Test::HasFailure()) return;

                undo(s, colour);
                EXPECT_TRUE(s.board == board_before) << "undo left the wrong board\n"
                                                     << describe(colour, p);
                EXPECT_EQ(history_from(s, 0), history_before) << describe(colour, p);
            }
            path.pop_back();
            if (testing::Test::HasFailure()) return;
        }
    }
};

// Random stones on a random rectangle, at a random density; groups left
// without a liberty are taken off, as play would have done. Candidates are the
// empty points of the rectangle and of the ring around it, and a few stones.
void random_position(Position& s, std::mt19937& rng) {
    auto uniform = [&rng](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(rng);
    };
    s.clear_board();
    s.reset_history();
    s.candidate_count = 0;
    const int height = uniform(2, 7);
    const int width = uniform(2, 7);
    const int top = uniform(1, BOARD_SIZE + 1 - height);
    const int left = uniform(1, BOARD_SIZE + 1 - width);
    const int stone_percent = uniform(75, 100);
    for (int row = top; row < top + height; ++row)
        for (int column = left; column < left + width; ++column)
            if (uniform(0, 99) < stone_percent)
                s.board[make_point(row, column)] = uniform(0, 1) == 0 ? BLACK : WHITE;

    for (Point p = FIRST_PLAYING_POINT; p <= LAST_PLAYING_POINT; ++p) {
        if (!is_playing_point(p) || (s.board[p] != BLACK && s.board[p] != WHITE)) continue;
        const std::vector<Point> group = group_at(s.board, p);
        if (liberty_count(s.board, group) == 0)
            for (const Point q : group) s.board[q] = EMPTY;
    }

    for (int row = std::max(1, top - 1); row <= std::min(BOARD_SIZE, top + height); ++row)
        for (int column = std::max(1, left - 1); column <= std::min(BOARD_SIZE, left + width);
             ++column)
            if (uniform(0, 99) < (s.board[make_point(row, column)] == EMPTY ? 100 : 10))
                s.candidates[s.candidate_count++] = make_point(row, column);
}

TEST(RulesInvariants, RandomSequencesAgreeWithTheReferenceAndUndoExactly) {
    std::mt19937 rng(20240611);
    auto s = std::make_unique<Position>();
    Walker walker(*s, rng);
    for (int round = 0; round < 500 && !HasFailure(); ++round) {
        random_position(*s, rng);
        SCOPED_TRACE(testing::Message() << "position " << round << "\n" << diagram(*s));
        const Board start_board = s->board;
        walker.explore(std::uniform_int_distribution<int>(0, 1)(rng) == 0 ? BLACK : WHITE, 0);
        if (HasFailure()) break;
        EXPECT_TRUE(s->board == start_board);
        EXPECT_EQ(s->history_top, 1);
    }

    // The generator must reach every rule, or the agreement above says little.
    if (HasFailure()) return;
    for (int reason = 0; reason < REASON_COUNT; ++reason)
        EXPECT_GT(walker.reasons[reason], 0) << "no case of reason " << reason;
    EXPECT_GT(walker.capturing_plays, 0);
}

}  // namespace
}  // namespace kadrelo::test
