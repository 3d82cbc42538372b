/*
 * Holds an exact solution against the answers a book gives for the same problem and fills a check
 * record with the outcome. The book's first moves are mapped onto kadrelo's board, looked up in
 * the solution's move list and compared by value and by ko. Each discrepancy becomes a finding,
 * often with a figure that plays the line out, and the findings then decide the record's verdict.
 * Positions are compared in kadrelo's coordinates and colours, but written to the record in those
 * of the source. The solution must therefore belong to the grid built from this same problem.
 */
#include "sgf/check_judge.hpp"

#include <algorithm>

namespace kadrelo::sgf {
namespace {

// Limits the drawings only: the findings still name all the moves concerned.
constexpr std::size_t MAX_OTHER_FIGURES = 3;

// Holds references to the problem, the solution and the record, so these must outlive it. The grid
// is its own copy.
struct Judge {
    const Problem& problem;
    const Grid grid;
    const Solution& solution;
    CheckRecord& r;

    std::string letters(int column, int row) const {
        return sgf_letters(problem.placement.to_source(column, row));
    }
    std::string words(int column, int row) const {
        return point_name(problem.placement.to_source(column, row), problem.placement.height);
    }
    // The placement may exchange the colours, so a move's colour on kadrelo's board has to be
    // translated before it goes into a figure.
    bool source_black(bool kadrelo_black) const {
        return problem.placement.source_colour(kadrelo_black ? Colour::BLACK : Colour::WHITE) ==
               Colour::BLACK;
    }

    // The pointer leads into solution.moves, and judge later compares such pointers by identity,
    // so the result must not be a copy. Null means the solution has no such first move.
    const FirstMoveResult* first_move(int column, int row) const {
        for (const FirstMoveResult& m : solution.moves)
            if (m.column == column && m.row == row) return &m;
        return nullptr;
    }

    // The first move with the line kadrelo's search follows from it.
    void figure(const FirstMoveResult& m, const std::string& caption) {
        Figure f;
        f.caption = caption;
        f.moves.push_back({source_black(true), letters(m.column, m.row)});
        for (const LineMove& l : m.line.moves)
            f.moves.push_back(
                {source_black(l.black), l.column == 0 ? "" : letters(l.column, l.row)});
        // A line already drawn is dropped and the earlier caption stays, as when the book lists
        // the same failing answer twice.
        for (const Figure& g : r.figures)
            if (g.moves == f.moves) return;
        r.figures.push_back(std::move(f));
    }

