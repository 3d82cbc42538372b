// The search nodes called directly on small diagram positions: the terminal
// tests, the order of tries, the window, and what a node hands its children
// (cap, ko_run), seen through the values that come back and the counters.
#include "search/alpha_beta.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "rules/play_undo.hpp"
#include "search/memo.hpp"
#include "support/position.hpp"
#include "support/searching.hpp"

namespace kadrelo::test {
namespace {

enum class Side { Black, White };

struct Call {
    std::int16_t depth = 1;
    std::int16_t passes = 0;
    std::int16_t ko_run = 0;
    Value cap = SCORE_FULL;
    Value alpha = -2;
    Value beta = SCORE_FULL;
};

// Runs one node, with the memo if one is given, and checks that it gives
// back the board, the history (top and every entry below it) and
// move_store_top exactly as it found them; `counters` gets what it counted.
Value search(Position& s, Side side, const Call& c, Memo* memo = nullptr,
             Counters* counters = nullptr) {
    const auto board = s.board;
    const std::vector<Point> history(s.history.begin(), s.history.begin() + s.history_top);
    const auto move_store_top = s.move_store_top;
    const NodeParams node{c.depth, c.passes, c.ko_run, c.cap};
    const auto run = searching(s, memo);
    const Value value = side == Side::Black ? search_black(run->search, node, c.alpha, c.beta)
                                            : search_white(run->search, node, c.alpha, c.beta);
    if (counters != nullptr) *counters = run->search.counters;
    EXPECT_EQ(s.board, board);
    EXPECT_EQ(std::vector<Point>(s.history.begin(), s.history.begin() + s.history_top), history);
    EXPECT_EQ(s.move_store_top, move_store_top);
    return value;
}

constexpr Point at(int row, int column) {
    return make_point(row, column);
}

// Pushes entries on the history, oldest first, as if moves had recorded them.
void push_entries(Position& s, std::initializer_list<Point> entries) {
    for (const Point p : entries) s.push_history(p);
}

// Points far from every diagram below, used as filler history entries.
constexpr Point FILLER[] = {at(12, 1), at(12, 2), at(12, 3), at(12, 4),  at(12, 5), at(12, 6),
                            at(12, 7), at(12, 8), at(12, 9), at(12, 10), at(12, 11)};
constexpr Point NEWEST = at(13, 13);

void push_repetition(Position& s, bool repeated) {
    for (const Point p : FILLER) s.push_history(p);
    s.push_history(repeated ? FILLER[0] : NEWEST);
}

// --- Fixtures: a target in the middle, one open candidate in the corner.

std::unique_ptr<Position> lone_black_target() {
    return position({"+", "", "", "", "....X"}, at(5, 5));  // four liberties: safe
}
std::unique_ptr<Position> lone_white_target() {
    return position({"+", "", "", "", "....O"}, at(5, 5));
}
// A White corner stone in atari whose Black neighbour has two liberties: not safe.
std::unique_ptr<Position> white_target_in_atari() {
    return position({"OX", "+"}, at(1, 1));
}
std::unique_ptr<Position> black_target_in_atari() {
    return position({"XO", "+"}, at(1, 1));
}
std::unique_ptr<Position> white_target_taken() {
    auto s = white_target_in_atari();
    play_move<BLACK>(*s, at(2, 1));
    return s;
}
std::unique_ptr<Position> black_target_taken() {
    auto s = black_target_in_atari();
    play_move<WHITE>(*s, at(2, 1));
    return s;
}
// The history given eleven fillers and then an entry equal to the oldest of
// them (or not).
template <std::unique_ptr<Position> (*fixture)(), bool repeated>
std::unique_ptr<Position> with_history() {
    auto s = fixture();
    push_repetition(*s, repeated);
    return s;
}
constexpr auto black_target_repeated = with_history<lone_black_target, true>;
constexpr auto black_target_not_repeated = with_history<lone_black_target, false>;
constexpr auto white_target_repeated = with_history<lone_white_target, true>;
// The target mark stood on an empty point.
std::unique_ptr<Position> empty_target() {
    return position({"+.+"}, at(5, 5));
}

struct TerminalCase {
    const char* name;
    std::unique_ptr<Position> (*fixture)();
    Side side;
    Call call;
    Value expected;
    std::uint64_t nodes;  // 1: the node ended at its tests; 3: it went on to its move and pass
    std::uint64_t evaluations;
};

void PrintTo(const TerminalCase& c, std::ostream* os) {
    *os << c.name;
}

class NodeTerminalTest : public testing::TestWithParam<TerminalCase> {};

TEST_P(NodeTerminalTest, ValueAndWork) {
    const TerminalCase& t = GetParam();
    auto s = t.fixture();
    Counters counters;
    EXPECT_EQ(search(*s, t.side, t.call, nullptr, &counters), t.expected);
    EXPECT_EQ(counters.nodes, t.nodes);
    EXPECT_EQ(counters.evaluations, t.evaluations);
}

// Rows that go on are called at depth 19 with one pass behind them: the move
// runs into the depth limit (value 0) and the pass ends in a judgement.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Table, NodeTerminalTest,
    testing::Values(
        TerminalCase{"DepthLimitBeforeTwoPasses", lone_black_target, Side::Black,
                     {.depth = 20, .passes = 2}, SCORE_UNDECIDED, 1, 0},
        TerminalCase{"DepthLimitBeforeTargetTaken", white_target_taken, Side::White,
                     {.depth = 20}, SCORE_UNDECIDED, 1, 0},
        TerminalCase{"DepthLimitOnEmptyTarget", empty_target, Side::Black,
                     {.depth = 20}, SCORE_UNDECIDED, 1, 0},
        TerminalCase{"TwoPassesBlackTargetSafeGivesCap", lone_black_target, Side::Black,
                     {.depth = 5, .passes = 2, .cap = 97}, 97, 1, 1},
        TerminalCase{"TwoPassesBlackTargetSafeWhiteNode", lone_black_target, Side::White,
                     {.depth = 5, .passes = 2, .cap = 97}, 97, 1, 1},
        TerminalCase{"TwoPassesBlackTargetNotSafe", black_target_in_atari, Side::Black,
                     {.depth = 5, .passes = 2, .cap = 97}, SCORE_FAIL, 1, 1},
        TerminalCase{"TwoPassesWhiteTargetSafeFails", lone_white_target, Side::Black,
                     {.depth = 5, .passes = 2, .cap = 97}, SCORE_FAIL, 1, 1},
        TerminalCase{"TwoPassesWhiteTargetNotSafeGivesCap", white_target_in_atari, Side::White,
                     {.depth = 5, .passes = 2, .cap = 97}, 97, 1, 1},
        TerminalCase{"WhiteTargetTakenGivesCapUnjudged", white_target_taken, Side::Black,
                     {.depth = 3, .cap = 95}, 95, 1, 0},
        TerminalCase{"WhiteTargetTakenWhiteNode", white_target_taken, Side::White,
                     {.depth = 3, .passes = 1, .cap = 63}, 63, 1, 0},
        TerminalCase{"BlackTargetTakenFailsUnjudged", black_target_taken, Side::White,
                     {.depth = 3, .cap = 95}, SCORE_FAIL, 1, 0},
        TerminalCase{"BlackTargetTakenBlackNode", black_target_taken, Side::Black,
                     {.depth = 3}, SCORE_FAIL, 1, 0},
        TerminalCase{"EmptyTargetGivesCap", empty_target, Side::Black,
                     {.cap = 99}, 99, 1, 0},
        TerminalCase{"EmptyTargetWhiteNodeGivesCap", empty_target, Side::White,
                     {.depth = 7, .passes = 1, .ko_run = 2, .cap = 97}, 97, 1, 0},
        TerminalCase{"RepetitionGivesFullNotCap", black_target_repeated, Side::Black,
                     {.depth = 19, .passes = 1, .ko_run = 4, .cap = 95}, SCORE_FULL, 1, 1},
        TerminalCase{"RepetitionWhiteNode", black_target_repeated, Side::White,
                     {.depth = 19, .passes = 1, .ko_run = 6, .cap = 95}, SCORE_FULL, 1, 1},
        TerminalCase{"RepetitionTargetSafeFails", white_target_repeated, Side::Black,
                     {.depth = 19, .passes = 1, .ko_run = 4, .cap = 95}, SCORE_FAIL, 1, 1},
        TerminalCase{"KoRunThreeNeverTestsRepetition", black_target_repeated, Side::Black,
                     {.depth = 19, .passes = 1, .ko_run = 3, .cap = 95}, 95, 3, 1},
        TerminalCase{"DifferentEntriesGoOn", black_target_not_repeated, Side::Black,
                     {.depth = 19, .passes = 1, .ko_run = 4, .cap = 95}, 95, 3, 1}),
    [](const testing::TestParamInfo<TerminalCase>& info) { return info.param.name; });
// clang-format on

// --- The order of tries.
//
// Four White stones, each in atari with its last liberty on a candidate
// e1..e4 (list order). A Black node at depth 18 with alpha 0: a move that
// leaves the target on the board costs two nodes (White's first reply runs
// into the depth limit and its 0 cuts White off), the capture of the target
// ends the node. So the nodes counted tell where the capture came in the
// order of tries.
std::unique_ptr<Position> four_captures(bool mixed_scores, Point target) {
    if (!mixed_scores)  // every candidate has three empty neighbours
        return position({"X.", "O+", "X.", "X.", "O+", "X.", "X.", "O+", "X.", "X.", "O+", "X."},
                        target);
    // Empty neighbours of e1..e4: 2, 3, 3, 1.
    return position({"XX", "O+", "X.", "X.", "O+", "X.", "X.", "O+", "X.", "XX", "O+", "XX"},
                    target);
}

struct OrderCase {
    bool mixed_scores;
    Point target;
    std::uint64_t try_number;  // 1 for the first move tried
};

void PrintTo(const OrderCase& c, std::ostream* os) {
    *os << (c.mixed_scores ? "mixed scores, " : "equal scores, ") << "target "
        << column_of(c.target) << "-" << row_of(c.target) << ", try " << c.try_number;
}

class NodeOrderTest : public testing::TestWithParam<OrderCase> {};

TEST_P(NodeOrderTest, CaptureComesAtItsTurn) {
    const OrderCase& t = GetParam();
    auto s = four_captures(t.mixed_scores, t.target);
    Counters counters;
    EXPECT_EQ(search(*s, Side::Black, {.depth = 18, .alpha = 0}, nullptr, &counters), SCORE_FULL);
    EXPECT_EQ(counters.nodes, 2 * t.try_number);
}

// Equal scores: e1, e4, e3, e2. Scores 2, 3, 3, 1: e2, e3, e1, e4.
INSTANTIATE_TEST_SUITE_P(
    Tries, NodeOrderTest,
    testing::Values(OrderCase{false, at(2, 1), 1}, OrderCase{false, at(11, 1), 2},
                    OrderCase{false, at(8, 1), 3}, OrderCase{false, at(5, 1), 4},
                    OrderCase{true, at(5, 1), 1}, OrderCase{true, at(8, 1), 2},
                    OrderCase{true, at(2, 1), 3}, OrderCase{true, at(11, 1), 4}));

// --- The window.

TEST(NodeWindowTest, BlackKeepsAlphaWhenEverythingComesBackLower) {
    // The move runs into the depth limit (0), the pass ends in a safe White target (-1).
    auto s = lone_white_target();
    Counters counters;
    EXPECT_EQ(search(*s, Side::Black, {.depth = 19, .passes = 1, .alpha = 98}, nullptr, &counters),
              98);
    EXPECT_EQ(counters.nodes, 3u);
}

TEST(NodeWindowTest, NoLegalMoveGoesStraightToThePass) {
    // The only candidate holds a stone.
    auto black = position({"x", "", "", "", "....O"}, at(5, 5));
    Counters counters;
    EXPECT_EQ(
        search(*black, Side::Black, {.depth = 19, .passes = 1, .alpha = 98}, nullptr, &counters),
        98);
    EXPECT_EQ(counters.nodes, 2u);
    EXPECT_EQ(counters.evaluations, 1u);

    // White's pass gives 100 (the target in atari is not safe); beta bounds it.
    auto white = position({"OX", ".", "x"}, at(1, 1));
    EXPECT_EQ(
        search(*white, Side::White, {.depth = 19, .passes = 1, .beta = 5}, nullptr, &counters), 5);
    EXPECT_EQ(counters.nodes, 2u);
}

TEST(NodeWindowTest, CutOffReturnsAtOnceAndReleasesTheBlock) {
    // The capture at (2,1) has the most empty neighbours and is tried first;
    // (1,5) comes earlier in the list but has one empty neighbour.
    auto s = position({"OX.X+X", "+"}, at(1, 1));
    s->move_store_top = 7;  // as if an outer node held a block
    Counters counters;
    EXPECT_EQ(search(*s, Side::Black, {.beta = 99}, nullptr, &counters), SCORE_FULL);
    EXPECT_EQ(counters.nodes, 2u);  // no other move, no pass
}

// --- The cap handed to the children.
//
// Each position's only candidate takes the White target, so the child
// returns its cap at once; beta 1 makes the node return that value.

std::unique_ptr<Position> normal_capture() {
    return position({"OX", "+"}, at(1, 1));
}

// A lone White target at (2,2) in a ko shape; Black's ko capture at (2,3).
std::unique_ptr<Position> ko_capture() {
    return position({".XO.", "XO+O", ".XO."}, at(2, 2));
}

// The same shape just after White took a Black stone at (2,3) from (2,2):
// Black's capture at (2,3) is a retake.
std::unique_ptr<Position> ko_retake() {
    auto s = position({".XO.", "X.xO", ".XO."});
    play_move<WHITE>(*s, at(2, 2));
    s->target = at(2, 2);
    s->target_colour = WHITE;
    return s;
}

struct CapCase {
    const char* name;
    std::unique_ptr<Position> (*fixture)();
    Value cap;
    Value child_cap;
};

void PrintTo(const CapCase& c, std::ostream* os) {
    *os << c.name;
}

class NodeCapTest : public testing::TestWithParam<CapCase> {};

TEST_P(NodeCapTest, ChildCap) {
    const CapCase& t = GetParam();
    auto s = t.fixture();
    EXPECT_EQ(search(*s, Side::Black, {.cap = t.cap, .beta = 1}), t.child_cap);
}

INSTANTIATE_TEST_SUITE_P(Table, NodeCapTest,
                         testing::Values(CapCase{"NormalFull", normal_capture, 100, 100},
                                         CapCase{"NormalReduced", normal_capture, 97, 97},
                                         CapCase{"KoCaptureFirstCostsOne", ko_capture, 100, 99},
                                         CapCase{"KoCaptureLaterCostsTwo", ko_capture, 99, 97},
                                         CapCase{"KoCaptureAgain", ko_capture, 97, 95},
                                         CapCase{"RetakeFromFullCostsTwo", ko_retake, 100, 98},
                                         CapCase{"RetakeLater", ko_retake, 99, 97}),
                         [](const testing::TestParamInfo<CapCase>& info) {
                             return info.param.name;
                         });

TEST(NodeWhiteCapTest, KoCaptureKeepsTheCap) {
    // The White target (1,1) can only be taken at (1,2), where White cannot
    // play (suicide). White's one move is the ko capture at (6,3) of the
    // Black stone at (6,2); after it, or after White's pass, Black takes the
    // target at the cap it was handed.
    for (const Value cap : {Value{100}, Value{97}}) {
        auto s = position({"O+X.", "XXX.", "", "", ".OX.", "OX+X", ".OX."}, at(1, 1));
        EXPECT_EQ(search(*s, Side::White, {.cap = cap}), cap);
    }
}

// --- ko_run handed to the children.
//
// A node at depth 18 whose children could only see a repetition through
// ko_run: the history is loaded so that, for the child of the ko capture at
// (6,3) (removing (6,2)), of a normal move (removing nothing) and of the
// pass, the newest entry equals the twelfth newest. A child that reaches
// ko_run 4 therefore ends in a repetition judged for the side to move: the
// target at (1,1) is in atari and not safe. For a Black node the target is
// White (worth 100); for a White node the colours are exchanged (worth -1).
// A neutral history of the same length shows the value without repetition.

void push_loaded_history(Position& s) {
    // Oldest first; the newest is NEWEST. Twelfth newest after the pass:
    // NEWEST; after a normal move: MOVE_SEPARATOR; after the ko capture: (6,2).
    push_entries(s, {NEWEST, FILLER[0], MOVE_SEPARATOR, at(6, 2), FILLER[1], FILLER[2], FILLER[3],
                     FILLER[4], FILLER[5], FILLER[6], FILLER[7], NEWEST});
}
void push_neutral_history(Position& s) {
    push_entries(s, {FILLER[8], FILLER[0], FILLER[9], FILLER[10], FILLER[1], FILLER[2], FILLER[3],
                     FILLER[4], FILLER[5], FILLER[6], FILLER[7], NEWEST});
}

// Every stone, and the target's colour, turned to the other colour.
void swap_colours(Position& s) {
    for (Point p = FIRST_PLAYING_POINT; p <= LAST_PLAYING_POINT; ++p)
        if (s.board[p] == BLACK || s.board[p] == WHITE) s.board[p] = opponent_of(s.board[p]);
    s.target_colour = s.board[s.target];
}

std::unique_ptr<Position> ko_run_position(bool second_ko, Side side) {
    auto s = second_ko
                 ? position({"OX", "", "", "", ".XO.", "XO+O", ".XO.", "", ".XO.", "XO+O", ".XO.",
                             "", "....+"},
                            at(1, 1))
                 : position({"OX", "", "", "", ".XO.", "XO+O", ".XO.", "", "....+"}, at(1, 1));
    if (side == Side::White) swap_colours(*s);
    return s;
}

struct KoRunCase {
    const char* name;
    Side side;
    bool second_ko;
    std::int16_t ko_run;
    bool repetition_seen;
};

void PrintTo(const KoRunCase& c, std::ostream* os) {
    *os << c.name;
}

class NodeKoRunTest : public testing::TestWithParam<KoRunCase> {};

TEST_P(NodeKoRunTest, OnlyALoneKoMoveCarriesTheRun) {
    const KoRunCase& t = GetParam();
    const Call call{.depth = 18, .ko_run = t.ko_run};
    const Value repetition = t.side == Side::Black ? SCORE_FULL : SCORE_FAIL;
    auto neutral = ko_run_position(t.second_ko, t.side);
    push_neutral_history(*neutral);
    const Value without_repetition = search(*neutral, t.side, call);
    ASSERT_NE(without_repetition, repetition);

    auto loaded = ko_run_position(t.second_ko, t.side);
    push_loaded_history(*loaded);
    EXPECT_EQ(search(*loaded, t.side, call), t.repetition_seen ? repetition : without_repetition);
}

INSTANTIATE_TEST_SUITE_P(
    Table, NodeKoRunTest,
    testing::Values(KoRunCase{"LoneKoCaptureRaisesThreeToFour", Side::Black, false, 3, true},
                    KoRunCase{"LoneKoCaptureRaisesTwoToThree", Side::Black, false, 2, false},
                    KoRunCase{"TwoKoCapturesHandOnZero", Side::Black, true, 3, false},
                    KoRunCase{"WhiteLoneKoCaptureRaisesThreeToFour", Side::White, false, 3, true},
                    KoRunCase{"WhiteLoneKoCaptureRaisesTwoToThree", Side::White, false, 2, false},
                    KoRunCase{"WhiteTwoKoCapturesHandOnZero", Side::White, true, 3, false}),
    [](const testing::TestParamInfo<KoRunCase>& info) { return info.param.name; });

// Only a repetition is worth more than the cap, and White, who may always
// pass, can keep every line from one: a window at or above the cap may be
// decided at once except where Black's next move can complete a run of lone
// ko moves. The loaded history above, with Black to move and cap 97 or 63:
// with ko_run 3 the lone ko capture reaches ko_run 4, and the repetition
// favours Black (100), at any depth above the limit, and after White's pass
// too, where Black's own pass would end the line at the cap. At depth 19 the
// capture meets the depth limit; with ko_run 2 it hands on 3. Every other
// line there ends undecided (0).
struct AboveCapCase {
    std::int16_t depth;
    std::int16_t passes;
    std::int16_t ko_run;
    Value expected;
};

void PrintTo(const AboveCapCase& c, std::ostream* os) {
    *os << "depth " << c.depth << ", passes " << c.passes << ", ko_run " << c.ko_run;
}

class NodeAboveCapTest : public testing::TestWithParam<AboveCapCase> {};

TEST_P(NodeAboveCapTest, ThresholdSearchSeesTheRepetitionBlackCompletes) {
    const AboveCapCase& t = GetParam();
    auto s = ko_run_position(false, Side::Black);
    push_loaded_history(*s);
    Memo memo(std::size_t{1} << 20);
    memo.prepare(empty_candidates(*s));
    for (const Value cap : {Value{97}, Value{63}}) {
        const std::pair<Value, Value> windows[] = {
            {cap, cap + 1}, {cap, SCORE_FULL}, {SCORE_FULL - 2, SCORE_FULL}};
        for (const auto& [alpha, beta] : windows) {
            SCOPED_TRACE("cap " + std::to_string(cap) + ", window " + std::to_string(alpha) + ".." +
                         std::to_string(beta));
            const Value r = search(*s, Side::Black,
                                   {.depth = t.depth,
                                    .passes = t.passes,
                                    .ko_run = t.ko_run,
                                    .cap = cap,
                                    .alpha = alpha,
                                    .beta = beta},
                                   &memo);
            // A result beyond the window bounds the value on that side.
            if (t.expected >= beta) {
                EXPECT_GE(r, beta);
            } else {
                EXPECT_LE(r, alpha);
                EXPECT_GE(r, t.expected);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, NodeAboveCapTest,
                         testing::Values(AboveCapCase{12, 0, 3, SCORE_FULL},
                                         AboveCapCase{18, 0, 3, SCORE_FULL},
                                         AboveCapCase{12, 1, 3, SCORE_FULL},
                                         AboveCapCase{19, 0, 3, SCORE_UNDECIDED},
                                         AboveCapCase{18, 0, 2, SCORE_UNDECIDED}));

// The pass hands on ko_run 0. The side to move has no legal move and passes;
// the other side's only move is a lone ko capture at (1,1), taking the stone
// at (1,2) and the two stones at (2,1), (3,1). The history is loaded so that
// after it the newest entry, (3,1), equals the twelfth newest: a child that
// reached ko_run 5 there would judge a repetition at once. Handed ko_run 0,
// the child goes on, and the line is worth 0 (the depth limit); a repetition
// would be judged on a position that the passing side loses.
//
// The target group (3,3) has one liberty, (1,4), shared with the opponent
// group (1,3)-(4,1); the capture at (1,1) gives that group room, so after it
// the target is no longer safe.
std::unique_ptr<Position> pass_position(Side side) {
    auto s = position({"+XO.O", "XOOXO", "xOXXO", "OOXOO", "XXXO", "OOOO"}, at(3, 3));
    if (side == Side::White) swap_colours(*s);
    // Oldest first; the seventh newest is (3,1), the newest differs from the twelfth.
    push_entries(*s, {FILLER[0], FILLER[1], FILLER[2], FILLER[3], FILLER[4], at(3, 1), FILLER[5],
                      FILLER[6], FILLER[7], FILLER[8], FILLER[9], NEWEST});
    return s;
}

TEST(NodePassTest, HandsOnKoRunZero) {
    // Black to move with a Black target; White to move with a White target.
    for (const Side side : {Side::Black, Side::White}) {
        auto s = pass_position(side);
        EXPECT_EQ(search(*s, side, {.depth = 18, .ko_run = 4}), SCORE_UNDECIDED);
    }
}

// A White target whose two liberties the judgement counts as one: (1,2) is a
// false eye, its diagonal (2,3) Black. After White's pass, Black's own pass
// ends the line at the cap, whatever White could play instead: the open
// points below would let it stall to the depth limit, and Black has no stone
// left to take both liberties. With colours swapped White, after Black's
// pass, ends the line at a failure.
TEST(NodeHeldToLimitTest, TheAttackersPassAfterTheOthersStillCounts) {
    for (const Side attacker : {Side::Black, Side::White}) {
        SCOPED_TRACE(attacker == Side::Black ? "White target" : "Black target");
        auto s = position({"O+OX.", "OOXX.", "+XX..", ".....", "++..."}, at(1, 1));
        if (attacker == Side::White) {
            swap_colours(*s);
            s->target_colour = BLACK;
        }
        Memo memo(std::size_t{1} << 20);
        memo.prepare(empty_candidates(*s));
        const bool black = attacker == Side::Black;
        const Value reached = black ? SCORE_FULL : SCORE_FAIL;
        const Value edge = black ? 0 : -1;  // a null window just short of it
        EXPECT_EQ(search(*s, attacker, {.depth = 18, .passes = 1, .alpha = -2, .beta = 101}, &memo),
                  reached);
        const Value r =
            search(*s, attacker, {.depth = 18, .passes = 1, .alpha = edge, .beta = Value(edge + 1)},
                   &memo);
        if (black)
            EXPECT_GE(r, 1);
        else
            EXPECT_LE(r, -1);
    }
}

}  // namespace
}  // namespace kadrelo::test
