// The verdict lines for every kind of result.
#include "app/report.hpp"

#include <gtest/gtest.h>

#include <string>

#include "app/console.hpp"
#include "support/process.hpp"

namespace kadrelo::test {
namespace {

struct VerdictCase {
    Value result;
    const char* text;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// VerdictCase.
void PrintTo(const VerdictCase& c, std::ostream* os) {
    *os << "value " << c.result;
}

class VerdictTest : public testing::TestWithParam<VerdictCase> {};

TEST_P(VerdictTest, Lines) {
    // The answer point is column 5, row 3; it shows only with a success.
    std::string text;
    Console out = Console::to_string(text);
    // make_point takes the row first while the verdict prints the column first, so (3, 5) reads
    // 5-3.
    print_verdict({GetParam().result, make_point(3, 5)}, out);
    EXPECT_EQ(text, to_sjis(GetParam().text));
}

// The deduction is 100 minus the value: 97 prints 3 and 63 prints 37.
INSTANTIATE_TEST_SUITE_P(
    Results, VerdictTest,
    testing::Values(
        VerdictCase{100, "黒は成功しました。無条件です。\n解答は 5-3 です。\n"},
        VerdictCase{99, "黒は成功しました。劫の可能性あり。減点 1\n解答は 5-3 です。\n"},
        VerdictCase{97, "黒は成功しました。劫の可能性あり。減点 3\n解答は 5-3 です。\n"},
        VerdictCase{63, "黒は成功しました。劫の可能性あり。減点 37\n解答は 5-3 です。\n"},
        VerdictCase{0, "同型反復無勝負の恐れがあります。\n"},
        VerdictCase{-1, "黒は失敗しました。\n"}),
    [](const testing::TestParamInfo<VerdictCase>& info) {
        // A test name may not hold a minus sign, so negative values share one name; a second
        // negative case would clash with it.
        const Value v = info.param.result;
        return v < 0 ? std::string("Fail") : "Value" + std::to_string(v);
    });

}  // namespace
}  // namespace kadrelo::test
