// The board the engine shows: any size up to 19, the rules of Go with
// captures, no suicide and the simple ko rule, and every move kept for undo.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "sgf/setup.hpp"

namespace kadrelo::gtp {

using sgf::Colour;
using sgf::SPoint;

// Why a move cannot be played.
enum class Refusal { NONE, OFF_BOARD, TAKEN, SUICIDE, KO };

class GoBoard {
  public:
    explicit GoBoard(int width = 19, int height = 19);

    int width() const { return width_; }
    int height() const { return height_; }
    bool on_board(SPoint p) const { return p.x >= 0 && p.y >= 0 && p.x < width_ && p.y < height_; }
    Colour at(SPoint p) const { return cells_[index(p)]; }
    const std::vector<Colour>& stones() const { return cells_; }

    // A stone put on the board outside the moves (a setup), which clears
    // the moves and the ko.
    void set_up(SPoint p, Colour c);

    // `retake` lifts the ko rule for this move.
    Refusal check(Colour c, SPoint p, bool retake = false) const;
    // Plays a move that check() allows, or a pass.
    void play(Colour c, std::optional<SPoint> p, bool retake = false);
    bool undo();

    struct Move {
        Colour colour;
        std::optional<SPoint> point;  // none: a pass
    };
    const std::vector<Move>& moves() const { return moves_; }
    // The stones before move i (i = moves().size(): now).
    const std::vector<Colour>& stones_before(std::size_t i) const {
        return i == saved_.size() ? cells_ : saved_[i].cells;
    }

  private:
    std::size_t index(SPoint p) const { return static_cast<std::size_t>(p.y * width_ + p.x); }
    std::vector<SPoint> neighbours(SPoint p) const;
    // The chain at p and whether it has a liberty.
    std::vector<SPoint> chain(const std::vector<Colour>& cells, SPoint p, bool& free) const;
    // Plays on `cells`; returns the stones taken.
    std::vector<SPoint> place(std::vector<Colour>& cells, Colour c, SPoint p) const;

    int width_;
    int height_;
    std::vector<Colour> cells_;
    std::optional<SPoint> ko_;  // the point the side to move may not take back at once
    struct Saved {
        std::vector<Colour> cells;
        std::optional<SPoint> ko;
    };
    std::vector<Saved> saved_;
    std::vector<Move> moves_;
};

// "A1", "T19" (no letter I) and back; "pass" in any case reads as nullopt.
std::string vertex_name(std::optional<SPoint> p, int height);
// False when the word is no vertex of a board of this size.
bool parse_vertex(const std::string& word, int width, int height, std::optional<SPoint>& p);
// "b", "black", "w", "white" in any case.
std::optional<Colour> parse_colour(const std::string& word);

}  // namespace kadrelo::gtp
