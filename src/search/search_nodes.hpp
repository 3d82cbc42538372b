// The alpha-beta search: search_black maximises, search_white minimises;
// each plays its moves on the shared board and takes them back.
#pragma once

#include "core/score.hpp"
#include "rules/move_classification.hpp"
#include "search/search_stores.hpp"

namespace kadrelo {

inline constexpr Value DEPTH_LIMIT = 20;
inline constexpr Value KO_RUN_LIMIT = 4;
inline constexpr int REPETITION_SPAN = 12;
inline constexpr std::int16_t KO_CAPTURE_PENALTY = 100;
inline constexpr std::int16_t KO_RETAKE_PENALTY = 200;
inline constexpr std::int16_t ORDER_SENTINEL = -10000;

// Why a node ends without a move, if it does: the terminal tests in the
// order the search makes them.
enum class NodeEnd : std::uint8_t { NONE, DEPTH_LIMIT, TWO_PASSES, TARGET_CAPTURED, REPETITION };

inline NodeEnd node_end(const Position& s, Value depth, Value passes, Value ko_run) {
    if (depth == DEPTH_LIMIT) return NodeEnd::DEPTH_LIMIT;
    if (passes == 2) return NodeEnd::TWO_PASSES;
    if (s.board[s.target] == EMPTY) return NodeEnd::TARGET_CAPTURED;
    if (ko_run >= KO_RUN_LIMIT && s.history_back(1) == s.history_back(REPETITION_SPAN))
        return NodeEnd::REPETITION;
    return NodeEnd::NONE;
}

// A legal move's order score: its empty neighbours, less its ko penalty.
constexpr std::int16_t penalty_of(MoveClass move_class) {
    return move_class == MOVE_KO_CAPTURE  ? KO_CAPTURE_PENALTY
           : move_class == MOVE_KO_RETAKE ? KO_RETAKE_PENALTY
                                          : 0;
}

// A move list's entry stores no class: the order score tells it.
constexpr bool is_ko_class(std::int16_t order_score) {
    return order_score < 0;
}
constexpr bool is_ko_retake(std::int16_t order_score) {
    return order_score < -KO_CAPTURE_PENALTY;
}

// The ko_run and cap that a move of Colour with this order score hands to
// its child, in a node with `ko_count` ko moves.
template <Cell Colour>
constexpr void child_parameters(std::int16_t order_score, int ko_count, Value ko_run, Value cap,
                                Value& child_ko_run, Value& child_cap) {
    child_ko_run = 0;
    child_cap = cap;
    if (!is_ko_class(order_score)) return;
    child_ko_run = ko_count == 1 ? static_cast<Value>(ko_run + 1) : Value{0};
    // Black pays for ko: the first capture from a full score costs 1, every
    // other ko move (a retake always) costs KO_DEDUCTION. White's ko moves
    // cost nothing.
    if (Colour == BLACK)
        child_cap = !is_ko_retake(order_score) && cap == SCORE_FULL
                        ? SCORE_FIRST_KO
                        : static_cast<Value>(cap - KO_DEDUCTION);
}

static_assert(MOVE_STORE_BLOCKS >= DEPTH_LIMIT - 1,
              "one move list per depth that builds one must fit in the move store");

Value search_black(Stores& s, Value depth, Value passes, Value ko_run, Value cap, Value alpha,
                   Value beta);
Value search_white(Stores& s, Value depth, Value passes, Value ko_run, Value cap, Value alpha,
                   Value beta);

// A first move's White node, valued exactly as the plain search values it
// with the window (alpha, SCORE_FULL), in whatever order its tries come.
Value search_root_child(Stores& s, Value ko_run, Value cap, Value alpha);

// A first move's White node searched by a helper thread beside the thread
// that will print its value, with the same window: its tries spread over the
// threads, and what it returns need not be the printed value.
Value search_root_child_as_helper(Stores& s, Value ko_run, Value cap, Value alpha);

// A root child's null window (at, at + 1) asked beside other threads: the
// search ends as soon as any thread's answer is in the memo. What it returns
// bounds the value from that side.
Value ask_root_child(Stores& s, Value ko_run, Value cap, Value at);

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
