// The memo changes nothing that is printed: generated problems are solved
// with and without it, and with it both with the guided search and with the
// plain order of tries; the outputs (every first move's value, the verdict
// and the answer) must be identical.
#include "search/memo.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <utility>

#include "app/console.hpp"
#include "app/loader.hpp"
#include "app/report.hpp"
#include "rules/move_classification.hpp"
#include "search/alpha_beta.hpp"
#include "search/keyed_moves.hpp"
#include "search/root_child.hpp"
#include "search/root_search.hpp"
#include "support/position.hpp"
#include "support/searching.hpp"

namespace kadrelo::test {
namespace {

enum class Shape { corner, random, ko_rich };

// A problem on the top-left corner: stones at random, candidates among the
// region's points (a few on stones), the target a stone that is not one.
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
                const bool black =
                    shape == Shape::ko_rich ? (checker != (unit(rng) < 0.15)) : unit(rng) < 0.5;
                s.board[p] = black ? BLACK : WHITE;
                stones.push_back(p);
            } else {
                empties.push_back(p);
            }
        }
    if (empties.empty() || stones.empty()) return false;
    std::shuffle(empties.begin(), empties.end(), rng);
    std::shuffle(stones.begin(), stones.end(), rng);
    const Point target = stones.back();
    stones.pop_back();
    const int wanted = std::uniform_int_distribution<int>(3, 9)(rng);
    std::vector<Point> chosen(empties.begin(),
                              empties.begin() + std::min<int>(wanted, empties.size()));
    if (!stones.empty() && unit(rng) < 0.4) chosen.push_back(stones.front());
    std::sort(chosen.begin(), chosen.end());
    for (Point p : chosen) s.candidates[s.candidate_count++] = p;
    s.target = target;
    s.target_colour = s.board[target];
    return true;
}

// The output, and what the search counted into `counters`.
std::string solve(Position& s, Memo* memo, bool guided = true, Counters* counters = nullptr) {
    const auto board = s.board;
    SearchMode mode;
    mode.guided = guided;
    const auto run = searching(s, memo, mode);
    std::string text;
    Console out = Console::to_string(text);
    ProgressLines progress(out);
    print_verdict(solve_problem(run->search, progress), out);
    if (counters != nullptr) *counters += run->search.counters;
    EXPECT_EQ(s.board, board);
    EXPECT_EQ(s.history_top, 1);
    EXPECT_EQ(s.move_store_top, 0);
    return text;
}

TEST(Memo, GeneratedProblemsPrintTheSameWithAndWithoutIt) {
    std::mt19937 rng(20261220);
    // A small memo, so that replacement is exercised as well as hits.
    Memo memo(std::size_t{1} << 16);
    std::uint64_t hits = 0;
    int solved = 0;
    for (Shape shape : {Shape::corner, Shape::random, Shape::ko_rich}) {
        for (int i = 0; i < 700; ++i) {
            auto s = std::make_unique<Position>();
            if (!generate(rng, shape, *s)) continue;
            const std::string plain = solve(*s, nullptr);
            Counters counters;
            for (const bool guided : {false, true}) {
                const std::string memoised = solve(*s, &memo, guided, &counters);
                ASSERT_EQ(memoised, plain)
                    << "problem " << i << " of shape " << static_cast<int>(shape)
                    << (guided ? ", guided\n" : "\n") << diagram(*s, 5, 6);
            }
            hits += counters.memo_hits;
            ++solved;
        }
    }
    EXPECT_GT(solved, 1500);
    EXPECT_GT(hits, 0u);
}

}  // namespace
}  // namespace kadrelo::test

namespace kadrelo::test {
namespace {

// The key holds the newest history entry only where a ko could be retaken,
// and the older entries only as far as a repetition test can reach.
TEST(Memo, KeyHoldsTheHistoryEntriesThatCanMatter) {
    // White has just been captured at 2-2 by a ko capture at 2-3: a retake there is
    // possible, so the newest entry belongs in the key.
    auto s = position({". X O .", "X + X O", ". X O ."}, make_point(1, 3));
    const CandidateMap candidate = candidate_map(*s);
    const auto key_at = [&](std::int16_t ko_run) {
        return node_key(*s, BoardKey{}, candidate, WHITE, {3, 0, ko_run, 100});
    };
    const Point ko_point = make_point(2, 2);
    const MemoKey floor_key = key_at(0);
    s->push_history(make_point(2, 3));
    s->push_history(MOVE_SEPARATOR);
    s->push_history(ko_point);
    const MemoKey retake_key = key_at(0);
    EXPECT_NE(retake_key.a, floor_key.a);
    EXPECT_NE(retake_key.b, floor_key.b);

    // A newest entry where no ko capture can be made reads like any other.
    s->history[s->history_top - 1] = make_point(5, 5);
    const MemoKey far_key = key_at(0);
    EXPECT_EQ(far_key.a, floor_key.a);
    EXPECT_EQ(far_key.b, floor_key.b);

    // With ko_run 1, the three newest entries count and the fourth does not.
    for (int i = 0; i < 6; ++i) s->push_history(static_cast<Point>(40 + i));
    const MemoKey base = key_at(1);
    s->history[s->history_top - 4] = 99;
    const MemoKey older_changed = key_at(1);
    EXPECT_EQ(older_changed.a, base.a);
    s->history[s->history_top - 3] = 99;
    const MemoKey third_changed = key_at(1);
    EXPECT_NE(third_changed.a, base.a);
}

}  // namespace
}  // namespace kadrelo::test

