// Bounds on the target's liberties that hold whatever the other side plays:
// the liberties that no stone can take from it, its sure eyes, and how many
// stones the other side can play against it while its own side passes. The
// search prunes with them; the static judgement itself is
// evaluation/target_safety.hpp.
#pragma once

#include <algorithm>
#include <array>

#include "core/position.hpp"
#include "evaluation/scratch.hpp"
#include "evaluation/target_safety.hpp"

namespace kadrelo {

// The most that the diagonals of an eye of Colour at e can come to weigh
// whatever is played, where the cells holding `group` are stones of the
// eye's group (which stay while it has two liberties): EDGE stays, only a
// candidate can take a stone, and a point off the candidates keeps an
// opponent stone or none.
template <Cell Colour>
inline int worst_diagonal_weight(const Cell* b, Point e, const CandidateMap& candidate,
                                 Cell group) {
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

// The candidates that can ever have stones of a colour or EDGE on all four
// sides, per colour ([colour - 1]), in candidate order: a neighbour off the
// candidates that holds no stone of that colour never comes to, since stones
// go on candidates only. The scans for sure eyes look at these alone.
struct EyeSites {
    std::array<std::array<Point, CANDIDATE_CAPACITY>, 2> list{};
    std::array<int, 2> count{};
};

inline EyeSites find_eye_sites(const Position& s, const CandidateMap& candidate) {
    EyeSites sites;
    const auto& b = s.board;
    for (std::uint16_t i = 0; i != s.candidate_count; ++i) {
        const Point q = s.candidates[i];
        for (const Cell colour : {BLACK, WHITE}) {
            bool site = true;
            for (const int side : NEIGHBOURS) {
                const int n = q + side;
                site = site && (candidate[n] || b[n] == EDGE || b[n] == colour);
            }
            if (site) sites.list[colour - 1][sites.count[colour - 1]++] = q;
        }
    }
    return sites;
}

// Whether `needed` empty candidates could be sure eyes of a group of Colour
// (see MarkedLiberties): each with Colour's stones or EDGE on its four
// sides, and diagonals that weigh no more than FALSE_EYE_THRESHOLD where
// every stone of Colour on them counts as the group's. Only the eye sites
// can be.
template <Cell Colour>
inline bool may_have_sure_eyes(const Position& s, const CandidateMap& candidate,
                               const EyeSites& sites, int needed) {
    const auto& b = s.board;
    const auto& list = sites.list[Colour - 1];
    for (int i = 0; i != sites.count[Colour - 1] && needed > 0; ++i) {
        const Point q = list[i];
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
    MarkedLiberties(Position& s, const CandidateMap& candidate) : b_(s.board.data()) {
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
    bool is_sure_eye(Point e, const CandidateMap& candidate) const {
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
inline int most_stones_against(Position& s, const CandidateMap& candidate) {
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
inline bool outlasts_the_other_side(Position& s, const CandidateMap& candidate,
                                    const EyeSites& sites, int open_liberties, int stones) {
    if (empty_candidates(s) >= stones) return false;
    if (open_liberties < SAFE_LIBERTIES &&
        !may_have_sure_eyes<Colour>(s, candidate, sites, SAFE_LIBERTIES - open_liberties))
        return false;
    const int most = most_stones_against<Colour>(s, candidate);
    return most >= 0 && most < stones;
}

}  // namespace kadrelo
