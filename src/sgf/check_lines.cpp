/*
 * Replays the book's correct lines against kadrelo's analysis and records where each one first
 * falls short of the best play. check_lines picks the lines and hands them to one LineChecker,
 * whose analyser is shared between them. For each line, check converts the moves to kadrelo's
 * board, then walks them from the second on, comparing the move's value with the best value in the
 * position before it. Texts and figures go back through the placement, so they speak in the
 * source's colours and coordinates.
 */
#include "sgf/check_lines.hpp"

#include <optional>

#include "sgf/analysis.hpp"
#include "sgf/check_judge.hpp"

namespace kadrelo::sgf {
namespace {

struct LineChecker {
    const Problem& problem;
    const Grid grid;
    const CheckLimits& limits;
    CheckRecord& r;
    std::optional<Analyser> analyser{};

    const Placement& pl() const { return problem.placement; }

    // The placement may swap the colours: when kadrelo's Black stands for the source's White,
    // source_black(true) is false.
    bool source_black(bool kadrelo_black) const {
        return pl().source_colour(kadrelo_black ? Colour::BLACK : Colour::WHITE) == Colour::BLACK;
    }
    // Column 0 marks a pass, which the record writes as an empty point.
    RecordMove record_move(const PlayedMove& m) const {
        return {source_black(m.black),
                m.column == 0 ? std::string() : sgf_letters(pl().to_source(m.column, m.row))};
    }
    std::string words(const PlayedMove& m) const {
        const std::string who =
            colour_name(pl().source_colour(m.black ? Colour::BLACK : Colour::WHITE));
        if (m.column == 0) return who + " passes";
        return who + " " + point_name(pl().to_source(m.column, m.row), pl().height);
    }

    // The analyser is built at the first call, so a problem with no line to check pays for no
    // memo. An unfinished analysis is not compared at all: SolveStopped leaves check before the
    // line in progress is added to r.lines.
    Analysis analyse(const std::vector<PlayedMove>& played) {
        if (!analyser) analyser.emplace(grid, memo_for_check(grid, limits));
        AnalysisLimits a;
        a.threads = limits.threads;
        a.cancel = limits.stop;
        Analysis out = analyser->analyse(played, a);
        if (!out.finished) throw SolveStopped();
        return out;
    }

    // The book's line on kadrelo's board, a pass put in where one side plays twice.
    std::vector<PlayedMove> on_kadrelo(const std::vector<BookMove>& line,
                                       std::string& outside) const {
        std::vector<PlayedMove> out;
        for (const BookMove& m : line) {
            // source_colour(BLACK) is the source colour that kadrelo's Black stands for, so this
            // holds with the colours swapped or not.
            const bool black = pl().source_colour(Colour::BLACK) == m.colour;
            // Black, Black in the book becomes Black, White passes, Black, so the sides alternate
            // in what the analyser is given.
            if (!out.empty() && out.back().black == black) out.push_back({0, 0, !black});
            PlayedMove p{0, 0, black};
            // A book pass has no point and keeps column and row 0. A point off the board ends the
            // conversion, but the moves before it are still returned and checked.
            if (m.point && !pl().to_kadrelo(*m.point, p.column, p.row)) {
                outside = point_name(*m.point, pl().height);
                return out;
            }
            out.push_back(p);
        }
        return out;
    }

