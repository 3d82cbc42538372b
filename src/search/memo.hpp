// An exact transposition memo of search results, shared by every thread that
// searches one problem. A node's result is a pure function of what its key
// holds (node_keys.hpp) and the window.
//
// Results are stored without the window, as bounds on the node's full-width
// value V. A call with alpha < V < beta returns V; a call of a Black node with
// V <= alpha returns alpha, of a White node with V >= beta returns beta.
//
// Which value a Black node returns at or above beta (a White node at or below
// alpha) depends on the order of its tries. Its parent ignores any such value,
// so everywhere but at the root's children a bound that proves the cut-off
// answers the call. At the root's children the value is printed and only the
// rules above apply: a root's child that White refutes is searched again, and
// finds its children's entries. Every byte printed is the same as without
// the memo.
//
// The parent of a node below the root's children ignores just as much which
// value beyond the other edge of the window it gets: there the threshold
// search returns the stored bound itself (Answer::BOUNDS), and its Black
// children hand the root's children alpha, as the plain search does.
//
// There a node may also take its cut-off from a child's entry before it tries
// a move: a White child's value of at least beta is its Black parent's value
// of at least beta (a Black child's at most alpha, its White parent's), so
// the child's stored bound, returned in the node's stead, bounds the node.
//
// An entry also keeps the node's best move, the one that last raised alpha
// (lowered beta) or made the cut-off: only a hint for the order of tries,
// which is free below the root's children.
//
// Entries are written and read without locks: each is two 64-bit words, the
// data and the key's second half mixed with the data, so that a read that
// meets half of one write and half of another fails its check and counts as a
// miss. An entry is told by those 64 bits of its key within its bucket: a
// probe takes another node's entry for its own with a chance of about one in
// 10^18.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/position.hpp"
#include "core/score.hpp"
#include "search/move_order.hpp"
#include "search/node_keys.hpp"
#include "search/proof_table.hpp"
#include "search/table_growth.hpp"

namespace kadrelo {

// Best moves as an entry keeps them: a point, NO_MOVE or PASS_MOVE.
static_assert(LAST_PLAYING_POINT <= 0xff);

class Memo {
  public:
    // The table a problem starts with: as much as a small problem touches
    // anyway. It doubles each time a sixteenth of its entries have given way
    // to others, up to the table as mapped.
    static constexpr std::size_t START_BYTES = std::size_t{4} << 20;

    // Maps its memory once, here: `bytes` is all that the memo and its
    // proof-number table may take. Each table is a power of two of buckets
    // that the system grants; pages are taken as the search reaches them.
    // Each problem starts with `start_bytes` of the memo's table.
    explicit Memo(std::size_t bytes, std::size_t start_bytes = START_BYTES);
    ~Memo();
    Memo(const Memo&) = delete;
    Memo& operator=(const Memo&) = delete;

    // Forgets every entry, in effect. Called once, before the search of a
    // problem of `empty_candidates` starts: the proof-number table may grow
    // to that problem's share, and the memo's table to the rest of the bytes.
    void prepare(int empty_candidates);

    // Each doubling of either table is first put to `check`, which can tell
    // what the machine has left (see TableGrowth).
    void check_growth(GrowthCheck check) {
        growth_.check_growth(check, WAYS * sizeof(Entry));
        proof_table_.check_growth(check);
    }

    // The proof-number search's table, of the same problem.
    ProofTable& proof_table() { return proof_table_; }

    // Starts loading the entry under `key`: it is likely to be probed soon.
    void prefetch(const MemoKey& key) const;
    // Whether the stored bounds of a child prove its parent's cut-off: a White
    // child's value at least beta, a Black child's at most alpha. Its entry at
    // its depth counts, and its decisive entry where the fact holds at that
    // depth. `bound` is then the proved bound on the child's value.
    bool proves_cut(const MemoKey& child, const MemoKey& child_any_depth, Cell child_to_move,
                    std::int16_t child_depth, Value alpha, Value beta, Value& bound) const;

