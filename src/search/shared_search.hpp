// What the threads that search one problem share besides the problem's
// facts: the memo, which holds the proof-number search's table and the marks
// of the nodes in progress, and what the threads tell each other. It lives
// as long as the search of one problem.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "core/position.hpp"
#include "core/score.hpp"
#include "search/move_order.hpp"

namespace kadrelo {

class Memo;

struct SharedSearch {
    // Optional: without a memo every thread searches as the plain alpha-beta
    // does, and nothing else here is read.
    Memo* memo = nullptr;
    // Set while several threads search the problem: nodes in progress are
    // marked in the memo, and a thread leaves another's for later.
    std::atomic<bool> spread{false};
    // The White reply that last refuted a root child: with the threshold
    // search, tried first at a root child whose memo entry names no best
    // move, since one reply often refutes many first moves.
    std::atomic<Point> refutation{NO_MOVE};
    // The answer that a root child's null window (at, at + 1) got last, by
    // `at`, whichever thread asked it, and in the last slot the last answer
    // to any window: the answer the threads expect of the next question,
    // which tells them where to spread.
    enum class Answer : std::uint8_t { UNKNOWN, YES, NO };
    static constexpr int ANY_WINDOW = SCORE_FULL - SCORE_FAIL;
    std::array<std::atomic<Answer>, ANY_WINDOW + 1> answers{};
};

}  // namespace kadrelo