namespace kadrelo::test {
namespace {

// Helper threads search later first moves ahead and then the root's move with
// it; what is printed must not depend on how many there are, nor on when they
// start: from the first node, or part-way through the root's moves, nor on
// whether the proof-number search (where threads stop on a window that
// another has answered) takes part.
TEST(Memo, HelperThreadsChangeNothingThatIsPrinted) {
    struct Setting {
        int threads;
        std::uint64_t helpers_after;
        bool proof_numbers_everywhere = false;
    };
    std::mt19937 rng(4242);
    Memo memo(std::size_t{1} << 20);
    int compared = 0;
    for (Shape shape : {Shape::corner, Shape::random, Shape::ko_rich}) {
        for (int i = 0; i < 120; ++i) {
            auto s = std::make_unique<Position>();
            if (!generate(rng, shape, *s)) continue;
            const std::string plain = solve(*s, nullptr);
            for (const Setting setting :
                 {Setting{2, 0}, Setting{4, 0}, Setting{4, 150}, Setting{4, 0, true}}) {
                SearchMode mode;
                if (setting.proof_numbers_everywhere) mode.proof_numbers_from = 0;
                const auto run = searching(*s, &memo, mode);
                std::string text;
                Console out = Console::to_string(text);
                ProgressLines progress(out);
                print_verdict(
                    solve_problem(run->search, progress, setting.threads, setting.helpers_after),
                    out);
                ASSERT_EQ(text, plain)
                    << setting.threads << " threads after " << setting.helpers_after << " nodes\n"
                    << diagram(*s, 5, 6);
                EXPECT_EQ(s->history_top, 1);
                // The helpers' window lives as long as they do: a later search
                // by this thread must not write into it.
                EXPECT_EQ(run->search.steering.root_question, nullptr);
            }
            ++compared;
        }
    }
    EXPECT_GT(compared, 250);
}

}  // namespace
}  // namespace kadrelo::test

