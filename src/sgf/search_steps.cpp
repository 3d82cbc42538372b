#include "sgf/search_steps.hpp"

#include <stdexcept>

#include "evaluation/target_safety.hpp"
#include "rules/move_classification.hpp"
#include "search/keyed_moves.hpp"

namespace kadrelo::sgf {
namespace {

template <Cell Colour>
std::vector<OrderedMove> ordered(Stores& s, const Params& p) {
    std::vector<OrderedMove> list;
    int ko_count = 0;
    for (std::uint16_t i = 0; i != s.candidate_count; ++i) {
        const Point point = s.candidates[i];
        const MoveClass c = classify_move<Colour>(s, point);
        if (c == MOVE_ILLEGAL) continue;
        ko_count += c != MOVE_NORMAL;
        list.push_back({point,
                        static_cast<std::int16_t>(count_empty_neighbours(s, point) - penalty_of(c)),
                        {}});
    }
    std::vector<OrderedMove> order;
    while (!list.empty()) {
        const int tried = pick_move(0, static_cast<int>(list.size()), [&](int i) {
            return list[static_cast<std::size_t>(i)].order_score;
        });
        OrderedMove m = list[static_cast<std::size_t>(tried)];
        m.child = {static_cast<Value>(p.depth + 1), 0, 0, p.cap};
        child_parameters<Colour>(m.order_score, ko_count, p.ko_run, p.cap, m.child.ko_run,
                                 m.child.cap);
        order.push_back(m);
        list[static_cast<std::size_t>(tried)] = list.back();
        list.pop_back();
    }
    return order;
}

struct Played {
    bool black;
    bool pass;
    MemoKey keys;
};

// Plays the first move, in the search's order, whose position keeps the
// value v; false when only the pass does, or the search was stopped.
bool play_keeping(Stores& s, bool black, Params& p, Value v, std::vector<Played>& played,
                  Line& line) {
    for (const OrderedMove& m : moves_in_order(s, black, p)) {
        const MemoKey keys = play(s, black, m.point);
        const Value value =
            search(s, !black, m.child, static_cast<Value>(v - 1), static_cast<Value>(v + 1));
        if (value == v && !stopped(s)) {
            played.push_back({black, false, keys});
            line.moves.push_back({column_of(m.point), row_of(m.point), black, v});
            p = m.child;
            return true;
        }
        undo(s, black, keys);
        if (stopped(s)) return false;
    }
    return false;
}

}  // namespace

void fill_stores(Stores& s, const Grid& g) {
    s.clear_board();
    s.reset_history();
    s.candidate_count = 0;
    bool has_target = false;
    for (int row = 1; row <= BOARD_SIZE; ++row)
        for (int column = 1; column <= BOARD_SIZE; ++column) {
            const Point p = make_point(row, column);
            const char stone = g.at_stone(column, row);
            s.board[p] = stone == 'X' ? BLACK : stone == 'O' ? WHITE : EMPTY;
            const char mark = g.at_mark(column, row);
            if (mark == '+') s.candidates[s.candidate_count++] = p;
            if (mark == '*') {
                s.target = p;
                has_target = true;
            }
        }
    if (!has_target || s.candidate_count == 0)
        throw std::logic_error("a grid without target or candidate");
    s.target_colour = s.board[s.target];
}

Grid grid_of(const Position& s) {
    Grid g;
    const auto at = [](int column, int row) {
        return static_cast<std::size_t>((row - 1) * BOARD_SIZE + column - 1);
    };
    g.mark.fill('-');
    for (int row = 1; row <= BOARD_SIZE; ++row)
        for (int column = 1; column <= BOARD_SIZE; ++column) {
            const Cell c = s.board[make_point(row, column)];
            g.stone[at(column, row)] = c == BLACK ? 'X' : c == WHITE ? 'O' : ',';
        }
    for (std::uint16_t i = 0; i != s.candidate_count; ++i)
        g.mark[at(column_of(s.candidates[i]), row_of(s.candidates[i]))] = '+';
    g.mark[at(column_of(s.target), row_of(s.target))] = '*';
    return g;
}

std::optional<LineEnd> terminal(Stores& s, const Params& p, bool& goal) {
    switch (node_end(s, p.depth, p.passes, p.ko_run)) {
        case NodeEnd::NONE:
            return std::nullopt;
        case NodeEnd::DEPTH_LIMIT:
            return LineEnd::DEPTH_LIMIT;
        case NodeEnd::TWO_PASSES:
            goal = black_goal_reached(s);
            return LineEnd::TWO_PASSES;
        case NodeEnd::TARGET_CAPTURED:
            return LineEnd::CAPTURED;
        case NodeEnd::REPETITION:
            goal = black_goal_reached(s);
            return LineEnd::REPETITION;
    }
    return std::nullopt;
}

Value end_value(const Stores& s, LineEnd end, bool goal, Value cap) {
    switch (end) {
        case LineEnd::DEPTH_LIMIT:
            return SCORE_UNDECIDED;
        case LineEnd::TWO_PASSES:
            return goal ? cap : SCORE_FAIL;
        case LineEnd::CAPTURED:
            return s.target_colour == BLACK ? SCORE_FAIL : cap;
        case LineEnd::REPETITION:
            return goal ? SCORE_FULL : SCORE_FAIL;
    }
    return SCORE_FAIL;
}

Value search(Stores& s, bool black, const Params& p, Value alpha, Value beta) {
    if (p.depth == 0) {
        bool goal = false;
        const std::optional<LineEnd> end = terminal(s, p, goal);
        if (!end) throw std::logic_error("a search asked at depth 0");
        return end_value(s, *end, goal, p.cap);
    }
    return black ? search_black(s, p.depth, p.passes, p.ko_run, p.cap, alpha, beta)
                 : search_white(s, p.depth, p.passes, p.ko_run, p.cap, alpha, beta);
}

std::vector<OrderedMove> moves_in_order(Stores& s, bool black, const Params& p) {
    return black ? ordered<BLACK>(s, p) : ordered<WHITE>(s, p);
}

MemoKey play(Stores& s, bool black, Point p) {
    return black ? play_keyed<BLACK>(s, p) : play_keyed<WHITE>(s, p);
}

void undo(Stores& s, bool black, const MemoKey& before) {
    if (black)
        undo_keyed<BLACK>(s, before);
    else
        undo_keyed<WHITE>(s, before);
}

Line follow(Stores& s, bool black, Params p, Value v) {
    Line line;
    std::vector<Played> played;
    for (;;) {
        bool goal = false;
        if (const std::optional<LineEnd> end = terminal(s, p, goal)) {
            line.end = *end;
            line.goal_reached = goal;
            line.value = v;
            break;
        }
        if (!play_keeping(s, black, p, v, played, line)) {
            if (stopped(s)) break;
            const Params child = pass_child(p);
            const Value value =
                search(s, !black, child, static_cast<Value>(v - 1), static_cast<Value>(v + 1));
            if (stopped(s)) break;
            if (value != v)
                throw std::logic_error("no move and no pass keeps the value the search proved");
            played.push_back({black, true, {}});
            line.moves.push_back({0, 0, black, v});
            p = child;
        }
        black = !black;
    }
    for (auto it = played.rbegin(); it != played.rend(); ++it)
        if (!it->pass) undo(s, it->black, it->keys);
    return line;
}

}  // namespace kadrelo::sgf
