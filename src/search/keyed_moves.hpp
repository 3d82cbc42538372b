// Play and undo for the search: the board keys follow every move while a
// memo is in use.
#pragma once

#include "rules/play_undo.hpp"
#include "search/node_keys.hpp"
#include "search/searcher.hpp"

namespace kadrelo {

// Returns the keys before the move, which the matching undo puts back.
template <Cell Colour>
inline MemoKey play_keyed(Searcher& t, Point p) {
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
inline void undo_keyed(Searcher& t, const MemoKey& before) {
    undo_move<Colour>(t.position);
    t.board_key = before;
}

}  // namespace kadrelo