namespace kadrelo::test {
namespace {

// A memo used for one problem after another must forget the earlier ones
// without clearing its table each time, and across the few hundred problems
// after which its count of them wraps and the table is cleared.
TEST(Memo, ANewProblemFindsNothingOfTheLastOne) {
    Memo memo(std::size_t{1} << 16);
    const MemoKey key{0x1111'2222'3333'4444ULL, 0x5555'6666'7777'8888ULL};
    // Stored by the first problem only: when the count comes round to that
    // problem's again, only the clearing keeps it from being found.
    const MemoKey first_only{0x1111'2222'3333'4445ULL, 0x5555'6666'7777'8889ULL};
    Value value = 0;
    for (int problem = 0; problem != 1100; ++problem) {
        memo.prepare(3);
        EXPECT_FALSE(memo.probe(key, BLACK, Memo::Answer::ORDER_FREE, 10, 20, value))
            << "problem " << problem;
        EXPECT_FALSE(memo.probe(first_only, BLACK, Memo::Answer::ORDER_FREE, 10, 20, value))
            << "problem " << problem;
        memo.store(key, 10, 20, 15, 1000);
        if (problem == 0) memo.store(first_only, 10, 20, 15, 1000);
        ASSERT_TRUE(memo.probe(key, BLACK, Memo::Answer::ORDER_FREE, 10, 20, value));
        EXPECT_EQ(value, 15);
    }
}

// A small memo prepared for a problem, for tests of what one entry keeps.
class MemoEntry : public testing::Test {
  protected:
    void SetUp() override { memo.prepare(3); }
    Memo memo{std::size_t{1} << 16};
};

// The best move comes back as a hint where the entry does not decide the
// call; a result without one (a Black node that failed low) keeps the last.
TEST_F(MemoEntry, KeepsTheBestMoveAsAHint) {
    const MemoKey key{0x0123'4567'89ab'cdefULL, 0x7654'3210'fedc'ba98ULL};
    Value value = 0;
    Point hint = 0;
    EXPECT_FALSE(memo.probe(key, BLACK, Memo::Answer::ORDER_FREE, 10, 20, value, hint));
    EXPECT_EQ(hint, NO_MOVE);
    memo.store(key, 10, 20, 25, 1000, make_point(2, 2));  // a cut-off: V >= 25
    EXPECT_FALSE(memo.probe(key, BLACK, Memo::Answer::ORDER_FREE, 30, 40, value, hint));
    EXPECT_EQ(hint, make_point(2, 2));
    memo.store(key, 30, 40, 30, 1000);  // failed low: V <= 30
    EXPECT_FALSE(memo.probe(key, BLACK, Memo::Answer::ORDER_FREE, 26, 28, value, hint));
    EXPECT_EQ(hint, make_point(2, 2));
    memo.store(key, 26, 28, 28, 1000, PASS_MOVE);  // V = 28 or above
    EXPECT_FALSE(memo.probe(key, BLACK, Memo::Answer::ORDER_FREE, 28, 40, value, hint));
    EXPECT_EQ(hint, PASS_MOVE);
}

// A probe for bounds hands back the stored bound itself; an order-free one
// the window's edge, as the plain search returns.
TEST_F(MemoEntry, ATightProbeGivesTheBound) {
    const MemoKey key{0x2222'3333'4444'5555ULL, 0x6666'7777'8888'9999ULL};
    Value value = 0;
    Point hint = 0;
    memo.store(key, 10, 20, 4, 1000);  // a Black node failed low: V <= 4
    ASSERT_TRUE(memo.probe(key, BLACK, Memo::Answer::ORDER_FREE, 10, 20, value, hint));
    EXPECT_EQ(value, 10);
    ASSERT_TRUE(memo.probe(key, BLACK, Memo::Answer::BOUNDS, 10, 20, value, hint));
    EXPECT_EQ(value, 4);
    memo.store(key, 60, 70, 80, 1000);  // V >= 80 too, as a White node sees it
    ASSERT_TRUE(memo.probe(key, WHITE, Memo::Answer::ORDER_FREE, 60, 70, value, hint));
    EXPECT_EQ(value, 70);
    ASSERT_TRUE(memo.probe(key, WHITE, Memo::Answer::BOUNDS, 60, 70, value, hint));
    EXPECT_EQ(value, 80);
}

// A full bucket gives way where the least work was done: the entries that
// stand for more stay, as their work is kept.
TEST_F(MemoEntry, TheEntryOfLeastWorkGivesWay) {
    // One key's first half for all: one bucket.
    const auto key = [](std::uint64_t b) { return MemoKey{0x0abc'0000'0000'0123ULL, b}; };
    const std::uint64_t works[] = {1'000'000, 50, 4'000, 300'000, 20'000};
    for (std::uint64_t i = 0; i != 5; ++i) memo.store(key(i + 1), 10, 20, 15, works[i]);
    Value value = 0;
    for (std::uint64_t i = 0; i != 5; ++i)
        EXPECT_EQ(memo.probe(key(i + 1), BLACK, Memo::Answer::ORDER_FREE, 10, 20, value),
                  works[i] != 50)
            << "work " << works[i];
}

// A decisive fact proved at one depth holds at that depth and above (nearer
// the root, with more moves left), never below; each kind keeps its deepest.
TEST_F(MemoEntry, DecisiveFactsHoldAboveTheirDepthOnly) {
    const MemoKey key{0x3333'4444'5555'6666ULL, 0x7777'8888'9999'aaaaULL};
    Memo::Decisive known{};
    EXPECT_FALSE(memo.probe_decisive(key, 3, known));
    memo.store_decisive(key, 8, 97, false, 1000);
    for (const std::int16_t depth : {1, 8}) {
        ASSERT_TRUE(memo.probe_decisive(key, depth, known)) << "depth " << depth;
        EXPECT_EQ(known.lower, 97);
        EXPECT_FALSE(known.fails);
    }
    EXPECT_FALSE(memo.probe_decisive(key, 9, known));
    memo.store_decisive(key, 5, 100, false,
                        1000);  // holds at fewer depths: the one kept is 97 at 8
    ASSERT_TRUE(memo.probe_decisive(key, 8, known));
    EXPECT_EQ(known.lower, 97);
    memo.store_decisive(key, 12, SCORE_FAIL, true, 1000);
    ASSERT_TRUE(memo.probe_decisive(key, 12, known));
    EXPECT_TRUE(known.fails);
    EXPECT_EQ(known.lower, SCORE_FAIL);
    EXPECT_FALSE(memo.probe_decisive(key, 13, known));
}

// A node may take its cut-off from a child's entry before it tries a move:
// from the child's bound at the child's own depth, or from a decisive fact
// that holds there.
TEST_F(MemoEntry, AChildsEntryProvesItsParentsCutOff) {
    const Point p = make_point(2, 1);
    const BoardKey board{0x0123'4567'89ab'cdefULL, 0xfedc'ba98'7654'3210ULL};
    const auto keys = [&](Cell mover, std::int16_t depth) {
        return std::pair{quiet_child_key(board, p, mover, depth, SCORE_FULL),
                         quiet_child_key(board, p, mover, ANY_DEPTH, SCORE_FULL)};
    };
    Value bound = 0;
    // Black moves to a White child: its value at least beta cuts.
    const auto [white, white_any] = keys(BLACK, 6);
    EXPECT_FALSE(memo.proves_cut(white, white_any, WHITE, 6, 40, 50, bound));
    memo.store(white, 60, 70, 70, 1000);  // V >= 70
    EXPECT_TRUE(memo.proves_cut(white, white_any, WHITE, 6, 40, 50, bound));
    EXPECT_EQ(bound, 70);
    EXPECT_FALSE(memo.proves_cut(white, white_any, WHITE, 6, 70, 71, bound));
    // The same board one move deeper knows nothing.
    const auto [deeper, deeper_any] = keys(BLACK, 7);
    EXPECT_FALSE(memo.proves_cut(deeper, deeper_any, WHITE, 7, 40, 50, bound));
    // White moves to a Black child: a failure known at depth 9 cuts there and
    // above, for any alpha a failure can meet.
    const auto [black, black_any] = keys(WHITE, 9);
    memo.store_decisive(black_any, 9, SCORE_FAIL, true, 1000);
    EXPECT_TRUE(memo.proves_cut(black, black_any, BLACK, 9, SCORE_FAIL, 0, bound));
    EXPECT_EQ(bound, SCORE_FAIL);
    EXPECT_FALSE(memo.proves_cut(black, black_any, BLACK, 9, -2, 0, bound));
    const auto [below, below_any] = keys(WHITE, 10);
    EXPECT_FALSE(memo.proves_cut(below, below_any, BLACK, 10, SCORE_FAIL, 0, bound));
}

TEST(MemoMarks, ANodeIsOwnedByTheFirstToMarkItUntilReleased) {
    Memo memo(std::size_t{1} << 16);
    const MemoKey key{0x1234'5678'9abc'def0ULL, 0x0fed'cba9'8765'4321ULL};
    const MemoKey same_slot{key.a, key.b ^ 0x10};
    EXPECT_FALSE(memo.busy(key));
    EXPECT_EQ(memo.claim(key), Memo::Claim::OWNED);
    EXPECT_TRUE(memo.busy(key));
    EXPECT_EQ(memo.claim(key), Memo::Claim::BUSY);
    // Another node on the same slot is neither owned nor busy.
    EXPECT_FALSE(memo.busy(same_slot));
    EXPECT_EQ(memo.claim(same_slot), Memo::Claim::UNMARKED);
    memo.release(key);
    EXPECT_FALSE(memo.busy(key));
    EXPECT_EQ(memo.claim(key), Memo::Claim::OWNED);
}

// Plays Black's first move where it is a normal move that leaves the target
// standing; false, with nothing played, otherwise.
bool play_standing_first_move(Position& s, Point first) {
    if (classify_move<BLACK>(s, first) != MOVE_NORMAL) return false;
    play_move<BLACK>(s, first);
    if (s.board[s.target] != EMPTY) return true;
    undo_move<BLACK>(s);
    return false;
}

// A root child that fails low prints the value of the first reply, in the
// plain order, that fails low: alpha, or the value of a capture of the target
// that comes before every other such reply. Its null windows must find that
// value, even when another thread is on one of the replies; the test plays
// that other thread by marking each reply as in progress.
TEST(MemoMarks, ARootChildFailingLowPrintsItsFirstRefutation) {
    std::mt19937 rng(77);
    Memo memo(std::size_t{1} << 20);
    int compared = 0;
    for (Shape shape : {Shape::corner, Shape::random}) {
        for (int i = 0; i < 400; ++i) {
            auto s = std::make_unique<Position>();
            if (!generate(rng, shape, *s) || s->target_colour != BLACK) continue;
            for (std::uint16_t c = 0; c != s->candidate_count; ++c) {
                if (!play_standing_first_move(*s, s->candidates[c])) continue;
                std::vector<Point> replies;
                bool capture = false;
                for (std::uint16_t r = 0; r != s->candidate_count; ++r) {
                    const Point p = s->candidates[r];
                    if (classify_move<WHITE>(*s, p) != MOVE_NORMAL) continue;
                    replies.push_back(p);
                    play_move<WHITE>(*s, p);
                    capture = capture || s->board[s->target] == EMPTY;
                    undo_move<WHITE>(*s);
                }
                if (!capture) {
                    undo_move<BLACK>(*s);
                    continue;
                }
                // One search with the memo for every window, so that the reply
                // that last refuted the root child carries over as it does
                // between first moves.
                const auto run = searching(*s, &memo);
                Searcher& t = run->search;
                for (const Value alpha : {Value{-2}, Value{0}, Value{98}, Value{99}}) {
                    const Value plain = search_white(searching(*s)->search, {1, 0, 0, SCORE_FULL},
                                                     alpha, SCORE_FULL);
                    if (plain > alpha) continue;
                    for (const Point busy : replies) {
                        memo.prepare(run->facts.empties);
                        const MemoKey keys = play_keyed<WHITE>(t, busy);
                        const MemoKey busy_key = node_key(*s, t.board_key, run->facts.candidate,
                                                          BLACK, {2, 0, 0, SCORE_FULL});
                        undo_keyed<WHITE>(t, keys);
                        ASSERT_EQ(memo.claim(busy_key), Memo::Claim::OWNED);
                        run->shared.spread = true;
                        const Value value = search_root_child(t, {1, 0, 0, SCORE_FULL}, alpha);
                        run->shared.spread = false;
                        memo.release(busy_key);
                        ASSERT_EQ(value, plain) << "alpha " << alpha << "\n" << diagram(*s, 5, 6);
                        ++compared;
                    }
                }
                undo_move<BLACK>(*s);
            }
        }
    }
    EXPECT_GT(compared, 100);
}

// The proof-number search on problems of every size.
SearchMode proof_numbers_everywhere() {
    SearchMode mode;
    mode.proof_numbers_from = 0;
    return mode;
}

// The root children of generated corner problems: check(s, plain) runs on
// each standing first move (played), `plain` its value by the plain search,
// and returns how many checks it made, until there are `wanted` or one fails.
template <typename Check>
int check_corner_root_children(unsigned seed, int wanted, Check check) {
    std::mt19937 rng(seed);
    int checked = 0;
    for (int i = 0; i < 300 && checked < wanted; ++i) {
        auto s = std::make_unique<Position>();
        if (!generate(rng, Shape::corner, *s)) continue;
        for (std::uint16_t c = 0; c != s->candidate_count && checked < wanted; ++c) {
            if (!play_standing_first_move(*s, s->candidates[c])) continue;
            const Value plain =
                search_white(searching(*s)->search, {1, 0, 0, SCORE_FULL}, SCORE_FAIL, SCORE_FULL);
            checked += check(*s, plain);
            undo_move<BLACK>(*s);
            if (testing::Test::HasFailure()) return checked;
        }
    }
    return checked;
}

// Where threads share a problem, a node of the proof-number search takes up a
// child that no other thread is on first; a child left marked by a thread
// that never comes back must still be searched, and the values stay those of
// the plain search. The test plays that thread: it marks every node two
// stones below each White reply (the depths where the search's nodes take
// turns among their children), and the reply's own node.
TEST(MemoMarks, TheProofNumberSearchSettlesNodesWhoseChildrenStayMarked) {
    Memo memo(std::size_t{1} << 20);
    const int compared = check_corner_root_children(91, 150, [&](Position& s, Value plain) {
        const auto run = searching(s, &memo, proof_numbers_everywhere());
        Searcher& t = run->search;
        memo.prepare(run->facts.empties);
        std::vector<MemoKey> marked;
        const auto mark = [&](std::int16_t depth) {
            const MemoKey key =
                node_key(s, t.board_key, run->facts.candidate, BLACK, {depth, 0, 0, SCORE_FULL});
            if (memo.claim(key) == Memo::Claim::OWNED) marked.push_back(key);
        };
        for (std::uint16_t r = 0; r != s.candidate_count; ++r) {
            const Point reply = s.candidates[r];
            if (classify_move<WHITE>(s, reply) != MOVE_NORMAL) continue;
            const MemoKey reply_keys = play_keyed<WHITE>(t, reply);
            mark(2);
            for (std::uint16_t b = 0; b != s.candidate_count; ++b) {
                const Point p = s.candidates[b];
                if (classify_move<BLACK>(s, p) != MOVE_NORMAL) continue;
                const MemoKey keys = play_keyed<BLACK>(t, p);
                for (std::uint16_t w = 0; w != s.candidate_count; ++w) {
                    const Point q = s.candidates[w];
                    if (classify_move<WHITE>(s, q) != MOVE_NORMAL) continue;
                    const MemoKey below = play_keyed<WHITE>(t, q);
                    mark(4);
                    undo_keyed<WHITE>(t, below);
                }
                undo_keyed<BLACK>(t, keys);
            }
            undo_keyed<WHITE>(t, reply_keys);
        }
        run->shared.spread = true;
        const Value value = search_white(t, {1, 0, 0, SCORE_FULL}, SCORE_FAIL, SCORE_FULL);
        for (const MemoKey& key : marked) memo.release(key);
        EXPECT_EQ(value, plain) << diagram(s, 5, 6);
        return 1;
    });
    EXPECT_GE(compared, 150);
}

// A thread whose root-child question another thread has answered unwinds at
// once and stores nothing of what it was in the middle of. The test lets the
// search answer the question itself, mid-search: it names as the question a
// node two stones below, which the search stores once it solves it, and from
// there every level unwinds. A value stored on the way up would then show in
// the same memo's later search of the root child.
TEST(MemoQuestion, ASearchAnsweredElsewhereUnwindsAndStoresNothing) {
    Memo memo(std::size_t{1} << 20);
    // The node that a normal White reply and a normal Black move lead to.
    const auto node_below = [&](Searching& run, MemoKey& key) {
        Searcher& t = run.search;
        const Position& s = t.position;
        for (std::uint16_t r = 0; r != s.candidate_count; ++r) {
            const Point reply = s.candidates[r];
            if (classify_move<WHITE>(t.position, reply) != MOVE_NORMAL) continue;
            const MemoKey reply_keys = play_keyed<WHITE>(t, reply);
            bool found = false;
            for (std::uint16_t b = 0; b != s.candidate_count && !found; ++b) {
                const Point p = s.candidates[b];
                if (classify_move<BLACK>(t.position, p) != MOVE_NORMAL) continue;
                const MemoKey keys = play_keyed<BLACK>(t, p);
                key = node_key(s, t.board_key, run.facts.candidate, WHITE, {3, 0, 0, SCORE_FULL});
                undo_keyed<BLACK>(t, keys);
                found = true;
            }
            undo_keyed<WHITE>(t, reply_keys);
            if (found) return true;
        }
        return false;
    };
    int unwound = 0;
    const int compared = check_corner_root_children(57, 400, [&](Position& s, Value plain) {
        int checked = 0;
        for (const Value at : {Value{-1}, Value{0}}) {
            const auto run = searching(s, &memo, proof_numbers_everywhere());
            Searcher& t = run->search;
            memo.prepare(run->facts.empties);
            MemoKey question;
            if (!node_below(*run, question)) break;
            t.steering.question = {question, at, true};
            run->shared.spread = true;
            search_white(t, {1, 0, 0, SCORE_FULL}, at, static_cast<Value>(at + 1));
            unwound += t.steering.answered_elsewhere;
            t.steering.answered_elsewhere = false;
            t.steering.question.asked = false;
            run->shared.spread = false;
            EXPECT_EQ(search_white(t, {1, 0, 0, SCORE_FULL}, SCORE_FAIL, SCORE_FULL), plain)
                << "at " << at << "\n"
                << diagram(s, 5, 6);
            ++checked;
        }
        return checked;
    });
    EXPECT_GE(compared, 400);
    EXPECT_GE(unwound, 30);
}

}  // namespace
}  // namespace kadrelo::test

namespace kadrelo::test {
namespace {

// Ends a search after a number of nodes: a problem beyond it is skipped.
class NodeBudget final : public NodeAlarm {
  public:
    void ring() override { over.store(true, std::memory_order_relaxed); }
    std::atomic<bool> over{false};
};

// The budget's stop and alarm on a search while it lives.
class BudgetOn {
  public:
    BudgetOn(Searcher& t, NodeBudget& budget, std::uint64_t nodes) : t_(t), budget_(budget) {
        budget.over.store(false, std::memory_order_relaxed);
        t.steering.stop = &budget.over;
        t.steering.alarm = &budget;
        t.steering.alarm_at = t.counters.nodes + nodes;
    }
    ~BudgetOn() {
        t_.steering.stop = nullptr;
        t_.steering.alarm = nullptr;
        t_.steering.alarm_at = UINT64_MAX;
    }
    BudgetOn(const BudgetOn&) = delete;
    BudgetOn& operator=(const BudgetOn&) = delete;
    bool over() const { return budget_.over.load(std::memory_order_relaxed); }

  private:
    Searcher& t_;
    NodeBudget& budget_;
};

SearchMode mode_of(bool guided, bool thresholds, bool proof_numbers) {
    SearchMode mode;
    mode.guided = guided;
    mode.method = !thresholds     ? Method::ALPHA_BETA
                  : proof_numbers ? Method::PROOF_NUMBERS
                                  : Method::THRESHOLDS;
    return mode;
}

// The output, or nothing when the search ran over `budget` nodes.
// The output, or nothing when the search ran over `budget` nodes; `nodes`
// gets the nodes it took.
std::optional<std::string> solve_within(Position& s, Memo& memo, bool guided, bool thresholds,
                                        int threads, std::uint64_t budget,
                                        bool proof_numbers = true, std::uint64_t* nodes = nullptr) {
    NodeBudget stop;
    const auto run = searching(s, &memo, mode_of(guided, thresholds, proof_numbers));
    std::string text;
    bool over;
    {
        const BudgetOn on(run->search, stop, budget);
        Console out = Console::to_string(text);
        ProgressLines progress(out);
        print_verdict(
            solve_problem(run->search, progress, threads, threads > 1 ? 0 : HELPERS_AFTER_NODES),
            out);
        over = on.over();
    }
    if (nodes != nullptr) *nodes = run->search.counters.nodes;
    if (over) return std::nullopt;
    return text;
}

// A dense board of mixed stones over a larger corner region with 10 to 14
// empty points, all of them candidates (and now and then a stone): many
// moves are captures, kos or illegal, so that some such problems are settled
// within a few ten thousand nodes. (With 15 or more empty points, hardly any
// generated problem is settled within a million.)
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
                if (unit(rng) < 0.05) s.candidates[s.candidate_count++] = p;
            } else {
                s.candidates[s.candidate_count++] = p;
                ++empty;
            }
        }
    if (stones.empty() || empty < 10 || empty > 14) return false;
    s.target = stones[std::uniform_int_distribution<std::size_t>(0, stones.size() - 1)(rng)];
    s.target_colour = s.board[s.target];
    return true;
}

// The group at `p`: its stones, its liberties, and whether one of them lies
// outside the candidates, where no move is ever played.
struct GroupFacts {
    int stones = 0;
    int liberties = 0;
    bool outside_liberty = false;
};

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

// A group that has made its shape inside an enclosed region on the top edge,
// in the corner or on the side: the region's columns are of uneven height,
// and the attacker's wall around it has liberties outside the candidates, so
// it can never be captured. The defender fills the region but for its eyes,
// most of them single points, and the attacker has a few stones inside; every
// empty point of the region is a candidate. So many moves are illegal for
// one side that a good share of these problems of 15 to 22 empty points is
// settled within a few hundred thousand nodes (hardly any larger one is).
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
    const int columns = between(9, 13 - first_column);
    std::vector<bool> region(BOARD_STORE_CELLS, false);
    std::vector<Point> inside;
    int height = between(4, 6);
    for (int column = first_column; column < first_column + columns; ++column) {
        height = std::clamp(height + between(-1, 1), 4, 7);
        for (int row = 1; row <= height; ++row) {
            region[make_point(row, column)] = true;
            inside.push_back(make_point(row, column));
        }
    }
    for (const Point p : inside) {
        s.board[p] = defender;
        for (const int step : NEIGHBOURS) {
            const auto n = static_cast<Point>(p + step);
            if (s.board[n] == EMPTY && !region[n]) s.board[n] = attacker;
        }
    }
    // Eyes are carved where the defender's stones stay connected.
    const auto connected_without = [&](Point p) {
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
    const int wanted = between(15, 22) + intruders;
    const double larger = 0.15 * unit(rng);
    int empty = 0;
    for (int tries = 0; empty < wanted && tries < 2000; ++tries) {
        const Point p = inside[between(0, static_cast<int>(inside.size()) - 1)];
        if (s.board[p] != defender) continue;
        bool next_to_eye = false;
        for (const int step : NEIGHBOURS) next_to_eye = next_to_eye || s.board[p + step] == EMPTY;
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
        if (!next_to_eye) continue;
        s.board[p] = attacker;
        ++placed;
    }
    std::vector<Point> defender_stones;
    for (const Point p : inside) {
        if (s.board[p] == EMPTY) s.candidates[s.candidate_count++] = p;
        if (s.board[p] == defender) defender_stones.push_back(p);
    }
    if (s.candidate_count < 15 || s.candidate_count > 22 || defender_stones.empty()) return false;
    // Every group has a liberty, and the wall one that is never filled.
    for (Point p = FIRST_PLAYING_POINT; p <= LAST_PLAYING_POINT; ++p) {
        if (s.board[p] != BLACK && s.board[p] != WHITE) continue;
        const GroupFacts facts = group_facts(s, p, region);
        if (facts.liberties == 0) return false;
        if (!region[p] && !facts.outside_liberty) return false;
    }
    s.target = defender_stones[between(0, static_cast<int>(defender_stones.size()) - 1)];
    s.target_colour = defender;
    return true;
}

// The guided threshold search, with the proof-number search below the root's
// children and without, against the plain search (all with the memo), on
// problems of the size that players bring: the same output, with one thread
// and with helpers. A problem beyond the node budget is skipped; the
// budget is that of a few seconds in an optimised build, and an unoptimised
// one compares fewer problems.
TEST(ThresholdSearch, RealSizedProblemsPrintTheSameAsThePlainSearch) {
#if defined(NDEBUG) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    constexpr int WANTED = 10;
    constexpr int TRIES = 100;
#else
    constexpr int WANTED = 3;
    constexpr int TRIES = 30;
#endif
    constexpr std::uint64_t BUDGET = 200000;
    std::mt19937 rng(1709);
    Memo memo(std::size_t{1} << 22);
    int compared = 0;
    int tried = 0;
    int fewest = CANDIDATE_CAPACITY;
    int most = 0;
    while (compared < WANTED && tried < TRIES) {
        auto s = std::make_unique<Position>();
        if (!generate_walled_group(rng, *s)) continue;
        ++tried;
        const std::optional<std::string> plain = solve_within(*s, memo, false, false, 1, BUDGET);
        if (!plain) continue;
        for (const bool proof_numbers : {false, true})
            for (const int threads : {1, 3}) {
                const std::optional<std::string> fast =
                    solve_within(*s, memo, true, true, threads, 4 * BUDGET, proof_numbers);
                const std::string trace = std::to_string(threads) + " threads, proof numbers " +
                                          (proof_numbers ? "on\n" : "off\n") + diagram(*s, 8, 13);
                ASSERT_TRUE(fast.has_value()) << trace;
                ASSERT_EQ(*fast, *plain) << trace;
            }
        ++compared;
        fewest = std::min<int>(fewest, s->candidate_count);
        most = std::max<int>(most, s->candidate_count);
    }
    EXPECT_GE(compared, WANTED) << "of " << tried;
    RecordProperty("compared", compared);
    RecordProperty("tried", tried);
    RecordProperty("empty_points", std::to_string(fewest) + "-" + std::to_string(most));
}

// The proof-number search takes part on real-sized problems: with it, the
// search visits other nodes than without it (the outputs are compared above).
TEST(ProofNumberSearch, TakesPartOnRealSizedProblems) {
    std::mt19937 rng(2112);
    Memo memo(std::size_t{1} << 22);
    bool differs = false;
    for (int tried = 0; !differs && tried < 100;) {
        auto s = std::make_unique<Position>();
        if (!generate_walled_group(rng, *s)) continue;
        ++tried;
        std::uint64_t nodes[2];
        bool within = true;
        for (const bool proof_numbers : {false, true}) {
            within = within && solve_within(*s, memo, true, true, 1, 100000, proof_numbers,
                                            &nodes[proof_numbers]);
        }
        differs = within && nodes[0] != nodes[1];
    }
    EXPECT_TRUE(differs);
}

// A search stopped in the middle unwinds with answers that are not answers:
// a threshold search below the proof-number search's leaves comes back with
// a bound it never proved. Nothing of it may be stored. The test stops a root
// child's search part of the way and searches the root child again with the
// same memo and proof table, which would then give a false value. The
// proof-number search's leaves are at depth 2 here, so that most nodes, and
// so most stops, fall in the threshold searches below them.
TEST(ProofNumberSearch, AStoppedSearchStoresNothingItDidNotProve) {
#if defined(NDEBUG) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    constexpr int WANTED = 30;
#else
    constexpr int WANTED = 12;
#endif
    constexpr std::uint64_t BUDGET = 30000;
    std::mt19937 rng(4041);
    Memo memo(std::size_t{1} << 22);
    NodeBudget stop;
    // The root child's value, or nothing once the search ran `budget` nodes.
    const auto search_within = [&](Searcher& t, std::uint64_t budget) -> std::optional<Value> {
        const BudgetOn on(t, stop, budget);
        const Value value = search_white(t, {1, 0, 0, SCORE_FULL}, SCORE_FAIL, SCORE_FULL);
        if (on.over()) return std::nullopt;
        return value;
    };
    // A fresh search of the root child (the memo and its proof table
    // emptied), with or without the proof numbers.
    const auto fresh = [&](Searcher& t, bool proof_numbers, std::uint64_t budget) {
        memo.prepare(t.facts.empties);
        t.mode.method = proof_numbers ? Method::PROOF_NUMBERS : Method::THRESHOLDS;
        return search_within(t, budget);
    };
    SearchMode leaves_at_two;
    leaves_at_two.proof_leaf_depth = 2;
    int compared = 0;
    for (int tried = 0; compared < WANTED && tried < 40;) {
        auto s = std::make_unique<Position>();
        if (!generate_walled_group(rng, *s)) continue;
        ++tried;
        for (std::uint16_t c = 0; c != s->candidate_count && compared < WANTED; ++c) {
            if (!play_standing_first_move(*s, s->candidates[c])) continue;
            const auto run = searching(*s, &memo, leaves_at_two);
            Searcher& t = run->search;
            const std::optional<Value> plain = fresh(t, false, BUDGET);
            const std::uint64_t before = t.counters.nodes;
            const bool settled = plain && fresh(t, true, BUDGET);
            const std::uint64_t nodes = t.counters.nodes - before;
            // Stopped a third and two thirds of the way, then asked again.
            for (std::uint64_t part = 1; settled && nodes >= 1000 && part != 3; ++part) {
                // (The history of cut-offs that the first search left may
                // make it shorter.)
                if (fresh(t, true, part * nodes / 3)) continue;
                ASSERT_EQ(search_within(t, 10 * BUDGET), plain)
                    << "stopped after " << part * nodes / 3 << " of " << nodes << " nodes\n"
                    << diagram(*s, 8, 13);
                ++compared;
            }
            undo_move<BLACK>(*s);
        }
    }
    EXPECT_GE(compared, WANTED);
}

// The guided search against the plain order of tries, both with the memo, on
// larger problems than the minimax can check: the same output, with one
// thread and with helpers. A problem beyond the node budget is skipped.
TEST(GuidedSearch, LargerProblemsPrintTheSameAsWithThePlainOrder) {
    std::mt19937 rng(1513);
    Memo memo(std::size_t{1} << 22);
    int compared = 0;
    int tried = 0;
    while (compared < 15 && tried < 120) {
        auto s = std::make_unique<Position>();
        if (!generate_dense(rng, *s)) continue;
        ++tried;
        const std::optional<std::string> plain = solve_within(*s, memo, false, true, 1, 60000);
        if (!plain) continue;
        for (const int threads : {1, 3}) {
            const std::optional<std::string> guided =
                solve_within(*s, memo, true, true, threads, 240000);
            ASSERT_TRUE(guided.has_value()) << threads << " threads\n" << diagram(*s, 7, 8);
            ASSERT_EQ(*guided, *plain) << threads << " threads\n" << diagram(*s, 7, 8);
        }
        ++compared;
    }
    EXPECT_GE(compared, 15) << "of " << tried;
}

}  // namespace
}  // namespace kadrelo::test

