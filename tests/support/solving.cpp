/*
 * Solves problems through the program's own root search and returns what it prints as one string.
 * Each solve sets up a search on a position, directs a console into a local string, lets the
 * progress lines write there during the search, and prints the verdict last. The remaining helpers
 * choose search modes or play a first move that the caller must later undo.
 */
#include "support/solving.hpp"

#include "app/console.hpp"
#include "app/loader.hpp"
#include "app/report.hpp"
#include "rules/move_classification.hpp"
#include "rules/play_undo.hpp"
#include "search/root_search.hpp"

namespace kadrelo::test {

std::string solve(Position& s, Memo* memo, bool guided, Counters* counters) {
    // A copy taken before the search, so the check below can show that every move played was also
    // undone.
    const auto board = s.board;
    SearchMode mode;
    mode.guided = guided;
    const auto run = searching(s, memo, mode);
    std::string text;
    Console out = Console::to_string(text);
    ProgressLines progress(out);
    print_verdict(solve_problem(run->search, progress), out);
    // Adds rather than assigns, so one Counters can total several solves.
    if (counters != nullptr) *counters += run->search.counters;
    EXPECT_EQ(s.board, board);
    EXPECT_EQ(s.history_top, 1);
    EXPECT_EQ(s.move_store_top, 0);
    return text;
}

std::string solve_file(const char* name, Memo* memo, int threads) {
    auto s = std::make_unique<Position>();
    Console quiet = Console::silent();
    const std::string path = std::string(KADRELO_SOURCE_DIR) + "/bench/problems/" + name + ".txt";
    EXPECT_EQ(load_problem(*s, path.c_str(), quiet), LOAD_VALID) << path;
    std::string text;
    Console out = Console::to_string(text);
    ProgressLines progress(out);
    print_verdict(solve_problem(searching(*s, memo)->search, progress, threads, 0), out);
    return text;
}

SearchMode mode_of(bool guided, bool thresholds, bool proof_numbers) {
    SearchMode mode;
    mode.guided = guided;
    // Without `thresholds`, `proof_numbers` has no effect: (false, true) still gives ALPHA_BETA.
    mode.method = !thresholds     ? Method::ALPHA_BETA
                  : proof_numbers ? Method::PROOF_NUMBERS
                                  : Method::THRESHOLDS;
    return mode;
}

std::optional<std::string> solve_within(Position& s, Memo& memo, bool guided, bool thresholds,
                                        int threads, std::uint64_t budget, bool proof_numbers,
                                        std::uint64_t* nodes) {
    NodeBudget stop;
    const auto run = searching(s, &memo, mode_of(guided, thresholds, proof_numbers));
    std::string text;
    bool over;
    {
        // Declared after `run` and `stop`, and in its own block, so the stop and alarm are
        // detached while both still exist.
        const BudgetOn on(run->search, stop, budget);
        Console out = Console::to_string(text);
        ProgressLines progress(out);
        print_verdict(
            solve_problem(run->search, progress, threads, threads > 1 ? 0 : HELPERS_AFTER_NODES),
            out);
        over = on.over();
    }
    // Written before the budget test, so a skipped problem also reports its nodes.
    if (nodes != nullptr) *nodes = run->search.counters.nodes;
    if (over) return std::nullopt;
    return text;
}

bool play_standing_first_move(Position& s, Point first) {
    if (classify_move<BLACK>(s, first) != MOVE_NORMAL) return false;
    play_move<BLACK>(s, first);
    // On true the move stays on the board, and the caller has to undo it.
    if (s.board[s.target] != EMPTY) return true;
    undo_move<BLACK>(s);
    return false;
}

SearchMode proof_numbers_everywhere() {
    SearchMode mode;
    mode.proof_numbers_from = 0;
    return mode;
}

}  // namespace kadrelo::test
