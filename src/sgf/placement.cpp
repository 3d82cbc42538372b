/*
 * Maps points between the source board and kadrelo's board, and writes and reads the text line
 * that records the mapping. A point is mirrored within the source board first and shifted second;
 * the way back undoes the shift, then the mirroring. The line is a fixed head followed by
 * key=value fields parted by spaces, with the source name last. Writer and parser must agree on
 * the keys, on that order for the source and on the form of the lists.
 */
#include "sgf/placement.hpp"

#include <charconv>
#include <map>

namespace kadrelo::sgf {

const char* goal_name(Goal g) {
    return g == Goal::KILL ? "kill" : "live";
}

// With width 19, flip_x and dx=-2, source x=16 is mirrored to 2 and lands on column 1. Column and
// row are set even when the result is false.
bool Placement::to_kadrelo(SPoint p, int& column, int& row) const {
    const int x = flip_x ? width - 1 - p.x : p.x;
    const int y = flip_y ? height - 1 - p.y : p.y;
    column = x + 1 + dx;
    row = y + 1 + dy;
    return column >= 1 && row >= 1 && column <= KADRELO_SIZE && row <= KADRELO_SIZE;
}

// Column 1 with width 19, flip_x and dx=-2 gives x=2, mirrored back to 16. Nothing is
// range-checked: a kadrelo point beyond the source board gives coordinates off that board.
SPoint Placement::to_source(int column, int row) const {
    const int x = column - 1 - dx;
    const int y = row - 1 - dy;
    return {flip_x ? width - 1 - x : x, flip_y ? height - 1 - y : y};
}

namespace {
const char* yes_no(bool b) {
    return b ? "yes" : "no";
}

// The whole text must be one number: empty text, trailing characters and values too large for an
// int are refused. A minus sign is accepted, which dx and dy need.
bool parse_int(std::string_view text, int& out) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}
}  // namespace

std::string placement_line(const Placement& p) {
    std::string line = "kadrelo-sgf size=" + std::to_string(p.width) + "x" +
                       std::to_string(p.height) + " game=" + std::to_string(p.game) + "/" +
                       std::to_string(p.games) + " to-play=" + (p.swap ? "White" : "Black") +
                       " swap=" + yes_no(p.swap) + " flip-x=" + yes_no(p.flip_x) +
                       " flip-y=" + yes_no(p.flip_y) + " dx=" + std::to_string(p.dx) +
                       " dy=" + std::to_string(p.dy) + " goal=" + goal_name(p.goal);
    if (p.target) line += " target=" + point_name(*p.target, p.height);
    if (!p.framing.empty()) line += " framing=" + p.framing;
    if (!p.frame.empty()) {
        line += " frame=";
        for (std::size_t i = 0; i < p.frame.size(); ++i)
            line += (i > 0 ? "," : "") + sgf_letters(p.frame[i]);
    }
    line += " source=";
    // Control characters, line feeds among them, would break the single line, so each becomes a
    // question mark. Bytes from 0x80 up pass unchanged; without the cast they could count as
    // negative and be replaced.
    for (char c : p.source) line += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
    return line;
}

std::optional<Placement> parse_placement_line(std::string_view line) {
    constexpr std::string_view head = "kadrelo-sgf ";
    if (line.substr(0, head.size()) != head) return std::nullopt;
    line.remove_prefix(head.size());
    // Fields are collected before any is interpreted, so their order does not matter, apart from
    // the source. A repeated key keeps its last value, and unknown keys are ignored. So is
    // to-play, since swap says the same.
    std::map<std::string, std::string, std::less<>> fields;
    while (!line.empty()) {
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) return std::nullopt;
        const std::string key(line.substr(0, eq));
        line.remove_prefix(eq + 1);
        // The name may hold spaces and equals signs, so it takes the rest of the line and ends the
        // loop.
        if (key == "source") {
            fields[key] = std::string(line);
            break;
        }
        const std::size_t space = line.find(' ');
        fields[key] = std::string(line.substr(0, space));
        line = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
    }
    Placement p;
    // False for a missing field as well as a malformed one, which makes every field read through
    // these two helpers mandatory.
    auto flag = [&](const char* key, bool& out) {
        const auto it = fields.find(key);
        if (it == fields.end() || (it->second != "yes" && it->second != "no")) return false;
        out = it->second == "yes";
        return true;
    };
    auto number = [&](const char* key, int& out) {
        const auto it = fields.find(key);
        return it != fields.end() && parse_int(it->second, out);
    };
    const auto size = fields.find("size");
    const auto game = fields.find("game");
    if (size == fields.end() || game == fields.end()) return std::nullopt;
    const std::size_t x = size->second.find('x');
    const std::size_t slash = game->second.find('/');
    if (x == std::string::npos || slash == std::string::npos ||
        !parse_int(std::string_view(size->second).substr(0, x), p.width) ||
        !parse_int(std::string_view(size->second).substr(x + 1), p.height) ||
        !parse_int(std::string_view(game->second).substr(0, slash), p.game) ||
        !parse_int(std::string_view(game->second).substr(slash + 1), p.games))
        return std::nullopt;
    // Checked before the target and the frame, which are both read against this size.
    if (p.width < 1 || p.height < 1 || p.width > MAX_SOURCE_SIZE || p.height > MAX_SOURCE_SIZE)
        return std::nullopt;
    if (!flag("swap", p.swap) || !flag("flip-x", p.flip_x) || !flag("flip-y", p.flip_y) ||
        !number("dx", p.dx) || !number("dy", p.dy))
        return std::nullopt;
    // Optional: without the field the goal stays KILL, and any value other than "live" also reads
    // as KILL.
    const auto goal = fields.find("goal");
    if (goal != fields.end()) p.goal = goal->second == "live" ? Goal::LIVE : Goal::KILL;
    const auto target = fields.find("target");
    if (target != fields.end()) {
        // A target that cannot be read is left unset and the rest of the line still counts,
        // whereas a bad frame point below refuses the whole line.
        try {
            p.target = parse_point(target->second, p.width, p.height);
        } catch (const InputError&) {
        }
    }
    if (const auto framing = fields.find("framing"); framing != fields.end())
        p.framing = framing->second;
    if (const auto frame = fields.find("frame"); frame != fields.end()) {
        const std::string& list = frame->second;
        // Each item is two letters and a comma, hence steps of three. In "aa,cb" the items start
        // at 0 and 3 and give the points (0,0) and (2,1).
        for (std::size_t at = 0; at < list.size(); at += 3) {
            const std::string_view item = std::string_view(list).substr(at, 2);
            if (item.size() != 2 || (at + 2 < list.size() && list[at + 2] != ','))
                return std::nullopt;
            const SPoint q{item[0] - 'a', item[1] - 'a'};
            if (q.x < 0 || q.y < 0 || q.x >= p.width || q.y >= p.height) return std::nullopt;
            p.frame.push_back(q);
        }
    }
    if (const auto source = fields.find("source"); source != fields.end())
        p.source = source->second;
    return p;
}

}  // namespace kadrelo::sgf
