// The static judgement: does the target group survive, judged from its
// liberties with false eyes filled, and for a group left with one liberty,
// from whether it touches an opponent group with fewer than two.
#pragma once

#include "core/position.hpp"
#include "core/restore_guard.hpp"
#include "evaluation/scratch.hpp"

namespace kadrelo {

inline constexpr int SAFE_LIBERTIES = 2;

// Follows the group that a count left marked (resetting each stone so it is
// visited once) and counts each opponent group next to it; true at the first
// one with fewer than SAFE_LIBERTIES.
template <Cell Colour>
inline bool group_near_weak_opponent(Position& s, Point p) {
    constexpr Cell opponent = opponent_of(Colour);
    Cell& cell = s.scratch_board[p];
    if (cell == opponent) return count_liberties<opponent>(s, p) < SAFE_LIBERTIES;
    if (cell != mark_of(Colour)) return false;
    cell = Colour;
    return group_near_weak_opponent<Colour>(s, static_cast<Point>(p + UP)) ||
           group_near_weak_opponent<Colour>(s, static_cast<Point>(p + RIGHT)) ||
           group_near_weak_opponent<Colour>(s, static_cast<Point>(p + DOWN)) ||
           group_near_weak_opponent<Colour>(s, static_cast<Point>(p + LEFT));
}

template <Cell Colour>
inline bool target_group_is_safe(Position& s) {
    fill_false_eyes<Colour>(s);
    const std::int16_t liberties = count_liberties<Colour>(s, s.target);
    if (liberties == 0) return false;
    if (liberties >= SAFE_LIBERTIES) return true;
    fill_false_eyes<opponent_of(Colour)>(s);
    return group_near_weak_opponent<Colour>(s, s.target);
}

// Never changes the board, history_top or any history entry below it. An
// EMPTY target colour takes the White path.
inline bool target_is_safe(Position& s) {
    KADRELO_RESTORE_GUARD(s);
    copy_to_scratch(s);
    return s.target_colour == BLACK ? target_group_is_safe<BLACK>(s)
                                    : target_group_is_safe<WHITE>(s);
}

// Success as the static judgement sees it, for either kind of target: a
// Black target safe, a White one not.
inline bool black_goal_reached(Position& s) {
    const bool safe = target_is_safe(s);
    return s.target_colour == BLACK ? safe : !safe;
}

}  // namespace kadrelo
