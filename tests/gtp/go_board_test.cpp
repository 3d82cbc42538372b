// The engine's board: captures, suicide, the simple ko rule and its lifting,
// undo, and the vertices of GTP.
#include "gtp/go_board.hpp"

#include <gtest/gtest.h>

namespace kadrelo::gtp {
namespace {

// Plays "b D4" style moves; false at the first refused one.
bool play_all(GoBoard& board, const std::vector<std::string>& moves) {
    for (const std::string& m : moves) {
        const Colour c = m[0] == 'b' ? Colour::BLACK : Colour::WHITE;
        std::optional<SPoint> p;
        if (!parse_vertex(m.substr(2), board.width(), board.height(), p)) return false;
        if (p && board.check(c, *p) != Refusal::NONE) return false;
        board.play(c, p);
    }
    return true;
}

Colour at(const GoBoard& board, const std::string& v) {
    std::optional<SPoint> p;
    EXPECT_TRUE(parse_vertex(v, board.width(), board.height(), p));
    return board.at(*p);
}

TEST(GtpGoBoard, CapturesRefusesSuicideAndKeepsTheKo) {
    GoBoard capture(5, 5);
    ASSERT_TRUE(play_all(capture, {"b A1", "w A2", "b C3", "w B1"}));
    EXPECT_EQ(at(capture, "A1"), Colour::NONE);
    EXPECT_EQ(capture.check(Colour::BLACK, {0, 4}), Refusal::SUICIDE);
    EXPECT_EQ(capture.check(Colour::BLACK, {0, 3}), Refusal::TAKEN);

    // . X O . .
    // X O . O .     Black C4 takes B4: a ko.
    // . X O . .
    GoBoard ko(5, 5);
    ASSERT_TRUE(play_all(ko, {"b B5", "w C5", "b A4", "w B4", "b B3", "w C3", "b pass", "w D4"}));
    ASSERT_TRUE(play_all(ko, {"b C4"}));
    EXPECT_EQ(at(ko, "B4"), Colour::NONE);
    EXPECT_EQ(ko.check(Colour::WHITE, {1, 1}), Refusal::KO);
    EXPECT_EQ(ko.check(Colour::WHITE, {1, 1}, true), Refusal::NONE);
    // After a move elsewhere, White may take back.
    ASSERT_TRUE(play_all(ko, {"w E1", "b E2", "w B4"}));
    EXPECT_EQ(at(ko, "C4"), Colour::NONE);

    // Undo brings back the stones taken, and the ko with them.
    ASSERT_TRUE(ko.undo());
    EXPECT_EQ(at(ko, "C4"), Colour::BLACK);
    EXPECT_EQ(at(ko, "B4"), Colour::NONE);
    ASSERT_TRUE(ko.undo());
    ASSERT_TRUE(ko.undo());
    EXPECT_EQ(ko.check(Colour::WHITE, {1, 1}), Refusal::KO);
    while (ko.undo()) {
    }
    EXPECT_TRUE(ko.moves().empty());
    EXPECT_EQ(ko.stones(), GoBoard(5, 5).stones());
}

TEST(GtpGoBoard, ReadsAndWritesVertices) {
    struct Case {
        std::string word;
        bool ok;
        std::optional<SPoint> p;
    };
    const Case cases[] = {
        {"A1", true, SPoint{0, 18}}, {"a1", true, SPoint{0, 18}},     {"T19", true, SPoint{18, 0}},
        {"J10", true, SPoint{8, 9}}, {"PASS", true, std::nullopt},    {"pass", true, std::nullopt},
        {"I5", false, std::nullopt}, {"U1", false, std::nullopt},     {"A20", false, std::nullopt},
        {"A0", false, std::nullopt}, {"A01", false, std::nullopt},    {"A", false, std::nullopt},
        {"11", false, std::nullopt}, {"resign", false, std::nullopt}, {"A1x", false, std::nullopt},
    };
    for (const Case& c : cases) {
        std::optional<SPoint> p;
        ASSERT_EQ(parse_vertex(c.word, 19, 19, p), c.ok) << c.word;
        if (!c.ok) continue;
        EXPECT_EQ(p, c.p) << c.word;
        std::string upper = c.word;
        for (char& ch : upper) ch = static_cast<char>(std::toupper(ch));
        EXPECT_EQ(vertex_name(p, 19), p ? upper : "pass");
    }
    std::optional<SPoint> p;
    EXPECT_FALSE(parse_vertex("K1", 9, 9, p));
    EXPECT_EQ(parse_colour("B"), Colour::BLACK);
    EXPECT_EQ(parse_colour("white"), Colour::WHITE);
    EXPECT_EQ(parse_colour("x"), std::nullopt);
}

}  // namespace
}  // namespace kadrelo::gtp
