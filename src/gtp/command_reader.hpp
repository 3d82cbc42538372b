// The GTP command reader: one line of input as the protocol's version 2
// reads it (control characters other than HT and LF dropped, a comment from
// '#' on dropped, HT read as a space, an empty line ignored), then split
// into the optional id, the command's name and its arguments.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kadrelo::gtp {

struct Command {
    std::string id;  // its digits as written, empty when there is none
    std::string name;
    std::vector<std::string> args;
};

// The line after the protocol's preprocessing, without its line feed.
std::string preprocess(std::string_view line);

// The command of one line, nullopt for a line that the protocol ignores.
std::optional<Command> read_command(std::string_view line);

// A response: "=id result" or "?id message", then an empty line. Empty
// lines inside the text, which would end the response early, lose their
// emptiness (a single space stands on them).
std::string success(const std::string& id, std::string_view result);
std::string failure(const std::string& id, std::string_view message);

}  // namespace kadrelo::gtp
