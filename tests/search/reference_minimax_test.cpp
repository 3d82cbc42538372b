// The alpha-beta search against a plain minimax over the same rules: every
// move and the pass at every node, no window, the same terminal tests, child
// parameters, cap arithmetic and ko_run rules. Run on many small generated
// problems (corners, open positions, positions full of ko shapes).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/console.hpp"
#include "app/report.hpp"
#include "evaluation/target_safety.hpp"
#include "rules/move_classification.hpp"
#include "rules/play_undo.hpp"
#include "search/alpha_beta.hpp"
#include "search/memo.hpp"
#include "search/root_search.hpp"
#include "support/generators.hpp"
#include "support/position.hpp"
#include "support/searching.hpp"

namespace kadrelo::test {
namespace {

// The unpruned value of a node; gives up (over_budget) after `budget` nodes.
class Minimax {
  public:
    Minimax(Position& s, long budget) : s_(s), budget_(budget) {}

    bool over_budget() const { return nodes_ > budget_; }

    Value black(std::int16_t depth, std::int16_t passes, std::int16_t ko_run, Value cap) {
        return node<BLACK>(depth, passes, ko_run, cap);
    }
    Value white(std::int16_t depth, std::int16_t passes, std::int16_t ko_run, Value cap) {
        return node<WHITE>(depth, passes, ko_run, cap);
    }

  private:
    bool goal_reached() {
        const bool safe = target_is_safe(s_);
        return s_.target_colour == BLACK ? safe : !safe;
    }

    std::optional<Value> terminal(std::int16_t depth, std::int16_t passes, std::int16_t ko_run,
                                  Value cap) {
        if (depth == DEPTH_LIMIT) return SCORE_UNDECIDED;
        if (passes == 2) return goal_reached() ? cap : SCORE_FAIL;
        if (s_.board[s_.target] == EMPTY) return s_.target_colour == BLACK ? SCORE_FAIL : cap;
        if (ko_run >= KO_RUN_LIMIT && s_.history_back(1) == s_.history_back(REPETITION_SPAN))
            return goal_reached() ? SCORE_FULL : SCORE_FAIL;
        return std::nullopt;
    }

    template <Cell Colour>
    Value node(std::int16_t depth, std::int16_t passes, std::int16_t ko_run, Value cap) {
        if (++nodes_ > budget_) return SCORE_FAIL;
        if (const auto value = terminal(depth, passes, ko_run, cap)) return *value;

        struct Move {
            Point point;
            MoveClass move_class;
        };
        std::vector<Move> moves;
        int ko_count = 0;
        for (std::uint16_t i = 0; i != s_.candidate_count; ++i) {
            const Point p = s_.candidates[i];
            const MoveClass move_class = classify_move<Colour>(s_, p);
            if (move_class == MOVE_ILLEGAL) continue;
            moves.push_back({p, move_class});
            ko_count += move_class != MOVE_NORMAL;
        }

        constexpr Cell other = opponent_of(Colour);
        const auto child = [&](std::int16_t d, std::int16_t pa, std::int16_t kr, Value c) {
            return other == BLACK ? black(d, pa, kr, c) : white(d, pa, kr, c);
        };
        const auto better = [](Value a, Value b) {
            return Colour == BLACK ? (a > b ? a : b) : (a < b ? a : b);
        };

        Value best = child(depth, static_cast<std::int16_t>(passes + 1), 0, cap);
        for (const Move& m : moves) {
            std::int16_t child_ko_run = 0;
            Value child_cap = cap;
            if (m.move_class != MOVE_NORMAL) {
                if (ko_count == 1) child_ko_run = static_cast<std::int16_t>(ko_run + 1);
                if (Colour == BLACK)
                    child_cap = m.move_class == MOVE_KO_CAPTURE && cap == SCORE_FULL
                                    ? SCORE_FIRST_KO
                                    : static_cast<Value>(cap - KO_DEDUCTION);
            }
            play_move<Colour>(s_, m.point);
            const Value value =
                child(static_cast<std::int16_t>(depth + 1), 0, child_ko_run, child_cap);
            undo_move<Colour>(s_);
            best = better(best, value);
            if (over_budget()) break;
        }
        return best;
    }

