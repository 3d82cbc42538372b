// A second, independent reading of the problem file format: the byte rules
// first turn the whole input into a string of characters (0x1A ends it,
// CR LF reads as LF, spaces go), then the grid rules read that string. The
// load fuzzer and the replay test compare the loader with it.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/position.hpp"

namespace kadrelo::invariants {

struct ReferenceProblem {
    bool valid = false;
    std::array<Cell, BOARD_STORE_CELLS> board{};  // meaningful at the playing points only
    std::vector<Point> candidates;
    Point target = 0;
};

inline ReferenceProblem reference_read(std::string_view bytes) {
    std::string chars;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char b = bytes[i];
        if (b == '\x1a') break;
        if (b == ' ') continue;
        if (b == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
        chars += b;
    }

    ReferenceProblem r;
    bool target_seen = false;
    int row = 1;
    int column = 1;
    std::size_t i = 0;
    while (i < chars.size() && row <= BOARD_SIZE) {
        const char stone = chars[i++];
        if (stone == '\n') {
            ++row;
            column = 1;
            continue;
        }
        const bool stone_ok = stone == ',' || stone == 'O' || stone == 'X';
        if (column > BOARD_SIZE || !stone_ok || i == chars.size()) return {};
        const char mark = chars[i++];
        const Point p = make_point(row, column);
        r.board[p] = stone == 'O' ? WHITE : stone == 'X' ? BLACK : EMPTY;
        if (mark == '+') {
            r.candidates.push_back(p);
        } else if (mark == '*' && !target_seen) {
            target_seen = true;
            r.target = p;
        } else if (mark != '-') {
            return {};
        }
        ++column;
    }
    r.valid = target_seen && !r.candidates.empty();
    return r;
}

// Empty when the loader's valid problem in `s` is the reference's.
inline std::string compare_with_reference(const Position& s, bool valid, std::string_view bytes) {
    const ReferenceProblem r = reference_read(bytes);
    if (r.valid != valid)
        return valid ? "loaded as valid, the reference rejects it"
                     : "rejected, the reference reads a valid problem";
    if (!valid) return "";
    for (int p = 0; p < BOARD_CELLS; ++p)
        if (is_playing_point(p) && s.board[p] != r.board[p])
            return "point " + std::to_string(p) + " differs from the reference";
    const std::vector<Point> loaded(s.candidates.begin(), s.candidates.begin() + s.candidate_count);
    if (loaded != r.candidates) return "the candidates differ from the reference";
    if (s.target != r.target) return "the target differs from the reference";
    return "";
}

}  // namespace kadrelo::invariants
