#include "sgf/engine_bridge.hpp"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>

#include "app/console.hpp"
#include "app/loader.hpp"
#include "app/messages.hpp"
#include "app/report.hpp"
#include "app/settings.hpp"
#include "search/memo.hpp"
#include "search/root_search.hpp"
#include "sgf/search_steps.hpp"
#include "sgf/sgf_reader.hpp"

namespace kadrelo::sgf {
namespace {

std::string from_sjis(const std::string& text) {
    return to_utf8(text, Charset{"CP932", Bytes::SHIFT_JIS, false});
}

// kadrelo's progress lines, and each first move with the value reported for it.
class Recorder final : public RootListener {
  public:
    explicit Recorder(Console& out) : lines_(out) {}
    void no_legal_move() override { lines_.no_legal_move(); }
    void searching(Point p) override { lines_.searching(p); }
    void searched(Point p, Value value) override {
        lines_.searched(p, value);
        moves.push_back({p, value});
    }
    std::vector<std::pair<Point, Value>> moves;

  private:
    ProgressLines lines_;
};

}  // namespace

std::optional<Grid> load_kadrelo_problem(const std::string& path, std::string& why) {
    auto stores = std::make_unique<Stores>();
    Stores& s = *stores;
    std::string printed;
    Console out = Console::to_string(printed);
    switch (load_problem(s, path.c_str(), out)) {
        case LOAD_NOT_OPENED:
            why = from_sjis(printed);
            while (!why.empty() && why.back() == '\n') why.pop_back();
            return std::nullopt;
        case LOAD_INVALID:
            why = from_sjis(messages::INVALID_CONTENT);
            return std::nullopt;
        case LOAD_VALID:
            break;
    }
    return grid_of(s);
}

bool kadrelo_settings(int& threads, std::size_t& memo_bytes, std::string& error) {
    RunSettings settings;
    if (!read_settings(std::getenv("KADRELO_THREADS"), std::getenv("KADRELO_MEMO_MB"),
                       available_processors(), settings, error))
        return false;
    threads = settings.threads;
    memo_bytes = settings.memo_bytes.value_or(MEMO_SIZED_TO_PROBLEM);
    return true;
}

Solution solve_grid(const Grid& grid, int threads, std::size_t memo_bytes) {
    auto stores = std::make_unique<Stores>();
    Stores& s = *stores;
    fill_stores(s, grid);
    std::optional<Memo> memo;
    if (memo_bytes == MEMO_SIZED_TO_PROBLEM) memo_bytes = memo_bytes_for(s);
    if (memo_bytes > 0) {
        memo.emplace(memo_bytes);
        s.memo = &*memo;
    }

    std::string printed;
    Console out = Console::to_string(printed);
    Recorder recorder(out);
    const RootResult root = solve_problem(s, recorder, std::max(1, threads));
    const std::size_t progress_end = printed.size();
    print_verdict(root, out);
    const Value result = root.value;

    Solution solution;
    solution.value = result;
    solution.progress = from_sjis(printed.substr(0, progress_end));
    solution.verdict = from_sjis(printed.substr(progress_end));
    solution.target_black = s.target_colour == BLACK;

    // The root's first moves in its order of tries, which the search reported.
    std::vector<OrderedMove> first;
    for (const OrderedMove& m : moves_in_order(s, true, Params{})) {
        // The root leaves out retakes; none can be made with the floor as the newest entry.
        if (!is_ko_retake(m.order_score)) first.push_back(m);
    }
    if (first.size() != recorder.moves.size())
        throw std::logic_error("the root reported another number of first moves");
    for (std::size_t i = 0; i < first.size(); ++i) {
        if (first[i].point != recorder.moves[i].first)
            throw std::logic_error("the root reported its first moves in another order");
        FirstMoveResult m;
        m.column = column_of(first[i].point);
        m.row = row_of(first[i].point);
        m.printed = recorder.moves[i].second;
        m.answer = result != SCORE_FAIL && first[i].point == root.answer;
        solution.moves.push_back(m);
    }

    // Each first move's line on stores of its own, several at once, all
    // sharing the memo the root filled.
    auto line_of = [&](Stores& own, std::size_t i) {
        const OrderedMove& e = first[i];
        FirstMoveResult& m = solution.moves[i];
        const MemoKey keys = play(own, true, e.point);
        // What the root printed is exact or an upper bound, so a window up to
        // it gives the exact value.
        m.value = m.answer
                      ? m.printed
                      : search(own, false, e.child, FULL_ALPHA, static_cast<Value>(m.printed + 1));
        m.line = follow(own, false, e.child, static_cast<Value>(m.value));
        undo(own, true, keys);
    };
    run_jobs(s, first.size(), threads, [&](Stores& own, std::size_t i) {
        line_of(own, i);
        return true;
    });
    return solution;
}

}  // namespace kadrelo::sgf
