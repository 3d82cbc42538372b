// The buckets in use of a hash table that starts small for each problem and
// doubles as its entries give way, up to a limit: the memo and the
// proof-number table grow so, and a problem touches only the pages it needs.
// The mask is read and grown without locks by every thread of a search.
// Every entry holds the second half of its key, so a key looked up in
// another bucket than it was stored in, after the table grew, is a miss.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace kadrelo {

// Asked before a table doubles, with the bytes the doubling adds: whether the
// machine still has the room. It may not allocate (the search calls it).
using GrowthCheck = bool (*)(std::size_t added_bytes);

class TableGrowth {
  public:
    // The buckets in use, less one.
    std::size_t mask() const { return mask_.load(std::memory_order_relaxed); }
    // The most buckets it may grow to.
    std::size_t limit() const { return limit_.load(std::memory_order_relaxed); }

    // From now on, each doubling of buckets of `bucket_bytes` is first put to
    // `check` (none: every doubling up to the limit is made).
    void check_growth(GrowthCheck check, std::size_t bucket_bytes) {
        check_ = check;
        bucket_bytes_ = bucket_bytes;
    }

    // Before a problem, with no search running: the table starts with
    // `start_buckets` and may grow to `limit_buckets`, both powers of two.
    void reset(std::size_t start_buckets, std::size_t limit_buckets) {
        limit_.store(limit_buckets, std::memory_order_relaxed);
        mask_.store(start_buckets - 1, std::memory_order_relaxed);
        evictions_.store(0, std::memory_order_relaxed);
    }

    // An entry of the key whose bucket word is `a` gave way to another. One
    // key in 64 is counted, so that threads seldom meet on the counter; the
    // table doubles once as many entries as a `grow_after_share`th of its
    // `ways` entries a bucket have given way, and where the check refuses,
    // stays as it is until the next problem.
    void count_eviction(std::uint64_t a, std::size_t ways, std::size_t grow_after_share) {
        constexpr int SAMPLE_SHIFT = 6;
        if (a >> (64 - SAMPLE_SHIFT) != 0) return;
        std::size_t mask = mask_.load(std::memory_order_relaxed);
        if (mask + 1 >= limit()) return;
        const std::uint64_t seen = evictions_.fetch_add(1, std::memory_order_relaxed) + 1;
        if ((seen << SAMPLE_SHIFT) * grow_after_share < (mask + 1) * ways) return;
        if (check_ != nullptr && !check_((mask + 1) * bucket_bytes_)) {
            limit_.store(mask + 1, std::memory_order_relaxed);
            return;
        }
        if (mask_.compare_exchange_strong(mask, mask * 2 + 1, std::memory_order_relaxed))
            evictions_.store(0, std::memory_order_relaxed);
    }

  private:
    std::atomic<std::size_t> mask_ = 0;
    std::atomic<std::size_t> limit_ = 1;
    GrowthCheck check_ = nullptr;
    std::size_t bucket_bytes_ = 0;
    // A sample, since the table last grew; on a line of its own, away from
    // the mask that every probe reads.
    alignas(64) std::atomic<std::uint64_t> evictions_ = 0;
};

}  // namespace kadrelo