    Position& s_;
    long budget_;
    long nodes_ = 0;
};

// One first move of the root: where it is, how White's reply is searched.
struct FirstMove {
    Point point;
    std::int16_t ko_run;
    Value cap;
};

// The root's order: normal moves before ko captures, more empty neighbours
// first, ties to the entry nearest the start, the last entry moving into the
// tried one's slot.
std::vector<FirstMove> first_moves(Position& s) {
    std::vector<Point> points;
    std::vector<int> scores;
    int ko_count = 0;
    for (std::uint16_t i = 0; i != s.candidate_count; ++i) {
        const Point p = s.candidates[i];
        const MoveClass move_class = classify_move<BLACK>(s, p);
        if (move_class != MOVE_NORMAL && move_class != MOVE_KO_CAPTURE) continue;
        const bool ko = move_class == MOVE_KO_CAPTURE;
        ko_count += ko;
        points.push_back(p);
        scores.push_back(count_empty_neighbours(s, p) - (ko ? KO_CAPTURE_PENALTY : 0));
    }
    std::vector<FirstMove> order;
    while (!points.empty()) {
        std::size_t pick = 0;
        for (std::size_t i = 1; i < points.size(); ++i)
            if (scores[i] > scores[pick]) pick = i;
        const bool ko = scores[pick] < 0;
        order.push_back({points[pick], static_cast<std::int16_t>(ko && ko_count == 1 ? 1 : 0),
                         ko ? SCORE_FIRST_KO : SCORE_FULL});
        points[pick] = points.back();
        scores[pick] = scores.back();
        points.pop_back();
        scores.pop_back();
    }
    return order;
}

// Progress lines: the move ("c-r") and the value printed for it.
struct Progress {
    Point point;
    Value value;
};

std::vector<Progress> parse_progress(const std::string& text) {
    std::vector<Progress> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        int column = 0, row = 0, value = 0;
        // Shift_JIS words hold no space byte, so %s skips each of them.
        if (std::sscanf(line.c_str(), "%*s %d-%d %*s %*s %d", &column, &row, &value) == 3)
            lines.push_back({make_point(row, column), static_cast<Value>(value)});
    }
    return lines;
}

// The minimax gives up on a first move (or an inner node) after this many
// nodes; such problems are skipped.
constexpr long NODE_BUDGET = 20000;

// The alpha-beta guarantee of one call with window (alpha, beta) that
// returned r, for a node whose minimax value is v.
// A result beyond the window must also bound the value on that side: the
// memo stores it as such.
void expect_guarantee(Value v, Value r, int alpha, int beta) {
    if (v <= alpha) {
        EXPECT_LE(r, alpha) << "window " << alpha << ".." << beta << ", value " << v;
        EXPECT_GE(r, v) << "window " << alpha << ".." << beta;
    } else if (v >= beta) {
        EXPECT_GE(r, beta) << "window " << alpha << ".." << beta << ", value " << v;
        EXPECT_LE(r, v) << "window " << alpha << ".." << beta;
    } else {
        EXPECT_EQ(r, v) << "window " << alpha << ".." << beta;
    }
}

// Windows that put v below, inside and above them, and some drawn at random.
std::vector<std::pair<int, int>> windows_around(Value v, SmallProblems& g) {
    std::vector<std::pair<int, int>> all = {{-2, 100},      {v - 1, v + 1}, {v, 100},   {-2, v},
                                            {v - 2, v - 1}, {v + 1, v + 3}, {v - 1, v}, {v, v + 1}};
    for (int i = 0; i < 3; ++i) {
        const int alpha = -2 + g.below(102);
        all.push_back({alpha, alpha + 1 + g.below(101 - alpha)});
    }
    std::erase_if(
        all, [](const auto& w) { return w.first < -2 || w.second > 100 || w.first >= w.second; });
    return all;
}

// The search runs with or without the transposition memo, with the memo
// guided or in the plain order and with or without the threshold search, and
// the root with one thread or with helper threads, as the program runs it;
// the guarantee must hold every way.
std::unique_ptr<Memo> make_memo(bool with_memo) {
    return with_memo ? std::make_unique<Memo>(std::size_t{1} << 20) : nullptr;
}

// The root on one problem: its order of first moves, the values it prints
// and its answer. False when the minimax ran over its budget.
struct SearchKind {
    bool guided = true;
    bool thresholds = true;
    // The proof-number search on problems of every size, not just large ones.
    bool proof_numbers_everywhere = false;
    // Its leaves as deep as on the largest problems.
    bool deep_leaves = false;
};

SearchMode mode_of(const SearchKind& method) {
    SearchMode mode;
    mode.guided = method.guided;
    mode.method = method.thresholds ? kadrelo::Method::PROOF_NUMBERS : kadrelo::Method::ALPHA_BETA;
    if (method.proof_numbers_everywhere) mode.proof_numbers_from = 0;
    if (method.deep_leaves) mode.proof_deep_from = 0;
    return mode;
}

bool check_root(Position& s, bool with_memo, SearchKind method, int threads) {
    const Position original = s;
    const std::vector<FirstMove> order = first_moves(s);
    std::vector<Value> truth;
    for (const FirstMove& m : order) {
        play_move<BLACK>(s, m.point);
        Minimax minimax(s, NODE_BUDGET);
        truth.push_back(minimax.white(1, 0, m.ko_run, m.cap));
        undo_move<BLACK>(s);
        if (minimax.over_budget()) return false;
    }

    const auto memo = make_memo(with_memo);
    std::string text;
    Console out = Console::to_string(text);
    ProgressLines progress(out);
    const RootResult result = solve_problem(searching(s, memo.get(), mode_of(method))->search,
                                            progress, threads, 0);  // helpers from the first node
    EXPECT_EQ(s.board, original.board);
    EXPECT_EQ(s.history_top, original.history_top);
    EXPECT_EQ(s.move_store_top, original.move_store_top);
    const std::vector<Progress> printed = parse_progress(text);
    EXPECT_EQ(printed.size(), order.size());
    if (printed.size() != order.size()) return true;

    Value best = SCORE_FAIL;
    Point best_point = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(printed[i].point, order[i].point) << "try " << i;
        const Value shown = printed[i].value;
        // Searched with alpha one below the best so far: exact when it reaches
        // the best, otherwise only known to stay below it.
        if (shown >= best) {
            EXPECT_EQ(shown, truth[i]) << "try " << i << ", best so far " << best;
        } else {
            EXPECT_LT(truth[i], best) << "try " << i << " printed " << shown;
        }
        if (truth[i] > best) {
            best = truth[i];
            best_point = order[i].point;
        }
    }
    EXPECT_EQ(result.value, best);
    if (best > 0) {
        EXPECT_EQ(result.answer, best_point);
    }
    return true;
}

