// The memo: it changes nothing that is printed (generated problems solved
// with and without it, in the guided and in the plain order, and with a table
// of any size), and what one entry keeps, how it gives way and how a new
// problem forgets the last.
#include "search/memo.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <utility>

#include "search/node_keys.hpp"
#include "support/generators.hpp"
#include "support/position.hpp"
#include "support/solving.hpp"

namespace kadrelo::test {
namespace {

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

TEST(MemoSize, GrowsWithTheCandidatesWithinItsBounds) {
    constexpr std::size_t MiB = std::size_t{1} << 20;
    constexpr std::size_t GiB = std::size_t{1} << 30;
    struct Case {
        int candidates;
        int empty;
        std::size_t expected;
    };
    for (const Case c : {
             // a small problem: the table it starts with, and a small share
             // for the proof-number table
             Case{1, 1, Memo::START_BYTES + proof_table_bytes_for(1)},
             Case{6, 6, Memo::START_BYTES + proof_table_bytes_for(6)},
             Case{11, 11, 708588 * 1024 + 8 * MiB},  // 4 KiB for each of 3^11 boards
             Case{12, 10, MEMO_MAX_BYTES + 4 * MiB},
             Case{169, 169, MEMO_MAX_BYTES + PROOF_TABLE_MAX_BYTES},
         })
        EXPECT_EQ(memo_bytes_for(c.candidates, c.empty), c.expected) << c.candidates;
    static_assert(MEMO_MAX_BYTES + PROOF_TABLE_MAX_BYTES < 2 * GiB);
    std::size_t before = 0;
    for (int candidates = 0; candidates <= CANDIDATE_CAPACITY; ++candidates) {
        const std::size_t bytes = memo_bytes_for(candidates, candidates);
        EXPECT_GE(bytes, before) << candidates;
        before = bytes;
    }
    // A bundled example: four empty candidates.
    EXPECT_EQ(memo_bytes_for(*position({"x+", "++", "+o"}, make_point(1, 1))),
              Memo::START_BYTES + proof_table_bytes_for(4));
}

// Whatever the bytes a memo is given, its table and the proof-number table
// of the problem prepared stay within them; given a large problem's need,
// each may grow to the most it ever takes.
TEST(MemoSize, BothTablesGrowWithinTheBytesGiven) {
    constexpr std::size_t MiB = std::size_t{1} << 20;
    for (const std::size_t bytes :
         {std::size_t{1} * MiB, 5 * MiB, 100 * MiB, 255 * MiB, memo_bytes_for(169, 169)})
        for (const int empty : {4, 13, 17, 30}) {
            Memo memo(bytes);
            memo.prepare(empty);
            EXPECT_LE(memo.limit_bytes(), bytes) << bytes << " bytes, " << empty << " empty";
            // At least half of them: the tables are powers of two.
            EXPECT_GT(memo.limit_bytes() * 2, std::min(bytes, memo_bytes_for(169, empty)))
                << bytes << " bytes, " << empty << " empty";
        }
    Memo large(memo_bytes_for(169, 17));
    large.prepare(17);
    EXPECT_EQ(large.limit_bytes(), MEMO_MAX_BYTES + PROOF_TABLE_MAX_BYTES);
    EXPECT_EQ(large.proof_table().limit_bytes(), PROOF_TABLE_MAX_BYTES);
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
