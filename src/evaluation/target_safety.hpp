// The static judgement: does the target group survive, judged from its
// liberties with false eyes filled, and for a group left with one liberty,
// from whether it touches an opponent group with fewer than two.
#pragma once

#include <algorithm>
#include <array>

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

// The most that the diagonals of an eye of Colour at e can come to weigh
// whatever is played, where the cells holding `group` are stones of the
// eye's group (which stay while it has two liberties): EDGE stays, only a
// candidate can take a stone, and a point off the candidates keeps an
// opponent stone or none.
template <Cell Colour>
inline int worst_diagonal_weight(const Cell* b, Point e,
                                 const std::array<bool, BOARD_STORE_CELLS>& candidate, Cell group) {
    int weight = 0;
    for (const int diagonal : {UP_RIGHT, DOWN_RIGHT, DOWN_LEFT, UP_LEFT}) {
        const int d = e + diagonal;
        const Cell cell = b[d];
        if (cell == EDGE)
            weight += EDGE_DIAGONAL_WEIGHT;
        else if (cell != group && (candidate[d] || cell == opponent_of(Colour)))
            weight += OPPONENT_DIAGONAL_WEIGHT;
    }
    return weight;
}

// Whether `needed` empty candidates could be sure eyes of a group of Colour
// (see MarkedLiberties): each with Colour's stones or EDGE on its four
// sides, and diagonals that weigh no more than FALSE_EYE_THRESHOLD where
// every stone of Colour on them counts as the group's.
template <Cell Colour>
inline bool may_have_sure_eyes(const Position& s,
                               const std::array<bool, BOARD_STORE_CELLS>& candidate, int needed) {
    const auto& b = s.board;
    for (std::uint16_t i = 0; i != s.candidate_count && needed > 0; ++i) {
        const Point q = s.candidates[i];
        if (b[q] != EMPTY || (b[q + UP] & Colour) == 0 || (b[q + RIGHT] & Colour) == 0 ||
            (b[q + DOWN] & Colour) == 0 || (b[q + LEFT] & Colour) == 0)
            continue;
        needed -=
            worst_diagonal_weight<Colour>(b.data(), q, candidate, Colour) <= FALSE_EYE_THRESHOLD;
    }
    return needed <= 0;
}

// The liberties of the target's group, marked LIBERTY_MARK on the board (and
// its stones marked) while this lives: stone walks then see them as no
// EMPTY points. `candidate` tells the candidates.
template <Cell Colour>
class MarkedLiberties {
  public:
    MarkedLiberties(Position& s, const std::array<bool, BOARD_STORE_CELLS>& candidate)
        : b_(s.board.data()) {
        constexpr Cell mark = mark_of(Colour);
        b_[s.target] = mark;
        stones_[0] = s.target;
        for (int i = 0; i != stone_count_; ++i) {
            for (const int side : NEIGHBOURS) {
                const int n = stones_[i] + side;
                const Cell cell = b_[n];
                if (cell == EMPTY) {
                    b_[n] = LIBERTY_MARK;
                    liberties_[liberty_count_++] = static_cast<Point>(n);
                    // A neighbour's colour bits read the same whether or not
                    // it is marked, and a marked liberty has none.
                    if (!candidate[n]) continue;
                    if ((b_[n + UP] & Colour) != 0 && (b_[n + RIGHT] & Colour) != 0 &&
                        (b_[n + DOWN] & Colour) != 0 && (b_[n + LEFT] & Colour) != 0) {
                        if (eye_like_ < MAX_EYES) eyes_[eye_like_] = static_cast<Point>(n);
                        ++eye_like_;
                    } else
                        ++filled_by_stones_;
                } else if (cell == Colour) {
                    b_[n] = mark;
                    stones_[stone_count_++] = static_cast<Point>(n);
                }
            }
        }
        for (int i = 0; i != std::min(eye_like_, MAX_EYES); ++i)
            sure_eyes_ += is_sure_eye(eyes_[i], candidate);
    }
    ~MarkedLiberties() {
        for (int i = 0; i != stone_count_; ++i) b_[stones_[i]] = Colour;
        for (int i = 0; i != liberty_count_; ++i) b_[liberties_[i]] = EMPTY;
    }
    MarkedLiberties(const MarkedLiberties&) = delete;
    MarkedLiberties& operator=(const MarkedLiberties&) = delete;

