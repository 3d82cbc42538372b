/*
 * Translates between a grid of characters and the search's Position, and drives the search one
 * move at a time. A step lists the legal moves in the order of tries, plays one, searches the
 * child for the other colour and takes the move back with the keys that playing it returned. The
 * line builder repeats this step, testing for an end before each move and keeping the moves that
 * hold the value. All of it shares the one Position inside the Searcher, so moves must be undone
 * in the reverse order of play.
 */
#include "sgf/search_steps.hpp"

#include <stdexcept>

#include "evaluation/target_safety.hpp"
#include "rules/move_classification.hpp"
#include "search/alpha_beta.hpp"
#include "search/keyed_moves.hpp"
#include "search/move_order.hpp"

namespace kadrelo::sgf {
namespace {

// The move list as a node builds it, in candidate order, then taken apart
// in the plain order of tries.
template <Cell Colour>
std::vector<OrderedMove> ordered(Position& s, const NodeParams& p) {
    // Two passes are needed: child_of takes the node's full count of legal moves that are not
    // MOVE_NORMAL, which is known only once every candidate has been classified.
    std::vector<MoveEntry> list;
    int ko_count = 0;
    for (std::uint16_t i = 0; i != s.candidate_count; ++i) {
        const Point point = s.candidates[i];
        const MoveClass c = classify_move<Colour>(s, point);
        if (c == MOVE_ILLEGAL) continue;
        ko_count += c != MOVE_NORMAL;
        list.push_back({point, order_score_of(s, point, c)});
    }
    std::vector<MoveEntry> order(list.size());
    plain_order(list.data(), static_cast<int>(list.size()), order.data());
    std::vector<OrderedMove> moves;
    moves.reserve(order.size());
    for (const MoveEntry& e : order)
        moves.push_back({e.point, e.order_score, child_of<Colour>(p, e.order_score, ko_count)});
    return moves;
}

// One step of the line, kept so that it can be taken back. A pass is never played on the position,
// so its keys stay empty and must not reach undo.
struct Played {
    bool black;
    bool pass;
    MemoKey keys;
};

// Plays the first move, in the search's order, whose position keeps the
// value v; false when only the pass does, or the search was stopped.
bool play_keeping(Searcher& t, bool black, NodeParams& p, Value v, std::vector<Played>& played,
                  Line& line) {
    for (const OrderedMove& m : moves_in_order(t.position, black, p)) {
        const MemoKey keys = play(t, black, m.point);
        // Both colours share one scale, so v is not negated for the child. The window from v - 1
        // to v + 1 has only v strictly inside: with v = 5 it is 4 to 6, and a child worth less or
        // more cannot come back as 5.
        const Value value =
            search(t, !black, m.child, static_cast<Value>(v - 1), static_cast<Value>(v + 1));
        // A value that comes back after a stop proves nothing, even if it equals v. On success the
        // move stays on the board and p becomes the child's parameters; follow undoes it later.
        if (value == v && !stopped(t)) {
            played.push_back({black, false, keys});
            line.moves.push_back({column_of(m.point), row_of(m.point), black, v});
            p = m.child;
            return true;
        }
        undo(t, black, keys);
        if (stopped(t)) return false;
    }
    return false;
}

}  // namespace

// Stones and marks are separate layers, but a point has one mark, so the target is never a
// candidate too. The target's colour is read from the board, hence after the loop has placed the
// stones.
void fill_position(Position& s, const Grid& g) {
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
    // Written after the candidates, so that '*' wins on a point that is both.
    g.mark[at(column_of(s.target), row_of(s.target))] = '*';
    return g;
}

std::optional<Ending> ending(Position& s, const NodeParams& p) {
    // The values the search gives these ends.
    switch (node_end(s, p)) {
        case NodeEnd::NONE:
            return std::nullopt;
        case NodeEnd::DEPTH_LIMIT:
            return Ending{LineEnd::DEPTH_LIMIT, false, SCORE_UNDECIDED};
        case NodeEnd::TWO_PASSES: {
            // Two passes leave the target standing, so the static judgement decides; a success is
            // worth the node's cap, not always SCORE_FULL.
            const bool goal = black_goal_reached(s);
            return Ending{LineEnd::TWO_PASSES, goal, goal ? p.cap : SCORE_FAIL};
        }
        case NodeEnd::TARGET_CAPTURED:
            return Ending{LineEnd::CAPTURED, false, s.target_colour == BLACK ? SCORE_FAIL : p.cap};
        case NodeEnd::REPETITION: {
            // A repetition that favours Black is worth a full success, whatever the cap.
            const bool goal = black_goal_reached(s);
            return Ending{LineEnd::REPETITION, goal, goal ? SCORE_FULL : SCORE_FAIL};
        }
    }
    return std::nullopt;
}

// At depth 0 the window is ignored and the end's exact value returned; a depth 0 node that does
// not end at once is a caller's error and throws.
Value search(Searcher& t, bool black, const NodeParams& p, Value alpha, Value beta) {
    if (p.depth == 0) {
        const std::optional<Ending> end = ending(t.position, p);
        if (!end) throw std::logic_error("a search asked at depth 0");
        return end->value;
    }
    return black ? search_black(t, p, alpha, beta) : search_white(t, p, alpha, beta);
}

std::vector<OrderedMove> moves_in_order(Position& s, bool black, const NodeParams& p) {
    return black ? ordered<BLACK>(s, p) : ordered<WHITE>(s, p);
}

MemoKey play(Searcher& t, bool black, Point p) {
    return black ? play_keyed<BLACK>(t, p) : play_keyed<WHITE>(t, p);
}

void undo(Searcher& t, bool black, const MemoKey& before) {
    if (black)
        undo_keyed<BLACK>(t, before);
    else
        undo_keyed<WHITE>(t, before);
}

Line follow(Searcher& t, bool black, NodeParams p, Value v) {
    Line line;
    std::vector<Played> played;
    for (;;) {
        if (const std::optional<Ending> end = ending(t.position, p)) {
            line.end = end->end;
            line.goal_reached = end->goal_reached;
            line.value = v;
            break;
        }
        // The pass is tried only after every move has failed to keep v. False also comes back from
        // a stopped search, so that case is ruled out first.
        if (!play_keeping(t, black, p, v, played, line)) {
            if (stopped(t)) break;
            const NodeParams child = after_pass(p);
            const Value value =
                search(t, !black, child, static_cast<Value>(v - 1), static_cast<Value>(v + 1));
            if (stopped(t)) break;
            if (value != v)
                throw std::logic_error("no move and no pass keeps the value the search proved");
            played.push_back({black, true, {}});
            // Board columns and rows count from 1, so 0, 0 stands for a pass.
            line.moves.push_back({0, 0, black, v});
            p = child;
        }
        black = !black;
    }
    // Each set of keys belongs to the position just before its move, so the undoing runs from the
    // last move to the first. This also runs after a stop.
    for (auto it = played.rbegin(); it != played.rend(); ++it)
        if (!it->pass) undo(t, it->black, it->keys);
    return line;
}

}  // namespace kadrelo::sgf
