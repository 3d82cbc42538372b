// The position that one game of an SGF file sets up: the board size, the
// stones of AB/AW/AE in the root and the nodes before the first move, the
// marks, the texts that may name the side to move or the goal, and the
// colours that the first moves of the variations have.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sgf/sgf_reader.hpp"

namespace kadrelo::sgf {

inline constexpr int MAX_SOURCE_SIZE = 19;

enum class Colour { NONE, BLACK, WHITE };
constexpr Colour other(Colour c) {
    return c == Colour::BLACK ? Colour::WHITE : c == Colour::WHITE ? Colour::BLACK : Colour::NONE;
}
const char* colour_name(Colour c);  // "Black", "White"

// A point of the source board, 0-based from the top-left corner as SGF counts.
struct SPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const SPoint&, const SPoint&) = default;
};

struct Setup {
    int width = 19;
    int height = 19;
    std::vector<Colour> stones;    // width * height, row by row
    std::vector<SPoint> marked;    // MA, TR, CR, SQ in the setup nodes
    std::optional<Colour> player;  // PL
    Place player_place;
    std::vector<Colour> first_moves;  // of the main line after the setup and of its variations
    Place first_move_place;
    std::string words;  // root and setup comments and the game name, in UTF-8
    int game = 1;       // 1-based
    int games = 1;      // in the file

    Colour at(SPoint p) const { return stones[static_cast<std::size_t>(p.y * width + p.x)]; }
    Colour& at(SPoint p) { return stones[static_cast<std::size_t>(p.y * width + p.x)]; }
    bool on_board(SPoint p) const { return p.x >= 0 && p.y >= 0 && p.x < width && p.y < height; }
};

// Reads the file's bytes and the game `game` (1-based) of its collection.
Setup read_setup(std::string_view bytes, int game);

// A point as the command line gives it, in the source's coordinates: SGF
// letters ("cd") or board coordinates ("C16", column letters without I,
// rows counted from the bottom). Throws InputError (no place) when bad.
SPoint parse_point(std::string_view text, int width, int height);
// Board coordinates ("C16"), the way Go players write a point.
std::string point_name(SPoint p, int height);
std::string sgf_letters(SPoint p);

}  // namespace kadrelo::sgf
