/*
 * Ties a problem on kadrelo's grid to the moves of a game board. A setup becomes a Framing, whose
 * region can still be replaced before a BoardProblem takes it over. The constructor notes where
 * grid and board already disagree, then follows the board's moves. Each follow() rebuilds the line
 * from the start, has the analyser check it and stores the outcome; line_for(), fit() and
 * to_move() build on that stored line, so they speak of the board as last followed.
 */
#include "gtp/board_problem.hpp"

#include <algorithm>

namespace kadrelo::gtp {
namespace {

// Columns and rows count from 1 and cells from 0, row by row: column 3 of row 2 is cell
// KADRELO_SIZE + 2.
std::size_t cell(int column, int row) {
    return static_cast<std::size_t>((row - 1) * sgf::KADRELO_SIZE + column - 1);
}

// 'X' is kadrelo's Black and anything but ',' and 'X' counts as White; the placement then gives
// the colour on the board, the opposite one where the colours are exchanged.
Colour grid_colour(char stone, const sgf::Placement& placement) {
    if (stone == ',') return Colour::NONE;
    return placement.source_colour(stone == 'X' ? Colour::BLACK : Colour::WHITE);
}

const char* end_words(sgf::LineEnd end) {
    switch (end) {
        case sgf::LineEnd::CAPTURED:
            return "the target is captured";
        case sgf::LineEnd::TWO_PASSES:
            return "both sides passed, and the static judgement decides";
        case sgf::LineEnd::REPETITION:
            return "the ko repeats";
        case sgf::LineEnd::DEPTH_LIMIT:
            return "the line reached the depth limit";
    }
    return "";
}

}  // namespace

Framing import_problem(const sgf::Setup& setup, const sgf::ConvertOptions& options,
                       const std::string& name, const sgf::FramingBudget& budget) {
    std::optional<sgf::Problem> framed;
    std::vector<std::string> notes;
    if (!sgf::names_the_question(setup, options)) {
        // As kadrelo-sgf problem frames it: the framing in which the side to
        // move succeeds.
        const sgf::FramedProblem found = sgf::frame_problem(setup, options, name, budget);
        // Without a chosen framing there is nothing to return. A search cut short after choosing
        // one goes on, with a note below.
        if (found.chosen < 0)
            throw sgf::InputError("the time ran out before a framing of the position was chosen");
        framed = found.problem();
        // chosen counts from 0 but is shown from 1: the first of four framings tried reads "1/4".
        framed->placement.framing =
            std::to_string(found.chosen + 1) + "/" + std::to_string(found.tried.size());
        notes.push_back(found.choice());
        if (!found.finished)
            notes.push_back("the time ran out: the framing was chosen among those finished");
    }
    const sgf::Problem problem = framed ? *framed : sgf::convert(setup, options, name);
    Framing f;
    f.grid.stone = problem.stone;
    f.grid.mark = problem.mark;
    f.placement = problem.placement;
    f.warnings = notes;
    f.warnings.insert(f.warnings.end(), problem.warnings.begin(), problem.warnings.end());
    return f;
}

void set_region(Framing& framing, const std::vector<SPoint>& region) {
    // The old region goes first, or the new one would only be added to it. The target's '*' is
    // left alone.
    for (char& mark : framing.grid.mark)
        if (mark == '+') mark = '-';
    for (const SPoint p : region) {
        int column = 0;
        int row = 0;
        if (!framing.placement.to_kadrelo(p, column, row))
            throw sgf::InputError(vertex_name(p, framing.placement.height) +
                                  " lies off the part of the board that the problem sees");
        char& mark = framing.grid.mark[cell(column, row)];
        // A region may list the target's own point; its '*' must stay, since target() finds the
        // target by it.
        if (mark != '*') mark = '+';
    }
}

BoardProblem::BoardProblem(Framing framing, const GoBoard& board, std::size_t start,
                           std::size_t memo_bytes)
    : framing_(std::move(framing)),
      analyser_(std::make_unique<sgf::Analyser>(framing_.grid, memo_bytes)),
      start_(start),
      start_stones_(board.stones_before(start)) {
    // The board may already hold moves past the start, so the starting position is rebuilt from
    // its stones, stored row by row.
    GoBoard at_start(board.width(), board.height());
    for (int y = 0; y < board.height(); ++y)
        for (int x = 0; x < board.width(); ++x)
            at_start.set_up({x, y}, start_stones_[static_cast<std::size_t>(y * board.width() + x)]);
    // Must be set before follow(), which excuses these points when it compares the positions.
    differ_at_start_ = differences(framing_.grid, at_start);
    follow(board);
}

std::optional<SPoint> BoardProblem::target() const {
    for (int row = 1; row <= sgf::KADRELO_SIZE; ++row)
        for (int column = 1; column <= sgf::KADRELO_SIZE; ++column)
            if (framing_.grid.at_mark(column, row) == '*') return board_point({column, row, true});
    return std::nullopt;
}

std::vector<SPoint> BoardProblem::region() const {
    std::vector<SPoint> points;
    for (int row = 1; row <= sgf::KADRELO_SIZE; ++row)
        for (int column = 1; column <= sgf::KADRELO_SIZE; ++column)
            if (framing_.grid.at_mark(column, row) == '+')
                if (const std::optional<SPoint> p = board_point({column, row, true}))
                    points.push_back(*p);
    return points;
}

// A pass is {0, 0} and a point off the grid {-1, -1}. The side comes from the colour alone, not
// from whose turn it is.
sgf::PlayedMove BoardProblem::kadrelo_move(Colour c, std::optional<SPoint> p) const {
    const bool black = c == first();
    if (!p) return {0, 0, black};
    int column = 0;
    int row = 0;
    if (!framing_.placement.to_kadrelo(*p, column, row)) return {-1, -1, black};
    return {column, row, black};
}

std::optional<SPoint> BoardProblem::board_point(const sgf::PlayedMove& m) const {
    // Catches both passes (column 0) and moves off the grid (column -1).
    if (m.column < 1) return std::nullopt;
    const SPoint p = framing_.placement.to_source(m.column, m.row);
    const sgf::Placement& pl = framing_.placement;
    if (p.x < 0 || p.y < 0 || p.x >= pl.width || p.y >= pl.height) return std::nullopt;
    return p;
}

// kadrelo's Black moves at even lengths. After three moves White is next, so asking for first()
// appends a White pass and Black moves at length 4.
std::vector<sgf::PlayedMove> BoardProblem::line_for(Colour c) const {
    std::vector<sgf::PlayedMove> line = line_;
    const bool black_next = line.size() % 2 == 0;
    if ((c == first()) != black_next) line.push_back({0, 0, black_next});
    return line;
}

std::vector<SPoint> BoardProblem::differences(const sgf::Grid& position,
                                              const GoBoard& board) const {
    // Only the region and the points beside it: stones the importer left out
    // lie farther away.
    std::vector<SPoint> out;
    for (int row = 1; row <= sgf::KADRELO_SIZE; ++row)
        for (int column = 1; column <= sgf::KADRELO_SIZE; ++column) {
            bool near = false;
            // A cell counts when it or one of its four neighbours carries a mark other than '-',
            // the target's '*' included.
            for (const auto& [dc, dr] : {std::pair{0, 0}, {0, -1}, {1, 0}, {0, 1}, {-1, 0}}) {
                const int c = column + dc;
                const int r = row + dr;
                near = near || (c >= 1 && r >= 1 && c <= sgf::KADRELO_SIZE &&
                                r <= sgf::KADRELO_SIZE && position.at_mark(c, r) != '-');
            }
            if (!near) continue;
            const std::optional<SPoint> p = board_point({column, row, true});
            if (p &&
                board.at(*p) != grid_colour(position.at_stone(column, row), framing_.placement))
                out.push_back(*p);
        }
    return out;
}

void BoardProblem::follow(const GoBoard& board) {
    state_ = State::PLAYING;
    why_.clear();
    line_.clear();
    end_value_ = 0;
    // The length alone proves little: after an undo and other moves the board can be long enough
    // again with a different start, so the stones are compared too.
    if (board.moves().size() < start_ || board.stones_before(start_) != start_stones_) {
        state_ = State::LEFT;
        why_ = "the board has gone back before the problem's start";
        return;
    }
    // The board's moves as kadrelo's, each with the board move it stands for.
    std::vector<sgf::PlayedMove> line;
    std::vector<std::size_t> board_move;
    for (std::size_t i = start_; i < board.moves().size(); ++i) {
        const GoBoard::Move& m = board.moves()[i];
        const bool black_next = line.size() % 2 == 0;
        // Two moves in a row by one side need a pass between them: Black, Black becomes Black,
        // White pass, Black. The pass shares the index of the move after it.
        if ((m.colour == first()) != black_next) {
            line.push_back({0, 0, black_next});
            board_move.push_back(i);
        }
        line.push_back(kadrelo_move(m.colour, m.point));
        board_move.push_back(i);
    }
    const sgf::LineCheck check = analyser_->check_line(line);
    // Only the accepted moves are kept, so to_move() and line_for() continue from a line the
    // analyser took.
    line_.assign(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(check.taken));
    end_value_ = check.end_value;
    if (check.taken < line.size()) {
        // If an inserted pass was refused, this names the board move that called for it. Numbers
        // count from the start: with start_ 10, board index 12 is "move 3".
        const GoBoard::Move& m = board.moves()[board_move[check.taken]];
        const std::string move = std::string(sgf::colour_name(m.colour)) + " " +
                                 vertex_name(m.point, board.height()) + " (move " +
                                 std::to_string(board_move[check.taken] - start_ + 1) + ")";
        if (check.refusal == sgf::MoveRefusal::ENDED) {
            state_ = State::ENDED;
            why_ = std::string(end_words(*check.ended)) + "; " + move + " came after the end";
        } else {
            state_ = State::LEFT;
            why_ = move + (check.refusal == sgf::MoveRefusal::NOT_CANDIDATE ||
                                   check.refusal == sgf::MoveRefusal::OFF_BOARD
                               ? " is outside the region"
                               : " is illegal in kadrelo's rules");
        }
        return;
    }
    // Even a line taken whole can leave other stones than the board has. This comes before the
    // test for an end, so a disagreement yields LEFT, not ENDED.
    for (const SPoint p : differences(check.position, board))
        if (std::find(differ_at_start_.begin(), differ_at_start_.end(), p) ==
            differ_at_start_.end()) {
            state_ = State::LEFT;
            why_ = "the board and the problem no longer agree at " + vertex_name(p, board.height());
            return;
        }
    if (check.ended) {
        state_ = State::ENDED;
        why_ = end_words(*check.ended);
    }
}

BoardProblem::Fit BoardProblem::fit(Colour c, std::optional<SPoint> p, std::string& why) {
    std::vector<sgf::PlayedMove> line = line_for(c);
    line.push_back(kadrelo_move(c, p));
    const sgf::LineCheck check = analyser_->check_line(line);
    if (check.taken == line.size()) return Fit::TAKEN;
    why = check.why;
    // True only if the new move itself was refused. With five moves stored, taken 5 of 6 passes
    // the test; with a pass inserted, 5 of 7 means the pass was refused, and the answer is
    // OUTSIDE.
    if (check.taken + 1 == line.size() &&
        (check.refusal == sgf::MoveRefusal::TAKEN || check.refusal == sgf::MoveRefusal::ILLEGAL))
        return Fit::ILLEGAL;
    return Fit::OUTSIDE;
}

}  // namespace kadrelo::gtp
