#include "search/proof_table.hpp"

#include <sys/mman.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <new>

namespace kadrelo {
namespace {

constexpr std::size_t HUGE_PAGE_BYTES = std::size_t{2} << 20;
constexpr unsigned DISPROOF_SHIFT = 24;
constexpr unsigned BOUND_SHIFT = 48;
constexpr unsigned GENERATION_SHIFT = 56;
// A bound is a value from SCORE_FAIL up, kept from this offset.
constexpr int BOUND_OFFSET = 1;

}  // namespace

ProofTable::ProofTable(std::size_t bytes) {
    std::size_t buckets = std::bit_floor(std::max<std::size_t>(bytes / (sizeof(Entry) * WAYS), 1));
    void* memory = MAP_FAILED;
    std::size_t table_bytes = 0;
    for (;; buckets /= 2) {
        table_bytes = buckets * WAYS * sizeof(Entry);
        // Room to start the table on a huge page's boundary.
        mapped_bytes_ = table_bytes + HUGE_PAGE_BYTES;
        // Mapped afresh, the table is zero: every entry reads as empty.
        memory = mmap(nullptr, mapped_bytes_, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (memory != MAP_FAILED || buckets == 1) break;
    }
    if (memory == MAP_FAILED) throw std::bad_alloc();
    mapping_ = memory;
    const std::uintptr_t start =
        (reinterpret_cast<std::uintptr_t>(memory) + HUGE_PAGE_BYTES - 1) & ~(HUGE_PAGE_BYTES - 1);
#ifdef MADV_HUGEPAGE
    // Every access lands at random in the whole table: on small pages nearly
    // each would miss the TLB. Only problems large enough for the
    // proof-number search touch the table at all, and they touch nearly all
    // of it either way.
    if (table_bytes >= HUGE_PAGE_BYTES)
        madvise(reinterpret_cast<void*>(start), table_bytes, MADV_HUGEPAGE);
#endif
    entries_ = reinterpret_cast<Entry*>(start);
    bucket_limit_ = buckets;
}

ProofTable::~ProofTable() {
    munmap(mapping_, mapped_bytes_);
}

void ProofTable::prepare(std::size_t use_bytes) {
    const auto buckets_for = [&](std::size_t bytes) {
        return std::bit_floor(
            std::clamp<std::size_t>(bytes / (sizeof(Entry) * WAYS), 1, bucket_limit_));
    };
    buckets_used_ = std::max(buckets_used_, growth_.mask() + 1);
    const std::size_t limit = buckets_for(use_bytes);
    growth_.reset(std::min(buckets_for(START_BYTES), limit), limit);
    if (++generation_ != 0) return;
    // Once in 255 problems the count wraps and the part of the table that
    // problems have used is cleared.
    for (std::size_t i = 0; i != buckets_used_ * WAYS; ++i) {
        store(entries_[i].check, 0);
        store(entries_[i].data, 0);
    }
    generation_ = 1;
}

BoardKey ProofTable::mixed(const BoardKey& key, Value at) {
    const auto question = static_cast<std::uint64_t>(at + 0x100);
    return {key.a ^ mix(question), key.b ^ mix(question * 0x9e3779b97f4a7c15ULL)};
}

bool ProofTable::find(const BoardKey& key, Value at, ProofNumbers& numbers) const {
    const BoardKey k = mixed(key, at);
    const Entry* slots = bucket(k.a);
    for (std::size_t w = 0; w != WAYS; ++w) {
        const std::uint64_t data = load(slots[w].data);
        if ((load(slots[w].check) ^ data) != k.b || data >> GENERATION_SHIFT != generation_)
            continue;
        numbers.proof = static_cast<std::uint32_t>(data & INFINITE);
        numbers.disproof = static_cast<std::uint32_t>(data >> DISPROOF_SHIFT & INFINITE);
        numbers.bound =
            static_cast<Value>(static_cast<int>(data >> BOUND_SHIFT & 0xff) - BOUND_OFFSET);
        return true;
    }
    return false;
}

void ProofTable::put(const BoardKey& key, Value at, const ProofNumbers& numbers) {
    const BoardKey k = mixed(key, at);
    Entry* slots = bucket(k.a);
    // The node's own entry, else a stale one, else the one with less work in
    // it: the larger numbers tell the larger subtrees.
    const auto work = [](std::uint64_t data) {
        return (data & INFINITE) + (data >> DISPROOF_SHIFT & INFINITE);
    };
    Entry* slot = nullptr;
    for (std::size_t w = 0; w != WAYS && slot == nullptr; ++w) {
        const std::uint64_t data = load(slots[w].data);
        if ((load(slots[w].check) ^ data) == k.b || data >> GENERATION_SHIFT != generation_)
            slot = &slots[w];
    }
    if (slot == nullptr) {
        slot = work(load(slots[0].data)) <= work(load(slots[1].data)) ? &slots[0] : &slots[1];
        // The table grows early: each doubling loses the entries whose bucket
        // moves, and the proof-number search pays for each lost count, so the
        // sooner it reaches its size the fewer it loses.
        constexpr std::size_t GROW_AFTER_SHARE = 256;
        growth_.count_eviction(k.a, WAYS, GROW_AFTER_SHARE);
    }
    const std::uint64_t data = static_cast<std::uint64_t>(numbers.proof) |
                               static_cast<std::uint64_t>(numbers.disproof) << DISPROOF_SHIFT |
                               static_cast<std::uint64_t>(numbers.bound + BOUND_OFFSET)
                                   << BOUND_SHIFT |
                               static_cast<std::uint64_t>(generation_) << GENERATION_SHIFT;
    store(slot->data, data);
    store(slot->check, k.b ^ data);
}

}  // namespace kadrelo
