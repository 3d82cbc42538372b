// The four sample problems, run as processes, byte for byte.
#include <gtest/gtest.h>

#include "support/process.hpp"

namespace kadrelo::test {
namespace {

// Each sample's literal rows and this filler make up the 13 rows of the printed board, as 1 + 12
// in the first sample and 5 + 8 in the fourth. A sample that gains a literal row must lower its
// count by one.
std::string rows(int count) {
    return empty_rows(count);
}

struct Sample {
    std::string file;
    std::string expected_utf8;
};

// GoogleTest finds this overload through the namespace of Sample and uses it to show the
// parameter, so a failing case is named by its file and not by a dump of the struct.
void PrintTo(const Sample& s, std::ostream* os) {
    *os << s.file;
}

class SampleRun : public testing::TestWithParam<Sample> {};

TEST_P(SampleRun, PrintsExactBytes) {
    const Sample& sample = GetParam();
    const ProcessResult result = run_kadrelo({example_path(sample.file)});
    // The title and the body are joined as UTF-8 and converted once, because the program's output
    // is compared as Shift_JIS bytes.
    EXPECT_EQ(result.out, to_sjis("\nkadreloアナライザー\n\n" + sample.expected_utf8));
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
}

// Points in the messages read column-row, so 1-2 is the second row of the first column. The score
// is 100 less the printed deduction: 99 goes with 1 and 98 with 2. In the third sample both moves
// score 100 and the answer is 1-1, the one examined first.
INSTANTIATE_TEST_SUITE_P(
    Samples, SampleRun,
    testing::Values(Sample{"sample1_take_corner_stone.txt",
                           " O X . . . . . . . . . . .\n" + rows(12) +
                               "現在 1-2 を調べています。---> 評価点 100\n"
                               "黒は成功しました。無条件です。\n解答は 1-2 です。\n"},
                    Sample{"sample2_ko_capture.txt",
                           " . O X . . . . . . . . . .\n O X . . . . . . . . . . .\n" + rows(11) +
                               "現在 1-1 を調べています。---> 評価点 99\n"
                               "黒は成功しました。劫の可能性あり。減点 1\n解答は 1-1 です。\n"},
                    Sample{"sample3_corner_group.txt",
                           " . . O X . . . . . . . . .\n O O O X . . . . . . . . .\n"
                           " X X X X . . . . . . . . .\n" +
                               rows(10) +
                               "現在 1-1 を調べています。---> 評価点 100\n"
                               "現在 2-1 を調べています。---> 評価点 100\n"
                               "黒は成功しました。無条件です。\n解答は 1-1 です。\n"},
                    Sample{"sample4_ko_retake.txt",
                           " . X X X X . . . . . . . .\n . O O . O . . . . . . . .\n"
                           " O X X X X . . . . . . . .\n . X O . X . . . . . . . .\n"
                           " . X X . X . . . . . . . .\n" +
                               rows(8) +
                               "現在 1-5 を調べています。---> 評価点 -1\n"
                               "現在 4-5 を調べています。---> 評価点 -1\n"
                               "現在 1-1 を調べています。---> 評価点 -1\n"
                               "現在 1-2 を調べています。---> 評価点 98\n"
                               "黒は成功しました。劫の可能性あり。減点 2\n解答は 1-2 です。\n"}),
    [](const testing::TestParamInfo<Sample>& info) {
        // The index counts from 0, hence the + 1. The file name could not serve here, since
        // GoogleTest allows no dot in a test name.
        return "sample" + std::to_string(info.index + 1);
    });

}  // namespace
}  // namespace kadrelo::test
