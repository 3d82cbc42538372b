// The source board as the importer reads it: its chains, the separate
// positions on it, the box of a position's stones and the board edges they
// come near, and which colour the geometry says is enclosed.
#pragma once

#include <array>
#include <cstddef>
#include <set>
#include <utility>
#include <vector>

#include "sgf/setup.hpp"

namespace kadrelo::sgf {

inline constexpr std::array<SPoint, 4> STEPS = {{{0, -1}, {1, 0}, {0, 1}, {-1, 0}}};

inline SPoint step(SPoint p, SPoint d) {
    return {p.x + d.x, p.y + d.y};
}

// A rectangle of the source board, corners included.
struct Box {
    int x0, y0, x1, y1;
    bool contains(SPoint p) const { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }
};

// The chains of a board: the stones of one colour joined through their sides.
class Board {
  public:
    explicit Board(const Setup& s) : s_(s), chain_(s.stones.size(), -1) {
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x) {
                const SPoint p{x, y};
                if (s.at(p) == Colour::NONE || chain(p) >= 0) continue;
                // A chain: the stones of one colour joined through their sides.
                const int id = static_cast<int>(chains_.size());
                chains_.push_back({});
                std::vector<SPoint> todo{p};
                chain_[index(p)] = id;
                while (!todo.empty()) {
                    const SPoint q = todo.back();
                    todo.pop_back();
                    chains_[static_cast<std::size_t>(id)].push_back(q);
                    for (SPoint d : STEPS) {
                        const SPoint n = step(q, d);
                        if (s.on_board(n) && s.at(n) == s.at(p) && chain(n) < 0) {
                            chain_[index(n)] = id;
                            todo.push_back(n);
                        }
                    }
                }
            }
    }
    std::size_t index(SPoint p) const { return static_cast<std::size_t>(p.y * s_.width + p.x); }
    int chain(SPoint p) const { return chain_[index(p)]; }
    const std::vector<SPoint>& stones_of(int chain) const {
        return chains_[static_cast<std::size_t>(chain)];
    }
    int chain_count() const { return static_cast<int>(chains_.size()); }
    std::vector<SPoint> liberties(int chain) const {
        std::set<std::pair<int, int>> seen;
        std::vector<SPoint> out;
        for (SPoint q : stones_of(chain))
            for (SPoint d : STEPS) {
                const SPoint n = step(q, d);
                if (s_.on_board(n) && s_.at(n) == Colour::NONE && seen.insert({n.y, n.x}).second)
                    out.push_back(n);
            }
        return out;
    }

  private:
    const Setup& s_;
    std::vector<int> chain_;
    std::vector<std::vector<SPoint>> chains_;
};

// Which board edges the stones come within two lines of.
struct Edges {
    bool left, right, top, bottom;
};

// Components of the stones, two stones linked within two lines of each
// other, each in reading order.
std::vector<std::vector<SPoint>> clusters_of(const Setup& s);
Box bounds(const std::vector<SPoint>& stones);
Edges edges_of(const Box& b, const Setup& s);
// The box stretched to the edges it comes near.
Box snapped(Box b, const Edges& e, const Setup& s);
// The colour enclosed by the other: its stones lie deeper toward the edges
// (or the middle, with no edge), and the other owns most of the outermost
// stones of the rows and columns. Both tests must agree; NONE where not.
Colour enclosed_colour(const Setup& s, const std::vector<SPoint>& stones, const Edges& e,
                       const Box& b);

}  // namespace kadrelo::sgf
