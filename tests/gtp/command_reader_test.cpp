// The protocol's preprocessing of a line and the split into id, name and
// arguments, and the shape of responses.
#include "gtp/command_reader.hpp"

#include <gtest/gtest.h>

namespace kadrelo::gtp {
namespace {

TEST(GtpCommandReader, ReadsLinesAsTheProtocolPreprocessesThem) {
    struct Case {
        std::string line;
        bool command;
        std::string id, name;
        std::vector<std::string> args;
    };
    // Control characters vanish without splitting a word, so \x01 inside play still gives one
    // name, while a tab separates like a space. The literal is cut after \x01 because the a of ay
    // would be read as another hex digit. An id must be all digits: 12a is a name, and 007 alone
    // is a command with an empty name.
    const Case cases[] = {
        {"play b D4", true, "", "play", {"b", "D4"}},
        {"12 genmove w", true, "12", "genmove", {"w"}},
        {"  \t 7\tplay\t\tb  pass  ", true, "7", "play", {"b", "pass"}},
        {"play b D4\r", true, "", "play", {"b", "D4"}},
        {"pl\x01"
         "ay b\x7f D4",
         true,
         "",
         "play",
         {"b", "D4"}},
        {"name # what is it called", true, "", "name", {}},
        {"# only a comment", false, "", "", {}},
        {"", false, "", "", {}},
        {" \t\r ", false, "", "", {}},
        {"12a name", true, "", "12a", {"name"}},
        {"007", true, "007", "", {}},
        {"play b \xc3\xa9", true, "", "play", {"b", "\xc3\xa9"}},
    };
    for (const Case& c : cases) {
        const std::optional<Command> got = read_command(c.line);
        ASSERT_EQ(got.has_value(), c.command) << c.line;
        // The assertion above ends the test on a mismatch, so only lines expected to hold no
        // command are skipped here.
        if (!got) continue;
        EXPECT_EQ(got->id, c.id) << c.line;
        EXPECT_EQ(got->name, c.name) << c.line;
        EXPECT_EQ(got->args, c.args) << c.line;
    }
}

TEST(GtpCommandReader, ResponsesEndWithOneEmptyLineAndHoldNoOther) {
    EXPECT_EQ(success("", ""), "= \n\n");
    EXPECT_EQ(success("3", "D4"), "=3 D4\n\n");
    EXPECT_EQ(failure("", "illegal move"), "? illegal move\n\n");
    // An empty line would end the response early, so the inner one becomes a single space, and the
    // trailing newline merges into the terminator.
    EXPECT_EQ(success("", "a\n\nb\n"), "= a\n \nb\n\n");
    EXPECT_EQ(success("", "\nboard"), "= \nboard\n\n");
}

}  // namespace
}  // namespace kadrelo::gtp
