// From the position an SGF game sets up to a kadrelo problem: the side to
// move, the goal and the target, the problem's own stones, the region of
// candidate points, and the placement on the 13x13 board.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "sgf/placement.hpp"
#include "sgf/setup.hpp"

namespace kadrelo::sgf {

struct ConvertOptions {
    std::optional<Colour> to_play;
    std::optional<Goal> goal;
    std::optional<std::string> target;  // as written on the command line
    std::vector<std::string> add;
    std::vector<std::string> remove;
};

// Why a point is a candidate.
enum class Reason {
    INSIDE,           // an empty point inside the attacker's wall
    GAP,              // an empty point of the wall itself, between wall stones
    CAPTURABLE,       // an attacker stone without a liberty outside the wall
    DEFENDER_STONE,   // a defender stone outside the target's chain
    OUTSIDE_LIBERTY,  // a defender's liberty one line outside
    BOX,              // no closed wall: inside the bounding box
    ADDED,            // --add
};

struct RegionPoint {
    SPoint point;
    Reason reason;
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
    std::vector<std::string> notes;   // how each decision was taken
    std::vector<std::string> warnings;
};

// Throws InputError for every problem that cannot be built.
Problem convert(const Setup& setup, const ConvertOptions& options, const std::string& source);

// The problem file: 13 lines of 13 cells, then the placement line.
std::string problem_text(const Problem& p);

// One line per candidate point: where it is and why it is in.
std::vector<std::string> explain(const Problem& p, const Setup& setup);

}  // namespace kadrelo::sgf
