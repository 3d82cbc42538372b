/*
 * Works out the geometry of a source position: which stones belong together, what box they fill,
 * which board edges that box is near, and which colour is enclosed by the other. The results feed
 * one another: a cluster's stones give a box, the box gives the edges, and stones, box and edges
 * together give the enclosed colour. Coordinates start at 0 with y growing downwards, and the
 * Setup is only read.
 */
#include "sgf/source_board.hpp"

#include <algorithm>
#include <cstdlib>

namespace kadrelo::sgf {
namespace {

// Up to two empty lines may lie between the box and an edge: on 19 lines, x0 2 is near the left
// and x1 16 near the right.
constexpr int SNAP_LINES = 2;

}  // namespace

// Components of the stones, two stones linked within two lines of each other.
std::vector<std::vector<SPoint>> clusters_of(const Setup& s) {
    std::vector<int> id(s.stones.size(), -1);
    std::vector<std::vector<SPoint>> out;
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            const SPoint p{x, y};
            if (s.at(p) == Colour::NONE || id[static_cast<std::size_t>(y * s.width + x)] >= 0)
                continue;
            const int c = static_cast<int>(out.size());
            out.push_back({});
            std::vector<SPoint> todo{p};
            // Marked when pushed, not when popped, so that no stone enters the list twice.
            id[static_cast<std::size_t>(y * s.width + x)] = c;
            while (!todo.empty()) {
                const SPoint q = todo.back();
                todo.pop_back();
                out.back().push_back(q);
                // Diagonals count and colour does not: (3,3) links to (5,5) but not directly to
                // (6,3).
                for (int ny = q.y - 2; ny <= q.y + 2; ++ny)
                    for (int nx = q.x - 2; nx <= q.x + 2; ++nx) {
                        const SPoint n{nx, ny};
                        if (!s.on_board(n) || s.at(n) == Colour::NONE) continue;
                        int& slot = id[static_cast<std::size_t>(ny * s.width + nx)];
                        if (slot >= 0) continue;
                        slot = c;
                        todo.push_back(n);
                    }
            }
        }
    // The fill leaves stones in stack order; sorting puts them in reading order.
    for (auto& c : out)
        std::sort(c.begin(), c.end(),
                  [](SPoint a, SPoint b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    return out;
}

Box bounds(const std::vector<SPoint>& stones) {
    // Without stones this inverted box is returned unchanged.
    Box b{1000, 1000, -1, -1};
    for (SPoint p : stones) {
        b.x0 = std::min(b.x0, p.x);
        b.y0 = std::min(b.y0, p.y);
        b.x1 = std::max(b.x1, p.x);
        b.y1 = std::max(b.y1, p.y);
    }
    return b;
}

Edges edges_of(const Box& b, const Setup& s) {
    return {b.x0 <= SNAP_LINES, b.x1 >= s.width - 1 - SNAP_LINES, b.y0 <= SNAP_LINES,
            b.y1 >= s.height - 1 - SNAP_LINES};
}

Box snapped(Box b, const Edges& e, const Setup& s) {
    if (e.left) b.x0 = 0;
    if (e.right) b.x1 = s.width - 1;
    if (e.top) b.y0 = 0;
    if (e.bottom) b.y1 = s.height - 1;
    return b;
}

// The colour enclosed by the other: its stones lie deeper toward the edges
// (or the middle, with no edge), and the other owns most of the outermost
// stones of the rows and columns. Both tests must agree.
Colour enclosed_colour(const Setup& s, const std::vector<SPoint>& stones, const Edges& e,
                       const Box& b) {
    double depth[3] = {0, 0, 0};
    int count[3] = {0, 0, 0};
    const double cx = (b.x0 + b.x1) / 2.0;
    const double cy = (b.y0 + b.y1) / 2.0;
    for (SPoint p : stones) {
        // Distance to the closest of the near edges, so a smaller number means deeper.
        double d = 1e9;
        if (e.left) d = std::min(d, double(p.x));
        if (e.right) d = std::min(d, double(s.width - 1 - p.x));
        if (e.top) d = std::min(d, double(p.y));
        if (e.bottom) d = std::min(d, double(s.height - 1 - p.y));
        // With no edge near, the distance from the box's centre is used, which keeps smaller as
        // deeper.
        if (!e.left && !e.right && !e.top && !e.bottom)
            d = std::max(std::abs(p.x - cx), std::abs(p.y - cy));
        const int c = static_cast<int>(s.at(p));
        depth[c] += d;
        ++count[c];
    }
    const int B = static_cast<int>(Colour::BLACK);
    const int W = static_cast<int>(Colour::WHITE);
    // One colour alone encloses nothing, and the means below would divide by zero.
    if (count[B] == 0 || count[W] == 0) return Colour::NONE;
    const double mean_b = depth[B] / count[B];
    const double mean_w = depth[W] / count[W];
    if (mean_b == mean_w) return Colour::NONE;
    const Colour deeper = mean_b < mean_w ? Colour::BLACK : Colour::WHITE;

    int outer[3] = {0, 0, 0};
    // Credits the owner of the first and last stone on each row or column. An end facing a near
    // edge is skipped, since nothing needs to enclose from there. A lone stone with both ends open
    // counts twice.
    auto count_ends = [&](bool rows) {
        const int lines = rows ? s.height : s.width;
        for (int l = 0; l < lines; ++l) {
            std::vector<SPoint> on;
            for (SPoint p : stones)
                if ((rows ? p.y : p.x) == l) on.push_back(p);
            if (on.empty()) continue;
            auto key = [&](SPoint p) { return rows ? p.x : p.y; };
            const auto [lo, hi] = std::minmax_element(
                on.begin(), on.end(), [&](SPoint a, SPoint c) { return key(a) < key(c); });
            if (!(rows ? e.left : e.top)) ++outer[static_cast<int>(s.at(*lo))];
            if (!(rows ? e.right : e.bottom)) ++outer[static_cast<int>(s.at(*hi))];
        }
    };
    count_ends(true);
    count_ends(false);
    if (outer[B] == outer[W]) return Colour::NONE;
    const Colour outside = outer[B] > outer[W] ? Colour::BLACK : Colour::WHITE;
    return outside == other(deeper) ? deeper : Colour::NONE;
}

}  // namespace kadrelo::sgf
