// What every search of a node keeps to, whatever it prunes: the parameters a
// node is searched with, what a move or a pass hands its child, and the
// tests that end a line. The root, the searches and the writers of a
// solution read them here.
#pragma once

#include <cstdint>

#include "core/position.hpp"
#include "core/score.hpp"
#include "search/move_order.hpp"

namespace kadrelo {

// A line that reaches this depth ends undecided.
inline constexpr std::int16_t DEPTH_LIMIT = 20;
// With this many lone ko moves in a row, a repetition is tested for.
inline constexpr std::int16_t KO_RUN_LIMIT = 4;
// The repetition test compares the newest history entry with this one.
inline constexpr int REPETITION_SPAN = 12;

static_assert(MOVE_STORE_BLOCKS >= DEPTH_LIMIT - 1,
              "one move list per depth that builds one must fit in the move store");

// A node's parameters, besides its window.
struct NodeParams {
    // Stones played since the problem's position, Black's first move
    // included; a pass adds none. A root child has depth 1.
    std::int16_t depth;
    // The passes in a row that led to the node: 0, 1 or 2.
    std::int16_t passes;
    // The lone ko moves in a row that led to the node: ko moves made where
    // the mover had no other ko move.
    std::int16_t ko_run;
    // What Black gets where the line ends in success.
    Value cap;
};

// The root child of a first move of Black: a ko capture starts the cap at
// SCORE_FIRST_KO, and the run at 1 where it is the root's only ko capture.
constexpr NodeParams first_move_child(bool ko_capture, int root_ko_count) {
    return {1, 0, static_cast<std::int16_t>(ko_capture && root_ko_count == 1 ? 1 : 0),
            ko_capture ? SCORE_FIRST_KO : SCORE_FULL};
}

// The child of a move of Colour with this order score, at a node with
// `ko_count` ko moves in its list.
template <Cell Colour>
constexpr NodeParams child_of(const NodeParams& node, std::int16_t order_score, int ko_count) {
    NodeParams child{static_cast<std::int16_t>(node.depth + 1), 0, 0, node.cap};
    if (!is_ko_class(order_score)) return child;
    if (ko_count == 1) child.ko_run = static_cast<std::int16_t>(node.ko_run + 1);
    // Black pays for ko: the first capture from a full score costs 1, every
    // other ko move (a retake always) costs KO_DEDUCTION. White's ko moves
    // cost nothing.
    if (Colour == BLACK)
        child.cap = !is_ko_retake(order_score) && node.cap == SCORE_FULL
                        ? SCORE_FIRST_KO
                        : static_cast<Value>(node.cap - KO_DEDUCTION);
    return child;
}

// The child of a pass: no stone, and the ko run starts again.
constexpr NodeParams after_pass(const NodeParams& node) {
    return {node.depth, static_cast<std::int16_t>(node.passes + 1), 0, node.cap};
}

// A first move's White node.
constexpr bool is_root_child(bool black_to_move, const NodeParams& node) {
    return !black_to_move && node.depth == 1 && node.passes == 0;
}

// Why a node ends without a move, if it does: the terminal tests in the
// order the search makes them.
enum class NodeEnd : std::uint8_t { NONE, DEPTH_LIMIT, TWO_PASSES, TARGET_CAPTURED, REPETITION };

inline NodeEnd node_end(const Position& s, const NodeParams& node) {
    if (node.depth == DEPTH_LIMIT) return NodeEnd::DEPTH_LIMIT;
    if (node.passes == 2) return NodeEnd::TWO_PASSES;
    if (s.board[s.target] == EMPTY) return NodeEnd::TARGET_CAPTURED;
    if (node.ko_run >= KO_RUN_LIMIT && s.history_back(1) == s.history_back(REPETITION_SPAN))
        return NodeEnd::REPETITION;
    return NodeEnd::NONE;
}

}  // namespace kadrelo
