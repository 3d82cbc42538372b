// Builds positions for the tests from small text diagrams, one character per
// cell of the top-left corner, spaces ignored:
//   X black stone, O white stone, . empty point, + empty candidate point,
//   x / o a stone on a candidate point.
// The rest of the board is empty. The history holds its floor only.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "core/position.hpp"

namespace kadrelo::test {

std::unique_ptr<Position> position(std::initializer_list<std::string_view> rows, Point target = 0);

// The same, written into existing stores.
void set_position(Position& s, std::initializer_list<std::string_view> rows, Point target = 0);

// The playing area as a diagram in the same characters (candidates not shown).
std::string diagram(const Position& s, int rows = 13, int columns = 13);

// Writes `content` to a fresh temporary file and returns its path.
std::string write_temp_file(std::string_view content, std::string_view name = "problem.txt");

}  // namespace kadrelo::test
