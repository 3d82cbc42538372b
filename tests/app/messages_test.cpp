// The printed texts: every Shift_JIS literal must decode to the text written
// beside it, and that text must be the one the program is meant to print.
#include "app/messages.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support/process.hpp"

namespace kadrelo::test {
namespace {

TEST(Messages, EveryLiteralDecodesToItsText) {
    for (const messages::Message& m : messages::ALL) {
        SCOPED_TRACE(std::string(m.name));
        EXPECT_EQ(from_sjis(m.sjis), std::string(m.utf8));
    }
}

struct Expected {
    const char* name;
    const char* constant;  // the literal the program prints
    const char* text;
};

// The texts as the program must print them, spelt out independently of the table.
const Expected EXPECTED[] = {
    {"TITLE", messages::TITLE, "\nkadreloアナライザー\n\n"},
    {"USAGE", messages::USAGE, "usage: kadrelo 問題file名\n"},
    {"FILE_NOT_FOUND", messages::FILE_NOT_FOUND, "問題ファイル <%s> がありません。\n"},
    {"INVALID_CONTENT", messages::INVALID_CONTENT, "ファイルの内容が異常です。"},
    {"EXAMINING", messages::EXAMINING, "現在 %d-%d を調べています。"},
    {"VALUE", messages::VALUE, "---> 評価点 %d\n"},
    {"NO_LEGAL_MOVE", messages::NO_LEGAL_MOVE, "着手できる場所がありません。\n"},
    {"SUCCESS", messages::SUCCESS, "黒は成功しました。"},
    {"UNCONDITIONAL", messages::UNCONDITIONAL, "無条件です。\n"},
    {"KO_DEDUCTION", messages::KO_DEDUCTION, "劫の可能性あり。減点 %d\n"},
    {"ANSWER", messages::ANSWER, "解答は %d-%d です。\n"},
    {"FAILURE", messages::FAILURE, "黒は失敗しました。\n"},
    {"REPETITION", messages::REPETITION, "同型反復無勝負の恐れがあります。\n"},
};

TEST(Messages, TableHoldsExactlyTheIntendedTexts) {
    for (const Expected& e : EXPECTED) {
        SCOPED_TRACE(e.name);
        int found = 0;
        for (const messages::Message& m : messages::ALL) {
            if (m.name != e.name) continue;
            ++found;
            EXPECT_EQ(m.sjis, e.constant) << "the entry does not hold the printed literal";
            EXPECT_EQ(std::string(m.utf8), e.text);
        }
        EXPECT_EQ(found, 1);
    }
    // No literal escapes the encoding check by being left out of the table.
    EXPECT_EQ(messages::ALL.size(), std::size(EXPECTED));
}

}  // namespace
}  // namespace kadrelo::test
