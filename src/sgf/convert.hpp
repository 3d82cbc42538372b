// From the position an SGF game sets up to a kadrelo problem: the side to
// move, the goal and the target, the problem's own stones, the region of
// candidate points, and the placement on the 13x13 board.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "sgf/placement.hpp"
#include "sgf/region.hpp"
#include "sgf/setup.hpp"

namespace kadrelo::sgf {

// A question the importer asks of a position that names neither goal nor
// target: the goal of the side to move, the target, and how the region is
// closed. With `frame`, the region is the inside of the attacker's wall
// whether the wall is closed or not, with the liberties of the attacker's
// weak chains beside it and `widen` lines more, and every empty point just
// outside it gets an attacker stone (the frame), so that no stone in the
// region has a liberty that the search can never fill.
struct FramingSpec {
    Goal goal = Goal::KILL;
    SPoint target;
    bool frame = true;
    int widen = 0;
};

struct ConvertOptions {
    std::optional<Colour> to_play;
    std::optional<Goal> goal;
    std::optional<std::string> target;  // as written on the command line
    std::vector<std::string> add;
    std::vector<std::string> remove;
    std::optional<FramingSpec> framing;  // set by the importer, never with goal or target
    std::optional<int> framing_index;    // --framing N: that framing, none solved
};

struct Problem {
    // The grid, row by row from the top: stone ',' 'X' 'O', mark '-' '+' '*'.
    std::array<char, KADRELO_SIZE * KADRELO_SIZE> stone{};
    std::array<char, KADRELO_SIZE * KADRELO_SIZE> mark{};
    Placement placement;
    Colour to_play = Colour::BLACK;  // in the source
    Colour defender = Colour::WHITE;
    bool closed_wall = true;
    std::vector<RegionPoint> region;  // in source reading order
    std::vector<SPoint> removed;      // --remove
    std::vector<SPoint> frame;        // attacker stones added around the region
    int wall_stones = 0;              // the file's attacker stones beside the region
    std::vector<std::string> notes;   // how each decision was taken
    std::vector<std::string> warnings;
};

// Whether the file or the command line names the goal or the target: then
// the problem is built from what is named, as it always was, and no framing
// is searched.
bool names_the_question(const Setup& setup, const ConvertOptions& options);

// The side to move, as the problem is built with it (throws InputError
// where it cannot be told).
Colour side_to_move_of(const Setup& setup, const ConvertOptions& options);

// The board's separate positions: stones linked within two lines of each
// other, each in reading order.
std::vector<std::vector<SPoint>> separate_positions(const Setup& setup);

// The chains of `colour` among `stones`, largest first, each in reading order.
std::vector<std::vector<SPoint>> chains_among(const Setup& setup, const std::vector<SPoint>& stones,
                                              Colour colour);

// The stones of the chain's colour among `stones` linked to the chain
// through steps of at most two lines: its group, as a reader sees it.
std::vector<SPoint> group_of(const Setup& setup, const std::vector<SPoint>& stones,
                             const std::vector<SPoint>& chain);

// The colour that the geometry says is enclosed among `stones` (deeper toward
// the edges, and the other owns the outermost stones), or NONE.
Colour enclosed_by_geometry(const Setup& setup, const std::vector<SPoint>& stones);

// Throws InputError for every problem that cannot be built.
Problem convert(const Setup& setup, const ConvertOptions& options, const std::string& source);

// The problem file: 13 lines of 13 cells, then the placement line.
std::string problem_text(const Problem& p);

// One line per candidate point: where it is and why it is in.
std::vector<std::string> explain(const Problem& p, const Setup& setup);

}  // namespace kadrelo::sgf
