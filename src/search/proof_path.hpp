// The children of the proof-number search's nodes on one path, which each
// thread keeps in a store of its own so that the search allocates nothing.
#pragma once

#include <array>
#include <cstdint>

#include "core/position.hpp"
#include "search/node_keys.hpp"
#include "search/node_rules.hpp"
#include "search/proof_table.hpp"

namespace kadrelo {

// The depth from which the threshold search takes each node over from the
// proof-number search, whose nodes cost more: below it the subtrees are
// small. On problems of PROOF_DEEP_FROM empty candidates or more, a subtree
// at PROOF_LEAF_DEPTH_SMALL still spreads over many points, and the
// threshold search, which searches every reply in turn, pays for it: there
// the proof-number search goes down to PROOF_LEAF_DEPTH, four stones above
// the depth limit.
inline constexpr std::int16_t PROOF_LEAF_DEPTH_SMALL = 12;
inline constexpr std::int16_t PROOF_LEAF_DEPTH = 16;
inline constexpr int PROOF_DEEP_FROM = 24;
// A size no problem reaches: searches that start below a problem's start
// keep the small problems' leaves whatever its size.
inline constexpr int PROOF_DEEP_NEVER = 1 << 30;

// A child of a node of the proof-number search, while the node searches.
struct ProofChild {
    BoardKey key;
    ProofNumbers numbers;
    NodeParams node;
    int rank;  // in the guided order, the larger first
    Point move;
    std::int16_t order_score;
    bool quiet;  // removes nothing: its key needs no play
    bool seen;   // had numbers when the node took them up
};

// The proof-number search's expanded nodes on one path (a stone's and a
// pass's at each depth it expands), each with at most every candidate and
// the pass as children.
inline constexpr int PROOF_PATH_NODES = 30;
inline constexpr int PROOF_CHILDREN_CAPACITY = PROOF_PATH_NODES * (CANDIDATE_CAPACITY + 1);

struct ProofPath {
    std::array<ProofChild, PROOF_CHILDREN_CAPACITY> children;
    std::uint16_t top = 0;
};

}  // namespace kadrelo
