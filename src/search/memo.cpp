#include "search/memo.hpp"

#include <sys/mman.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <limits>
#include <new>

namespace kadrelo {
namespace {

constexpr std::int16_t NO_BOUND_LOW = std::numeric_limits<std::int16_t>::min();
constexpr std::int16_t NO_BOUND_HIGH = std::numeric_limits<std::int16_t>::max();

// An entry's worth as kept: the bit width of the nodes its search took, which
// tells subtrees apart by their order of size.
std::uint32_t work_class(std::uint64_t work) {
    return static_cast<std::uint32_t>(std::min<int>(std::bit_width(work), 31));
}

}  // namespace

Memo::Memo(std::size_t bytes, std::size_t start_bytes)
    : marks_(std::make_unique<std::atomic<std::uint64_t>[]>(MARK_SLOTS)),
      budget_bytes_(bytes),
      proof_table_(std::min(bytes / 2, PROOF_TABLE_MAX_BYTES)) {
    // A power of two of buckets, at least one; where the memory is short, a
    // smaller table rather than none (the memo only ever saves work).
    std::size_t buckets = std::bit_floor(std::max<std::size_t>(bytes / (sizeof(Entry) * WAYS), 1));
    void* memory = MAP_FAILED;
    std::size_t table_bytes = 0;
    bool huge = false;
    for (;; buckets /= 2) {
        table_bytes = buckets * WAYS * sizeof(Entry);
        // Mapped afresh, the table is zero, and pages cost nothing until the
        // search first touches them. A table that can grow large is aligned
        // to huge pages, a little more being mapped for it.
        huge = table_bytes > HUGE_FROM_BYTES;
        mapped_bytes_ = huge ? table_bytes + HUGE_PAGE_BYTES : table_bytes;
        memory = mmap(nullptr, mapped_bytes_, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (memory != MAP_FAILED || buckets == 1) break;
    }
    if (memory == MAP_FAILED) throw std::bad_alloc();
    mapping_ = memory;
    std::uintptr_t start = reinterpret_cast<std::uintptr_t>(memory);
    if (huge) {
        start = (start + HUGE_PAGE_BYTES - 1) & ~(HUGE_PAGE_BYTES - 1);
#ifdef MADV_HUGEPAGE
        // The probes are random accesses all over the table: beyond a few MiB,
        // small pages would miss the TLB on nearly all. The first huge page's
        // worth keeps small pages, of which a small problem touches few.
        madvise(reinterpret_cast<void*>(start + HUGE_FROM_BYTES), table_bytes - HUGE_FROM_BYTES,
                MADV_HUGEPAGE);
#endif
    }
    table_bytes_ = table_bytes;
    bucket_limit_ = buckets;
    start_buckets_ =
        std::bit_floor(std::clamp<std::size_t>(start_bytes / (WAYS * sizeof(Entry)), 1, buckets));
    start_mask_ = start_buckets_ - 1;
    growth_.reset(start_mask_ + 1, buckets);
    entries_ = reinterpret_cast<Entry*>(start);
}

Memo::~Memo() {
    munmap(mapping_, mapped_bytes_);
}

void Memo::prepare(int empty_candidates) {
    // Entries of earlier problems are told by their generation: they read as
    // empty and give way first. Only when the count wraps is the table cleared.
    buckets_touched_ = std::max(buckets_touched_, used_bytes() / (WAYS * sizeof(Entry)));
    if (++generation_ == std::uint16_t{1} << GENERATION_BITS) {
        for (std::size_t i = 0; i != buckets_touched_ * WAYS; ++i) {
            Entry& e = entries_[i];
            put(e.check, 0);
            put(e.data, 0);
        }
        generation_ = 1;
    }
    for (std::size_t i = 0; i != MARK_SLOTS; ++i) marks_[i].store(0, std::memory_order_relaxed);
    // The proof-number table's share of the bytes first, then the memo's
    // table within the rest. Each starts small: few pages touched, for a
    // problem that needs few.
    proof_table_.prepare(proof_table_bytes_for(empty_candidates));
    const std::size_t rest = budget_bytes_ - std::min(budget_bytes_, proof_table_.limit_bytes());
    const std::size_t limit =
        std::bit_floor(std::clamp<std::size_t>(rest / (WAYS * sizeof(Entry)), 1, bucket_limit_));
    start_mask_ = std::min(start_buckets_, limit) - 1;
    growth_.reset(start_mask_ + 1, limit);
}

void Memo::prefetch(const MemoKey& key) const {
    const std::size_t mask = growth_.mask();
    const auto fetch = [this, &key](std::size_t bucket_mask) {
        __builtin_prefetch(&entries_[(key.a & bucket_mask) * WAYS]);
    };
    fetch(mask);
    // A probe that misses there looks in the bucket of the table before it grew.
    const std::size_t before = mask >> 1;
    if (mask != start_mask_ && (key.a & mask) != (key.a & before)) fetch(before);
}

bool Memo::read(const Entry& e, const MemoKey& key, Content& content) const {
    const std::uint64_t check = load(e.check);
    const std::uint64_t data = load(e.data);
    if ((check ^ data) != key.b || !of_this_problem(data)) return false;
    content.lower = static_cast<std::int16_t>(data);
    content.upper = static_cast<std::int16_t>(data >> 16);
    content.best = static_cast<Point>(data >> 32 & 0xff);
    content.success_depth = static_cast<std::int16_t>(data >> 40 & 0x1f);
    content.failure_depth = static_cast<std::int16_t>(data >> 45 & 0x1f);
    content.work = static_cast<std::uint32_t>(data >> WORK_SHIFT) & WORK_MAX;
    return true;
}

void Memo::write(Entry& e, const MemoKey& key, const Content& content) const {
    const auto bits = [](std::int16_t v) {
        return static_cast<std::uint64_t>(static_cast<std::uint16_t>(v));
    };
    const std::uint64_t data = bits(content.lower) | bits(content.upper) << 16 |
                               static_cast<std::uint64_t>(content.best) << 32 |
                               static_cast<std::uint64_t>(content.success_depth & 0x1f) << 40 |
                               static_cast<std::uint64_t>(content.failure_depth & 0x1f) << 45 |
                               static_cast<std::uint64_t>(content.work) << WORK_SHIFT |
                               static_cast<std::uint64_t>(generation_) << GENERATION_SHIFT;
    put(e.check, key.b ^ data);
    put(e.data, data);
}

std::uint32_t Memo::work_of(const Entry& e) const {
    const std::uint64_t data = load(e.data);
    return of_this_problem(data) ? static_cast<std::uint32_t>(data >> WORK_SHIFT) & WORK_MAX : 0;
}

bool Memo::probe(const MemoKey& key, Cell to_move, Answer answer, Value alpha, Value beta,
                 Value& result, Point& best) const {
    const std::size_t mask = growth_.mask();
    best = NO_MOVE;
    if (probe_bucket(&entries_[(key.a & mask) * WAYS], key, to_move, answer, alpha, beta, result,
                     best))
        return true;
    // Since the table last grew, half of the keys have a new bucket; their
    // entries so far stand in the bucket of the table before.
    const std::size_t before = mask >> 1;
    return mask != start_mask_ && (key.a & mask) != (key.a & before) &&
           probe_bucket(&entries_[(key.a & before) * WAYS], key, to_move, answer, alpha, beta,
                        result, best);
}

bool Memo::probe_bucket(const Entry* slots, const MemoKey& key, Cell to_move, Answer answer,
                        Value alpha, Value beta, Value& result, Point& best) const {
    const bool black_to_move = to_move == BLACK;
    const bool order_free = answer != Answer::AS_PLAIN;
    const bool tight = answer == Answer::BOUNDS;
    Content e;
    best = NO_MOVE;
    for (std::size_t w = 0; w != WAYS; ++w) {
        if (!read(slots[w], key, e)) continue;
        // The newer bucket's hint comes first.
        if (best == NO_MOVE) best = e.best;
        if (e.lower == e.upper && alpha < e.lower && e.lower < beta) {
            result = e.lower;
        } else if (black_to_move && e.upper <= alpha) {
            result = tight ? e.upper : alpha;  // else never less than alpha
        } else if (!black_to_move && e.lower >= beta) {
            result = tight ? e.lower : beta;  // else never more than beta
        } else if (order_free && black_to_move && e.lower >= beta) {
            result = e.lower;
        } else if (order_free && !black_to_move && e.upper <= alpha) {
            result = e.upper;
        } else {
            return false;
        }
        return true;
    }
    return false;
}

bool Memo::proves_cut(const MemoKey& child, const MemoKey& child_any_depth, Cell child_to_move,
                      std::int16_t child_depth, Value alpha, Value beta, Value& bound) const {
    const bool child_black = child_to_move == BLACK;
    // The child's entries at its depth and at any depth share its bucket.
    const Entry* slots = bucket(child);
    Content e;
    for (std::size_t w = 0; w != WAYS; ++w) {
        if (read(slots[w], child, e)) {
            bound = child_black ? e.upper : e.lower;
        } else if (read(slots[w], child_any_depth, e)) {
            const Decisive known = decisive_at(e, child_depth);
            if (child_black)
                bound = known.fails ? SCORE_FAIL : NO_BOUND_HIGH;
            else
                bound = known.lower >= 1 ? known.lower : NO_BOUND_LOW;
        } else {
            continue;
        }
        if (child_black ? bound <= alpha : bound >= beta) return true;
    }
    return false;
}

Memo::Entry* Memo::slot_for(const MemoKey& key, Content& e) {
    Entry* slots = bucket(key);
    for (std::size_t w = 0; w != WAYS; ++w)
        if (read(slots[w], key, e)) return &slots[w];
    // The entry that stands for the least work gives way.
    Entry* weakest = &slots[0];
    std::uint32_t least = work_of(slots[0]);
    for (std::size_t w = 1; w != WAYS && least != 0; ++w) {
        const std::uint32_t work = work_of(slots[w]);
        if (work < least) {
            least = work;
            weakest = &slots[w];
        }
    }
    if (least != 0) growth_.count_eviction(key.a, WAYS, GROW_AFTER_SHARE);
    e = Content{NO_BOUND_LOW, NO_BOUND_HIGH, NO_MOVE, 0, 0, 0};
    return weakest;
}

void Memo::store(const MemoKey& key, Value alpha, Value beta, Value result, std::uint64_t work,
                 Point best) {
    Content e;
    Entry* slot = slot_for(key, e);
    // What the result proves about the full-width value V.
    if (result <= alpha) {
        e.upper = std::min<std::int16_t>(e.upper, result);
    } else if (result >= beta) {
        e.lower = std::max<std::int16_t>(e.lower, result);
    } else {
        e.lower = e.upper = result;
    }
    e.work = std::max(e.work, work_class(work));
    if (best != NO_MOVE) e.best = best;
    write(*slot, key, e);
}

// A decisive entry keeps the success in `lower`, and the failure as `upper`
// SCORE_FAIL, each with its depth.
Memo::Decisive Memo::decisive_at(const Content& e, std::int16_t depth) {
    return {e.lower >= 1 && depth <= e.success_depth ? e.lower : Value{SCORE_FAIL},
            e.upper == SCORE_FAIL && depth <= e.failure_depth};
}

bool Memo::probe_decisive(const MemoKey& key, std::int16_t depth, Decisive& known) const {
    const Entry* slots = bucket(key);
    Content e;
    for (std::size_t w = 0; w != WAYS; ++w) {
        if (!read(slots[w], key, e)) continue;
        known = decisive_at(e, depth);
        return known.fails || known.lower != SCORE_FAIL;
    }
    return false;
}

void Memo::store_decisive(const MemoKey& key, std::int16_t depth, Value lower, bool fails,
                          std::uint64_t work) {
    Content e;
    Entry* slot = slot_for(key, e);
    // One success is kept: the one that holds at more depths, or the higher.
    if (lower >= 1 &&
        (e.lower < 1 || depth > e.success_depth || (depth == e.success_depth && lower > e.lower))) {
        e.lower = lower;
        e.success_depth = depth;
    }
    if (fails && (e.upper != SCORE_FAIL || depth > e.failure_depth)) {
        e.upper = SCORE_FAIL;
        e.failure_depth = depth;
    }
    e.work = std::max(e.work, work_class(work));
    write(*slot, key, e);
}

// The marks only steer which thread searches what; a stale or lost one costs
// time, never a wrong result, so relaxed order is enough.
Memo::Claim Memo::claim(const MemoKey& key) {
    std::atomic<std::uint64_t>& slot = mark_slot(key);
    const std::uint64_t mark = mark_of(key);
    std::uint64_t seen = slot.load(std::memory_order_relaxed);
    if (seen == 0 && slot.compare_exchange_strong(seen, mark, std::memory_order_relaxed))
        return Claim::OWNED;
    return seen == mark ? Claim::BUSY : Claim::UNMARKED;
}

void Memo::release(const MemoKey& key) {
    mark_slot(key).store(0, std::memory_order_relaxed);
}

std::size_t proof_table_bytes_for(int empty_candidates) {
    const int halvings = std::clamp(PROOF_TABLE_FULL_FROM - empty_candidates, 0, 20);
    return PROOF_TABLE_MAX_BYTES >> halvings;
}

std::size_t memo_bytes_for(int candidates, int empty_candidates) {
    // Every candidate empty, Black or White: at most 3^candidates boards, each
    // reached at a few dozen depths, pass counts and ko states.
    constexpr std::size_t BYTES_PER_BOARD = std::size_t{4} << 10;
    std::size_t bytes = BYTES_PER_BOARD;
    for (int i = 0; i != candidates && bytes < MEMO_MAX_BYTES; ++i) bytes *= 3;
    return std::clamp(bytes, Memo::START_BYTES, MEMO_MAX_BYTES) +
           proof_table_bytes_for(empty_candidates);
}

std::size_t memo_bytes_for(const Position& p) {
    return memo_bytes_for(p.candidate_count, empty_candidates(p));
}

}  // namespace kadrelo