    // The first move is not analysed again: first_value is its value. The converted line must hold
    // at least that move, since line.front() is taken without a test.
    void check(const std::vector<BookMove>& book_line, int first_value) {
        LineResult result;
        for (const BookMove& m : book_line)
            result.moves.push_back(
                {m.colour == Colour::BLACK, m.point ? sgf_letters(*m.point) : std::string()});
        std::string outside;
        const std::vector<PlayedMove> line = on_kadrelo(book_line, outside);
        result.status = "keeps";
        result.at = static_cast<int>(line.size());
        result.text = "every move keeps the value: " + std::string(colour_name(problem.to_play)) +
                      " " + value_words(first_value);
        std::vector<PlayedMove> played{line.front()};
        // played holds the k moves before line[k]. The loop runs one step past the last move, so a
        // line that got through whole ends at k == line.size(), where a move off the board is
        // reported.
        for (std::size_t k = 1; k <= line.size(); ++k) {
            if (k == line.size()) {
                if (!outside.empty()) {
                    result.status = "not checked";
                    result.text = "move " + std::to_string(k + 1) + " at " + outside +
                                  " lies off kadrelo's board; the moves before keep the value";
                }
                break;
            }
            const PlayedMove& move = line[k];
            const Analysis a = analyse(played);
            const std::string name = "move " + std::to_string(k + 1) + ", " + words(move);
            if (a.ended) {
                result.text = "kadrelo's search ends before " + name +
                              "; every move up to there keeps the value";
                break;
            }
            const MoveValue* value = nullptr;
            for (const MoveValue& v : a.moves)
                if (v.column == move.column && v.row == move.row) value = &v;
            if (value == nullptr) {
                result.status = "not checked";
                result.at = static_cast<int>(k) + 1;
                // The mark under the move tells the two reasons apart: on '+' the point belongs to
                // the region, so the rules must forbid the move.
                result.text = name +
                              (grid.at_mark(move.column, move.row) == '+'
                                   ? ", is not a legal move in kadrelo's rules"
                                   : ", lies outside the region the import chose") +
                              "; the moves before keep the value";
                break;
            }
            // Values are told from the problem's mover on both sides' turns. If the position is
            // worth 100 and the book's move leaves 0, the line goes wrong here; a weak reply shows
            // up by the same test, as a value that differs from the best.
            if (value->value != a.value) {
                result.status = "goes wrong";
                result.at = static_cast<int>(k) + 1;
                const PlayedMove& better = a.main_line.front();
                const std::string mover = colour_name(problem.to_play);
                result.text = name + (move.black ? ": " : ", is not the strongest reply: ") +
                              mover + " then " + value_words(value->value) + "; with " +
                              words(better) + " instead, " + mover + " " + value_words(a.value);
                // The line joins r.lines only at the end of check, so its 1-based number is the
                // present size plus one.
                r.findings.push_back(
                    {Verdict::LINE_GOES_WRONG,
                     "the book's line " + std::to_string(r.lines.size() + 1) + ": " + result.text});
                Figure f;
                f.caption = "The book's line to move " + std::to_string(k) + ", then kadrelo's " +
                            std::to_string(k + 1) + " (" + words(better) +
                            ") and its line: " + mover + " " + value_words(a.value) + ".";
                // With k = 2 the figure shows moves 1 and 2 of the line, then kadrelo's own play
                // from move 3.
                for (const PlayedMove& p : played) f.moves.push_back(record_move(p));
                for (const PlayedMove& p : a.main_line) f.moves.push_back(record_move(p));
                r.figures.push_back(std::move(f));
                break;
            }
            played.push_back(move);
        }
        r.lines.push_back(std::move(result));
    }
};

}  // namespace

// Reads the verdict already in r, so whatever sets that verdict has to run first.
void check_lines(const Problem& problem, const BookSolution& book, const Solution& solution,
                 const CheckLimits& limits, CheckRecord& r) {
    LineChecker checker{problem, grid_of_problem(problem), limits, r};
    for (const BookFirstMove& f : book.first_moves) {
        if (f.claim != Claim::CORRECT || !f.move.point || f.move.colour != problem.to_play)
            continue;
        int column = 0, row = 0;
        if (!problem.placement.to_kadrelo(*f.move.point, column, row)) continue;
        const FirstMoveResult* first = nullptr;
        for (const FirstMoveResult& m : solution.moves)
            if (m.column == column && m.row == row) first = &m;
        // A first move that fails has its own finding; its lines say nothing more.
        if (first == nullptr || first->value <= 0) continue;
        for (const std::vector<BookMove>& line : f.correct_lines) {
            if (r.lines.size() == MAX_CHECKED_LINES) return;
            // A line of one move is the first move alone, whose value the solution already gives.
            if (line.size() > 1) checker.check(line, first->value);
        }
    }
    // Only AGREES gives way here; a graver verdict already in the record stays.
    if (r.verdict == Verdict::AGREES)
        for (const Finding& f : r.findings)
            if (f.verdict == Verdict::LINE_GOES_WRONG) r.verdict = Verdict::LINE_GOES_WRONG;
}

}  // namespace kadrelo::sgf
