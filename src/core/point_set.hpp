// A set of board cells, one bit per cell index. The neighbours of a whole
// set come from four shifts: a set of playing points shifted by a step lands
// on playing points or on the EDGE frame, never past the last word.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "core/position.hpp"

namespace kadrelo {

class PointSet {
  public:
    static constexpr int WORDS = 4;
    static_assert(WORDS * 64 >= BOARD_STORE_CELLS);

    void insert(int p) { words_[p >> 6] |= std::uint64_t{1} << (p & 63); }
    void erase(int p) { words_[p >> 6] &= ~(std::uint64_t{1} << (p & 63)); }
    bool contains(int p) const { return (words_[p >> 6] >> (p & 63)) & 1; }
    int size() const {
        int n = 0;
        for (const std::uint64_t w : words_) n += std::popcount(w);
        return n;
    }
    bool operator==(const PointSet&) const = default;
    PointSet operator&(const PointSet& other) const {
        PointSet both;
        for (int i = 0; i != WORDS; ++i) both.words_[i] = words_[i] & other.words_[i];
        return both;
    }

    // The cells beside a cell of the set that are not in it. Precondition:
    // the set holds playing points only.
    PointSet border() const {
        PointSet around;
        for (int i = 0; i != WORDS; ++i) {
            const std::uint64_t below = i > 0 ? words_[i - 1] : 0;
            const std::uint64_t above = i + 1 < WORDS ? words_[i + 1] : 0;
            const std::uint64_t w = words_[i];
            // A step of k cells up the index moves bit j to j + k, the top
            // k bits of the word below entering at the bottom.
            around.words_[i] = (w << 1 | below >> 63) | (w >> 1 | above << 63) |
                               (w << 14 | below >> 50) | (w >> 14 | above << 50);
            around.words_[i] &= ~w;
        }
        return around;
    }

    // Calls visit(p) for each cell in increasing index order.
    template <typename Visit>
    void for_each(Visit visit) const {
        for (int i = 0; i != WORDS; ++i)
            for (std::uint64_t w = words_[i]; w != 0; w &= w - 1)
                visit(static_cast<Point>(i * 64 + std::countr_zero(w)));
    }

  private:
    std::array<std::uint64_t, WORDS> words_{};
};

}  // namespace kadrelo
