// What a solution tree claims: the words of its comments in the common
// languages, its marks, the online convention that an unmarked line is
// wrong, and the first variation where there are no marks at all.
#include "sgf/book_claims.hpp"

#include <gtest/gtest.h>

namespace kadrelo::sgf {
namespace {

TEST(BookClaims, WordsOfComments) {
    struct Case {
        const char* text;
        Claim claim;
    };
    const Case cases[] = {
        {"Correct", Claim::CORRECT},
        {"correct.", Claim::CORRECT},
        {"Black lives. RIGHT", Claim::CORRECT},
        {"Right: the vital point.", Claim::CORRECT},
        {"Black plays on the right side.", Claim::NONE},
        {"Wrong. The correct answer is C3.", Claim::WRONG},
        {"Incorrect", Claim::WRONG},
        {"This is not correct.", Claim::WRONG},
        {"Failure: White lives.", Claim::WRONG},
        {"Correct. White fails to live.", Claim::CORRECT},
        {"正解", Claim::CORRECT},
        {"不正解", Claim::WRONG},
        {"黒失敗", Claim::WRONG},
        {"正确", Claim::CORRECT},
        {"错误", Claim::WRONG},
        {"정답", Claim::CORRECT},
        {"실패", Claim::WRONG},
        {"오답입니다", Claim::WRONG},
        {"Richtig!", Claim::CORRECT},
        {"Das ist falsch.", Claim::WRONG},
        {"Faux : blanc vit.", Claim::WRONG},
        {"Правильно", Claim::CORRECT},
        {"Неправильно", Claim::WRONG},
        {"White to play", Claim::NONE},
    };
    for (const Case& c : cases) EXPECT_EQ(claim_of_text(c.text), c.claim) << c.text;
}

TEST(BookClaims, KoOrNot) {
    EXPECT_EQ(ko_of_text("Correct, but it is ko."), std::optional<bool>(true));
    EXPECT_EQ(ko_of_text("正解。コウになります。"), std::optional<bool>(true));
    EXPECT_EQ(ko_of_text("Black kills without ko."), std::optional<bool>(false));
    EXPECT_EQ(ko_of_text("無条件で死にです。"), std::optional<bool>(false));
    // 패 is ko in Korean, and also the second syllable of failure.
    EXPECT_EQ(ko_of_text("실패"), std::nullopt);
    EXPECT_EQ(ko_of_text("Kosumi is the key."), std::nullopt);
}

BookSolution book_of(const std::string& sgf) {
    const std::vector<GameTree> games = read_collection(sgf);
    return read_book(games.at(0), Charset{"UTF-8"}, 19, 19, Colour::BLACK);
}

std::string line_text(const std::vector<BookMove>& line) {
    std::string out;
    for (const BookMove& m : line)
        out += (m.colour == Colour::BLACK ? "B" : "W") +
               (m.point ? sgf_letters(*m.point) : std::string("-")) + " ";
    return out;
}

TEST(BookClaims, TheOnlineConvention) {
    // A line reaching RIGHT is correct; a first move with none below it is
    // wrong, though unmarked; a wrong reply of the mover leaves the line out.
    const BookSolution book = book_of(
        "(;SZ[19]AB[cc](;B[aa](;W[ba];B[ca]C[RIGHT])(;W[ab];B[bb];W[ca])(;W[ac];B[ad]C[RIGHT]))"
        "(;B[bb];W[aa]))");
    ASSERT_EQ(book.from, ClaimsFrom::MARKS);
    ASSERT_EQ(book.first_moves.size(), 2U);
    const BookFirstMove& right = book.first_moves[0];
    EXPECT_EQ(right.claim, Claim::CORRECT);
    ASSERT_EQ(right.correct_lines.size(), 2U);
    EXPECT_EQ(line_text(right.correct_lines[0]), "Baa Wba Bca ");
    EXPECT_EQ(line_text(right.correct_lines[1]), "Baa Wac Bad ");
    EXPECT_EQ(book.first_moves[1].claim, Claim::WRONG);
}

TEST(BookClaims, MarksAndTheFirstVariation) {
    const BookSolution marked =
        book_of("(;SZ[19](;B[aa]TE[1];W[ba]C[Wrong, for White]) (;B[tt]BM[1]) (;W[bb]))");
    ASSERT_EQ(marked.first_moves.size(), 3U);
    EXPECT_EQ(marked.first_moves[0].claim, Claim::CORRECT);
    EXPECT_EQ(marked.first_moves[0].why, "TE");
    // tt is a pass; a move-less comment node speaks of the move before it.
    EXPECT_FALSE(marked.first_moves[1].move.point.has_value());
    EXPECT_EQ(marked.first_moves[1].claim, Claim::WRONG);
    EXPECT_EQ(marked.first_moves[2].move.colour, Colour::WHITE);

    // No marks: the main line of the first variation is the answer, the
    // others say nothing.
    const BookSolution plain = book_of("(;SZ[19];B[aa](;W[ba];B[ca])(;W[ab];B[bb]))");
    EXPECT_EQ(plain.from, ClaimsFrom::FIRST_VARIATION);
    ASSERT_EQ(plain.first_moves.size(), 1U);
    ASSERT_EQ(plain.first_moves[0].correct_lines.size(), 1U);
    EXPECT_EQ(line_text(plain.first_moves[0].correct_lines[0]), "Baa Wba Bca ");

    EXPECT_EQ(book_of("(;SZ[19]AB[aa]C[Black to play])").from, ClaimsFrom::NO_TREE);
    EXPECT_THROW(book_of("(;SZ[19](;B[zz]))"), InputError);
}

}  // namespace
}  // namespace kadrelo::sgf