    int count() const { return liberty_count_; }
    int sure_eyes() const { return sure_eyes_; }

    // The fewest liberties that the static judgement can count for the
    // target after `stones` more stones of the other side, the target's side
    // passing throughout (the target is never captured while this is above
    // 0). Stones go on candidates only, so a liberty elsewhere stays. A
    // candidate liberty goes with a stone on it, or without one where it may
    // be filled as a false eye: that needs its four neighbours the target's
    // colour or EDGE, as they must be already, since the passing side adds no
    // stone. Filled false eyes only join groups to the target's, adding
    // liberties.
    //
    // A sure eye stays a liberty of the group as long as the group has
    // another: the other side can play there only to capture, and the
    // judgement never finds it false. So sure eyes count where they and the
    // rest make SAFE_LIBERTIES or more.
    int floor(int stones) const {
        const int rest = liberty_count_ - eye_like_ - std::min(stones, filled_by_stones_);
        return rest + sure_eyes_ >= SAFE_LIBERTIES ? rest + sure_eyes_ : rest;
    }

  private:
    static constexpr int MAX_EYES = 8;

    // An eye-like candidate liberty whose four sides are the group's own
    // stones or EDGE, and whose diagonals can never weigh more than
    // FALSE_EYE_THRESHOLD, whatever is played.
    bool is_sure_eye(Point e, const std::array<bool, BOARD_STORE_CELLS>& candidate) const {
        constexpr Cell mark = mark_of(Colour);
        for (const int side : NEIGHBOURS) {
            const Cell cell = b_[e + side];
            if (cell != mark && cell != EDGE) return false;
        }
        return worst_diagonal_weight<Colour>(b_, e, candidate, mark) <= FALSE_EYE_THRESHOLD;
    }

    Cell* const b_;
    Point stones_[BOARD_CELLS];
    Point liberties_[BOARD_CELLS];
    int stone_count_ = 1;
    int liberty_count_ = 0;
    int eye_like_ = 0;
    int filled_by_stones_ = 0;
    int sure_eyes_ = 0;
    Point eyes_[MAX_EYES];
};

// The most stones the other side can play while the side of a target of
// Colour passes at every turn, the target staying on the board and judged
// safe throughout; -1 where the target is not sure to. The other side's
// stones are never taken then, so each fills a candidate for good: at most
// the empty candidates and those that a capture of stones of Colour could
// empty, all but the target's group, which the floor keeps on the board,
// and its sure eyes, where a stone could only capture. They may fill every
// other candidate liberty, so the floor after them is the liberties off the
// candidates and the sure eyes.
template <Cell Colour>
inline int most_stones_against(Position& s, const std::array<bool, BOARD_STORE_CELLS>& candidate) {
    const MarkedLiberties<Colour> liberties(s, candidate);
    if (liberties.floor(BOARD_CELLS) < SAFE_LIBERTIES) return -1;
    // The group's stones and liberties are marked now.
    int fillable = 0;
    for (std::uint16_t i = 0; i != s.candidate_count; ++i) {
        const Cell cell = s.board[s.candidates[i]];
        fillable += cell == EMPTY || cell == LIBERTY_MARK || cell == Colour;
    }
    return fillable - liberties.sure_eyes();
}

// Whether the other side runs out before it has played `stones`, as above.
// `open_liberties` bounds the target's liberties off the candidates: with
// fewer than SAFE_LIBERTIES, the sure eyes it needs are counted first, and
// before that the empty candidates, without a walk.
template <Cell Colour>
inline bool outlasts_the_other_side(Position& s,
                                    const std::array<bool, BOARD_STORE_CELLS>& candidate,
                                    int open_liberties, int stones) {
    if (empty_candidates(s) >= stones) return false;
    if (open_liberties < SAFE_LIBERTIES &&
        !may_have_sure_eyes<Colour>(s, candidate, SAFE_LIBERTIES - open_liberties))
        return false;
    const int most = most_stones_against<Colour>(s, candidate);
    return most >= 0 && most < stones;
}

// Success as the static judgement sees it, for either kind of target: a
// Black target safe, a White one not.
inline bool black_goal_reached(Position& s) {
    const bool safe = target_is_safe(s);
    return s.target_colour == BLACK ? safe : !safe;
}

}  // namespace kadrelo