    // What the caller of a node makes of a value beyond the node's window, and
    // so which stored bounds may answer it.
    enum class Answer : std::uint8_t {
        // The plain search's own: a value at or below alpha comes back from a
        // Black node as alpha, one at or above beta from a White node as beta.
        // Beyond the other edge only an exact value answers, since the plain
        // search's value there depends on its order of tries (the root's
        // children in the plain order, whose values are printed).
        AS_PLAIN,
        // The caller ignores which value a Black node returns at or above
        // beta, or a White node at or below alpha: a stored bound that proves
        // the cut-off answers (every caller but such a root child).
        ORDER_FREE,
        // The caller also takes the stored bound itself beyond the other edge,
        // as the threshold search returns it.
        BOUNDS,
    };
    // True when the stored knowledge decides the result of this call of a
    // node with `to_move` to move. Where it does not decide, `best` is the
    // stored best move (NO_MOVE if none).
    bool probe(const MemoKey& key, Cell to_move, Answer answer, Value alpha, Value beta,
               Value& result, Point& best) const;
    bool probe(const MemoKey& key, Cell to_move, Answer answer, Value alpha, Value beta,
               Value& result) const {
        Point best;
        return probe(key, to_move, answer, alpha, beta, result, best);
    }
    // `best`: the move that decided the result, NO_MOVE to keep the stored one.
    void store(const MemoKey& key, Value alpha, Value beta, Value result, std::uint64_t work,
               Point best = NO_MOVE);

    // What a node's search proved beyond the depth limit's reach, under the
    // key of the node at any depth (at_any_depth): a success
    // of at least `lower` (1 or more), or a failure. Every line of a proof of
    // either ends before the depth limit (which ends a line undecided, with
    // 0), so the same moves prove it again at any depth above the one it was
    // proved at: each fact keeps the deepest depth it holds at.
    struct Decisive {
        Value lower;  // SCORE_FAIL where no success is known
        bool fails;
    };
    bool probe_decisive(const MemoKey& key, std::int16_t depth, Decisive& known) const;
    void store_decisive(const MemoKey& key, std::int16_t depth, Value lower, bool fails,
                        std::uint64_t work);

    // Marks of the nodes in progress, for threads that share a search to
    // spread over the tree. A node is OWNED by the thread that marked it
    // (which releases it when done), BUSY if another thread has, or UNMARKED
    // when its slot holds another node.
    enum class Claim { OWNED, BUSY, UNMARKED };
    Claim claim(const MemoKey& key);
    void release(const MemoKey& key);
    // Whether another thread has marked the node (or this one has).
    bool busy(const MemoKey& key) const {
        return marks_[(key.a >> 40) & (MARK_SLOTS - 1)].load(std::memory_order_relaxed) ==
               mark_of(key);
    }

    // The size of the table as mapped: at most the bytes asked for.
    std::size_t table_bytes() const { return table_bytes_; }
    // The part of it in use now: the search reaches no other.
    std::size_t used_bytes() const { return (growth_.mask() + 1) * WAYS * sizeof(Entry); }
    // The most that the memo's table and the proof-number table together may
    // grow to in the problem prepared.
    std::size_t limit_bytes() const {
        return growth_.limit() * WAYS * sizeof(Entry) + proof_table_.limit_bytes();
    }

  private:
    // Plain words in memory straight from the system (zero, so empty), read
    // and written only as atomics through std::atomic_ref.
    struct Entry {
        mutable std::uint64_t check;  // key.b ^ data
        mutable std::uint64_t data;   // lower, upper, best, depths, work, generation
    };
    static_assert(sizeof(Entry) == 16);
    static std::uint64_t load(std::uint64_t& word) {
        return std::atomic_ref(word).load(std::memory_order_relaxed);
    }
    static void put(std::uint64_t& word, std::uint64_t value) {
        std::atomic_ref(word).store(value, std::memory_order_relaxed);
    }

    // One entry as read: verified, or not found.
    struct Content {
        std::int16_t lower;  // lower <= V
        std::int16_t upper;  // V <= upper
        Point best;
        // A decisive entry's depths: the deepest its success (lower) and its
        // failure (upper SCORE_FAIL) hold at.
        std::int16_t success_depth;
        std::int16_t failure_depth;
        // What the entry is worth: the bit width of the nodes the search below took.
        std::uint32_t work;
    };
    // The data word: lower (bits 0 to 15), upper (16 to 31), best (32 to 39),
    // the decisive depths (40 to 44, 45 to 49), work (50 to 54), generation.
    static constexpr std::uint32_t WORK_MAX = 31;
    static constexpr unsigned WORK_SHIFT = 50;
    static constexpr unsigned GENERATION_SHIFT = 55;
    static constexpr unsigned GENERATION_BITS = 64 - GENERATION_SHIFT;

