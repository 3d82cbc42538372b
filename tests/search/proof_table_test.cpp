#include "search/proof_table.hpp"

#include <gtest/gtest.h>

#include "search/alpha_beta.hpp"

namespace kadrelo::test {
namespace {

constexpr std::uint32_t INFINITE = ProofTable::INFINITE;

// A table of one bucket: every key meets every other.
class ProofTableTest : public testing::Test {
  protected:
    ProofTableTest() { table.prepare(); }
    ProofTable table{32};
    static constexpr BoardKey KEY = {0x1234, 0x5678};
    static constexpr BoardKey OTHER = {0x9abc, 0xdef0};
};

TEST_F(ProofTableTest, KeepsEachAnswerWithItsNumbersAndBound) {
    const ProofNumbers cases[] = {
        {0, INFINITE, SCORE_FULL},  // a yes with the greatest bound
        {INFINITE, 0, SCORE_FAIL},  // a no with the least
        {0, INFINITE, 97},
        {INFINITE - 1, INFINITE - 1, 0},  // saturated, not solved
        {1, 1, 0},
    };
    for (const ProofNumbers& c : cases) {
        table.put(KEY, 1, c);
        ProofNumbers read{};
        ASSERT_TRUE(table.find(KEY, 1, read));
        EXPECT_EQ(read.proof, c.proof);
        EXPECT_EQ(read.disproof, c.disproof);
        EXPECT_EQ(read.bound, c.bound);
    }
}

TEST_F(ProofTableTest, TellsQuestionsNodesAndProblemsApart) {
    table.put(KEY, 1, {0, INFINITE, 100});
    ProofNumbers read{};
    EXPECT_FALSE(table.find(KEY, 0, read));  // another question about the node
    EXPECT_FALSE(table.find(OTHER, 1, read));
    table.put(OTHER, 1, {3, 4, 0});
    EXPECT_TRUE(table.find(KEY, 1, read));  // both fit the bucket's two ways
    EXPECT_TRUE(table.find(OTHER, 1, read));
    table.prepare();
    EXPECT_FALSE(table.find(KEY, 1, read));
    EXPECT_FALSE(table.find(OTHER, 1, read));
}

TEST_F(ProofTableTest, TheEntryWithLessWorkGivesWay) {
    constexpr BoardKey THIRD = {0x1111, 0x2222};
    table.put(KEY, 1, {40, 50, 0});
    table.put(OTHER, 1, {2, 3, 0});
    table.put(THIRD, 1, {1, 1, 0});
    ProofNumbers read{};
    EXPECT_TRUE(table.find(KEY, 1, read));
    EXPECT_FALSE(table.find(OTHER, 1, read));
    EXPECT_TRUE(table.find(THIRD, 1, read));
}

// A problem may use only part of the table; when the count of problems wraps,
// the parts that earlier problems used are cleared too, or their entries would
// read as the new problems' own.
TEST(ProofTableShare, TheWrapClearsEveryPartThatProblemsUsed) {
    ProofTable table{64 * 2 * 16};  // 64 buckets of two ways
    constexpr BoardKey KEY = {0x1234, 0x5678};
    ProofNumbers read{};
    table.prepare();
    table.prepare();
    table.put(KEY, 1, {0, INFINITE, 100});
    ASSERT_TRUE(table.find(KEY, 1, read));
    // One bucket a problem until the count wraps, then the whole table again,
    // in the generation KEY was written in.
    for (int i = 0; i != 254; ++i) table.prepare(32);
    table.prepare();
    EXPECT_FALSE(table.find(KEY, 1, read));
    table.put(KEY, 1, {0, INFINITE, 100});
    EXPECT_TRUE(table.find(KEY, 1, read));
}

// A problem starts with a small table, which doubles as entries give way, up
// to the problem's share and no further; the next problem starts small again.
TEST(ProofTableShare, GrowsAsEntriesGiveWayUpToTheProblemsShare) {
    constexpr std::size_t SHARE = std::size_t{16} << 20;
    ProofTable table{SHARE * 4};
    table.prepare(SHARE);
    EXPECT_EQ(table.used_bytes(), ProofTable::START_BYTES);
    for (std::uint64_t i = 1; i != 3'000'000; ++i) {
        const std::uint64_t a = i * 0x9e3779b97f4a7c15ULL;
        table.put({a, ~a}, 1, {1, 1, 0});
    }
    EXPECT_EQ(table.used_bytes(), SHARE);
    table.prepare(SHARE);
    EXPECT_EQ(table.used_bytes(), ProofTable::START_BYTES);
}

// A doubling that the machine's check refuses is not made, and the table asks
// no more for the rest of the problem.
TEST(ProofTableShare, GrowsOnlyWhileTheCheckGrantsIt) {
    constexpr std::size_t MiB = std::size_t{1} << 20;
    static int asked = 0;
    struct Case {
        GrowthCheck check;
        std::size_t expected;
        int asked;
    };
    const GrowthCheck up_to_8_mib = [](std::size_t added) {
        ++asked;
        return added <= 4 * MiB;
    };
    const GrowthCheck never = [](std::size_t) {
        ++asked;
        return false;
    };
    for (const Case c : {Case{up_to_8_mib, 8 * MiB, 2}, Case{never, ProofTable::START_BYTES, 1}}) {
        ProofTable table{64 * MiB};
        table.check_growth(c.check);
        table.prepare(64 * MiB);
        asked = 0;
        for (std::uint64_t i = 1; i != 3'000'000; ++i) {
            const std::uint64_t a = i * 0x9e3779b97f4a7c15ULL;
            table.put({a, ~a}, 1, {1, 1, 0});
        }
        EXPECT_EQ(table.used_bytes(), c.expected);
        EXPECT_EQ(asked, c.asked);
    }
}

}  // namespace
}  // namespace kadrelo::test
