// The alpha-beta search: search_black maximises, search_white minimises;
// each plays its moves on the shared board and takes them back.
#pragma once

#include "search/search_stores.hpp"

namespace kadrelo {

inline constexpr Value SCORE_FULL = 100;
inline constexpr Value SCORE_FIRST_KO = 99;
inline constexpr Value SCORE_UNDECIDED = 0;
inline constexpr Value SCORE_FAIL = -1;
inline constexpr Value DEPTH_LIMIT = 20;
inline constexpr Value KO_RUN_LIMIT = 4;
inline constexpr int REPETITION_SPAN = 12;
inline constexpr std::int16_t KO_CAPTURE_PENALTY = 100;
inline constexpr std::int16_t KO_RETAKE_PENALTY = 200;
inline constexpr std::int16_t ORDER_SENTINEL = -10000;
inline constexpr Value KO_DEDUCTION = 2;

static_assert(MOVE_STORE_BLOCKS >= DEPTH_LIMIT - 1,
              "one move list per depth that builds one must fit in the move store");

Value search_black(Stores& s, Value depth, Value passes, Value ko_run, Value cap, Value alpha,
                   Value beta);
Value search_white(Stores& s, Value depth, Value passes, Value ko_run, Value cap, Value alpha,
                   Value beta);

// A White node searched by a helper thread beside the thread that will print
// its value: its tries spread over the threads in any order, and its own
// result, which then need not be the printed one, is not stored.
Value search_white_as_helper(Stores& s, Value depth, Value passes, Value ko_run, Value cap,
                             Value alpha, Value beta);

// The move to try among the entries [begin, end): the highest order score,
// and among equal scores the entry nearest `begin` (strictly greater wins).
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

}  // namespace kadrelo
