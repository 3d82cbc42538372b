// The example problems of our own, run as processes: each ends with the
// progress lines and the verdict that a Go player expects.
#include <gtest/gtest.h>

#include "support/process.hpp"

namespace kadrelo::test {
namespace {

struct Example {
    const char* name;
    const char* file;
    const char* ending;  // progress lines and verdict, UTF-8
};

void PrintTo(const Example& e, std::ostream* os) {
    *os << e.file;
}

class ExampleRun : public testing::TestWithParam<Example> {};

TEST_P(ExampleRun, EndsWithTheExpectedVerdict) {
    const ProcessResult result = run_kadrelo({example_path(GetParam().file)});
    const std::string ending = to_sjis(GetParam().ending);
    ASSERT_GE(result.out.size(), ending.size());
    EXPECT_EQ(result.out.substr(result.out.size() - ending.size()), ending);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, ExampleRun,
    testing::Values(
        // White's bulky five in the corner: only the vital point 2-1 kills.
        // After the 100 the other tries are searched with alpha 99, so their
        // 99 only says that they do not win outright (each in fact fails).
        Example{"KillBulkyFive", "kill_bulky_five.txt",
                "\n現在 2-1 を調べています。---> 評価点 100\n"
                "現在 1-1 を調べています。---> 評価点 99\n"
                "現在 1-2 を調べています。---> 評価点 99\n"
                "現在 2-2 を調べています。---> 評価点 99\n"
                "現在 3-1 を調べています。---> 評価点 99\n"
                "黒は成功しました。無条件です。\n解答は 2-1 です。\n"},
        // Black's group on the edge has a straight three: the middle makes two eyes.
        Example{"LiveStraightThree", "live_straight_three.txt",
                "\n現在 6-1 を調べています。---> 評価点 100\n"
                "現在 5-1 を調べています。---> 評価点 99\n"
                "現在 7-1 を調べています。---> 評価点 99\n"
                "黒は成功しました。無条件です。\n解答は 6-1 です。\n"},
        // White has one eye at 2-1 and a ko at 4-1: Black takes the ko, White
        // may not take back at once, and Black captures the group.
        Example{"KillByKo", "kill_by_ko.txt",
                "\n現在 4-1 を調べています。---> 評価点 99\n"
                "黒は成功しました。劫の可能性あり。減点 1\n解答は 4-1 です。\n"}),
    [](const testing::TestParamInfo<Example>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kadrelo::test
