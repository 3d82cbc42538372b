// Where a source board's points land on kadrelo's 13x13 board, and the free
// text line after the grid's 13th line that records it, so that a solution
// can be written back in the source's coordinates and colours.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "sgf/setup.hpp"

namespace kadrelo::sgf {

inline constexpr int KADRELO_SIZE = 13;

enum class Goal { KILL, LIVE };
const char* goal_name(Goal g);  // "kill", "live"

struct Placement {
    int width = KADRELO_SIZE;  // of the source board
    int height = KADRELO_SIZE;
    bool flip_x = false;  // mirrored left-right before the shift
    bool flip_y = false;  // mirrored top-bottom before the shift
    int dx = 0;           // kadrelo column = (mirrored x) + 1 + dx
    int dy = 0;
    bool swap = false;  // White moved first in the source: colours exchanged
    int game = 1;
    int games = 1;
    Goal goal = Goal::KILL;        // for the side that moves first in the source
    std::optional<SPoint> target;  // in source coordinates
    std::vector<SPoint> frame;     // stones the importer added: not the source's own
    // Where the importer searched the framings: the one chosen, "K/N".
    std::string framing;
    // And why, in words, for the solution's root comment (not on the line).
    std::string question;
    std::string source;  // the file's name, without folders

    // The kadrelo point (column, row, 1-based) of a source point; false off the board.
    bool to_kadrelo(SPoint p, int& column, int& row) const;
    SPoint to_source(int column, int row) const;
    // The source colour of a kadrelo colour (Black moves first on kadrelo's board).
    Colour source_colour(Colour kadrelo) const { return swap ? other(kadrelo) : kadrelo; }
};

// The free text line (no line feed): "kadrelo-sgf size=19x19 ... source=NAME".
std::string placement_line(const Placement& p);
// The placement a problem file's free text carries, if it carries one.
std::optional<Placement> parse_placement_line(std::string_view line);

}  // namespace kadrelo::sgf
