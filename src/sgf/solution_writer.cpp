/*
 * Turns a solved problem into an SGF game tree and an SVG diagram. Both walk the grid in kadrelo's
 * 1-based columns and rows and pass points through to_source and colours through source_colour, so
 * the output is in the source's terms. The SGF path builds one string: setup stones, a root
 * comment, then a variation for each first move. The SVG path picks one first move with its line
 * and hands it to diagram_svg, which takes any moves and captions. No state is kept between calls;
 * the target is looked up again from its '*' mark where it is needed.
 */
#include "sgf/solution_writer.hpp"

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

#include "core/score.hpp"

namespace kadrelo::sgf {
namespace {

// In kadrelo's columns and rows, counted from 1; zeros mean that no target was found.
struct Target {
    int column = 0;
    int row = 0;
};

// Scans row by row and takes the first '*'. Callers here use the result as a point without testing
// it, so the grid must have a target.
Target target_of(const Grid& g) {
    for (int row = 1; row <= KADRELO_SIZE; ++row)
        for (int column = 1; column <= KADRELO_SIZE; ++column)
            if (g.at_mark(column, row) == '*') return {column, row};
    return {};
}

// A bare ']' would end the SGF value and a bare backslash would start an escape, so each gets a
// backslash in front: a]b becomes a\]b. Apply it once, to the finished comment; a second pass
// would double the backslashes. The text is UTF-8, where neither byte occurs inside a longer
// character.
std::string escape_text(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == ']' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

const char* letter(bool black) {
    return black ? "B" : "W";
}

// The side that moves first in the source.
std::string mover(const Placement& p) {
    // The first move is kadrelo's Black throughout, so the source's colour for Black names the
    // side to move.
    return colour_name(p.source_colour(Colour::BLACK));
}

std::string point_text(const Placement& p, int column, int row) {
    const SPoint q = p.to_source(column, row);
    return point_name(q, p.height);
}

std::string end_words(const Placement& p, const Line& line, bool target_black) {
    std::string what;
    switch (line.end) {
        case LineEnd::CAPTURED:
            what = "The target is captured. ";
            break;
        case LineEnd::TWO_PASSES: {
            // goal_reached speaks for the goal, not for the target. A Black target is to live, so
            // reaching the goal saves it; a White one is to be killed, so with target_black false
            // and goal_reached true the target is dead.
            const bool safe = target_black ? line.goal_reached : !line.goal_reached;
            what = std::string("Both pass; the static judgement: the target ") +
                   (safe ? "lives. " : "is dead. ");
            break;
        }
        case LineEnd::REPETITION: {
            const bool safe = target_black ? line.goal_reached : !line.goal_reached;
            what = std::string("The ko repeats; the target ") + (safe ? "lives. " : "is dead. ");
            break;
        }
        case LineEnd::DEPTH_LIMIT:
            what = "The depth limit. ";
            break;
    }
    // This is the value of the line's last position, which is stored apart from the first move's
    // value.
    return what + result_words(p, line.value) + ".";
}

// Gives a whole SGF move property such as B[cd]. Column 0 is a pass: it has no point to map, and
// the empty brackets, B[], are how FF[4] writes a pass.
std::string move_value(const Placement& p, bool black_on_kadrelo, int column, int row) {
    const SPoint q = column == 0 ? SPoint{} : p.to_source(column, row);
    const char* colour =
        letter(p.source_colour(black_on_kadrelo ? Colour::BLACK : Colour::WHITE) == Colour::BLACK);
    return std::string(colour) + "[" + (column == 0 ? std::string() : sgf_letters(q)) + "]";
}

}  // namespace

// The tests run from the best value down, and each relies on those before it. A value 3 below
// SCORE_FULL but still above SCORE_UNDECIDED reads "deduction 3"; whatever is left under
// SCORE_UNDECIDED is a failure. There is no full stop at the end, since callers add their own
// punctuation.
std::string result_words(const Placement& p, int value) {
    const std::string who = mover(p);
    const std::string valued = " (value " + std::to_string(value) + ")";
    if (value == SCORE_FULL) return who + " succeeds without ko" + valued;
    if (value > SCORE_UNDECIDED)
        return who + " succeeds through ko, deduction " + std::to_string(SCORE_FULL - value) +
               valued;
    if (value == SCORE_UNDECIDED)
        return "no result: the depth limit, a possible repetition" + valued;
    return who + " fails" + valued;
}

// One pass over the input, so the '&' of an entity just written is not escaped again: a<b becomes
// a&lt;b. Quotes stay as they are, so the result suits element content and not attribute values.
std::string markup_text(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        if (c == '<')
            escaped += "&lt;";
        else if (c == '>')
            escaped += "&gt;";
        else if (c == '&')
            escaped += "&amp;";
        else
            escaped += c;
    }
    return escaped;
}

Placement kadrelo_placement(const Grid& grid) {
    Placement p;
    const Target t = target_of(grid);
    // 'X' is kadrelo's Black, the side that moves first: its own marked stone is to live, and any
    // other is to be killed. The fields not set here keep Placement's defaults.
    p.goal = grid.at_stone(t.column, t.row) == 'X' ? Goal::LIVE : Goal::KILL;
    p.target = p.to_source(t.column, t.row);
    return p;
}

bool placement_fits(const Placement& p, const Grid& grid) {
    for (int row = 1; row <= KADRELO_SIZE; ++row)
        for (int column = 1; column <= KADRELO_SIZE; ++column) {
            // An empty point with mark '-' is neither drawn nor played on, so it may fall off the
            // source board. This lets the 13x13 grid hang over the side of a 9x9 source.
            if (grid.at_stone(column, row) == ',' && grid.at_mark(column, row) == '-') continue;
            const SPoint q = p.to_source(column, row);
            if (q.x < 0 || q.y < 0 || q.x >= p.width || q.y >= p.height) return false;
        }
    return true;
}

// Points are mapped with no bounds test, so the placement must already fit the grid, as
// placement_fits checks. The string grows in file order: root properties, root comment,
// variations.
std::string solution_sgf(const Grid& grid, const Placement& p, const Solution& solution) {
    std::string sgf = "(;GM[1]FF[4]CA[UTF-8]AP[kadrelo-sgf:1]";
    // SGF gives a square board one number and other boards columns before rows: 19x19 is SZ[19],
    // 19 wide and 13 high is SZ[19:13].
    sgf += p.width == p.height
               ? "SZ[" + std::to_string(p.width) + "]"
               : "SZ[" + std::to_string(p.width) + ":" + std::to_string(p.height) + "]";
    sgf += std::string("PL[") + letter(p.source_colour(Colour::BLACK) == Colour::BLACK) + "]";
    // A property may occur only once in an SGF node, so the points are collected by source colour
    // first and each colour is then written as one list of values.
    std::string black, white;
    for (int row = 1; row <= KADRELO_SIZE; ++row)
        for (int column = 1; column <= KADRELO_SIZE; ++column) {
            const char stone = grid.at_stone(column, row);
            if (stone == ',') continue;
            const bool source_black =
                p.source_colour(stone == 'X' ? Colour::BLACK : Colour::WHITE) == Colour::BLACK;
            (source_black ? black : white) += "[" + sgf_letters(p.to_source(column, row)) + "]";
        }
    // A property needs at least one value, so AB, AW and the SQ below are left out when they have
    // no points.
    if (!black.empty()) sgf += "AB" + black;
    if (!white.empty()) sgf += "AW" + white;
    const Target t = target_of(grid);
    sgf += "TR[" + sgf_letters(p.to_source(t.column, t.row)) + "]";
    if (!p.frame.empty()) {
        sgf += "SQ";
        for (SPoint q : p.frame) sgf += "[" + sgf_letters(q) + "]";
    }

    std::string root = mover(p) + " to play and " + goal_name(p.goal) + " (target " +
                       point_text(p, t.column, t.row) + ").\n";
    if (p.swap) root += "kadrelo saw the colours exchanged: its Black is White here.\n";
    // The question takes precedence: with both texts set only it is told, and with both empty
    // neither sentence appears. It is inserted without a full stop, so it brings its own.
    if (!p.question.empty())
        root +=
            "The file names neither goal nor target: kadrelo-sgf asked each framing, and "
            "kept " +
            p.question + "\n";
    else if (!p.framing.empty())
        root += "kadrelo-sgf chose this question among the framings of the position (framing " +
                p.framing + ").\n";
    if (!p.frame.empty())
        root +=
            "The stones marked with a square are not the file's: they close the region "
            "(the frame), so that no liberty lies where the search cannot play.\n";
    root += "\nkadrelo:\n" + solution.progress + solution.verdict;
    // Closes the verdict's last line if it is still open, so that the line break opening the next
    // paragraph leaves a blank line between them.
    if (!root.empty() && root.back() != '\n') root += '\n';
    root += "\nFirst moves, with the value kadrelo prints and the exact value:\n";
    // This list stays in the order of tries, while the variations below put the answer first.
    for (const FirstMoveResult& m : solution.moves)
        root += "  " + point_text(p, m.column, m.row) + " (kadrelo " + std::to_string(m.column) +
                "-" + std::to_string(m.row) + "): " + std::to_string(m.printed) + ", exact " +
                std::to_string(m.value) + (m.answer ? ", the answer" : "") + "\n";
    if (solution.moves.empty()) root += "  none: no legal first move\n";
    sgf += "C[" + escape_text(root) + "]\n";

    // SGF viewers take the first variation as the main line, so answers go first. Two passes keep
    // the order of tries within each group: tries C, A, B with A the answer come out as A, C, B.
    // The pointers refer into solution.moves, which must stay unchanged while they are used.
    std::vector<const FirstMoveResult*> order;
    for (const FirstMoveResult& m : solution.moves)
        if (m.answer) order.push_back(&m);
    for (const FirstMoveResult& m : solution.moves)
        if (!m.answer) order.push_back(&m);
    for (const FirstMoveResult* m : order) {
        sgf += "(;" + move_value(p, true, m->column, m->row);
        std::string comment;
        if (m->answer) {
            comment = "The answer: " + result_words(p, m->value) + ".";
            // Exact values are compared, not printed ones, and a tie counts only when the verdict
            // is a success. If the verdict is SCORE_FULL, a move that succeeds through ko is still
            // marked wrong, because it falls short of the best.
            sgf += "TE[1]";
        } else if (m->value == solution.value && solution.value > SCORE_UNDECIDED) {
            comment = "Also correct: " + result_words(p, m->value) + ".";
            sgf += "TE[1]";
        } else {
            comment = "Wrong: " + result_words(p, m->value) + ".";
            if (m->printed != m->value)
                comment += " kadrelo prints " + std::to_string(m->printed) +
                           ", a bound: its search stops once a move cannot beat the best so far.";
            sgf += "BM[1]";
        }
        // The ending belongs to the last node of the line. Without further moves that is the first
        // move's own node, so its comment takes the ending here; otherwise the loop below puts it
        // on the final move.
        if (m->line.moves.empty()) comment += "\n" + end_words(p, m->line, solution.target_black);
        sgf += "C[" + escape_text(comment) + "]";
        for (std::size_t i = 0; i < m->line.moves.size(); ++i) {
            const LineMove& move = m->line.moves[i];
            // Each move is a plain node after the one before, with no bracket of its own, so the
            // whole line stays inside the variation opened for its first move.
            sgf += "\n;" + move_value(p, move.black, move.column, move.row);
            if (i + 1 == m->line.moves.size())
                sgf += "C[" + escape_text(end_words(p, m->line, solution.target_black)) + "]";
        }
        sgf += ")\n";
    }
    sgf += ")\n";
    return sgf;
}

std::string solution_svg(const Grid& grid, const Placement& p, const Solution& solution) {
    const FirstMoveResult* main = nullptr;
    // The loop does not stop at a hit, so of several answers the last is drawn. Without an answer
    // the first move tried stands in.
    for (const FirstMoveResult& m : solution.moves)
        if (m.answer) main = &m;
    if (main == nullptr && !solution.moves.empty()) main = &solution.moves.front();

    std::vector<DiagramMove> line;
    if (main != nullptr) {
        // Line::moves begins after the first move, so that move is put in front here and gets
        // number 1 in the diagram.
        line.push_back({main->column, main->row, p.source_colour(Colour::BLACK) == Colour::BLACK});
        for (const LineMove& m : main->line.moves)
            line.push_back(
                {m.column, m.row,
                 p.source_colour(m.black ? Colour::BLACK : Colour::WHITE) == Colour::BLACK});
    }
    const std::string result =
        main == nullptr ? std::string("No legal first move.")
        : main->answer
            ? "The answer: " + result_words(p, main->value) + "."
            : mover(p) + " fails; the first move tried: " + result_words(p, main->value) + ".";
    return diagram_svg(
        grid, p, line,
        {mover(p) + " to play and " + goal_name(p.goal) + " (target marked).", result});
}

// The order of the stages matters. The window comes first, since cx and cy measure from x0 and y0.
// Stones and notes come next, because notes become captions and the number of captions sets the
// height in the opening svg tag. Painting then runs from back to front: background, board lines,
// coordinates, stones, target, captions.
std::string diagram_svg(const Grid& grid, const Placement& p, const std::vector<DiagramMove>& moves,
                        const std::vector<std::string>& texts) {
    // The moves, numbered from 1; passes keep their number.
    struct Numbered {
        int number;
        bool black;  // in the source
        int column, row;
    };
    std::vector<Numbered> line;
    line.reserve(moves.size());
    for (const DiagramMove& m : moves)
        line.push_back({static_cast<int>(line.size()) + 1, m.black, m.column, m.row});

    // The part of the board shown: the region, the problem's stones and the line, with a margin.
    int x0 = 1000, y0 = 1000, x1 = -1, y1 = -1;
    // Widens the window to hold a point and one line around it. The starting values lie beyond the
    // board on the wrong side, so the first point sets all four limits. The result can overshoot
    // the board by that extra line, which the clamping below takes back.
    auto include = [&](int column, int row) {
        const SPoint q = p.to_source(column, row);
        x0 = std::min(x0, q.x - 1);
        y0 = std::min(y0, q.y - 1);
        x1 = std::max(x1, q.x + 1);
        y1 = std::max(y1, q.y + 1);
    };
    for (int row = 1; row <= KADRELO_SIZE; ++row)
        for (int column = 1; column <= KADRELO_SIZE; ++column)
            if (grid.at_mark(column, row) != '-' || grid.at_stone(column, row) != ',')
                include(column, row);
    for (const Numbered& n : line)
        if (n.column != 0) include(n.column, n.row);
    x0 = std::max(0, x0);
    y0 = std::max(0, y0);
    x1 = std::min(p.width - 1, x1);
    y1 = std::min(p.height - 1, y1);
    // Within two lines of an edge the diagram reaches it.
    if (x0 <= 2) x0 = 0;
    // The limits already contain the extra line. On a 19x19 board a topmost stone at y 3 gives y0
    // 2, which becomes 0, while one at y 4 gives 3 and stays. On the far side x 15 gives 16, which
    // is 19 - 3, and so becomes 18.
    if (y0 <= 2) y0 = 0;
    if (x1 >= p.width - 3) x1 = p.width - 1;
    if (y1 >= p.height - 3) y1 = p.height - 1;

    // Pixels between two lines. Stones have radius 15, just under half of it, so neighbours do not
    // overlap.
    constexpr int CELL = 32;
    // Leaves room for the coordinates: a stone on the leftmost line reaches back from 36 to about
    // 21, and the row numbers end at 16.
    constexpr int MARGIN = 36;
    const int cols = x1 - x0 + 1;
    const int rows = y1 - y0 + 1;
    std::vector<std::string> notes;
    // Holds one drawing for each point, the setup stone or the first move there. Captures are not
    // played out, so a captured stone keeps its place and a later move on its point becomes a
    // note.
    std::map<std::pair<int, int>, std::string> stones;  // (x, y) -> drawing
    auto cx = [&](int x) { return MARGIN + (x - x0) * CELL; };
    auto cy = [&](int y) { return MARGIN + (y - y0) * CELL; };
    // The label goes into the markup unescaped; here it is a move number or empty. Numbers of
    // three digits get the smaller font to stay inside the circle, and the 5 added to y brings the
    // text's baseline down so that the digits sit in the middle.
    auto stone_svg = [&](int x, int y, bool black, const std::string& label) {
        char buf[512];
        std::snprintf(buf, sizeof buf,
                      "<circle cx=\"%d\" cy=\"%d\" r=\"15\" fill=\"%s\" stroke=\"#000\" "
                      "stroke-width=\"1.2\"/>",
                      cx(x), cy(y), black ? "#111" : "#fff");
        std::string s = buf;
        if (!label.empty()) {
            std::snprintf(buf, sizeof buf,
                          "<text x=\"%d\" y=\"%d\" font-size=\"%d\" text-anchor=\"middle\" "
                          "fill=\"%s\">%s</text>",
                          cx(x), cy(y) + 5, label.size() > 2 ? 12 : 15, black ? "#fff" : "#000",
                          label.c_str());
            s += buf;
        }
        return s;
    };
    for (int row = 1; row <= KADRELO_SIZE; ++row)
        for (int column = 1; column <= KADRELO_SIZE; ++column) {
            const char stone = grid.at_stone(column, row);
            if (stone == ',') continue;
            const SPoint q = p.to_source(column, row);
            const bool black =
                p.source_colour(stone == 'X' ? Colour::BLACK : Colour::WHITE) == Colour::BLACK;
            stones[{q.x, q.y}] = stone_svg(q.x, q.y, black, "");
        }
    std::map<std::pair<int, int>, int> numbered;
    for (const Numbered& n : line) {
        if (n.column == 0) {
            notes.push_back(std::to_string(n.number) + ": pass");
            continue;
        }
        const SPoint q = p.to_source(n.column, n.row);
        const auto key = std::make_pair(q.x, q.y);
        // This test must come before the one on stones, since a numbered move is in both maps. If
        // move 3 took the point, move 5 there reads "5 at 3"; a setup stone has no number, so its
        // point's name is used instead.
        if (numbered.count(key)) {
            notes.push_back(std::to_string(n.number) + " at " + std::to_string(numbered[key]));
        } else if (stones.count(key)) {
            notes.push_back(std::to_string(n.number) + " at " + point_name(q, p.height));
        } else {
            numbered[key] = n.number;
            stones[key] = stone_svg(q.x, q.y, n.black, std::to_string(n.number));
        }
    }

    // Captions wrap at the width of the diagram, which is never too narrow for a few words.
    const int width = std::max(2 * MARGIN + (cols - 1) * CELL, 300);
    // Allows 7 pixels for a character and 8 free at each side: a width of 300 gives 284 / 7, so 40
    // characters.
    const std::size_t caption_chars = static_cast<std::size_t>(width - 16) / 7;
    std::vector<std::string> captions;
    // Fills lines greedily, breaking only at spaces and counting bytes. A word longer than the
    // limit is not split but gets a line to itself, and an empty text adds no caption.
    auto wrap = [&](const std::string& text) {
        std::string line;
        std::size_t at = 0;
        while (at < text.size()) {
            std::size_t end = text.find(' ', at);
            if (end == std::string::npos) end = text.size();
            const std::string word = text.substr(at, end - at);
            if (!line.empty() && line.size() + 1 + word.size() > caption_chars) {
                captions.push_back(line);
                line.clear();
            }
            line += (line.empty() ? "" : " ") + word;
            at = end + 1;
        }
        if (!line.empty()) captions.push_back(line);
    };
    for (const std::string& text : texts) wrap(text);
    // Notes are joined into one sentence, such as "4: pass, 5 at 3.", and wrapped after the given
    // texts. This has to happen before the captions are counted.
    if (!notes.empty()) {
        std::string text;
        for (std::size_t k = 0; k < notes.size(); ++k) text += (k > 0 ? ", " : "") + notes[k];
        wrap(text + ".");
    }
    const int caption_lines = static_cast<int>(captions.size());
    // Each caption line takes 18 pixels: 5 rows and 3 captions give 72 + 128 + 54 = 254.
    const int height = 2 * MARGIN + (rows - 1) * CELL + caption_lines * 18;
    std::string svg;
    char buf[512];
    std::snprintf(buf, sizeof buf,
                  "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" "
                  "viewBox=\"0 0 %d %d\" font-family=\"sans-serif\">\n",
                  width, height, width, height);
    svg += buf;
    std::snprintf(buf, sizeof buf, "<rect width=\"%d\" height=\"%d\" fill=\"#e8c37a\"/>\n", width,
                  height);
    svg += buf;
    // Lines run on past the part shown where the board goes on.
    const int half = CELL / 2;
    for (int x = x0; x <= x1; ++x) {
        // The thick stroke depends on the board's edge, not the window's. Where the window cuts
        // the board, the outermost line shown stays thin and the crossing lines run half a cell
        // past it.
        const bool edge = x == 0 || x == p.width - 1;
        std::snprintf(buf, sizeof buf,
                      "<line x1=\"%d\" y1=\"%d\" x2=\"%d\" y2=\"%d\" stroke=\"#000\" "
                      "stroke-width=\"%s\"/>\n",
                      cx(x), cy(y0) - (y0 == 0 ? 0 : half), cx(x),
                      cy(y1) + (y1 == p.height - 1 ? 0 : half), edge ? "2" : "1");
        svg += buf;
    }
    for (int y = y0; y <= y1; ++y) {
        const bool edge = y == 0 || y == p.height - 1;
        std::snprintf(buf, sizeof buf,
                      "<line x1=\"%d\" y1=\"%d\" x2=\"%d\" y2=\"%d\" stroke=\"#000\" "
                      "stroke-width=\"%s\"/>\n",
                      cx(x0) - (x0 == 0 ? 0 : half), cy(y), cx(x1) + (x1 == p.width - 1 ? 0 : half),
                      cy(y), edge ? "2" : "1");
        svg += buf;
    }
    // Coordinates: letters above, numbers on the left.
    for (int x = x0; x <= x1; ++x) {
        // For y 0 on a board of height 1 the row part of the name is the single digit 1, so
        // cutting the last character leaves the column's letters.
        const std::string name = point_name({x, 0}, 1);
        std::snprintf(buf, sizeof buf,
                      "<text x=\"%d\" y=\"%d\" font-size=\"12\" text-anchor=\"middle\">%s</text>\n",
                      cx(x), MARGIN - 20, name.substr(0, name.size() - 1).c_str());
        svg += buf;
    }
    for (int y = y0; y <= y1; ++y) {
        // Rows count from the bottom while y counts from the top: on a board of height 19, y 0 is
        // labelled 19.
        std::snprintf(buf, sizeof buf,
                      "<text x=\"%d\" y=\"%d\" font-size=\"12\" text-anchor=\"end\">%d</text>\n",
                      MARGIN - 20, cy(y) + 4, p.height - y);
        svg += buf;
    }
    // Drawn after the board lines so that the stones cover them.
    for (const auto& [at, drawing] : stones) svg += drawing + "\n";
    // The target: a red triangle.
    const Target t = target_of(grid);
    const SPoint tq = p.to_source(t.column, t.row);
    // Left out where a numbered move stands, since the triangle would cross its number. A move
    // onto a setup stone at the target is a note and not in this map, so the triangle stays then.
    if (!numbered.count({tq.x, tq.y})) {
        std::snprintf(buf, sizeof buf,
                      "<polygon points=\"%d,%d %d,%d %d,%d\" fill=\"none\" stroke=\"#d22\" "
                      "stroke-width=\"2.5\"/>\n",
                      cx(tq.x), cy(tq.y) - 9, cx(tq.x) - 8, cy(tq.y) + 6, cx(tq.x) + 8,
                      cy(tq.y) + 6);
        svg += buf;
    }
    // The first baseline lies 28 pixels below the lowest board line, clear of a stone on it.
    int text_y = 2 * MARGIN + (rows - 1) * CELL - 8;
    auto caption = [&](const std::string& text) {
        // Only the opening tag goes through the fixed buffer; the text can have any length and is
        // appended directly, escaped on the way.
        std::snprintf(buf, sizeof buf, "<text x=\"%d\" y=\"%d\" font-size=\"13\">", 8, text_y);
        svg += buf + markup_text(text) + "</text>\n";
        text_y += 18;
    };
    for (const std::string& line : captions) caption(line);
    svg += "</svg>\n";
    return svg;
}

}  // namespace kadrelo::sgf
