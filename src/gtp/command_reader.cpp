/*
 * Splits a line of input into id, name and arguments, and builds the replies in GTP's form.
 * read_command() cleans the line through preprocess() first; success() and failure() differ only
 * in the leading character they give response().
 */
#include "gtp/command_reader.hpp"

#include <algorithm>

namespace kadrelo::gtp {
namespace {

bool all_digits(std::string_view word) {
    return !word.empty() &&
           std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string response(char kind, const std::string& id, std::string_view text) {
    std::string out(1, kind);
    out += id;
    out += ' ';
    // No line feed at the end of the text, and none doubled inside it.
    while (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        // An empty line ends a GTP response, so a space keeps two line feeds apart: "a\n\nb" goes
        // out as "a\n \nb".
        if (text[i] == '\n' && (i + 1 == text.size() || text[i + 1] == '\n')) out += ' ';
    }
    out += "\n\n";
    return out;
}

}  // namespace

std::string preprocess(std::string_view line) {
    std::string out;
    for (char c : line) {
        // Unsigned, so that bytes above 127 pass the test below even where char is signed.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '#') break;
        // Tested before the control characters, which are dropped; a dropped tab would join two
        // words.
        if (c == '\t') {
            out += ' ';
        } else if (byte >= 32 && byte != 127) {
            out += c;
        }
    }
    return out;
}

std::optional<Command> read_command(std::string_view line) {
    const std::string text = preprocess(line);
    std::vector<std::string> words;
    std::string word;
    // The added space closes the last word.
    for (char c : text + ' ') {
        if (c != ' ') {
            word += c;
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    if (words.empty()) return std::nullopt;
    Command command;
    std::size_t at = 0;
    if (all_digits(words[0])) command.id = words[at++];
    if (at == words.size()) return command;  // an id alone: an empty command name
    command.name = words[at++];
    command.args.assign(words.begin() + static_cast<std::ptrdiff_t>(at), words.end());
    return command;
}

std::string success(const std::string& id, std::string_view result) {
    return response('=', id, result);
}

std::string failure(const std::string& id, std::string_view message) {
    return response('?', id, message);
}

}  // namespace kadrelo::gtp
