// The proof and disproof numbers of the proof-number search, shared by every
// thread that searches one problem.
//
// An entry answers one question about one node: whether its value is at
// least `at`. It holds the node's proof number (how many leaves at least are
// still to be proved for a yes) and disproof number (for a no); a solved
// node has one of them 0, and then also a bound on its value beyond `at`
// (a lower bound for a yes, an upper one for a no). Only the solved bounds
// ever reach a result, and each is what a search proved; the other numbers
// only steer which node the search takes up next, so an entry that is lost,
// overwritten or stale costs work, never a value.
//
// As in the memo, an entry is two 64-bit words, the data and the key's second
// half mixed with it, read and written without locks: a read that meets
// halves of two writes fails its check and counts as a miss.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "core/score.hpp"
#include "search/node_keys.hpp"
#include "search/table_growth.hpp"

namespace kadrelo {

// What the proof-number search knows of a node's answer to one question.
struct ProofNumbers {
    std::uint32_t proof;
    std::uint32_t disproof;
    Value bound;  // once solved: a yes's lower bound, a no's upper bound
};

class ProofTable {
  public:
    // Numbers saturate below this, which marks the solved side.
    static constexpr std::uint32_t INFINITE = (std::uint32_t{1} << 24) - 1;

    // Maps `bytes` (a power of two of buckets that fits) once; pages are taken
    // as the search reaches them.
    explicit ProofTable(std::size_t bytes);
    ~ProofTable();
    ProofTable(const ProofTable&) = delete;
    ProofTable& operator=(const ProofTable&) = delete;

    // Forgets every entry, in effect: those of earlier problems read as empty.
    // The next problem's table starts at START_BYTES and doubles as entries
    // give way, up to `use_bytes` (all of it by default), so that a problem
    // touches only the pages it needs.
    void prepare(std::size_t use_bytes = SIZE_MAX);
    static constexpr std::size_t START_BYTES = std::size_t{4} << 20;
    // The bytes the current problem's table has grown to.
    std::size_t used_bytes() const { return (growth_.mask() + 1) * WAYS * sizeof(Entry); }
    // The most it may grow to in the current problem.
    std::size_t limit_bytes() const { return growth_.limit() * WAYS * sizeof(Entry); }
    // Each doubling is first put to `check` (see TableGrowth).
    void check_growth(GrowthCheck check) { growth_.check_growth(check, WAYS * sizeof(Entry)); }

    void prefetch(const BoardKey& key, Value at) const {
        __builtin_prefetch(bucket(mixed(key, at).a));
    }
    bool find(const BoardKey& key, Value at, ProofNumbers& numbers) const;
    void put(const BoardKey& key, Value at, const ProofNumbers& numbers);

  private:
    struct Entry {
        std::uint64_t check;  // key.b ^ data
        std::uint64_t data;   // proof (bits 0 to 23), disproof (24 to 47), bound, generation
    };
    static constexpr std::size_t WAYS = 2;

    static BoardKey mixed(const BoardKey& key, Value at);
    Entry* bucket(std::uint64_t a) const { return &entries_[(a & growth_.mask()) * WAYS]; }
    static std::uint64_t load(const std::uint64_t& word) {
        return std::atomic_ref(const_cast<std::uint64_t&>(word)).load(std::memory_order_relaxed);
    }
    static void store(std::uint64_t& word, std::uint64_t value) {
        std::atomic_ref(word).store(value, std::memory_order_relaxed);
    }

    void* mapping_;
    std::size_t mapped_bytes_;
    Entry* entries_;
    std::size_t bucket_limit_;      // the buckets mapped
    TableGrowth growth_;            // one bucket until a problem is prepared
    std::size_t buckets_used_ = 0;  // the most that any problem used
    std::uint8_t generation_ = 0;   // a fresh table holds none
};

}  // namespace kadrelo
