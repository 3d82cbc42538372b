/*
 * Holds a Go position as one flat array of colours, plays moves on it, and turns vertex and colour
 * words into values and back. check() tries a move on a copy of the cells; play() repeats that
 * test, saves the cells and the ko point, and only then changes the board. Both use place() and
 * chain(), which work on the cells they are given. `saved_` and `moves_` grow and shrink together,
 * so entry i of `saved_` is the position before move i, which undo() and stones_before() depend
 * on.
 */
#include "gtp/go_board.hpp"

#include <algorithm>

namespace kadrelo::gtp {
namespace {

constexpr std::string_view COLUMN_LETTERS = "ABCDEFGHJKLMNOPQRSTUVWXYZ";

std::string lower(std::string word) {
    for (char& c : word)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return word;
}

}  // namespace

GoBoard::GoBoard(int width, int height)
    : width_(width),
      height_(height),
      cells_(static_cast<std::size_t>(width * height), Colour::NONE) {}

std::vector<SPoint> GoBoard::neighbours(SPoint p) const {
    std::vector<SPoint> out;
    for (const SPoint q :
         {SPoint{p.x, p.y - 1}, SPoint{p.x + 1, p.y}, SPoint{p.x, p.y + 1}, SPoint{p.x - 1, p.y}})
        if (on_board(q)) out.push_back(q);
    return out;
}

// `found` is both the result and the queue of stones still to look at. The outer loop goes by
// index because the vector grows, and may move in memory, while it is walked.
std::vector<SPoint> GoBoard::chain(const std::vector<Colour>& cells, SPoint p, bool& free) const {
    const Colour c = cells[index(p)];
    std::vector<SPoint> found = {p};
    std::vector<char> seen(cells.size(), 0);
    seen[index(p)] = 1;
    free = false;
    for (std::size_t i = 0; i < found.size(); ++i)
        for (const SPoint q : neighbours(found[i])) {
            const Colour here = cells[index(q)];
            if (here == Colour::NONE) free = true;
            if (here != c || seen[index(q)]) continue;
            seen[index(q)] = 1;
            found.push_back(q);
        }
    return found;
}

// The stone goes down first, so that it fills the liberty it takes. Whether it has a liberty
// itself is left to the caller. A chain touching `p` twice is emptied at the first touch and
// skipped at the second, so no stone is listed twice.
std::vector<SPoint> GoBoard::place(std::vector<Colour>& cells, Colour c, SPoint p) const {
    cells[index(p)] = c;
    std::vector<SPoint> taken;
    for (const SPoint q : neighbours(p)) {
        if (cells[index(q)] != sgf::other(c)) continue;
        bool free = false;
        const std::vector<SPoint> group = chain(cells, q, free);
        if (free) continue;
        for (const SPoint s : group) {
            cells[index(s)] = Colour::NONE;
            taken.push_back(s);
        }
    }
    return taken;
}

// The saved positions lack this stone, so undoing into them would lose it.
void GoBoard::set_up(SPoint p, Colour c) {
    cells_[index(p)] = c;
    ko_.reset();
    saved_.clear();
    moves_.clear();
}

// The board's edge is tested before at(), which indexes without a check. Suicide is judged after
// captures, so a move into a surrounded point is allowed if it takes something.
Refusal GoBoard::check(Colour c, SPoint p, bool retake) const {
    if (!on_board(p)) return Refusal::OFF_BOARD;
    if (at(p) != Colour::NONE) return Refusal::TAKEN;
    if (!retake && ko_ && *ko_ == p) return Refusal::KO;
    std::vector<Colour> cells = cells_;
    place(cells, c, p);
    bool free = false;
    chain(cells, p, free);
    return free ? Refusal::NONE : Refusal::SUICIDE;
}

void GoBoard::play(Colour c, std::optional<SPoint> p, bool retake) {
    if (p && check(c, *p, retake) != Refusal::NONE) return;
    saved_.push_back({cells_, ko_});
    moves_.push_back({c, p});
    // The ko lasts for one move: anything played elsewhere, or a pass, lifts it.
    ko_.reset();
    if (!p) return;
    const std::vector<SPoint> taken = place(cells_, c, *p);
    // A lone stone that took a lone stone and has that point as its only
    // liberty: the other side may not take back at once.
    bool free = false;
    const std::vector<SPoint> own = chain(cells_, *p, free);
    if (taken.size() == 1 && own.size() == 1) {
        int liberties = 0;
        for (const SPoint q : neighbours(*p)) liberties += at(q) == Colour::NONE;
        // With exactly one stone taken, its emptied point is the lone stone's only liberty.
        if (liberties == 1) ko_ = taken[0];
    }
}

bool GoBoard::undo() {
    if (saved_.empty()) return false;
    cells_ = saved_.back().cells;
    ko_ = saved_.back().ko;
    saved_.pop_back();
    moves_.pop_back();
    return true;
}

std::string vertex_name(std::optional<SPoint> p, int height) {
    if (!p) return "pass";
    // Row 0 is the top of the board: on height 19, the point {3, 3} is "D16".
    return std::string(1, COLUMN_LETTERS[static_cast<std::size_t>(p->x)]) +
           std::to_string(height - p->y);
}

bool parse_vertex(const std::string& word, int width, int height, std::optional<SPoint>& p) {
    const std::string w = lower(word);
    if (w == "pass") {
        p.reset();
        return true;
    }
    if (w.size() < 2 || w.size() > 3) return false;
    const char letter = static_cast<char>(w[0] - 32);
    const std::size_t column = COLUMN_LETTERS.find(letter);
    if (w[0] < 'a' || w[0] > 'z' || column == std::string_view::npos) return false;
    int row = 0;
    for (std::size_t k = 1; k < w.size(); ++k) {
        if (w[k] < '0' || w[k] > '9') return false;
        row = row * 10 + (w[k] - '0');
    }
    // Rows have no leading zero, so "A01" is refused. On every failure `p` keeps its old value.
    if (w[1] == '0' || static_cast<int>(column) >= width || row < 1 || row > height) return false;
    p = SPoint{static_cast<int>(column), height - row};
    return true;
}

std::optional<Colour> parse_colour(const std::string& word) {
    const std::string w = lower(word);
    if (w == "b" || w == "black") return Colour::BLACK;
    if (w == "w" || w == "white") return Colour::WHITE;
    return std::nullopt;
}

}  // namespace kadrelo::gtp
