// The problem on the engine's board: kadrelo's grid and where it lies on the
// board (the colours exchanged where the second player moves first), how the
// board's moves since the problem's start continue kadrelo's line, and
// whether the board is still in the problem.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gtp/go_board.hpp"
#include "sgf/analysis.hpp"
#include "sgf/convert.hpp"
#include "sgf/framing.hpp"

namespace kadrelo::gtp {

struct Framing {
    sgf::Grid grid;
    sgf::Placement placement;
    std::vector<std::string> warnings;  // the importer's
};

// The one call of the importer that `kadrelo-sgf problem` uses: the position
// of an SGF game, or of the board, framed as a problem with these options.
Framing import_problem(const sgf::Setup& setup, const sgf::ConvertOptions& options,
                       const std::string& name, const sgf::FramingBudget& budget);

// The region given whole, in place of the one the importer found; throws
// InputError for a point that lies off the part of the board kadrelo sees.
void set_region(Framing& framing, const std::vector<SPoint>& region);

class BoardProblem {
  public:
    enum class State { PLAYING, ENDED, LEFT };

    // The problem starts at the board's move `start`.
    BoardProblem(Framing framing, const GoBoard& board, std::size_t start, std::size_t memo_bytes);

    const Framing& framing() const { return framing_; }
    sgf::Analyser& analyser() { return *analyser_; }
    std::size_t start() const { return start_; }

    // The colour on the board of kadrelo's Black, which moves first.
    Colour first() const { return framing_.placement.source_colour(Colour::BLACK); }
    Colour board_colour(bool kadrelo_black) const {
        return kadrelo_black ? first() : sgf::other(first());
    }
    sgf::Goal goal() const { return framing_.placement.goal; }
    // The target's point on the board; nullopt where it lies off the board.
    std::optional<SPoint> target() const;
    // The region's points on the board.
    std::vector<SPoint> region() const;

    // Follows the board's moves since the start.
    void follow(const GoBoard& board);
    State state() const { return state_; }
    const std::string& why() const { return why_; }  // of ENDED and LEFT
    const std::vector<sgf::PlayedMove>& line() const { return line_; }
    int end_value() const { return end_value_; }
    // The side whose turn it is in kadrelo's line.
    Colour to_move() const { return board_colour(line_.size() % 2 == 0); }

    // kadrelo's move for a move on the board (off kadrelo's board: column -1).
    sgf::PlayedMove kadrelo_move(Colour c, std::optional<SPoint> p) const;
    std::optional<SPoint> board_point(const sgf::PlayedMove& m) const;
    // The line to analyse with `c` to move: where it is the other side's
    // turn, that side passes first.
    std::vector<sgf::PlayedMove> line_for(Colour c) const;

    // Whether a move, in PLAYING, keeps to kadrelo's line: TAKEN by its
    // rules, ILLEGAL in them, or OUTSIDE the problem (its region, its end).
    enum class Fit { TAKEN, ILLEGAL, OUTSIDE };
    Fit fit(Colour c, std::optional<SPoint> p, std::string& why);

  private:
    // The points where kadrelo's position after the line and the board's differ.
    std::vector<SPoint> differences(const sgf::Grid& position, const GoBoard& board) const;

    Framing framing_;
    std::unique_ptr<sgf::Analyser> analyser_;
    std::size_t start_;
    std::vector<Colour> start_stones_;
    std::vector<SPoint> differ_at_start_;
    State state_ = State::PLAYING;
    std::string why_;
    std::vector<sgf::PlayedMove> line_;
    int end_value_ = 0;
};

}  // namespace kadrelo::gtp
