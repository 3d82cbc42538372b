// The SGF reader: the syntax of FF[3] and FF[4], the text of values, and
// the choice of character set.
#include "sgf/sgf_reader.hpp"

#include <gtest/gtest.h>

#include "sgf/setup.hpp"

namespace kadrelo::sgf {
namespace {

// Feeds short SGF texts to the reader and the layers above it and compares exact results. A text
// first goes to choose_charset, whose byte mode steers read_collection; values stay raw until
// unescape, and to_utf8 comes last. The mode has to be the same in both reading and unescaping, or
// a second byte could pass for syntax. The setup tests go one layer up, where nodes are folded
// into stones, marks and first moves, and where point names are turned into coordinates and back.
TEST(SgfReader, CollectionVariationsAndPlaces) {
    const std::string text =
        "junk before\n(;GM[1]FF[4]SZ[9]\n ;B[cc]\n (;W[dd])\n (;W[ee] ;B[ff]))\n(;SZ[13])";
    const std::vector<GameTree> games = read_collection(text);
    ASSERT_EQ(games.size(), 2u);
    const GameTree& g = games[0];
    EXPECT_EQ(g.place.line, 2);
    EXPECT_EQ(g.place.column, 1);
    ASSERT_EQ(g.sequence.size(), 2u);
    EXPECT_EQ(g.sequence[1].place.line, 3);
    EXPECT_EQ(g.sequence[1].place.column, 2);
    ASSERT_EQ(g.variations.size(), 2u);
    EXPECT_EQ(g.variations[1].sequence.size(), 2u);
    EXPECT_EQ(g.sequence[0].find("SZ")->values[0].raw, "9");
    // A value's place is its opening bracket: GM[1] takes columns 3 to 7, FF[4] 8 to 12 and SZ 13
    // and 14, which puts the bracket at 15.
    EXPECT_EQ(g.sequence[0].find("SZ")->values[0].place.column, 15);
    EXPECT_EQ(games[1].sequence[0].find("SZ")->values[0].raw, "13");
}

TEST(SgfReader, Ff3LowerCaseLettersInNamesAreDropped) {
    const std::vector<GameTree> games = read_collection("(;GaMe[1]AddBlack[aa][bb])");
    EXPECT_NE(games[0].sequence[0].find("GM"), nullptr);
    // Fatal, since the next line dereferences the result. Both brackets after one name belong to
    // one property.
    ASSERT_NE(games[0].sequence[0].find("AB"), nullptr);
    EXPECT_EQ(games[0].sequence[0].find("AB")->values.size(), 2u);
}

TEST(SgfReader, TextOfValues) {
    struct Case {
        const char* raw;
        bool simple;
        const char* text;
    };
    // CR LF and LF CR each count as one line break, as does a lone CR. A tab becomes a space in
    // either kind of text, a line break only in SimpleText.
    const Case cases[] = {
        {"a\\]b\\\\c", false, "a]b\\c"},        // escapes
        {"soft\\\nbreak", false, "softbreak"},  // a soft line break goes
        {"soft\\\r\nbreak", false, "softbreak"},
        {"two\r\nlines\rthree\n\rfour", false, "two\nlines\nthree\nfour"},
        {"two\nlines", true, "two lines"},  // SimpleText
        {"tab\there", false, "tab here"},
        {"\\:colon", false, ":colon"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(unescape(c.raw, Bytes::SINGLE, c.simple), c.text) << c.raw;
}

TEST(SgfReader, ShiftJisSecondBytesAreNoEscapes) {
    // 能 is 0x94 0x5C and ソ is 0x83 0x5C: their second byte is a backslash.
    const std::string text = "(;CA[Shift_JIS]C[\x89\xc2\x94\x5c\x83\x5c])";
    // The last character ends in 0x5C just before the closing bracket. Read byte by byte, that
    // would look like an escaped bracket and the value would run on past its end.
    const Charset charset = choose_charset(text);
    EXPECT_EQ(charset.mode, Bytes::SHIFT_JIS);
    const std::vector<GameTree> games = read_collection(text, charset.mode);
    const std::string raw = games[0].sequence[0].find("C")->values[0].raw;
    // Escapes are undone first, on the original bytes, because the charset's mode describes those
    // and not the UTF-8 result.
    EXPECT_EQ(to_utf8(unescape(raw, charset.mode, false), charset), "可能ソ");
}

TEST(SgfReader, CharsetFromCaOrFromTheBytes) {
    struct Case {
        std::string bytes;
        const char* utf8;  // of the comment
        bool guessed;
    };
    // Without CA the guesses are ordered: valid UTF-8, then Shift_JIS, then Latin-1. In the last
    // row 0xE9 is followed by a space, which is neither a UTF-8 continuation byte nor a Shift_JIS
    // second byte, so only Latin-1 is left.
    const Case cases[] = {
        {"(;CA[UTF-8]C[黒先])", "黒先", false},
        {"(;CA[shift_jis]C[\x8d\x95\x90\xe6])", "黒先", false},
        {"(;CA[ISO-8859-1]C[caf\xe9])", "café", false},
        {"(;C[黒先])", "黒先", true},                                  // valid UTF-8
        {"(;C[\x8d\x95\x90\xe6\x94\x92\x8e\x80])", "黒先白死", true},  // Shift_JIS without CA
        {"(;C[caf\xe9 cr\xe8me])", "café crème", true},                // neither: Latin-1
    };
    for (const Case& c : cases) {
        const Charset charset = choose_charset(c.bytes);
        EXPECT_EQ(charset.guessed, c.guessed) << c.utf8;
        const std::vector<GameTree> games = read_collection(c.bytes, charset.mode);
        const std::string raw = games[0].sequence[0].find("C")->values[0].raw;
        EXPECT_EQ(to_utf8(unescape(raw, charset.mode, false), charset), c.utf8);
    }
    // A set that is named but unknown is an error; it does not fall back to guessing.
    EXPECT_THROW(choose_charset("(;CA[no-such-set]C[x])"), InputError);
}

TEST(SgfReader, Utf8Validity) {
    EXPECT_TRUE(is_valid_utf8("plain é 黒 \xF0\x9F\x98\x80"));
    // Two bytes for a slash, which fits in one.
    EXPECT_FALSE(is_valid_utf8("\xC0\xAF"));          // overlong
    EXPECT_FALSE(is_valid_utf8("\xED\xA0\x80"));      // a surrogate
    EXPECT_FALSE(is_valid_utf8("\xE9\xBB"));          // cut short
    // These bytes would decode to U+110000, one more than the last code point.
    EXPECT_FALSE(is_valid_utf8("\xF4\x90\x80\x80"));  // past U+10FFFF
}

TEST(SgfSetup, CompressedListsEmptiesMarksAndTheFirstMoves) {
    const kadrelo::sgf::Setup s =
        read_setup("(;SZ[9]AB[aa:cb]AW[dd]TR[dd];AE[bb]AW[ee]MA[aa](;W[ff])(;W[gg]))", 1);
    EXPECT_EQ(s.width, 9);
    int black = 0;
    // The rectangle aa:cb is 3 columns by 2 rows, so 6 stones, less the one that AE takes away.
    for (Colour c : s.stones) black += c == Colour::BLACK;
    EXPECT_EQ(black, 5);  // aa ba ca ab cb: bb emptied in the second node
    EXPECT_EQ(s.at({1, 1}), Colour::NONE);
    EXPECT_EQ(s.at({4, 4}), Colour::WHITE);
    // Marks add up over both nodes: dd from the root and aa from the second.
    EXPECT_EQ(s.marked.size(), 2u);
    // One entry for each variation, even though both are White's.
    ASSERT_EQ(s.first_moves.size(), 2u);
    EXPECT_EQ(s.first_moves[0], Colour::WHITE);
}

TEST(SgfSetup, RootWithAMoveStillSetsUpItsStones) {
    const kadrelo::sgf::Setup s = read_setup("(;FF[3]SZ[9]AB[aa]W[bb];B[cc])", 1);
    EXPECT_EQ(s.at({0, 0}), Colour::BLACK);
    // The move in the root is not placed as a stone; it is reported as the first move, and B[cc]
    // after it is not reached.
    EXPECT_EQ(s.at({1, 1}), Colour::NONE);
    ASSERT_EQ(s.first_moves.size(), 1u);
    EXPECT_EQ(s.first_moves[0], Colour::WHITE);
}

TEST(SgfSetup, PointsOnTheCommandLine) {
    // Two letters are column and row from the top. C16 names the same point from the bottom: 19 -
    // 16 = 3.
    EXPECT_EQ(parse_point("cd", 19, 19), (SPoint{2, 3}));
    EXPECT_EQ(parse_point("C16", 19, 19), (SPoint{2, 3}));
    EXPECT_EQ(parse_point("j10", 19, 19), (SPoint{8, 9}));  // no letter I
    EXPECT_EQ(parse_point("A1", 9, 9), (SPoint{0, 8}));
    EXPECT_EQ(point_name({8, 9}, 19), "J10");
    EXPECT_THROW(parse_point("I5", 19, 19), InputError);
    // K is index 10 - 1 = 9, one past the last column of a 9 by 9 board, as is the j of the next
    // line.
    EXPECT_THROW(parse_point("K1", 9, 9), InputError);
    EXPECT_THROW(parse_point("jj", 9, 9), InputError);
    EXPECT_THROW(parse_point("c", 19, 19), InputError);
}

}  // namespace
}  // namespace kadrelo::sgf