// A node inside a search: up to four random moves played from the problem
// position (so the history holds records and retakes can occur), then
// random parameters and windows. False when over budget.
bool check_inner_node(Position& s, SmallProblems& g, bool with_memo, SearchKind method) {
    static constexpr Value CAPS[] = {100, 99, 98, 97, 95, 63};
    const Cell side = g.below(2) ? BLACK : WHITE;
    // Half the time twelve older entries lie below the line (candidate points
    // and separators, as move records hold), so that a repetition test has
    // something to compare and now and then finds a match.
    const std::uint16_t history_top = s.history_top;
    if (g.below(2) != 0)
        for (int i = 0; i < REPETITION_SPAN; ++i)
            s.push_history(g.below(3) == 0 ? MOVE_SEPARATOR
                                           : s.candidates[g.below(s.candidate_count)]);
    const int line = g.below(5);
    std::vector<Cell> played;
    Cell mover = line % 2 == 0 ? side : opponent_of(side);
    for (int i = 0; i < line; ++i, mover = opponent_of(mover)) {
        std::vector<Point> legal;
        for (std::uint16_t c = 0; c != s.candidate_count; ++c) {
            const Point p = s.candidates[c];
            const MoveClass move_class =
                mover == BLACK ? classify_move<BLACK>(s, p) : classify_move<WHITE>(s, p);
            if (move_class != MOVE_ILLEGAL) legal.push_back(p);
        }
        if (legal.empty()) continue;  // a pass
        const Point p = legal[g.below(static_cast<int>(legal.size()))];
        mover == BLACK ? play_move<BLACK>(s, p) : play_move<WHITE>(s, p);
        played.push_back(mover);
    }
    const auto depth = static_cast<std::int16_t>(6 + g.below(14));
    const auto passes = static_cast<std::int16_t>(g.below(3));
    // A run of k lone ko moves has left at least 3k entries above the floor
    // (each records its point, the separator and a removed stone), which the
    // repetition tests along the line may read: no longer run than that.
    const int longest_run = std::min(5, (s.history_top - 1) / 3);
    const auto ko_run = static_cast<std::int16_t>(g.below(longest_run + 1));
    const Value cap = CAPS[g.below(6)];

    // The node at its depth and then one and two moves nearer the depth limit.
    // With the memo, the windows and depths follow each other on one table, so
    // later calls meet what earlier ones stored, a fact proved higher up among
    // them, which must not answer lower down.
    std::vector<std::pair<std::int16_t, Value>> values;  // depth, value
    for (std::int16_t d = depth; d < std::min<std::int16_t>(depth + 3, DEPTH_LIMIT); ++d) {
        Minimax minimax(s, NODE_BUDGET);
        const Value v = side == BLACK ? minimax.black(d, passes, ko_run, cap)
                                      : minimax.white(d, passes, ko_run, cap);
        if (minimax.over_budget()) break;
        values.push_back({d, v});
    }
    const bool within_budget = !values.empty();
    const auto memo = make_memo(with_memo);
    if (memo) memo->prepare(empty_candidates(s));
    const auto run = searching(s, memo.get(), mode_of(method));
    for (const auto& [d, v] : values) {
        SCOPED_TRACE("side " + std::to_string(side) + " depth " + std::to_string(d) + " passes " +
                     std::to_string(passes) + " ko_run " + std::to_string(ko_run) + " cap " +
                     std::to_string(cap));
        for (const auto& [alpha, beta] : windows_around(v, g)) {
            const Value a = static_cast<Value>(alpha);
            const Value b = static_cast<Value>(beta);
            const Value r = side == BLACK
                                ? search_black(run->search, {d, passes, ko_run, cap}, a, b)
                                : search_white(run->search, {d, passes, ko_run, cap}, a, b);
            expect_guarantee(v, r, alpha, beta);
        }
    }
    while (!played.empty()) {
        played.back() == BLACK ? undo_move<BLACK>(s) : undo_move<WHITE>(s);
        played.pop_back();
    }
    s.history_top = history_top;
    return within_budget;
}

