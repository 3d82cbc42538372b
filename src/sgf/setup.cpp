/*
 * Reads the starting position of one game from SGF bytes and converts points between their SGF,
 * board and numeric forms. read_setup picks the charset, parses the collection, checks the game,
 * settles the board size, and then applies the setup nodes in order until the first move,
 * collecting stones, marks, player and text. The size has to come before any point, because it
 * bounds the points and gives the stones their index. Input that cannot be used throws InputError,
 * with its place in the file where one is known.
 */
#include "sgf/setup.hpp"

#include <string>

namespace kadrelo::sgf {
namespace {

// Column letters of board coordinates: no I.
constexpr std::string_view COLUMN_LETTERS = "ABCDEFGHJKLMNOPQRSTUVWXYZ";

// Lower case gives 0 to 25 and upper case 26 to 51, so 'c' is 2 and 'A' is 26; -1 means not a
// letter.
int letter_value(char c) {
    if (c >= 'a' && c <= 'z') return c - 'a';
    if (c >= 'A' && c <= 'Z') return c - 'A' + 26;
    return -1;
}

// Text from the input goes into error messages through here, so that control and non-ASCII bytes
// show as '?'.
std::string quoted(std::string_view raw) {
    std::string out;
    for (char c : raw) {
        const auto u = static_cast<unsigned char>(c);
        out += (u >= 0x20 && u < 0x7F) ? c : '?';
    }
    return out;
}

std::string size_name(int width, int height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

SPoint point_value(const PropValue& v, std::string_view raw, int width, int height) {
    // Exactly two letters are needed, so an empty value is refused too. The first is x and the
    // second y, counted from the top left: "cd" is x = 2, y = 3.
    if (raw.size() != 2 || letter_value(raw[0]) < 0 || letter_value(raw[1]) < 0)
        throw InputError("bad point [" + quoted(raw) + "]", v.place);
    const SPoint p{letter_value(raw[0]), letter_value(raw[1])};
    if (p.x >= width || p.y >= height)
        throw InputError(
            "point [" + quoted(raw) + "] is off the " + size_name(width, height) + " board",
            v.place);
    return p;
}

// The points of a list value: one point or a rectangle "aa:cc".
void for_points(const Property& prop, int width, int height, auto&& visit) {
    for (const PropValue& v : prop.values) {
        const std::string raw = unescape(v.raw, Bytes::SINGLE, true);
        const std::size_t colon = raw.find(':');
        if (colon == std::string::npos) {
            visit(point_value(v, raw, width, height), v.place);
            continue;
        }
        const SPoint a = point_value(v, std::string_view(raw).substr(0, colon), width, height);
        const SPoint b = point_value(v, std::string_view(raw).substr(colon + 1), width, height);
        // The corners may come in either order: "cc:aa" visits the same nine points as "aa:cc".
        for (int y = std::min(a.y, b.y); y <= std::max(a.y, b.y); ++y)
            for (int x = std::min(a.x, b.x); x <= std::max(a.x, b.x); ++x)
                visit(SPoint{x, y}, v.place);
    }
}

int parse_number(std::string_view text, const PropValue& v, const char* what) {
    // Four digits at most keeps the sum below far from overflowing an int. Signs and spaces are
    // refused by the digit test.
    if (text.empty() || text.size() > 4) throw InputError(std::string("bad ") + what, v.place);
    int n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') throw InputError(std::string("bad ") + what, v.place);
        n = n * 10 + (c - '0');
    }
    return n;
}

bool has_move(const Node& n) {
    return n.find("B") != nullptr || n.find("W") != nullptr;
}

Colour move_colour(const Node& n) {
    // Meant for a node that has a move, as one without would come out White. check_moves has
    // already ruled out nodes with both colours.
    return n.find("B") != nullptr ? Colour::BLACK : Colour::WHITE;
}

// Every node of the game: a node with both B and W is refused wherever it is.
void check_moves(const GameTree& t) {
    for (const Node& n : t.sequence)
        if (n.find("B") != nullptr && n.find("W") != nullptr)
            throw InputError("a node with both B and W", n.place);
    for (const GameTree& v : t.variations) check_moves(v);
}

}  // namespace

const char* colour_name(Colour c) {
    return c == Colour::BLACK ? "Black" : c == Colour::WHITE ? "White" : "none";
}

Setup read_setup(std::string_view bytes, int game) {
    // Chosen before parsing because in Shift_JIS the second byte of a character can equal ']' or a
    // backslash, which would otherwise be taken for SGF syntax.
    const Charset charset = choose_charset(bytes);
    const std::vector<GameTree> games = read_collection(bytes, charset.mode);
    Setup s;
    s.games = static_cast<int>(games.size());
    // Games count from 1, so the index below takes one off.
    if (game < 1 || game > s.games)
        throw InputError("game " + std::to_string(game) + " asked for, but the file holds " +
                         std::to_string(s.games) + (s.games == 1 ? " game" : " games"));
    s.game = game;
    const GameTree& tree = games[static_cast<std::size_t>(game - 1)];
    const Node& root = tree.sequence.front();
    // Covers the variations as well, before any of the setup is read, so a bad node deep in the
    // game still refuses it.
    check_moves(tree);

    // A file without GM is accepted.
    if (const Property* gm = root.find("GM")) {
        const std::string v = unescape(gm->values[0].raw, Bytes::SINGLE, true);
        if (v != "1") throw InputError("not a game of Go: GM[" + quoted(v) + "]", gm->place);
    }
    if (const Property* sz = root.find("SZ")) {
        const PropValue& v = sz->values[0];
        const std::string text = unescape(v.raw, Bytes::SINGLE, true);
        const std::size_t colon = text.find(':');
        const char* what = "board size SZ[...]";
        // A single number makes a square board; "13:9" means 13 wide and 9 high. Without SZ the
        // size Setup starts with stands.
        if (colon == std::string::npos) {
            s.width = s.height = parse_number(text, v, what);
        } else {
            s.width = parse_number(std::string_view(text).substr(0, colon), v, what);
            s.height = parse_number(std::string_view(text).substr(colon + 1), v, what);
        }
        if (s.width < 1 || s.height < 1)
            throw InputError("bad board size SZ[" + quoted(text) + "]", v.place);
        if (s.width > MAX_SOURCE_SIZE || s.height > MAX_SOURCE_SIZE)
            throw InputError("board size SZ[" + quoted(text) + "] is larger than 19", v.place);
    }
    // Stones lie row by row, y * width + x, so this waits until the size is final.
    s.stones.assign(static_cast<std::size_t>(s.width * s.height), Colour::NONE);

    auto add_words = [&](const Node& n) {
        for (const char* id : {"GN", "C", "GC"})
            if (const Property* p = n.find(id)) {
                // Only the first value of a property is used, and each text ends with a line feed
                // so that neighbouring ones stay apart.
                s.words += to_utf8(unescape(p->values[0].raw, charset.mode, false), charset);
                s.words += '\n';
            }
    };

    // The setup: the root and the nodes after it up to the first move. A root
    // that holds a move too (FF[3] allowed it) still sets up its stones first.
    std::size_t i = 0;
    // A later node with a move stops the loop before its stones and text are read. The root is let
    // in even with a move, and the break at the end then keeps i at 0, so its move still counts as
    // the first one.
    for (; i < tree.sequence.size() && (i == 0 || !has_move(tree.sequence[i])); ++i) {
        const Node& n = tree.sequence[i];
        // Fresh for each node, so setting a point to both colours is an error within one node,
        // while a later node may recolour it.
        std::vector<Colour> set_here(s.stones.size(), Colour::NONE);
        for (const Property& p : n.properties) {
            const bool black = p.id == "AB";
            if (black || p.id == "AW") {
                const Colour c = black ? Colour::BLACK : Colour::WHITE;
                for_points(p, s.width, s.height, [&](SPoint q, Place place) {
                    // AE does not clear this record, so AB and then AW on one point clash even
                    // with an AE between them.
                    Colour& here = set_here[static_cast<std::size_t>(q.y * s.width + q.x)];
                    if (here == other(c))
                        throw InputError("point " + point_name(q, s.height) + " [" +
                                             sgf_letters(q) + "] is set both Black and White",
                                         place);
                    here = c;
                    s.at(q) = c;
                });
            } else if (p.id == "AE") {
                for_points(p, s.width, s.height, [&](SPoint q, Place) { s.at(q) = Colour::NONE; });
            } else if (p.id == "MA" || p.id == "TR" || p.id == "CR" || p.id == "SQ") {
                // Marks are kept in the order found, and a point marked twice appears twice.
                for_points(p, s.width, s.height, [&](SPoint q, Place) { s.marked.push_back(q); });
            } else if (p.id == "PL") {
                const std::string v = unescape(p.values[0].raw, Bytes::SINGLE, true);
                // The last PL read wins, and its place is kept with it.
                if (v == "B" || v == "b" || v == "1")
                    s.player = Colour::BLACK;
                else if (v == "W" || v == "w" || v == "2")
                    s.player = Colour::WHITE;
                else
                    throw InputError("bad PL[" + quoted(v) + "]: B or W", p.values[0].place);
                s.player_place = p.place;
            }
        }
        add_words(n);
        if (has_move(n)) break;
    }
    // The first moves: the main line's, or else each variation's.
    if (i < tree.sequence.size()) {
        s.first_moves.push_back(move_colour(tree.sequence[i]));
        s.first_move_place = tree.sequence[i].place;
    } else {
        for (const GameTree& v : tree.variations) {
            const Node& n = v.sequence.front();
            // Only a variation's first node counts: one that opens without a move is passed over,
            // even if a move follows. first_moves may therefore stay empty.
            if (!has_move(n)) continue;
            if (s.first_moves.empty()) s.first_move_place = n.place;
            s.first_moves.push_back(move_colour(n));
        }
    }
    return s;
}

SPoint parse_point(std::string_view text, int width, int height) {
    const std::string shown(text);
    auto off = [&] {
        return InputError("point " + shown + " is off the " + size_name(width, height) + " board");
    };
    // Two lower-case letters are SGF letters. An upper-case pair such as "CD" falls through to the
    // board coordinates and fails there for lack of digits.
    if (text.size() == 2 && letter_value(text[0]) >= 0 && letter_value(text[1]) >= 0 &&
        text[0] >= 'a' && text[1] >= 'a') {
        const SPoint p{letter_value(text[0]), letter_value(text[1])};
        if (p.x >= width || p.y >= height) throw off();
        return p;
    }
    if (text.size() >= 2 && text.size() <= 3) {
        char letter = text[0];
        // Lower case is accepted for the column, so "c16" reads like "C16".
        if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 32);
        const std::size_t column = COLUMN_LETTERS.find(letter);
        int row = 0;
        // A letter not in the list, such as I, makes this false at once and skips the loop, so the
        // missing column is never used as a number.
        bool digits = column != std::string_view::npos;
        for (std::size_t k = 1; k < text.size() && digits; ++k) {
            digits = text[k] >= '0' && text[k] <= '9';
            row = row * 10 + (text[k] - '0');
        }
        if (digits) {
            if (static_cast<int>(column) >= width || row < 1 || row > height) throw off();
            // Rows count from the bottom and y from the top: C16 on a board 19 high is x = 2, y =
            // 3, the same point as "cd".
            return {static_cast<int>(column), height - row};
        }
    }
    throw InputError("bad point \"" + quoted(text) +
                     "\": SGF letters (cd) or board coordinates (C16, no letter I)");
}

std::string point_name(SPoint p, int height) {
    // The inverse of the board coordinates in parse_point. p.x has to index one of the 25 letters,
    // which holds for points checked against a board of at most 19.
    return std::string(1, COLUMN_LETTERS[static_cast<std::size_t>(p.x)]) +
           std::to_string(height - p.y);
}

std::string sgf_letters(SPoint p) {
    // The inverse of letter_value: 2 gives 'c' and 28 gives 'C'.
    auto letter = [](int v) { return static_cast<char>(v < 26 ? 'a' + v : 'A' + v - 26); };
    return {letter(p.x), letter(p.y)};
}

}  // namespace kadrelo::sgf
