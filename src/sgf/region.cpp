#include "sgf/region.hpp"

#include <algorithm>
#include <cstdlib>

namespace kadrelo::sgf {

// The stones of the chain's colour linked to it through steps of at most two
// lines: its group, as a reader sees it.
std::vector<SPoint> linked_group(const Setup& s, const std::vector<SPoint>& stones,
                                 const std::vector<SPoint>& chain) {
    const Colour colour = s.at(chain.front());
    std::vector<SPoint> group = chain;
    for (bool grew = true; grew;) {
        grew = false;
        for (SPoint p : stones) {
            if (s.at(p) != colour || std::find(group.begin(), group.end(), p) != group.end())
                continue;
            const bool near = std::any_of(group.begin(), group.end(), [&](SPoint q) {
                return std::abs(p.x - q.x) + std::abs(p.y - q.y) <= 2;
            });
            if (near) {
                group.push_back(p);
                grew = true;
            }
        }
    }
    return group;
}

Inside inside_of(const Board& board, const Setup& local, const std::vector<SPoint>& stones,
                 const std::vector<SPoint>& from, Colour attacker, const Box& box,
                 const Edges& edges) {
    std::vector<char> capturable(static_cast<std::size_t>(board.chain_count()), 0);
    Inside inside;
    auto is_wall = [&](SPoint p) {
        return local.at(p) == attacker && !capturable[static_cast<std::size_t>(board.chain(p))];
    };
    for (;;) {
        std::vector<SPoint> wall_stones, own_stones;
        for (SPoint p : stones) (is_wall(p) ? wall_stones : own_stones).push_back(p);
        auto distance = [](SPoint p, const std::vector<SPoint>& to) {
            int d = 1000;
            for (SPoint q : to) d = std::min(d, std::abs(p.x - q.x) + std::abs(p.y - q.y));
            return d;
        };
        inside.in.assign(local.stones.size(), 0);
        inside.gap.assign(local.stones.size(), 0);
        std::vector<SPoint> todo = from;
        for (SPoint p : from) inside.in[board.index(p)] = 1;
        while (!todo.empty()) {
            const SPoint q = todo.back();
            todo.pop_back();
            for (SPoint d : STEPS) {
                const SPoint n = step(q, d);
                if (!local.on_board(n) || !box.contains(n) || inside.in[board.index(n)] ||
                    is_wall(n))
                    continue;
                if (local.at(n) == Colour::NONE) {
                    const int own = distance(n, own_stones);
                    const int wall = distance(n, wall_stones);
                    if (own > wall + 1) continue;
                    inside.in[board.index(n)] = 1;
                    if (own > wall) {
                        inside.gap[board.index(n)] = 1;
                        continue;
                    }
                } else {
                    inside.in[board.index(n)] = 1;
                }
                todo.push_back(n);
            }
        }
        bool grew = false;
        for (int c = 0; c < board.chain_count(); ++c) {
            if (capturable[static_cast<std::size_t>(c)] ||
                local.at(board.stones_of(c).front()) != attacker)
                continue;
            const std::vector<SPoint> libs = board.liberties(c);
            if (std::all_of(libs.begin(), libs.end(),
                            [&](SPoint l) { return inside.in[board.index(l)] != 0; })) {
                capturable[static_cast<std::size_t>(c)] = 1;
                grew = true;
            }
        }
        if (!grew) break;
    }
    for (int y = box.y0; y <= box.y1; ++y)
        for (int x = box.x0; x <= box.x1; ++x) {
            const SPoint p{x, y};
            if (!inside.in[board.index(p)] || inside.gap[board.index(p)]) continue;
            const bool on_open_side = (x == box.x0 && !edges.left) ||
                                      (x == box.x1 && !edges.right) ||
                                      (y == box.y0 && !edges.top) || (y == box.y1 && !edges.bottom);
            if (on_open_side) inside.closed = false;
        }
    return inside;
}

// The inside's points as the region: its empty points, the attacker stones
// in it (capturable) and the defender's stones outside the target's chain.
Region region_of(const Inside& inside, const Board& board, const Setup& local, SPoint target,
                 Colour attacker) {
    Region region{std::vector<char>(local.stones.size(), 0),
                  std::vector<Reason>(local.stones.size(), Reason::INSIDE), inside.closed};
    const int target_chain = board.chain(target);
    for (int y = 0; y < local.height; ++y)
        for (int x = 0; x < local.width; ++x) {
            const SPoint p{x, y};
            if (!inside.in[board.index(p)]) continue;
            const Colour c = local.at(p);
            if (c == Colour::NONE)
                region.put(board.index(p),
                           inside.gap[board.index(p)] ? Reason::GAP : Reason::INSIDE);
            else if (c == attacker)
                region.put(board.index(p), Reason::CAPTURABLE);
            else if (board.chain(p) != target_chain)
                region.put(board.index(p), Reason::DEFENDER_STONE);
        }
    return region;
}

// No closed wall: the box with a margin of one on its open sides, with the
// defender's stones and the attacker's stones whose liberties all lie inside.
void box_region(Region& region, const Board& board, const Setup& local, SPoint target,
                Colour defender, const Box& box, const Edges& edges) {
    const Box wide{std::max(0, box.x0 - (edges.left ? 0 : 1)),
                   std::max(0, box.y0 - (edges.top ? 0 : 1)),
                   std::min(local.width - 1, box.x1 + (edges.right ? 0 : 1)),
                   std::min(local.height - 1, box.y1 + (edges.bottom ? 0 : 1))};
    const int target_chain = board.chain(target);
    for (int y = wide.y0; y <= wide.y1; ++y)
        for (int x = wide.x0; x <= wide.x1; ++x) {
            const SPoint p{x, y};
            const Colour c = local.at(p);
            if (c == Colour::NONE) {
                region.put(board.index(p), Reason::BOX);
            } else if (c == defender) {
                if (board.chain(p) != target_chain)
                    region.put(board.index(p), Reason::DEFENDER_STONE);
            } else {
                const std::vector<SPoint> libs = board.liberties(board.chain(p));
                if (std::all_of(libs.begin(), libs.end(),
                                [&](SPoint l) { return wide.contains(l); }))
                    region.put(board.index(p), Reason::CAPTURABLE);
            }
        }
}

// The defender's liberties one line outside, for every defender chain the
// region reaches.
void outside_liberties(Region& region, const Board& board, const Setup& local, SPoint target,
                       Colour defender) {
    const int target_chain = board.chain(target);
    for (int c = 0; c < board.chain_count(); ++c) {
        if (local.at(board.stones_of(c).front()) != defender) continue;
        const bool reached =
            std::any_of(board.stones_of(c).begin(), board.stones_of(c).end(),
                        [&](SPoint p) { return c == target_chain || region.in[board.index(p)]; });
        if (!reached) continue;
        for (SPoint l : board.liberties(c)) region.put(board.index(l), Reason::OUTSIDE_LIBERTY);
    }
}

// The attacker's chains beside the region with at most this many liberties
// may be captured: their liberties join the region.
constexpr std::size_t WEAK_CHAIN_LIBERTIES = 3;

// The framed region: the inside, closed or not; the liberties of the
// attacker's weak chains beside it; the defender's liberties one line
// outside; `widen` lines more. The frame then takes every empty point just
// outside: an attacker stone there leaves no stone of the region a liberty
// that the search can never fill.
void framed_region(Region& region, const Board& board, const Setup& local,
                   const std::vector<SPoint>& stones, SPoint target, Colour defender, int widen) {
    const Colour attacker = other(defender);
    auto touches_region = [&](SPoint p) {
        for (SPoint d : STEPS) {
            const SPoint n = step(p, d);
            if (local.on_board(n) && region.in[board.index(n)]) return true;
        }
        return false;
    };
    std::vector<char> weak(static_cast<std::size_t>(board.chain_count()), 0);
    for (bool grew = true; grew;) {
        grew = false;
        for (SPoint p : stones) {
            const int c = board.chain(p);
            if (local.at(p) != attacker || weak[static_cast<std::size_t>(c)] ||
                region.in[board.index(p)] || !touches_region(p))
                continue;
            const std::vector<SPoint> libs = board.liberties(c);
            if (libs.size() > WEAK_CHAIN_LIBERTIES) continue;
            weak[static_cast<std::size_t>(c)] = 1;
            grew = true;
            for (SPoint q : board.stones_of(c)) region.put(board.index(q), Reason::CAPTURABLE);
            for (SPoint l : libs) region.put(board.index(l), Reason::WALL_LIBERTY);
        }
    }
    outside_liberties(region, board, local, target, defender);
    for (int line = 0; line < widen; ++line) {
        std::vector<SPoint> wider;
        for (int y = 0; y < local.height; ++y)
            for (int x = 0; x < local.width; ++x) {
                const SPoint p{x, y};
                if (local.at(p) == Colour::NONE && !region.in[board.index(p)] && touches_region(p))
                    wider.push_back(p);
            }
        for (SPoint p : wider) region.put(board.index(p), Reason::WIDENED);
    }
}

// The frame: an attacker stone on every empty point beside the region. A
// frame stone whose chain would have no liberty outside the region could be
// captured, and its point would then be a liberty that the search can never
// fill: such a point joins the region instead.
std::vector<SPoint> frame_of(Region& region, const Board& board, const Setup& local,
                             Colour defender) {
    const Colour attacker = other(defender);
    for (;;) {
        Setup framed = local;
        std::vector<SPoint> frame;
        for (int y = 0; y < local.height; ++y)
            for (int x = 0; x < local.width; ++x) {
                const SPoint p{x, y};
                if (local.at(p) != Colour::NONE || region.in[board.index(p)]) continue;
                for (SPoint d : STEPS) {
                    const SPoint n = step(p, d);
                    if (local.on_board(n) && region.in[board.index(n)]) {
                        frame.push_back(p);
                        framed.at(p) = attacker;
                        break;
                    }
                }
            }
        const Board with_frame(framed);
        bool moved = false;
        for (SPoint p : frame) {
            const std::vector<SPoint> libs = with_frame.liberties(with_frame.chain(p));
            if (std::none_of(libs.begin(), libs.end(),
                             [&](SPoint l) { return !region.in[board.index(l)]; })) {
                region.put(board.index(p), Reason::WIDENED);
                moved = true;
            }
        }
        if (!moved) return frame;
    }
}

}  // namespace kadrelo::sgf
