// What one thread's search works on: the position, and the context that the
// search alone reads (its counters, the memo with the board's keys, and the
// controls by which the root steers helper threads).
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "core/position.hpp"
#include "core/score.hpp"
#include "search/node_rules.hpp"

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

// Mixes the bits of z so that each bit of the result depends on all of them,
// for the tables' keys.
constexpr std::uint64_t mix(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

class Memo;

// What the proof-number search knows of a node's answer to one question.
struct ProofNumbers {
    std::uint32_t proof;
    std::uint32_t disproof;
    Value bound;  // once solved: a yes's lower bound, a no's upper bound
};

// A child of a node of the proof-number search, while the node searches.
struct ProofChild {
    BoardKey key;
    ProofNumbers numbers;
    NodeParams node;
    int rank;  // in the guided order, the larger first
    Point move;
    std::int16_t order_score;
    bool quiet;  // removes nothing: its key needs no play
    bool seen;   // had numbers when the node took them up
};

// The proof-number search's expanded nodes on one path (a stone's and a
// pass's at each depth it expands), each with at most every candidate and
// the pass as children.
inline constexpr int PROOF_PATH_NODES = 24;
inline constexpr int PROOF_CHILDREN_CAPACITY = PROOF_PATH_NODES * (CANDIDATE_CAPACITY + 1);

// The depth from which the threshold search takes over the proof-number
// search's nodes (why 12: where the proof-number search begins).
inline constexpr std::int16_t PROOF_LEAF_DEPTH = 12;

// The history of cut-offs of one thread: for each side and point, how often
// and how high up a move there made a cut-off. Only a hint for the order of
// tries where it is free. Each thread keeps its own: one table that every
// thread writes at every cut-off costs them far more than it tells them.
class CutHistory {
  public:
    std::uint16_t at(bool black, Point p) const { return table_[black][p]; }
    void add(bool black, Point p, int bonus) {
        auto& side = table_[black];
        if (side[p] + bonus > UINT16_MAX)
            for (std::uint16_t& h : side) h = static_cast<std::uint16_t>(h / 2);
        side[p] = static_cast<std::uint16_t>(side[p] + bonus);
    }
    void clear() {
        for (auto& side : table_) side.fill(0);
    }

  private:
    std::array<std::array<std::uint16_t, BOARD_STORE_CELLS>, 2> table_{};
};

// A best move as the search keeps it: a point, or one of these two, which are
// no playing points.
inline constexpr Point NO_MOVE = 0;
inline constexpr Point PASS_MOVE = 1;
static_assert(!is_playing_point(NO_MOVE) && !is_playing_point(PASS_MOVE));

struct SearchContext {
    Counters counters;
    Memo* memo = nullptr;  // optional transposition memo; the search runs without one
    BoardKey board_key;    // meaningful only while `memo` is set
    // With a memo, the guided search: below the root's children, where the
    // order of tries is free, tries follow the memo's best moves and the
    // hints. Off, the order is the plain one everywhere (tests compare the two).
    bool guided = true;
    CutHistory cut_history;
    // The White reply that last refuted a root child: with the threshold
    // search, tried first at a root child whose memo entry names no best move,
    // since one reply often refutes many first moves.
    Point root_refutation = NO_MOVE;
    // Where threads share the search, the one they all read and write instead.
    std::atomic<Point>* shared_refutation = nullptr;
    // Where helpers search beside it, the root's stores only: the null window
    // (its `at`) that the root now asks of its root child, so that a helper
    // that has run out of questions joins it.
    std::atomic<Value>* root_question = nullptr;
    // With a memo, the threshold search: below the root's children, a node
    // that fails returns the best value among its children (a bound tighter
    // than its window's edge), wide windows are answered by null-window
    // searches, and a node one stone above the depth limit is valued without
    // its children; the root's children, in any order of tries, are asked
    // with null windows too, and their printed values rebuilt exactly. Off,
    // every node returns what the plain search returns.
    bool thresholds = true;
    // With the threshold search, on problems of `proof_numbers_from` or more
    // empty candidates: below the root's children, a null window is answered
    // by a proof-number search, which takes up first the moves whose proof
    // looks nearest. Off, by the threshold search's own null-window search
    // (tests compare the two). Smaller problems keep the threshold search:
    // they are solved in milliseconds either way, and the proof-number
    // search's start and dearer nodes cost them more than it saves (the
    // benchmark set took 1.6 times as long with it everywhere; on the corpus's
    // problems of 12 points it saved time in sum but took twice as long on
    // some). From 13 on it pays since the root's children are asked with null
    // windows: the corpus's problems of 13 and 14 points take a third of the
    // nodes.
    bool proof_numbers = true;
    int proof_numbers_from = 13;
    // At most PROOF_LEAF_DEPTH. Tests lower it so that most of a search's
    // nodes, and so the places where it may be stopped, lie below the leaves.
    std::int16_t proof_leaf_depth = PROOF_LEAF_DEPTH;
    std::array<ProofChild, PROOF_CHILDREN_CAPACITY> proof_children;
    std::uint16_t proof_children_top = 0;
    // Set by the root when a helper's search has become useless; only searches
    // with a memo look at it.
    const std::atomic<bool>* stop = nullptr;
    // Set when several threads search the problem, sharing the memo: nodes in
    // progress are marked there, and a thread leaves another's for later.
    bool spread = false;
    // Where threads share the search: the root child's null window that this
    // thread now asks (its key and `at`), and whether another thread's answer
    // to it has come into the memo. Then the search unwinds at once, storing
    // nothing, and the question is asked again: the memo answers it.
    struct Question {
        BoardKey key;
        Value at = 0;
        bool asked = false;
    } question;
    bool answered_elsewhere = false;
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
