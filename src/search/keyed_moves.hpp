// Play and undo for the search: the board keys and the target's group follow
// every move while a memo is in use. Without one, the search walks the group
// where it needs it: the plain search asks for it at too few nodes to pay
// for keeping it.
#pragma once

#include <cassert>

#include "rules/play_undo.hpp"
#include "search/node_keys.hpp"
#include "search/searcher.hpp"

namespace kadrelo {

// A move played only to read its child's keys, and taken back before the
// target's group is looked at: the group is left as it was.
template <Cell Colour>
inline MemoKey play_for_keys(Searcher& t, Point p) {
    if (t.memo() == nullptr) {
        play_move<Colour>(t.position, p);
        return {};
    }
    const MemoKey before = t.board_key;
    const std::uint16_t record_start = t.position.history_top;
    play_move<Colour>(t.position, p);
    apply_record(t.board_key, t.position, record_start, Colour);
    return before;
}

template <Cell Colour>
inline void undo_for_keys(Searcher& t, const MemoKey& before) {
    undo_move<Colour>(t.position);
    t.board_key = before;
}

// Returns the keys before the move, which the matching undo puts back.
template <Cell Colour>
inline MemoKey play_keyed(Searcher& t, Point p) {
    const MemoKey before = play_for_keys<Colour>(t, p);
    if (t.memo() != nullptr) t.chain.after_play<Colour>(t.position, p);
    return before;
}

template <Cell Colour>
inline void undo_keyed(Searcher& t, const MemoKey& before) {
    if (t.memo() != nullptr) t.chain.before_undo(t.position);
    undo_for_keys<Colour>(t, before);
}

// The target's group and the empty points beside it.
inline GroupPoints target_group(const Searcher& t) {
    if (t.memo() == nullptr) return walked_target_group(t.position);
    assert(t.chain.matches_walk(t.position));
    return t.chain.kept();
}

// The empty candidates.
inline int empty_candidate_count(const Searcher& t) {
    if (t.memo() == nullptr) return empty_candidates(t.position);
    assert(t.chain.matches_walk(t.position));
    return t.chain.empty_candidates();
}

}  // namespace kadrelo
