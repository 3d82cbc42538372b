// A first move's White node, whose value the root prints.
#pragma once

#include "core/score.hpp"
#include "search/node_rules.hpp"
#include "search/searcher.hpp"

namespace kadrelo {

// A first move's White node, valued exactly as the plain search values it
// with the window (alpha, SCORE_FULL), in whatever order its tries come.
Value search_root_child(Searcher& t, const NodeParams& node, Value alpha);

// A first move's White node searched by a helper thread beside the thread
// that will print its value, with the same window: its tries spread over the
// threads, and what it returns need not be the printed value.
Value search_root_child_as_helper(Searcher& t, const NodeParams& node, Value alpha);

// A root child's null window (at, at + 1) asked beside other threads: the
// search ends as soon as any thread's answer is in the memo. What it returns
// bounds the value from that side.
Value ask_root_child(Searcher& t, const NodeParams& node, Value at);

}  // namespace kadrelo
