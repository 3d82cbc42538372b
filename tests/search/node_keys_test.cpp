// The node keys: what of the history a key holds.
#include "search/node_keys.hpp"

#include <gtest/gtest.h>

#include "support/position.hpp"

namespace kadrelo::test {
namespace {

// The key holds the newest history entry only where a ko could be retaken,
// and the older entries only as far as a repetition test can reach.
TEST(Memo, KeyHoldsTheHistoryEntriesThatCanMatter) {
    // White has just been captured at 2-2 by a ko capture at 2-3: a retake there is
    // possible, so the newest entry belongs in the key.
    auto s = position({". X O .", "X + X O", ". X O ."}, make_point(1, 3));
    const CandidateMap candidate = candidate_map(*s);
    const auto key_at = [&](std::int16_t ko_run) {
        return node_key(*s, BoardKey{}, candidate, WHITE, {3, 0, ko_run, 100});
    };
    const Point ko_point = make_point(2, 2);
    const MemoKey floor_key = key_at(0);
    s->push_history(make_point(2, 3));
    s->push_history(MOVE_SEPARATOR);
    s->push_history(ko_point);
    const MemoKey retake_key = key_at(0);
    EXPECT_NE(retake_key.a, floor_key.a);
    EXPECT_NE(retake_key.b, floor_key.b);

    // A newest entry where no ko capture can be made reads like any other.
    s->history[s->history_top - 1] = make_point(5, 5);
    const MemoKey far_key = key_at(0);
    EXPECT_EQ(far_key.a, floor_key.a);
    EXPECT_EQ(far_key.b, floor_key.b);

    // With ko_run 1, the three newest entries count and the fourth does not.
    for (int i = 0; i < 6; ++i) s->push_history(static_cast<Point>(40 + i));
    const MemoKey base = key_at(1);
    s->history[s->history_top - 4] = 99;
    const MemoKey older_changed = key_at(1);
    EXPECT_EQ(older_changed.a, base.a);
    s->history[s->history_top - 3] = 99;
    const MemoKey third_changed = key_at(1);
    EXPECT_NE(third_changed.a, base.a);
}

}  // namespace
}  // namespace kadrelo::test