namespace kadrelo::test {
namespace {

TEST(MemoSize, GrowsWithTheCandidatesWithinItsBounds) {
    constexpr std::size_t MiB = std::size_t{1} << 20;
    constexpr std::size_t GiB = std::size_t{1} << 30;
    struct Case {
        int candidates;
        std::size_t physical;
        std::size_t expected;
    };
    for (const Case c : {
             Case{1, 16 * GiB, Memo::START_BYTES},  // a small problem: the table it starts with
             Case{6, 16 * GiB, Memo::START_BYTES},
             Case{11, 16 * GiB, 708588 * 1024},  // 4 KiB for each of 3^11 boards
             Case{12, 16 * GiB, MEMO_MAX_BYTES}, Case{169, 16 * GiB, MEMO_MAX_BYTES},
             Case{169, 2 * GiB, 256 * MiB},    // an eighth of the machine's memory
             Case{169, 0, Memo::START_BYTES},  // never less than the start
         })
        EXPECT_EQ(memo_bytes_for(c.candidates, c.physical), c.expected) << c.candidates;
    static_assert(MEMO_MAX_BYTES > 128 * MiB && MEMO_MAX_BYTES < 2 * GiB);
    std::size_t before = 0;
    for (int candidates = 0; candidates <= CANDIDATE_CAPACITY; ++candidates) {
        const std::size_t bytes = memo_bytes_for(candidates, 64 * GiB);
        EXPECT_GE(bytes, before) << candidates;
        before = bytes;
    }
    // A bundled example: four candidates.
    EXPECT_EQ(memo_bytes_for(*position({"x+", "++", "+o"}, make_point(1, 1))), Memo::START_BYTES);
}

std::string solve_file(const char* name, Memo* memo, int threads) {
    auto s = std::make_unique<Position>();
    Console quiet = Console::silent();
    const std::string path = std::string(KADRELO_SOURCE_DIR) + "/bench/problems/" + name + ".txt";
    EXPECT_EQ(load_problem(*s, path.c_str(), quiet), LOAD_VALID) << path;
    std::string text;
    Console out = Console::to_string(text);
    ProgressLines progress(out);
    print_verdict(solve_problem(searching(*s, memo)->search, progress, threads, 0), out);
    return text;
}

// In a process with room for only about 32 MiB of table more than it maps
// already, a memo asked for the most gets a smaller table: exit status 0
// when it then prints `expected`.
[[noreturn, maybe_unused]] void solve_with_refused_mapping(const char* name,
                                                           const std::string& expected) {
    long mapped_pages = 0;
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr || std::fscanf(statm, "%ld", &mapped_pages) != 1) std::exit(3);
    const rlim_t room =
        static_cast<rlim_t>(mapped_pages) * sysconf(_SC_PAGESIZE) + (std::size_t{40} << 20);
    const rlimit limit{room, room};
    if (setrlimit(RLIMIT_AS, &limit) != 0) std::exit(3);
    Memo memo(MEMO_MAX_BYTES);
    if (memo.table_bytes() >= MEMO_MAX_BYTES) std::exit(2);
    std::exit(solve_file(name, &memo, 1) == expected ? 0 : 1);
}

// One bucket, a table that grows part-way (under helper threads too), and a
// table smaller than asked for because the system refused the mapping: the
// memo only ever saves work.
TEST(MemoSize, AnyTablePrintsTheSame) {
    constexpr const char* PROBLEM = "kill08_bent_four";
    const std::string plain = solve_file(PROBLEM, nullptr, 1);
    struct Setting {
        std::size_t bytes;
        std::size_t start_bytes;
        int threads;
    };
    for (const Setting setting :
         {Setting{0, 0, 1}, Setting{1 << 20, 4 << 10, 1}, Setting{1 << 20, 4 << 10, 3}}) {
        Memo memo(setting.bytes, setting.start_bytes);
        EXPECT_EQ(solve_file(PROBLEM, &memo, setting.threads), plain)
            << setting.bytes << " bytes, " << setting.threads << " threads";
        if (setting.bytes > setting.start_bytes) {
            EXPECT_GT(memo.used_bytes(), setting.start_bytes);
        }
    }
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers' own mappings do not bear a limit on the address space";
#else
    EXPECT_EXIT(solve_with_refused_mapping(PROBLEM, plain), testing::ExitedWithCode(0), "");
#endif
}

}  // namespace
}  // namespace kadrelo::test
