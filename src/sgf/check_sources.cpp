/*
 * Turns a list of paths into a flat list of games, with the bytes, the position in the file and
 * the error text that go with them. Folders are searched and sorted, then add_file reads a file
 * and counts its games. Where split_games finds the same number, or the reader fails on the
 * syntax, add_games gives the games bytes of their own; otherwise they share the whole file's
 * bytes and are told apart by game_in_bytes. A file that cannot be used yields one entry with an
 * error and no bytes.
 */
#include "sgf/check_sources.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "sgf/output_file.hpp"
#include "sgf/setup.hpp"

namespace kadrelo::sgf {
namespace {

// `end` is one past the last byte, and `start` is `begin` as a line and column from 1: "(;a)(;b"
// gives {0, 4} and {4, 7}.
struct Span {
    std::size_t begin, end;
    Place start;
};

// The top-level game trees of a file whose syntax is broken somewhere:
// from each '(' outside brackets to its matching ')', or the end.
std::vector<Span> split_games(const std::string& bytes) {
    std::vector<Span> spans;
    int depth = 0;
    bool in_value = false;
    Place here{1, 1};
    Span current{0, 0, {}};
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (in_value) {
            // Steps over an escaped byte, so that "\]" does not end the value. An escaped newline
            // is left to the next round, which has to see it to count the line.
            if (c == '\\' && i + 1 < bytes.size() && bytes[i + 1] != '\n') {
                ++i, ++here.column;
            } else if (c == ']') {
                in_value = false;
            }
        } else if (c == '[') {
            in_value = true;
        } else if (c == '(') {
            if (depth++ == 0) current = {i, 0, here};
        } else if (c == ')' && depth > 0 && --depth == 0) {
            current.end = i + 1;
            spans.push_back(current);
        }
        if (c == '\n')
            ++here.line, here.column = 1;
        else
            ++here.column;
    }
    // A tree left open runs to the end of the bytes and takes in whatever games follow it.
    if (depth > 0) spans.push_back({current.begin, bytes.size(), current.start});
    return spans;
}

bool is_sgf_name(const std::filesystem::path& p) {
    std::string ext = p.extension().string();
    for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return ext == ".sgf";
}

// Each game of a collection on its own bytes, so that a problem reads its
// game only (a file of ten thousand games is not read ten thousand times).
// A game without CA takes the file's: the first game's CA names the charset
// of them all.
void add_games(const Source& file, const std::string& bytes, const std::vector<Span>& spans,
               std::vector<Source>& out) {
    const std::string charset = declared_charset(bytes);
    for (std::size_t k = 0; k < spans.size(); ++k) {
        Source g = file;
        g.game = static_cast<int>(k) + 1;
        g.games = static_cast<int>(spans.size());
        std::string own = bytes.substr(spans[k].begin, spans[k].end - spans[k].begin);
        const std::size_t root = own.find(';');
        if (!charset.empty() && declared_charset(own).empty() && root != std::string::npos) {
            const std::string ca = "CA[" + charset + "]";
            own.insert(root + 1, ca);
            // In "(;GM[1]" the ';' has index 1, so the CA starts at column 3, counted from 1;
            // "CA[UTF-8]" makes `inserted` 9.
            g.inserted_at = static_cast<int>(root) + 2;
            g.inserted = static_cast<int>(ca.size());
        }
        g.bytes = std::make_shared<const std::string>(std::move(own));
        g.start = spans[k].start;
        out.push_back(std::move(g));
    }
}

void add_file(const std::string& file, std::vector<Source>& out) {
    Source s;
    s.file = file;
    std::string bytes;
    std::vector<Span> spans;
    try {
        bytes = read_file(file);
        const Charset charset = choose_charset(bytes);
        try {
            s.games = static_cast<int>(read_collection(bytes, charset.mode).size());
        } catch (const InputError&) {
            // Broken syntax: each game on its own, so that the others are checked.
            spans = split_games(bytes);
            // Without a '(' there is nothing to split: the reader's error goes on to the outer
            // catch and becomes the file's entry.
            if (spans.empty()) throw;
            add_games(s, bytes, spans, out);
            return;
        }
    } catch (const InputError& e) {
        const Place p = e.place();
        s.error = p.line == 0 ? file + ": error: " + e.what()
                              : file + ":" + std::to_string(p.line) + ":" +
                                    std::to_string(p.column) + ": error: " + e.what();
        out.push_back(std::move(s));
        return;
    }
    // The split is trusted only where it agrees with the reader's count; if not, the games below
    // are numbered within the shared bytes.
    if (s.games > 1 && (spans = split_games(bytes)).size() == static_cast<std::size_t>(s.games)) {
        add_games(s, bytes, spans, out);
        return;
    }
    const auto shared = std::make_shared<const std::string>(std::move(bytes));
    for (int g = 1; g <= s.games; ++g) {
        Source one = s;
        one.game = one.game_in_bytes = g;
        one.bytes = shared;
        out.push_back(std::move(one));
    }
}

}  // namespace

std::vector<Source> sources_of(const std::vector<std::string>& inputs) {
    std::vector<Source> out;
    for (const std::string& input : inputs) {
        std::error_code ec;
        if (std::filesystem::is_directory(input, ec)) {
            std::vector<std::string> files;
            for (auto it = std::filesystem::recursive_directory_iterator(
                     input, std::filesystem::directory_options::skip_permission_denied, ec);
                 !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
                if (it->is_regular_file(ec) && is_sgf_name(it->path()))
                    files.push_back(it->path().string());
            // Directory iteration has no specified order; sorting makes the order of the games
            // repeatable.
            std::sort(files.begin(), files.end());
            for (const std::string& f : files) add_file(f, out);
        } else {
            // A path named directly is taken whatever its extension. A missing one comes here too,
            // since is_directory is false for it.
            add_file(input, out);
        }
    }
    return out;
}

}  // namespace kadrelo::sgf
