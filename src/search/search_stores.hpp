// What one thread's search works on: the position, and the context that the
// search alone reads (its counters, the memo with the board's keys, and the
// controls by which the root steers helper threads).
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "core/position.hpp"

namespace kadrelo {

// What the search counts; read by the benchmark and tests.
struct Counters {
    std::uint64_t nodes = 0;
    std::uint64_t classifications = 0;
    std::uint64_t evaluations = 0;
    std::uint64_t memo_probes = 0;
    std::uint64_t memo_hits = 0;  // probes that decided the node's result

    Counters& operator+=(const Counters& other) {
        nodes += other.nodes;
        classifications += other.classifications;
        evaluations += other.evaluations;
        memo_probes += other.memo_probes;
        memo_hits += other.memo_hits;
        return *this;
    }
};

// What the search calls once when its node count reaches a mark.
class NodeAlarm {
  public:
    virtual void ring() = 0;

  protected:
    ~NodeAlarm() = default;
};

// Zobrist keys of the stones on the board; the search keeps them up to date
// while a memo is in use.
struct BoardKey {
    std::uint64_t a = 0;
    std::uint64_t b = 0;
};

class Memo;

struct SearchContext {
    Counters counters;
    Memo* memo = nullptr;  // optional transposition memo; the search runs without one
    BoardKey board_key;    // meaningful only while `memo` is set
    // With a memo, the guided search: below the root's children, where the
    // order of tries is free, tries follow the memo's best moves and the
    // hints. Off, the order is the plain one everywhere (tests compare the two).
    bool guided = true;
    // Set by the root when a helper's search has become useless; only searches
    // with a memo look at it.
    const std::atomic<bool>* stop = nullptr;
    // Set when several threads search the problem, sharing the memo: nodes in
    // progress are marked there, and a thread leaves another's for later.
    bool spread = false;
    // The root's stores only: when the node count reaches `alarm_at`, a search
    // with a memo rings the alarm, once (the root then starts its helpers).
    std::uint64_t alarm_at = UINT64_MAX;
    NodeAlarm* alarm = nullptr;
};

// The stores of one searching thread. The program creates one, the tests and
// the helper threads as many as they like; nothing in them is allocated
// after construction.
struct Stores : Position, SearchContext {};

}  // namespace kadrelo
