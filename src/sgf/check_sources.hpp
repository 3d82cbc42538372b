// The problems of a check's inputs: every game of every SGF file named or
// found in a folder, each with the bytes it is read from.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sgf/sgf_reader.hpp"

namespace kadrelo::sgf {

// One game of a collection, and the bytes it is read from: the whole file,
// or, where the file's syntax is broken, the game's own part of it.
struct Source {
    std::string file;
    int game = 1;
    int games = 1;
    std::shared_ptr<const std::string> bytes;
    int game_in_bytes = 1;
    Place start{1, 1};    // where `bytes` starts in the file
    int inserted_at = 0;  // the column of `bytes`' first line where the file's CA went in
    int inserted = 0;     // its length
    std::string error;    // the file cannot be read at all
    std::string key() const { return file + "#" + std::to_string(game); }
};

// The games of the inputs (files, and folders searched for *.sgf), in order.
std::vector<Source> sources_of(const std::vector<std::string>& inputs);

}  // namespace kadrelo::sgf
