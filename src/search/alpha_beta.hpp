// The search of a node: search_black maximises, search_white minimises; each
// plays its moves on the thread's position and takes them back, so that the
// position is as it was when they return.
//
// With alpha < beta and V the node's full-width value: if V <= alpha the
// result is at most alpha, if V >= beta at least beta, and otherwise V
// itself (alpha_beta.cpp).
#pragma once

#include "core/score.hpp"
#include "search/node_rules.hpp"
#include "search/searcher.hpp"

namespace kadrelo {

Value search_black(Searcher& t, const NodeParams& node, Value alpha, Value beta);
Value search_white(Searcher& t, const NodeParams& node, Value alpha, Value beta);

}  // namespace kadrelo
