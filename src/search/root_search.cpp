#include "search/root_search.hpp"

#include "problem/messages.hpp"
#include "rules/move_classification.hpp"
#include "search/keyed_moves.hpp"
#include "search/memo.hpp"
#include "search/search_nodes.hpp"

namespace kadrelo {

Value solve_problem(Stores& s, Console& out) {
    Value best = SCORE_FAIL;
    int count = 0;
    int root_ko_count = 0;
    for (std::uint16_t i = 0; i != s.candidate_count; ++i) {
        const Point p = s.candidates[i];
        const MoveClass move_class = classify_black_move(s, p);
        // A retake cannot occur here: the newest history entry is the floor.
        if (move_class != MOVE_NORMAL && move_class != MOVE_KO_CAPTURE) continue;
        std::int16_t score = static_cast<std::int16_t>(count_empty_neighbours(s, p));
        if (move_class == MOVE_KO_CAPTURE) {
            score = static_cast<std::int16_t>(score - KO_CAPTURE_PENALTY);
            ++root_ko_count;
        }
        s.root_points[count] = p;
        s.root_scores[count] = score;
        ++count;
    }
    if (count == 0) {
        out.print("%s", messages::NO_LEGAL_MOVE);
        return SCORE_FAIL;
    }

    if (s.memo != nullptr) s.memo->prepare(s);
    while (count > 0) {
        const int tried = pick_move(0, count, [&s](int i) { return s.root_scores[i]; });
        const Point p = s.root_points[tried];
        const bool ko_capture = s.root_scores[tried] < 0;
        const MemoKey keys = play_keyed<BLACK>(s, p);
        out.print(messages::EXAMINING, column_of(p), row_of(p));
        const Value ko_run = ko_capture && root_ko_count == 1 ? 1 : 0;
        const Value cap = ko_capture ? SCORE_FIRST_KO : SCORE_FULL;
        const Value value =
            search_white(s, 1, 0, ko_run, cap, static_cast<Value>(best - 1), SCORE_FULL);
        undo_keyed<BLACK>(s, keys);
        out.print(messages::VALUE, value);
        if (value > best) {
            best = value;
            s.best_point = p;
        }
        --count;
        s.root_points[tried] = s.root_points[count];
        s.root_scores[tried] = s.root_scores[count];
    }
    return best;
}

void print_verdict(const Stores& s, Value result, Console& out) {
    if (result > 0) {
        out.print("%s", messages::SUCCESS);
        if (result == SCORE_FULL)
            out.print("%s", messages::UNCONDITIONAL);
        else
            out.print(messages::KO_DEDUCTION, SCORE_FULL - result);
        out.print(messages::ANSWER, column_of(s.best_point), row_of(s.best_point));
    } else if (result == SCORE_FAIL) {
        out.print("%s", messages::FAILURE);
    } else if (result == SCORE_UNDECIDED) {
        out.print("%s", messages::REPETITION);
    }
}

}  // namespace kadrelo
