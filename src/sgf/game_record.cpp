/*
 * Reads an SGF game's moves, and finds the free text of a problem file laid out as a 13-line grid.
 * The moves come from a single walk down the first variation at every branching, with the board
 * size taken from the setup read beforehand. For a problem file, the text behind the grid is cut
 * out, parsed as a placement and kept only if it fits the caller's grid.
 */
#include "sgf/game_record.hpp"

#include "sgf/solution_writer.hpp"

namespace kadrelo::sgf {
namespace {

std::optional<SPoint> move_point(const Property& p, int width, int height) {
    const std::string raw = unescape(p.values[0].raw, Bytes::SINGLE, true);
    // An empty value is a pass, and so is tt on boards up to 19.
    if (raw.empty() || (raw == "tt" && width <= 19 && height <= 19)) return std::nullopt;
    const SPoint q = parse_point(raw, width, height);
    // Holds a move to exactly two characters from 'a' up, even if parse_point lets another form
    // through.
    if (raw.size() != 2 || raw[0] < 'a' || raw[1] < 'a')
        throw InputError("bad move [" + raw + "]", p.values[0].place);
    return q;
}

}  // namespace

std::vector<GameMove> main_line_moves(std::string_view bytes, int game) {
    const Setup setup = read_setup(bytes, game);
    const std::vector<GameTree> games = read_collection(bytes, choose_charset(bytes).mode);
    std::vector<GameMove> moves;
    bool root = true;
    for (const GameTree* t = &games[static_cast<std::size_t>(game - 1)]; t != nullptr;
         t = t->variations.empty() ? nullptr : &t->variations.front()) {
        for (const Node& n : t->sequence) {
            const Property* move = n.find("B");
            const Colour colour = move != nullptr ? Colour::BLACK : Colour::WHITE;
            if (move == nullptr) move = n.find("W");
            // Setup stones may come before the first move but not in its node or later, since a
            // list of moves alone could not express them. The root is exempt even when it holds a
            // move itself.
            if (!root && (move != nullptr || !moves.empty()))
                for (const char* id : {"AB", "AW", "AE"})
                    if (const Property* p = n.find(id))
                        throw InputError(std::string(id) + " after the first move", p->place);
            root = false;
            if (move == nullptr) continue;
            try {
                moves.push_back({colour, move_point(*move, setup.width, setup.height), n.place});
            } catch (const InputError& e) {
                // Thrown again so that an error from parse_point also carries the place of the
                // move's value.
                throw InputError(e.what(), move->values[0].place);
            }
        }
    }
    return moves;
}

bool looks_like_sgf(std::string_view bytes) {
    for (char c : bytes) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
        return c == '(';
    }
    return false;
}

std::string_view free_line(std::string_view bytes) {
    std::size_t at = 0;
    for (int feeds = 0; feeds < KADRELO_SIZE; ++feeds) {
        at = bytes.find('\n', at);
        if (at == std::string_view::npos) return {};
        ++at;
    }
    // If no further line feed follows, the length wraps to a huge count, which substr cuts at the
    // end of the bytes. The result is a view into the caller's bytes and lives only as long as
    // they do.
    std::string_view line = bytes.substr(at, bytes.find('\n', at) - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

std::optional<Placement> carried_placement(std::string_view bytes, const Grid& grid) {
    std::optional<Placement> carried = parse_placement_line(free_line(bytes));
    if (carried && !placement_fits(*carried, grid)) carried.reset();
    return carried;
}

}  // namespace kadrelo::sgf
