// A test's search of a position: the problem's facts found from the position
// as it is now, a shared search with the memo given (none by default), and
// one thread's search on the position. Large (the thread's scratch): make it
// with std::make_unique.
#pragma once

#include <memory>

#include "core/position.hpp"
#include "search/node_keys.hpp"
#include "search/problem_facts.hpp"
#include "search/searcher.hpp"
#include "search/shared_search.hpp"

namespace kadrelo::test {

struct Searching {
    explicit Searching(Position& position, Memo* memo = nullptr, SearchMode mode = {})
        : facts(position), shared{memo}, search(position, facts, shared, mode) {}
    Searching(const Searching&) = delete;
    Searching& operator=(const Searching&) = delete;

    // With another memo (or none), the board keys taken afresh.
    void use_memo(Memo* memo) {
        shared.memo = memo;
        search.board_key = board_key_of(search.position);
    }

    ProblemFacts facts;
    SharedSearch shared;
    Searcher search;
};

inline std::unique_ptr<Searching> searching(Position& position, Memo* memo = nullptr,
                                            SearchMode mode = {}) {
    return std::make_unique<Searching>(position, memo, mode);
}

}  // namespace kadrelo::test
