// One thread's search of a problem: the position it plays on, the problem's
// facts and the search it shares with other threads, and what it keeps for
// itself (its counters, its history of cut-offs, its scratch). The program
// has one, the helper threads and the tests as many as they like; nothing in
// it is allocated after construction.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/position.hpp"
#include "core/score.hpp"
#include "rules/target_chain.hpp"
#include "search/move_order.hpp"
#include "search/node_keys.hpp"
#include "search/problem_facts.hpp"
#include "search/proof_path.hpp"
#include "search/shared_search.hpp"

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

// The searches that a thread with a memo may use, each on top of the one
// before. Without a memo every node is searched as the plain alpha-beta
// searches it.
enum class Method : std::uint8_t {
    // Every node returns what the plain search returns; the memo answers a
    // call only with that.
    ALPHA_BETA,
    // The threshold search: below the root's children, a node that fails
    // returns the best value among its children (a bound tighter than its
    // window's edge), a wide window is answered by null-window searches, and
    // the early decisions end nodes before their moves; the root's children
    // are asked with null windows too, and their printed values rebuilt
    // exactly.
    THRESHOLDS,
    // And on problems of `proof_numbers_from` or more empty candidates, the
    // null windows from the root's children down to the proof-number
    // search's leaves are answered by the proof-number search.
    PROOF_NUMBERS,
};

// How a thread searches where it has a memo.
struct SearchMode {
    Method method = Method::PROOF_NUMBERS;
    // Below the root's children, where the order of tries is free: the
    // memo's best moves and the history of cut-offs first. Off, the plain
    // order everywhere (tests compare the two).
    bool guided = true;
    // The problems, in empty candidates, that the proof-number search takes
    // part in. Smaller ones are solved in milliseconds either way, and the
    // proof-number search's start and dearer nodes cost them more than it
    // saves. Tests lower it to 0.
    int proof_numbers_from = 13;
    // The problems, in empty candidates, whose proof-number search goes down
    // to PROOF_LEAF_DEPTH; smaller ones hand over at PROOF_LEAF_DEPTH_SMALL.
    // Tests lower it to 0.
    int proof_deep_from = PROOF_DEEP_FROM;
    // The deepest the leaves may lie; the problem's size places them
    // (proof_leaf_depth), at most here. Tests lower it so that most of a
    // search's nodes, and so the places where it may be stopped, lie below
    // the leaves.
    std::int16_t proof_leaf_depth = PROOF_LEAF_DEPTH;

    bool thresholds() const { return method != Method::ALPHA_BETA; }
};

// What the search calls once when its node count reaches a mark.
class NodeAlarm {
  public:
    virtual void ring() = 0;

  protected:
    ~NodeAlarm() = default;
};

// How the threads that share a search steer this one's.
struct Steering {
    // Set by whoever may stop this search once it has become useless; only
    // searches with a memo look at it.
    const std::atomic<bool>* stop = nullptr;
    // The root child's null window that this thread now asks (its key and
    // `at`), and whether another thread's answer to it has come into the
    // memo. Then the search unwinds at once, storing nothing, and the
    // question is asked again: the memo answers it.
    struct Question {
        MemoKey key;
        Value at = 0;
        bool asked = false;
    } question;
    bool answered_elsewhere = false;
    // The root's only, while helpers search beside it: where it tells them
    // the null window (its `at`) that it now asks of its root child, so that
    // a helper that has run out of questions joins it.
    std::atomic<Value>* root_question = nullptr;
    // The root's only: when the node count reaches `alarm_at`, a search with
    // a memo rings the alarm, once (the root then starts its helpers).
    std::uint64_t alarm_at = UINT64_MAX;
    NodeAlarm* alarm = nullptr;
};

struct Searcher {
    // The board keys are taken from the position as it is now.
    Searcher(Position& position, const ProblemFacts& facts, SharedSearch& shared,
             SearchMode mode = {})
        : position(position),
          facts(facts),
          shared(shared),
          mode(mode),
          chain(position),
          board_key(board_key_of(position)) {}
    Searcher(const Searcher&) = delete;
    Searcher& operator=(const Searcher&) = delete;

    Memo* memo() const { return shared.memo; }

    Position& position;
    const ProblemFacts& facts;
    SharedSearch& shared;
    SearchMode mode;
    Counters counters;
    // The target's group, kept in step with every move while a memo is in
    // use (play_keyed).
    TargetChain chain;
    // The position's board keys, kept in step with every move while a memo
    // is in use.
    BoardKey board_key;
    CutHistory cut_history;
    Steering steering;
    ProofPath proof_path;
};

}  // namespace kadrelo