    static constexpr std::size_t WAYS = 4;  // one cache line per bucket
    static constexpr std::size_t MARK_SLOTS = std::size_t{1} << 15;
    static constexpr std::size_t HUGE_PAGE_BYTES = std::size_t{2} << 20;
    static constexpr std::size_t HUGE_FROM_BYTES = std::size_t{2} << 20;
    // The table grows once as many entries as this share of it have given way.
    static constexpr std::size_t GROW_AFTER_SHARE = 16;

    // Every entry holds the second half of its key, so a key looked up in
    // another bucket than it was stored in is a miss, not a wrong answer: the
    // table can grow while other threads use it.
    Entry* bucket(const MemoKey& key) const { return &entries_[(key.a & growth_.mask()) * WAYS]; }
    // The slot that holds the key's entry, read into `e`, or the one that
    // gives way to it, with `e` empty.
    Entry* slot_for(const MemoKey& key, Content& e);
    // The decisive facts of an entry that hold at `depth`.
    static Decisive decisive_at(const Content& e, std::int16_t depth);
    bool probe_bucket(const Entry* slots, const MemoKey& key, Cell to_move, Answer answer,
                      Value alpha, Value beta, Value& result, Point& best) const;
    bool of_this_problem(std::uint64_t data) const {
        return data >> GENERATION_SHIFT == generation_;
    }
    bool read(const Entry& e, const MemoKey& key, Content& content) const;
    void write(Entry& e, const MemoKey& key, const Content& content) const;
    std::uint32_t work_of(const Entry& e) const;

    std::atomic<std::uint64_t>& mark_slot(const MemoKey& key) {
        return marks_[(key.a >> 40) & (MARK_SLOTS - 1)];
    }
    static std::uint64_t mark_of(const MemoKey& key) { return key.b | 1; }

    std::unique_ptr<std::atomic<std::uint64_t>[]> marks_;
    void* mapping_;
    std::size_t mapped_bytes_;
    Entry* entries_;
    std::size_t table_bytes_;
    // Of the problem being searched, below 2^GENERATION_BITS; a fresh table holds none.
    std::uint16_t generation_ = 0;
    std::size_t bucket_limit_;   // buckets mapped
    std::size_t budget_bytes_;   // for this table and the proof-number table
    std::size_t start_buckets_;  // what each problem starts with, at most
    std::size_t start_mask_;     // of the problem prepared
    TableGrowth growth_;
    std::size_t buckets_touched_ = 0;  // the most in use since the table was last cleared
    ProofTable proof_table_;
};

// The proof-number search's table beside a memo maps half the memo's
// memory, at most this much. A problem of PROOF_TABLE_FULL_FROM empty
// candidates or more may grow its table to all of it, and each point fewer
// halves that share: the large problems lose their counts in a small table
// and search the same nodes again, the small ones touch few pages.
constexpr std::size_t PROOF_TABLE_MAX_BYTES = std::size_t{512} << 20;
constexpr int PROOF_TABLE_FULL_FROM = 17;
std::size_t proof_table_bytes_for(int empty_candidates);

// The most memory the memo's table may take for a problem, from its number
// of candidates; a table that big is mapped, but a problem takes only as much
// of it as the table grows to.
constexpr std::size_t MEMO_MAX_BYTES = std::size_t{1} << 30;
// The bits of a key that choose a bucket reach every bucket of the largest
// table.
static_assert((std::size_t{1} << 32) * 128 > MEMO_MAX_BYTES && KEY_INDEX_BITS == 0xffffffffULL);
// What a problem's memo can use, its proof-number table's share included;
// the program bounds it by the machine's memory.
std::size_t memo_bytes_for(const Position& p);
// The same from the numbers of candidates and of empty candidates.
std::size_t memo_bytes_for(int candidates, int empty_candidates);

}  // namespace kadrelo