    void find(Verdict v, const std::string& text) { r.findings.push_back({v, text}); }
};

}  // namespace

Grid grid_of_problem(const Problem& problem) {
    Grid g;
    g.stone = problem.stone;
    g.mark = problem.mark;
    return g;
}

// Value 97, for example, reads "succeeds through ko, deduction 3 (value 97)", while 100 is success
// without ko and a negative value a failure.
std::string value_words(int value) {
    const std::string v = " (value " + std::to_string(value) + ")";
    if (value == 100) return "succeeds without ko" + v;
    if (value > 0) return "succeeds through ko, deduction " + std::to_string(100 - value) + v;
    if (value == 0) return "has no result within kadrelo's depth limit" + v;
    return "fails" + v;
}

// Appends to the record without clearing it, and findings already there would count towards the
// verdict, so pass a fresh one.
void judge(const Problem& problem, const BookSolution& book, const Solution& solution,
           CheckRecord& r) {
    Judge j{problem, grid_of_problem(problem), solution, r};
    const Placement& pl = problem.placement;
    const int best = solution.value;
    const std::string mover = colour_name(problem.to_play);

    r.claims_from = claims_from_name(book.from);
    r.value = best;
    for (const FirstMoveResult& m : solution.moves) {
        r.first_moves.push_back({j.letters(m.column, m.row), m.value});
        if (best > 0 && m.value == best) r.answers.push_back(j.letters(m.column, m.row));
    }

    // The book's first moves on kadrelo's board: the correct ones, checked.
    std::vector<const FirstMoveResult*> book_correct, book_wrong;
    std::vector<const BookFirstMove*> checked;
    bool claims_correct = false;
    std::optional<bool> ko;
    bool ko_known = true;
    for (const BookFirstMove& f : book.first_moves) {
        if (f.claim == Claim::NONE) continue;
        const bool correct = f.claim == Claim::CORRECT;
        const std::string shown =
            f.move.point ? point_name(*f.move.point, pl.height) : std::string("a pass");
        (correct ? r.book_correct : r.book_wrong)
            .push_back(f.move.point ? sgf_letters(*f.move.point) : "");
        // Both stay 0 for a pass, since the && below then skips the conversion; later code tests
        // on_board before using them.
        int column = 0, row = 0;
        const bool on_board = f.move.point && pl.to_kadrelo(*f.move.point, column, row);
        const FirstMoveResult* m = on_board ? j.first_move(column, row) : nullptr;
        if (!correct) {
            if (m != nullptr) book_wrong.push_back(m);
            continue;
        }
        // Set before the tests below, so a book whose correct answers all get skipped ends as
        // NOT_CHECKED and not as NO_BOOK_ANSWER.
        claims_correct = true;
        if (f.move.colour != problem.to_play) {
            j.find(Verdict::NOT_CHECKED, "the book's first move " + shown + " is " +
                                             colour_name(f.move.colour) + "'s, but " + mover +
                                             " is to play");
            continue;
        }
        if (!f.move.point) {
            j.find(Verdict::NOT_CHECKED,
                   "the book's answer is a pass, which kadrelo never plays first");
            continue;
        }
        if (!on_board || j.grid.at_mark(column, row) != '+') {
            j.find(Verdict::NOT_CHECKED,
                   "the book's answer " + shown + " lies outside the region the import chose");
            continue;
        }
        // Answers that differ about ko, or of which only one says anything, leave book_ko unset.
        // The first checked answer has nothing to differ from, hence the test for empty.
        if (ko_known && !checked.empty() && f.ko != ko) ko_known = false;
        ko = f.ko;
        // Counted before the legality test: an illegal answer has been checked too, and must lead
        // to BOOK_ANSWER_FAILS.
        checked.push_back(&f);
        if (m == nullptr) {
            j.find(Verdict::BOOK_ANSWER_FAILS,
                   "the book's answer " + shown + " is not a legal move for " + mover);
            continue;
        }
        book_correct.push_back(m);
        // Value 0, no result within the depth limit, counts as a failure here as well.
        if (m->value <= 0) {
            j.find(Verdict::BOOK_ANSWER_FAILS, "the book's answer " + shown + " " +
                                                   value_words(m->value) +
                                                   "; kadrelo's refutation is shown");
            j.figure(*m, "The book's answer, 1 at " + shown + ", and kadrelo's refutation: " +
                             mover + " " + value_words(m->value) + ".");
        } else if (f.ko && *f.ko != (m->value < 100)) {
            // Reached only if the book speaks about ko. With value 100 a claim of ko is a
            // mismatch; with 97 it agrees, and "without ko" is the mismatch.
            j.find(Verdict::KO_MISMATCH, "the book says " + shown +
                                             (*f.ko ? " leads to ko" : " works without ko") +
                                             "; kadrelo: it " + value_words(m->value));
            j.figure(*m, "The book's answer, 1 at " + shown + ", as kadrelo plays it on: " + mover +
                             " " + value_words(m->value) + ".");
        }
    }
    if (ko_known) r.book_ko = ko;

    // kadrelo's correct first moves that the book does not give as correct:
    // one finding for those it calls wrong, one for those it does not name.
    if (!checked.empty() && best > 0) {
        // True only if every legal answer of the book falls short of the best value: with best
        // 100, answers of 97 and 100 give false.
        bool book_weaker = !book_correct.empty();
        for (const FirstMoveResult* b : book_correct) book_weaker = book_weaker && b->value < best;
        std::vector<const FirstMoveResult*> called_wrong, missed;
        for (const FirstMoveResult& m : solution.moves) {
            // Only moves equal to the best count: with best 100, a move of value 97 that the book
            // calls wrong raises no finding.
            if (m.value != best ||
                std::find(book_correct.begin(), book_correct.end(), &m) != book_correct.end())
                continue;
            const bool wrong =
                std::find(book_wrong.begin(), book_wrong.end(), &m) != book_wrong.end();
            (wrong ? called_wrong : missed).push_back(&m);
        }
        auto listed = [&](const std::vector<const FirstMoveResult*>& moves) {
            std::string text;
            for (const FirstMoveResult* m : moves)
                text += (text.empty() ? "" : ", ") + j.words(m->column, m->row);
            return text;
        };
        const std::string how = value_words(best);
        if (!called_wrong.empty())
            j.find(Verdict::WRONG_MOVE_SUCCEEDS,
                   "the book calls " + listed(called_wrong) +
                       " wrong; kadrelo: " + (called_wrong.size() == 1 ? "it " : "each ") + how);
        if (!missed.empty())
            j.find(Verdict::MISSES_CORRECT_MOVE,
                   "kadrelo: " + listed(missed) + " " + (missed.size() == 1 ? "" : "each ") + how +
                       (book_weaker ? ", better than the book's answer"
                                    : ", as the book's answer does"));
        // One count runs over both lists, called_wrong first: two moves called wrong and four
        // missed give two figures and one.
        std::size_t figures = 0;
        for (const auto* list : {&called_wrong, &missed})
            for (const FirstMoveResult* m : *list)
                if (figures++ < MAX_OTHER_FIGURES)
                    j.figure(*m, "kadrelo's " +
                                     std::string(list == &called_wrong
                                                     ? "success with a move the book calls wrong"
                                                     : "correct first move") +
                                     ", 1 at " + j.words(m->column, m->row) + ": " + mover + " " +
                                     how + ".");
    }

    if (!claims_correct) {
        r.verdict = Verdict::NO_BOOK_ANSWER;
        // With no claim to compare, the figures show the moves the solution marks as its answers,
        // provided the problem can be solved at all.
        if (best > 0 && !solution.moves.empty()) {
            for (const FirstMoveResult& m : solution.moves)
                if (m.answer)
                    j.figure(m, "kadrelo's answer, 1 at " + j.words(m.column, m.row) + ": " +
                                    mover + " " + value_words(m.value) + ".");
        }
        return;
    }
    if (checked.empty()) {
        r.verdict = Verdict::NOT_CHECKED;
        // The first finding tells why the first of the book's correct moves was skipped.
        r.reason = r.findings.empty() ? "no first move of the book could be checked"
                                      : r.findings.front().text;
        return;
    }
    r.verdict = Verdict::AGREES;
    // The smallest enumerator wins, so the order in which Verdict declares its values ranks them.
    // NOT_CHECKED is left out because at least one other answer was checked, and a skipped one
    // must not decide the result.
    for (const Finding& f : r.findings)
        if (f.verdict != Verdict::NOT_CHECKED) r.verdict = std::min(r.verdict, f.verdict);
}

}  // namespace kadrelo::sgf
