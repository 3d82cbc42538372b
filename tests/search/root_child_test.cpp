// A root child's value as the root prints it, whatever the order of tries:
// rebuilt where it fails low, even with a reply that another thread is on,
// and a question that another thread answers unwinds without storing.
#include "search/root_child.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "rules/move_classification.hpp"
#include "rules/play_undo.hpp"
#include "search/alpha_beta.hpp"
#include "search/keyed_moves.hpp"
#include "search/memo.hpp"
#include "search/node_keys.hpp"
#include "support/generators.hpp"
#include "support/position.hpp"
#include "support/searching.hpp"
#include "support/solving.hpp"

namespace kadrelo::test {
namespace {

// A root child that fails low prints the value of the first reply, in the
// plain order, that fails low: alpha, or the value of a capture of the target
// that comes before every other such reply. Its null windows must find that
// value, even when another thread is on one of the replies; the test plays
// that other thread by marking each reply as in progress.
TEST(MemoMarks, ARootChildFailingLowPrintsItsFirstRefutation) {
    std::mt19937 rng(77);
    Memo memo(std::size_t{1} << 20);
    int compared = 0;
    for (Shape shape : {Shape::corner, Shape::random}) {
        for (int i = 0; i < 400; ++i) {
            auto s = std::make_unique<Position>();
            if (!generate(rng, shape, *s) || s->target_colour != BLACK) continue;
            for (std::uint16_t c = 0; c != s->candidate_count; ++c) {
                if (!play_standing_first_move(*s, s->candidates[c])) continue;
                std::vector<Point> replies;
                bool capture = false;
                for (std::uint16_t r = 0; r != s->candidate_count; ++r) {
                    const Point p = s->candidates[r];
                    if (classify_move<WHITE>(*s, p) != MOVE_NORMAL) continue;
                    replies.push_back(p);
                    play_move<WHITE>(*s, p);
                    capture = capture || s->board[s->target] == EMPTY;
                    undo_move<WHITE>(*s);
                }
                if (!capture) {
                    undo_move<BLACK>(*s);
                    continue;
                }
                // One search with the memo for every window, so that the reply
                // that last refuted the root child carries over as it does
                // between first moves.
                const auto run = searching(*s, &memo);
                Searcher& t = run->search;
                for (const Value alpha : {Value{-2}, Value{0}, Value{98}, Value{99}}) {
                    const Value plain = search_white(searching(*s)->search, {1, 0, 0, SCORE_FULL},
                                                     alpha, SCORE_FULL);
                    if (plain > alpha) continue;
                    for (const Point busy : replies) {
                        memo.prepare(run->facts.empties);
                        const MemoKey keys = play_keyed<WHITE>(t, busy);
                        const MemoKey busy_key = node_key(*s, t.board_key, run->facts.candidate,
                                                          BLACK, {2, 0, 0, SCORE_FULL});
                        undo_keyed<WHITE>(t, keys);
                        ASSERT_EQ(memo.claim(busy_key), Memo::Claim::OWNED);
                        run->shared.spread = true;
                        const Value value = search_root_child(t, {1, 0, 0, SCORE_FULL}, alpha);
                        run->shared.spread = false;
                        memo.release(busy_key);
                        ASSERT_EQ(value, plain) << "alpha " << alpha << "\n" << diagram(*s, 5, 6);
                        ++compared;
                    }
                }
                undo_move<BLACK>(*s);
            }
        }
    }
    EXPECT_GT(compared, 100);
}

// A thread whose root-child question another thread has answered unwinds at
// once and stores nothing of what it was in the middle of. The test lets the
// search answer the question itself, mid-search: it names as the question a
// node two stones below, which the search stores once it solves it, and from
// there every level unwinds. A value stored on the way up would then show in
// the same memo's later search of the root child.
TEST(MemoQuestion, ASearchAnsweredElsewhereUnwindsAndStoresNothing) {
    Memo memo(std::size_t{1} << 20);
    // The node that a normal White reply and a normal Black move lead to.
    const auto node_below = [&](Searching& run, MemoKey& key) {
        Searcher& t = run.search;
        const Position& s = t.position;
        for (std::uint16_t r = 0; r != s.candidate_count; ++r) {
            const Point reply = s.candidates[r];
            if (classify_move<WHITE>(t.position, reply) != MOVE_NORMAL) continue;
            const MemoKey reply_keys = play_keyed<WHITE>(t, reply);
            bool found = false;
            for (std::uint16_t b = 0; b != s.candidate_count && !found; ++b) {
                const Point p = s.candidates[b];
                if (classify_move<BLACK>(t.position, p) != MOVE_NORMAL) continue;
                const MemoKey keys = play_keyed<BLACK>(t, p);
                key = node_key(s, t.board_key, run.facts.candidate, WHITE, {3, 0, 0, SCORE_FULL});
                undo_keyed<BLACK>(t, keys);
                found = true;
            }
            undo_keyed<WHITE>(t, reply_keys);
            if (found) return true;
        }
        return false;
    };
    int unwound = 0;
    const int compared = check_corner_root_children(57, 400, [&](Position& s, Value plain) {
        int checked = 0;
        for (const Value at : {Value{-1}, Value{0}}) {
            const auto run = searching(s, &memo, proof_numbers_everywhere());
            Searcher& t = run->search;
            memo.prepare(run->facts.empties);
            MemoKey question;
            if (!node_below(*run, question)) break;
            t.steering.question = {question, at, true};
            run->shared.spread = true;
            search_white(t, {1, 0, 0, SCORE_FULL}, at, static_cast<Value>(at + 1));
            unwound += t.steering.answered_elsewhere;
            t.steering.answered_elsewhere = false;
            t.steering.question.asked = false;
            run->shared.spread = false;
            EXPECT_EQ(search_white(t, {1, 0, 0, SCORE_FULL}, SCORE_FAIL, SCORE_FULL), plain)
                << "at " << at << "\n"
                << diagram(s, 5, 6);
            ++checked;
        }
        return checked;
    });
    EXPECT_GE(compared, 400);
    EXPECT_GE(unwound, 30);
}

}  // namespace
}  // namespace kadrelo::test
