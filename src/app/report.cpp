/*
 * Turns the search's events and its final result into message text, with points printed column
 * first, then row.
 */
#include "app/report.hpp"

#include "app/messages.hpp"
#include "core/score.hpp"

namespace kadrelo {

void ProgressLines::no_legal_move() {
    out_.print("%s", messages::NO_LEGAL_MOVE);
}

// EXAMINING has no line feed, so the value printed by searched completes the same line.
void ProgressLines::searching(Point p) {
    out_.print(messages::EXAMINING, column_of(p), row_of(p));
}

void ProgressLines::searched(Point /*p*/, Value value) {
    out_.print(messages::VALUE, value);
}

void print_verdict(const RootResult& result, Console& out) {
    if (result.value > SCORE_UNDECIDED) {
        out.print("%s", messages::SUCCESS);
        // SUCCESS has no line feed either: one of these two ends its line, the second with the
        // distance from SCORE_FULL.
        if (result.value == SCORE_FULL)
            out.print("%s", messages::UNCONDITIONAL);
        else
            out.print(messages::KO_DEDUCTION, SCORE_FULL - result.value);
        out.print(messages::ANSWER, column_of(result.answer), row_of(result.answer));
    } else if (result.value == SCORE_FAIL) {
        out.print("%s", messages::FAILURE);
    } else if (result.value == SCORE_UNDECIDED) {
        out.print("%s", messages::REPETITION);
    }
}

}  // namespace kadrelo
