// The threshold search: a node whose window is wide, where the order of
// tries is free, answered by null windows.
//
// The first null window asks whether the node makes its cut-off (for a
// Black node, whether its value V is at least beta); each further one
// whether V reaches the bound that the last one returned. A null window
// (at - 1, at) is answered as alpha-beta answers any window (alpha_beta.cpp):
// a result r >= at proves V >= r, a result r < at proves V <= r. So each
// answer either settles the question asked or moves the bound past values V
// cannot have, and the memo keeps what each proved for the next. V never
// lies below SCORE_FAIL nor above SCORE_FULL, so once the bound reaches the
// window's other edge or the end of the range of values it is itself an
// answer the window allows: a bound beyond the window on the side V lies.
// Every value inside the window comes back exactly, since there the bound
// proved from below meets the one proved from above.
#include <algorithm>

#include "search/node_search.hpp"

namespace kadrelo {

template <Cell Colour>
Value search_by_thresholds(Searcher& t, const NodeParams& node, Value alpha, Value beta) {
    constexpr bool black = Colour == BLACK;
    // The null-window search that asks whether the value reaches `at`: for a
    // Black node at least `at`, for a White one at most.
    const auto test = [&](Value at) {
        const auto below = static_cast<Value>(black ? at - 1 : at);
        return search_node<Colour>(t, node, below, static_cast<Value>(below + 1), false);
    };
    const auto reaches = [](Value r, Value at) { return black ? r >= at : r <= at; };
    const Value cut = black ? beta : alpha;
    Value r = test(cut);
    if (reaches(r, cut)) return r;
    // Now the value lies at r or beyond it, away from the cut-off. Once r is
    // at the window's other edge or the end of the range of values, r is the
    // answer.
    const Value last = black ? std::max(alpha, SCORE_FAIL) : std::min(beta, SCORE_FULL);
    while ((black ? r > last : r < last) && !abandoned(t)) {
        const Value at = r;
        r = test(at);
        if (reaches(r, at)) return at;
    }
    return r;
}

template Value search_by_thresholds<BLACK>(Searcher&, const NodeParams&, Value, Value);
template Value search_by_thresholds<WHITE>(Searcher&, const NodeParams&, Value, Value);

}  // namespace kadrelo
