// The order in which a node tries its moves.
//
// A legal move's order score is its count of empty neighbours less a penalty
// by its class, so that normal moves (0 to 4) come before ko captures (-100
// to -96) and those before ko retakes (-200 to -196). A move list stores no
// class: the score tells it.
//
// The plain order of tries: the highest order score first, among equal
// scores the entry nearest the start of the list, and each tried entry's
// slot taken by the list's last entry. So among four entries of equal score
// the tries are e1, e4, e3, e2. The order depends on nothing but the list,
// so the root, the search and the writers of a solution follow it alike.
// Below the root's children the guided search may try the moves in another
// order: there the values that matter do not depend on it.
#pragma once

#include <array>
#include <cstdint>
#include <utility>

#include "core/position.hpp"
#include "rules/move_classification.hpp"

namespace kadrelo {

inline constexpr std::int16_t KO_CAPTURE_PENALTY = 100;
inline constexpr std::int16_t KO_RETAKE_PENALTY = 200;
// Below every order score: where a pick's running maximum starts.
inline constexpr std::int16_t ORDER_SENTINEL = -10000;

constexpr std::int16_t penalty_of(MoveClass move_class) {
    return move_class == MOVE_KO_CAPTURE  ? KO_CAPTURE_PENALTY
           : move_class == MOVE_KO_RETAKE ? KO_RETAKE_PENALTY
                                          : 0;
}

// A legal move's order score: its empty neighbours, less its ko penalty.
inline std::int16_t order_score_of(const Position& s, Point p, MoveClass move_class) {
    return static_cast<std::int16_t>(count_empty_neighbours(s, p) - penalty_of(move_class));
}

constexpr bool is_ko_class(std::int16_t order_score) {
    return order_score < 0;
}
constexpr bool is_ko_retake(std::int16_t order_score) {
    return order_score < -KO_CAPTURE_PENALTY;
}

// The move to try among the entries [begin, end): the highest score, and
// among equal scores the entry nearest `begin` (only a strictly greater score
// replaces the running maximum).
template <typename ScoreAt>
inline int pick_move(int begin, int end, ScoreAt score_at) {
    using Score = decltype(score_at(begin));
    int best = begin;
    Score best_score = ORDER_SENTINEL;
    for (int i = begin; i != end; ++i) {
        const Score score = score_at(i);
        if (score > best_score) {
            best_score = score;
            best = i;
        }
    }
    return best;
}

// The plain pick among the entries [begin, active) of a list.
inline int plain_pick(const MoveEntry* list, int begin, int active) {
    return pick_move(begin, active, [list](int i) { return list[i].order_score; });
}

// A list's entries [begin, active) are still to be tried in this pass;
// those from `active` to `end` were deferred to the next pass (only where
// threads share a search). A tried entry leaves the list: the last entry
// still to be tried takes its slot, and the last deferred one that entry's.
// Without deferred entries this is the plain order's removal.
template <typename End>
inline void remove_tried(MoveEntry* list, int tried, int& active, End& end) {
    list[tried] = list[--active];
    list[active] = list[--end];
}

// A deferred entry stays in the list, for the next pass.
inline void defer_tried(MoveEntry* list, int tried, int& active) {
    std::swap(list[tried], list[--active]);
}

// The entries of `list` [0, count) in the plain order of tries, written to
// `order`; `list` is used up.
inline void plain_order(MoveEntry* list, int count, MoveEntry* order) {
    for (int n = 0, active = count; active != 0; ++n) {
        const int tried = plain_pick(list, 0, active);
        order[n] = list[tried];
        remove_tried(list, tried, active, count);
    }
}

// Among the moves of a node where the order is free, the guided order's
// rank, the larger first: the memo's best move, then by the plain order
// score, ties by the history of cut-offs. The history only breaks ties: it
// knows nothing of the position, and put before the score it misled as
// often as it helped.
class CutHistory;
template <Cell Colour>
int guided_rank(const CutHistory& history, Point p, std::int16_t order_score, Point hint);

// Where the order is free and the attacker asks for more than 0, its normal
// moves beside a stone of the target's colour (its ataris and captures among
// them) score as many more empty neighbours: they take the target's
// liberties, and the attacker's proof usually begins with one. Only on
// problems large enough for the proof-number search: in the threshold
// search's small trees the plain order already finds them, and the changed
// order costs more than it saves.
inline constexpr std::int16_t ATTACK_ORDER_BONUS = 4;

// A best move as the search keeps it (the memo's hint for the guided order):
// a point, or one of these two, which are no playing points.
inline constexpr Point NO_MOVE = 0;
inline constexpr Point PASS_MOVE = 1;
static_assert(!is_playing_point(NO_MOVE) && !is_playing_point(PASS_MOVE));

// The history of cut-offs of one thread: for each side and point, how often
// and how high up a move there made a cut-off. Only a hint for the order of
// tries where it is free. Each thread keeps its own: one table that every
// thread writes at every cut-off costs them far more than it tells them.
class CutHistory {
  public:
    std::uint16_t at(bool black, Point p) const { return table_[black][p]; }
    void add(bool black, Point p, int bonus) {
        auto& side = table_[black];
        if (side[p] + bonus > UINT16_MAX)
            for (std::uint16_t& h : side) h = static_cast<std::uint16_t>(h / 2);
        side[p] = static_cast<std::uint16_t>(side[p] + bonus);
    }
    void clear() {
        for (auto& side : table_) side.fill(0);
    }

  private:
    std::array<std::array<std::uint16_t, BOARD_STORE_CELLS>, 2> table_{};
};

template <Cell Colour>
inline int guided_rank(const CutHistory& history, Point p, std::int16_t order_score, Point hint) {
    if (p == hint) return 1 << 30;
    return (order_score + 256) << 16 | history.at(Colour == BLACK, p);
}

}  // namespace kadrelo
