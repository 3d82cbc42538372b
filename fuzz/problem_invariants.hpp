// What every load and every run must leave in the stores, whatever bytes the
// problem file held. The fuzz targets abort on a violation; the replay test
// reports it. Each check returns an empty string, or the first violation.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>

#include "app/board_print.hpp"
#include "app/report.hpp"
#include "core/position.hpp"
#include "search/memo.hpp"
#include "search/problem_facts.hpp"
#include "search/root_search.hpp"
#include "search/searcher.hpp"
#include "search/shared_search.hpp"

namespace kadrelo::invariants {

// The whole run is checked on problems of at most this many candidates:
// more make single runs too long for fuzzing.
inline constexpr int MAX_SEARCHED_CANDIDATES = 5;

// After any load that opened the file, valid content or not.
inline std::string check_loaded(const Position& s, bool valid) {
    if (s.history_top != 1 || s.history[0] != HISTORY_FLOOR)
        return "the history does not hold its floor entry alone";
    if (s.move_store_top != 0) return "the move store is not empty";
    for (int p = 0; p < BOARD_STORE_CELLS; ++p) {
        const Cell cell = s.board[p];
        if (cell > EDGE) return "cell " + std::to_string(p) + " holds code " + std::to_string(cell);
        if (!is_playing_point(p) && cell != EDGE)
            return "frame cell " + std::to_string(p) + " is not EDGE";
    }
    if (s.candidate_count > CANDIDATE_CAPACITY) return "more candidates than playing points";
    for (int i = 0; i < s.candidate_count; ++i) {
        const Point p = s.candidates[i];
        if (!is_playing_point(p)) return "candidate " + std::to_string(p) + " is no playing point";
        if (i > 0 && s.candidates[i - 1] >= p)
            return "candidates not distinct and ascending at entry " + std::to_string(i);
    }
    if (!valid) return "";
    if (s.candidate_count == 0) return "a valid problem without candidates";
    if (!is_playing_point(s.target)) return "the target is no playing point";
    for (int i = 0; i < s.candidate_count; ++i)
        if (s.candidates[i] == s.target) return "the target is also a candidate";
    if (s.target_colour != s.board[s.target]) return "target_colour is not the target's cell";
    return "";
}

// What a run may not change, taken right after loading.
struct Loaded {
    std::array<Cell, BOARD_STORE_CELLS> board;
    std::array<Point, CANDIDATE_CAPACITY> candidates;
    std::uint16_t candidate_count;
    Point target;
    Cell target_colour;
};

inline Loaded snapshot(const Position& s) {
    return {s.board, s.candidates, s.candidate_count, s.target, s.target_colour};
}

// After solve_problem returned `solved`.
inline std::string check_solved(const Position& s, const Loaded& loaded, const RootResult& solved) {
    const Value result = solved.value;
    if (s.board != loaded.board) return "the board differs from the loaded position";
    if (s.history_top != 1 || s.history[0] != HISTORY_FLOOR)
        return "history_top is " + std::to_string(s.history_top) + ", not 1";
    if (s.move_store_top != 0)
        return "move_store_top is " + std::to_string(s.move_store_top) + ", not 0";
    if (s.candidates != loaded.candidates || s.candidate_count != loaded.candidate_count ||
        s.target != loaded.target || s.target_colour != loaded.target_colour)
        return "the candidates or the target changed";
    const bool on_scale = result == SCORE_FAIL || result == SCORE_UNDECIDED ||
                          (result >= SCORE_FULL - 37 && result <= SCORE_FULL);
    if (!on_scale) return "result " + std::to_string(result) + " is off the score scale";
    if (result > 0) {
        bool found = false;
        for (int i = 0; i < s.candidate_count; ++i)
            found = found || s.candidates[i] == solved.answer;
        if (!found) return "the answer point is no candidate";
    }
    return "";
}

struct Run {
    std::string printed;  // the board picture, the progress lines and the verdict
    RootResult result;
};

// With threads, the helpers start at the first node.
inline Run solve_and_print(Position& s, Memo* memo, int threads = 1) {
    Run run;
    Console out = Console::to_string(run.printed);
    print_board(s, out);
    ProgressLines progress(out);
    const ProblemFacts facts(s);
    SharedSearch shared{memo};
    const auto root = std::make_unique<Searcher>(s, facts, shared);
    run.result = solve_problem(*root, progress, threads, 0);
    print_verdict(run.result, out);
    return run;
}

// The whole run on freshly loaded valid stores, without a memo and then with
// a small and a larger one, the larger also with helper threads: each must
// keep the invariants, and neither the memo nor the threads may change a byte
// of the output or the answer.
inline std::string check_whole_run(Position& s) {
    const Loaded loaded = snapshot(s);
    const Run plain = solve_and_print(s, nullptr);
    if (std::string why = check_solved(s, loaded, plain.result); !why.empty()) return why;
    // 4 KiB keeps entries colliding and giving way; 1 MiB rarely does.
    struct Setting {
        std::size_t bytes;
        int threads;
    };
    for (const Setting setting :
         {Setting{std::size_t{4} << 10, 1}, Setting{std::size_t{1} << 20, 1},
          Setting{std::size_t{1} << 20, 3}}) {
        Memo memo(setting.bytes);
        const Run memoised = solve_and_print(s, &memo, setting.threads);
        const std::string with = "with a memo of " + std::to_string(setting.bytes) + " bytes and " +
                                 std::to_string(setting.threads) + " threads: ";
        if (std::string why = check_solved(s, loaded, memoised.result); !why.empty())
            return with + why;
        if (memoised.printed != plain.printed || memoised.result.answer != plain.result.answer)
            return with + "the output differs from the run without it";
    }
    return "";
}

}  // namespace kadrelo::invariants
