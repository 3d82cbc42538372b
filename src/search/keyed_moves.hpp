// Play and undo for the search: the memo's board keys follow every move.
#pragma once

#include "rules/play_undo.hpp"
#include "search/memo.hpp"

namespace kadrelo {

// Returns the keys before the move, which the matching undo puts back.
template <Cell Colour>
inline MemoKey play_keyed(Stores& s, Point p) {
    if (s.memo == nullptr) {
        play_move<Colour>(s, p);
        return {};
    }
    const MemoKey before = s.board_key;
    const std::uint16_t record_start = s.history_top;
    play_move<Colour>(s, p);
    Memo::apply_record(s, record_start, Colour);
    return before;
}

template <Cell Colour>
inline void undo_keyed(Stores& s, const MemoKey& before) {
    undo_move<Colour>(s);
    s.board_key = before;
}

}  // namespace kadrelo