struct Setting {
    int kind;  // of generated problem
    bool with_memo;
    int threads;
    SearchKind method = {};
};

// Generates problems of one kind until `wanted` have been checked, skipping
// those over the minimax budget.
template <typename Check>
void run_checks(int kind, unsigned seed, int wanted, Check check) {
    SmallProblems generate(seed + static_cast<unsigned>(kind));
    int checked = 0;
    for (int n = 0; checked < wanted && n < 2 * wanted; ++n) {
        auto s = generate.problem(kind);
        SCOPED_TRACE("problem " + std::to_string(n) + "\n" + diagram(*s, 8, 8));
        checked += check(*s, generate);
        if (testing::Test::HasFailure()) return;
    }
    EXPECT_GE(checked, wanted);
}

std::string setting_name(const testing::TestParamInfo<Setting>& info) {
    static const char* const kinds[] = {"Corners", "OpenPositions", "KoShapes"};
    return std::string(kinds[info.param.kind]) + (info.param.with_memo ? "WithMemo" : "") +
           (info.param.with_memo && !info.param.method.guided ? "InPlainOrder" : "") +
           (info.param.with_memo && !info.param.method.thresholds ? "WithoutThresholds" : "") +
           (info.param.with_memo && info.param.method.proof_numbers_everywhere ? "WithProofNumbers"
                                                                               : "") +
           (info.param.with_memo && info.param.method.deep_leaves ? "DeepLeaves" : "") +
           (info.param.threads > 1 ? std::to_string(info.param.threads) + "Threads" : "");
}

void PrintTo(const Setting& s, std::ostream* os) {
    *os << setting_name(testing::TestParamInfo<Setting>(s, 0));
}

class RootReferenceTest : public testing::TestWithParam<Setting> {};

TEST_P(RootReferenceTest, MatchesPlainMinimax) {
    run_checks(GetParam().kind, 20240, 600, [](Position& s, SmallProblems&) {
        return check_root(s, GetParam().with_memo, GetParam().method, GetParam().threads);
    });
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, RootReferenceTest,
    testing::Values(
        Setting{0, false, 1}, Setting{1, false, 1}, Setting{2, false, 1}, Setting{0, true, 1},
        Setting{1, true, 1}, Setting{2, true, 1}, Setting{0, true, 4}, Setting{2, true, 4},
        Setting{0, true, 1, {false, true}}, Setting{2, true, 1, {false, true}},
        Setting{0, true, 1, {true, false}}, Setting{2, true, 1, {true, false}},
        Setting{2, true, 4, {false, false}}, Setting{0, true, 1, {true, true, true}},
        Setting{1, true, 1, {true, true, true}}, Setting{2, true, 1, {true, true, true}},
        Setting{0, true, 4, {true, true, true}}, Setting{2, true, 4, {true, true, true}},
        Setting{1, true, 1, {true, true, true, true}},
        Setting{2, true, 1, {true, true, true, true}},
        Setting{2, true, 4, {true, true, true, true}}),
    setting_name);

class InnerNodeReferenceTest : public testing::TestWithParam<Setting> {};

TEST_P(InnerNodeReferenceTest, KeepsTheWindowGuarantee) {
    run_checks(GetParam().kind, 777, 1000, [](Position& s, SmallProblems& g) {
        return check_inner_node(s, g, GetParam().with_memo, GetParam().method);
    });
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, InnerNodeReferenceTest,
    testing::Values(Setting{0, false, 1}, Setting{1, false, 1}, Setting{2, false, 1},
                    Setting{0, true, 1}, Setting{1, true, 1}, Setting{2, true, 1},
                    Setting{0, true, 1, {false, true}}, Setting{2, true, 1, {false, true}},
                    Setting{0, true, 1, {true, false}}, Setting{2, true, 1, {true, false}},
                    Setting{0, true, 1, {true, true, true}},
                    Setting{1, true, 1, {true, true, true}},
                    Setting{2, true, 1, {true, true, true}},
                    Setting{1, true, 1, {true, true, true, true}},
                    Setting{2, true, 1, {true, true, true, true}}),
    setting_name);

}  // namespace
}  // namespace kadrelo::test
