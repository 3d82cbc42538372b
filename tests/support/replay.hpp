// Replays moves on a problem's grid as the search would play them, and
// values the position reached by a search of its own, for the tests that
// check what kadrelo-sgf says about positions along a line.
#pragma once

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/position.hpp"
#include "core/score.hpp"
#include "search/node_rules.hpp"
#include "sgf/solution.hpp"

namespace kadrelo::test {

// A node of the search as its parent hands it on; the problem's start is
// depth 0 with Black to move.
struct Node {
    bool black = true;
    std::int16_t depth = 0, passes = 0, ko_run = 0;
    Value cap = SCORE_FULL;

    NodeParams params() const { return {depth, passes, ko_run, cap}; }
};

std::unique_ptr<Position> position_of(const sgf::Grid& g);

// Plays one move (column 0: a pass) with the parameters of the child; false
// when it is off the candidates or illegal.
bool replay_move(Position& s, Node& n, int column, int row);

// The value of the position after `moves`, searched with the full window
// and a fresh memo, or none (the plain search); nullopt when a move cannot
// be played. `node` is the position's node.
std::optional<Value> search_afresh(const sgf::Grid& g,
                                   const std::vector<std::pair<int, int>>& moves, Node& node,
                                   bool with_memo = true);

}  // namespace kadrelo::test
