// The stones of the target's group and the board's empty points, kept from
// move to move instead of walked at every node: the group's liberties are
// the empty points on its border. The group changes in two ways only while
// its stones stay on the board: a stone of its colour played beside it joins
// it, with every group of that colour beside the new stone; and the undo of
// such a move parts them again. A stone of the other colour, and any capture,
// take only liberties from it. So after each move the kept group is exactly
// the one that a walk from the target finds. Once the target is captured the
// line ends; the group is then stale until the capture is undone. The empty
// points, and the count of empty candidates, follow each move record: the
// placed point is filled, the removed stones' points emptied.
#pragma once

#include <array>
#include <cstdint>

#include "core/point_set.hpp"
#include "core/position.hpp"

namespace kadrelo {

// Adds p and every stone of `colour` joined to it through stones not yet in
// `stones`, a flood over the board, which it leaves as it is.
inline void add_group(const Position& s, Cell colour, Point p, PointSet& stones) {
    Point list[BOARD_CELLS];
    list[0] = p;
    stones.insert(p);
    int count = 1;
    for (int i = 0; i != count; ++i)
        for (const int side : NEIGHBOURS) {
            const int n = list[i] + side;
            if (s.board[n] == colour && !stones.contains(n)) {
                stones.insert(n);
                list[count++] = static_cast<Point>(n);
            }
        }
}

// The stones of the group of the stone at p; the empty set where p holds no
// stone.
inline PointSet group_stones(const Position& s, Point p) {
    PointSet stones;
    if (s.board[p] == BLACK || s.board[p] == WHITE) add_group(s, s.board[p], p, stones);
    return stones;
}

// A group's stones, and the board's empty points, at least those on the
// group's border: what its liberties are read from.
struct GroupPoints {
    PointSet stones;
    PointSet empty;
};

// The target's group walked on the board, with the empty points on its
// border only.
inline GroupPoints walked_target_group(const Position& s) {
    GroupPoints g{group_stones(s, s.target), {}};
    g.stones.border().for_each([&](Point q) {
        if (s.board[q] == EMPTY) g.empty.insert(q);
    });
    return g;
}

class TargetChain {
  public:
    explicit TargetChain(const Position& s)
        : kept_{group_stones(s, s.target), {}}, empty_candidates_(kadrelo::empty_candidates(s)) {
        for (Point p = FIRST_PLAYING_POINT; p <= LAST_PLAYING_POINT; ++p)
            if (s.board[p] == EMPTY) kept_.empty.insert(p);
        for (std::uint16_t i = 0; i != s.candidate_count; ++i) candidates_.insert(s.candidates[i]);
    }

    // The target's group and every empty point of the board.
    const GroupPoints& kept() const { return kept_; }
    const PointSet& stones() const { return kept_.stones; }
    // How many candidates are empty.
    int empty_candidates() const { return empty_candidates_; }

    // Whether what is kept is what walks of `s` find: Debug builds hold the
    // two against each other wherever the search reads the kept group.
    bool matches_walk(const Position& s) const {
        const GroupPoints walked = walked_target_group(s);
        return kept_.stones == walked.stones &&
               (kept_.empty & kept_.stones.border()) == walked.empty &&
               empty_candidates_ == kadrelo::empty_candidates(s);
    }

    // After play_move<Colour>(s, p).
    template <Cell Colour>
    void after_play(const Position& s, Point p) {
        kept_.empty.erase(p);
        empty_candidates_ -= candidates_.contains(p);
        for (int i = s.history_top - 1; s.history[i] != MOVE_SEPARATOR; --i) {
            kept_.empty.insert(s.history[i]);
            empty_candidates_ += candidates_.contains(s.history[i]);
        }
        if (Colour != s.target_colour) return;
        const PointSet& stones = kept_.stones;
        if (!stones.contains(p + UP) && !stones.contains(p + RIGHT) && !stones.contains(p + DOWN) &&
            !stones.contains(p + LEFT))
            return;
        // Each join spends a move record of two history entries or more, so
        // the saved sets never outnumber their store.
        saved_[saved_count_++] = {restore_at_, kept_.stones};
        restore_at_ = s.history_top;
        add_group(s, Colour, p, kept_.stones);
    }

    // Before the undo of the newest move record: its removed stones' points
    // are filled again and its placed point emptied, and the group saved by
    // its join, if it made one, goes back.
    void before_undo(const Position& s) {
        int i = s.history_top - 1;
        for (; s.history[i] != MOVE_SEPARATOR; --i) {
            kept_.empty.erase(s.history[i]);
            empty_candidates_ -= candidates_.contains(s.history[i]);
        }
        kept_.empty.insert(s.history[i - 1]);
        empty_candidates_ += candidates_.contains(s.history[i - 1]);
        if (s.history_top != restore_at_) return;
        const Saved& saved = saved_[--saved_count_];
        kept_.stones = saved.stones;
        restore_at_ = saved.restore_at;
    }

  private:
    // The set before a join, and where the join before it ends.
    struct Saved {
        std::uint16_t restore_at;
        PointSet stones;
    };
    GroupPoints kept_;
    PointSet candidates_;
    int empty_candidates_;
    // Where the newest join's record ends; no record ends at 0.
    std::uint16_t restore_at_ = 0;
    std::array<Saved, HISTORY_CAPACITY / 2> saved_{};
    int saved_count_ = 0;
};

}  // namespace kadrelo
