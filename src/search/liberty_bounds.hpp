// Bounds on the target's liberties that hold whatever the other side plays:
// the liberties that no stone can take from it, its sure eyes, and how many
// stones the other side can play against it while its own side passes. The
// search prunes with them; the static judgement itself is
// evaluation/target_safety.hpp.
#pragma once

#include <algorithm>
#include <array>

#include "core/point_set.hpp"
#include "core/position.hpp"
#include "evaluation/scratch.hpp"
#include "evaluation/target_safety.hpp"
#include "rules/target_chain.hpp"

namespace kadrelo {

// The most that the diagonals of an eye of Colour at e can come to weigh
// whatever is played, where in_group(d) tells the stones of the eye's group
// (which stay while it has two liberties): EDGE stays, only a candidate can
// take a stone, and a point off the candidates keeps an opponent stone or
// none.
template <Cell Colour, typename InGroup>
inline int worst_diagonal_weight(const Cell* b, Point e, const CandidateMap& candidate,
                                 InGroup in_group) {
    int weight = 0;
    for (const int diagonal : {UP_RIGHT, DOWN_RIGHT, DOWN_LEFT, UP_LEFT}) {
        const int d = e + diagonal;
        const Cell cell = b[d];
        if (cell == EDGE)
            weight += EDGE_DIAGONAL_WEIGHT;
        else if (!in_group(d) && (candidate[d] || cell == opponent_of(Colour)))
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
// (see TargetLiberties): each with Colour's stones or EDGE on its four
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
        const auto own = [&b](int d) { return b[d] == Colour; };
        needed -= worst_diagonal_weight<Colour>(b.data(), q, candidate, own) <= FALSE_EYE_THRESHOLD;
    }
    return needed <= 0;
}

// The liberties of the target's group (TargetChain): the empty points on its
// border. The board stays as it is. `candidate` tells the candidates.
template <Cell Colour>
class TargetLiberties {
  public:
    TargetLiberties(const Position& s, const CandidateMap& candidate, const GroupPoints& group)
        : stones_(group.stones), liberties_(group.stones.border() & group.empty) {
        const Cell* const b = s.board.data();
        PointSet eye_like;
        liberties_.for_each([&](Point n) {
            ++liberty_count_;
            if (!candidate[n]) return;
            if ((b[n + UP] & Colour) != 0 && (b[n + RIGHT] & Colour) != 0 &&
                (b[n + DOWN] & Colour) != 0 && (b[n + LEFT] & Colour) != 0) {
                if (eye_like_ < MAX_EYES) eyes_[eye_like_] = n;
                eye_like.insert(n);
                ++eye_like_;
            } else
                ++filled_by_stones_;
        });
        // Past MAX_EYES, the eyes looked at are the first that a walk from
        // the target meets (stones and liberties in the order they are
        // reached, each stone's sides up, right, down, left).
        if (eye_like_ > MAX_EYES) first_eyes_of_walk(s.target, eye_like);
        for (int i = 0; i != std::min(eye_like_, MAX_EYES); ++i)
            sure_eyes_ += is_sure_eye(b, eyes_[i], candidate);
    }

    int count() const { return liberty_count_; }
    int sure_eyes() const { return sure_eyes_; }
    const PointSet& liberties() const { return liberties_; }
    bool is_liberty(Point p) const { return liberties_.contains(p); }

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

    void first_eyes_of_walk(Point target, const PointSet& eye_like) {
        Point list[BOARD_CELLS];
        PointSet reached;
        list[0] = target;
        reached.insert(target);
        int count = 1;
        int eyes = 0;
        for (int i = 0; i != count && eyes != MAX_EYES; ++i)
            for (const int side : NEIGHBOURS) {
                const int n = list[i] + side;
                if (reached.contains(n)) continue;
                reached.insert(n);
                if (stones_.contains(n))
                    list[count++] = static_cast<Point>(n);
                else if (eye_like.contains(n) && eyes != MAX_EYES)
                    eyes_[eyes++] = static_cast<Point>(n);
            }
    }

    // An eye-like candidate liberty whose four sides are the group's own
    // stones or EDGE, and whose diagonals can never weigh more than
    // FALSE_EYE_THRESHOLD, whatever is played.
    bool is_sure_eye(const Cell* b, Point e, const CandidateMap& candidate) const {
        for (const int side : NEIGHBOURS)
            if (!stones_.contains(e + side) && b[e + side] != EDGE) return false;
        const auto in_group = [this](int d) { return stones_.contains(d); };
        return worst_diagonal_weight<Colour>(b, e, candidate, in_group) <= FALSE_EYE_THRESHOLD;
    }

    const PointSet stones_;
    const PointSet liberties_;
    int liberty_count_ = 0;
    int eye_like_ = 0;
    int filled_by_stones_ = 0;
    int sure_eyes_ = 0;
    Point eyes_[MAX_EYES];
};

// The liberties of a set marked LIBERTY_MARK on the board while this lives:
// stone walks and the stall scans then see them as no EMPTY points.
class MarkedLiberties {
  public:
    MarkedLiberties(Position& s, const PointSet& liberties) : b_(s.board.data()), set_(liberties) {
        set_.for_each([this](Point q) { b_[q] = LIBERTY_MARK; });
    }
    ~MarkedLiberties() {
        set_.for_each([this](Point q) { b_[q] = EMPTY; });
    }
    MarkedLiberties(const MarkedLiberties&) = delete;
    MarkedLiberties& operator=(const MarkedLiberties&) = delete;

  private:
    Cell* const b_;
    const PointSet& set_;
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
inline int most_stones_against(const Position& s, const CandidateMap& candidate,
                               const GroupPoints& group) {
    const TargetLiberties<Colour> liberties(s, candidate, group);
    if (liberties.floor(BOARD_CELLS) < SAFE_LIBERTIES) return -1;
    int fillable = 0;
    for (std::uint16_t i = 0; i != s.candidate_count; ++i) {
        const Point q = s.candidates[i];
        fillable += s.board[q] == EMPTY || (s.board[q] == Colour && !group.stones.contains(q));
    }
    return fillable - liberties.sure_eyes();
}

// Whether the other side runs out before it has played `stones`, as above.
// `open_liberties` bounds the target's liberties off the candidates: with
// fewer than SAFE_LIBERTIES, the sure eyes it needs are counted first, and
// before that the `empties` empty candidates, without a look at the target's
// group, which group_of() gives.
template <Cell Colour, typename GroupOf>
inline bool outlasts_the_other_side(const Position& s, const CandidateMap& candidate,
                                    const EyeSites& sites, GroupOf group_of, int empties,
                                    int open_liberties, int stones) {
    if (empties >= stones) return false;
    if (open_liberties < SAFE_LIBERTIES &&
        !may_have_sure_eyes<Colour>(s, candidate, sites, SAFE_LIBERTIES - open_liberties))
        return false;
    const int most = most_stones_against<Colour>(s, candidate, group_of());
    return most >= 0 && most < stones;
}

}  // namespace kadrelo
