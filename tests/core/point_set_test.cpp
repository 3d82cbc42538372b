// The border of a point set, where the shifts cross from one word to the
// next: every playing point alone, and pairs of points side by side, against
// their neighbours read off the geometry.
#include "core/point_set.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace kadrelo::test {
namespace {

std::vector<Point> cells_of(const PointSet& set) {
    std::vector<Point> cells;
    set.for_each([&](Point p) { cells.push_back(p); });
    return cells;
}

TEST(PointSet, BorderIsTheNeighboursOutsideTheSet) {
    for (Point p = FIRST_PLAYING_POINT; p <= LAST_PLAYING_POINT; ++p) {
        if (!is_playing_point(p)) continue;
        for (const int step : {0, RIGHT, DOWN}) {
            const auto q = static_cast<Point>(p + step);
            if (!is_playing_point(q)) continue;
            SCOPED_TRACE(testing::Message() << "points " << p << " and " << q);
            PointSet set;
            set.insert(p);
            set.insert(q);
            PointSet expected;
            for (const Point r : {p, q})
                for (const int side : NEIGHBOURS)
                    if (r + side != p && r + side != q) expected.insert(r + side);
            EXPECT_EQ(cells_of(set.border()), cells_of(expected));
            EXPECT_EQ(set.size(), step == 0 ? 1 : 2);
        }
    }
}

}  // namespace
}  // namespace kadrelo::test
