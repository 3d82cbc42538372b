#include "sgf/convert.hpp"

#include <algorithm>
#include <cstdlib>
#include <set>

namespace kadrelo::sgf {
namespace {

constexpr std::array<SPoint, 4> STEPS = {{{0, -1}, {1, 0}, {0, 1}, {-1, 0}}};

SPoint step(SPoint p, SPoint d) {
    return {p.x + d.x, p.y + d.y};
}

// A rectangle of the source board, corners included.
struct Box {
    int x0, y0, x1, y1;
    bool contains(SPoint p) const { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }
};

class Board {
  public:
    explicit Board(const Setup& s) : s_(s), chain_(s.stones.size(), -1) {
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x) {
                const SPoint p{x, y};
                if (s.at(p) == Colour::NONE || chain(p) >= 0) continue;
                // A chain: the stones of one colour joined through their sides.
                const int id = static_cast<int>(chains_.size());
                chains_.push_back({});
                std::vector<SPoint> todo{p};
                chain_[index(p)] = id;
                while (!todo.empty()) {
                    const SPoint q = todo.back();
                    todo.pop_back();
                    chains_[static_cast<std::size_t>(id)].push_back(q);
                    for (SPoint d : STEPS) {
                        const SPoint n = step(q, d);
                        if (s.on_board(n) && s.at(n) == s.at(p) && chain(n) < 0) {
                            chain_[index(n)] = id;
                            todo.push_back(n);
                        }
                    }
                }
            }
    }
    std::size_t index(SPoint p) const { return static_cast<std::size_t>(p.y * s_.width + p.x); }
    int chain(SPoint p) const { return chain_[index(p)]; }
    const std::vector<SPoint>& stones_of(int chain) const {
        return chains_[static_cast<std::size_t>(chain)];
    }
    int chain_count() const { return static_cast<int>(chains_.size()); }
    std::vector<SPoint> liberties(int chain) const {
        std::set<std::pair<int, int>> seen;
        std::vector<SPoint> out;
        for (SPoint q : stones_of(chain))
            for (SPoint d : STEPS) {
                const SPoint n = step(q, d);
                if (s_.on_board(n) && s_.at(n) == Colour::NONE && seen.insert({n.y, n.x}).second)
                    out.push_back(n);
            }
        return out;
    }

  private:
    const Setup& s_;
    std::vector<int> chain_;
    std::vector<std::vector<SPoint>> chains_;
};

std::string lower(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return out;
}

void erase_all(std::string& text, std::string_view what) {
    for (std::size_t at; (at = text.find(what)) != std::string::npos;)
        text.replace(at, what.size(), " ");
}

std::vector<std::string> words_of(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text + " ") {
        if (c >= 'a' && c <= 'z') {
            word += c;
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    return words;
}

bool contains(const std::string& text, std::string_view what) {
    return text.find(what) != std::string::npos;
}

// The side to move that the texts name, if exactly one.
std::set<Colour> players_in_words(const std::string& text) {
    const std::string t = lower(text);
    std::set<Colour> found;
    const std::vector<std::string> w = words_of(t);
    for (std::size_t i = 0; i + 1 < w.size(); ++i) {
        const Colour c = w[i] == "black"   ? Colour::BLACK
                         : w[i] == "white" ? Colour::WHITE
                                           : Colour::NONE;
        if (c == Colour::NONE) continue;
        const std::string& next = w[i + 1];
        if (next == "plays" || next == "first" || next == "moves" ||
            (next == "to" && i + 2 < w.size() &&
             (w[i + 2] == "play" || w[i + 2] == "move" || w[i + 2] == "live" ||
              w[i + 2] == "kill" || w[i + 2] == "capture" || w[i + 2] == "win")))
            found.insert(c);
    }
    if (contains(t, "黒先") || contains(t, "黒番")) found.insert(Colour::BLACK);
    if (contains(t, "白先") || contains(t, "白番")) found.insert(Colour::WHITE);
    return found;
}

std::set<Goal> goals_in_words(const std::string& text) {
    std::string t = lower(text);
    for (std::string_view phrase : {"life and death", "life & death", "life-and-death", "死活"})
        erase_all(t, phrase);
    std::set<Goal> found;
    for (const std::string& w : words_of(t)) {
        if (w == "kill" || w == "kills" || w == "killing" || w == "capture")
            found.insert(Goal::KILL);
        if (w == "live" || w == "lives" || w == "living" || w == "alive" || w == "life" ||
            w == "survive")
            found.insert(Goal::LIVE);
    }
    if (contains(t, "死") || contains(t, "殺")) found.insert(Goal::KILL);
    if (contains(t, "活") || contains(t, "生")) found.insert(Goal::LIVE);
    return found;
}

std::string name(SPoint p, const Setup& s) {
    return point_name(p, s.height) + " [" + sgf_letters(p) + "]";
}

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
            id[static_cast<std::size_t>(y * s.width + x)] = c;
            while (!todo.empty()) {
                const SPoint q = todo.back();
                todo.pop_back();
                out.back().push_back(q);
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
    for (auto& c : out)
        std::sort(c.begin(), c.end(),
                  [](SPoint a, SPoint b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    return out;
}

// Which board edges the stones come within two lines of.
struct Edges {
    bool left, right, top, bottom;
};

Box bounds(const std::vector<SPoint>& stones) {
    Box b{1000, 1000, -1, -1};
    for (SPoint p : stones) {
        b.x0 = std::min(b.x0, p.x);
        b.y0 = std::min(b.y0, p.y);
        b.x1 = std::max(b.x1, p.x);
        b.y1 = std::max(b.y1, p.y);
    }
    return b;
}

constexpr int SNAP_LINES = 2;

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
        double d = 1e9;
        if (e.left) d = std::min(d, double(p.x));
        if (e.right) d = std::min(d, double(s.width - 1 - p.x));
        if (e.top) d = std::min(d, double(p.y));
        if (e.bottom) d = std::min(d, double(s.height - 1 - p.y));
        if (!e.left && !e.right && !e.top && !e.bottom)
            d = std::max(std::abs(p.x - cx), std::abs(p.y - cy));
        const int c = static_cast<int>(s.at(p));
        depth[c] += d;
        ++count[c];
    }
    const int B = static_cast<int>(Colour::BLACK);
    const int W = static_cast<int>(Colour::WHITE);
    if (count[B] == 0 || count[W] == 0) return Colour::NONE;
    const double mean_b = depth[B] / count[B];
    const double mean_w = depth[W] / count[W];
    if (mean_b == mean_w) return Colour::NONE;
    const Colour deeper = mean_b < mean_w ? Colour::BLACK : Colour::WHITE;

    int outer[3] = {0, 0, 0};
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

struct AxisPlacement {
    bool flip = false;
    int shift = 0;
};

// One axis of the placement: the problem's edge on kadrelo's top or left
// edge, an open side with one free line beyond the stones; a source 13
// lines long stays as it is.
AxisPlacement place_axis(int size, int lo, int hi, bool low_edge, bool high_edge, const char* lines,
                         const char* low_name, const char* high_name) {
    auto refuse = [&](const std::string& why) {
        return InputError("the problem does not fit kadrelo's 13x13 board: " + why);
    };
    if (size == KADRELO_SIZE) return {};
    if (low_edge && high_edge)
        throw refuse(std::string("it reaches both the ") + low_name + " and the " + high_name +
                     " edge of a board " + std::to_string(size) + " " + lines + " wide");
    AxisPlacement a;
    if (high_edge) {
        a.flip = true;
        const int mlo = size - 1 - hi;
        const int mhi = size - 1 - lo;
        lo = mlo;
        hi = mhi;
    }
    if (low_edge || high_edge) {
        if (hi + 1 > KADRELO_SIZE - 1)
            throw refuse("its stones reach " + std::to_string(hi + 1) + " " + lines +
                         " from the edge, and one free line must stay beyond them (at most 12)");
        return a;
    }
    // Open on both sides: one free line before the stones too.
    a.shift = 1 - lo;
    if (hi - lo + 1 > KADRELO_SIZE - 2)
        throw refuse("its stones span " + std::to_string(hi - lo + 1) + " " + lines +
                     " with open sides, and one free line must stay beyond them on each (at most "
                     "11)");
    return a;
}

// Reading order on kadrelo's board, so that the choice does not depend on
// the corner the problem came from.
int kadrelo_order(SPoint p, const Placement& pl) {
    int column, row;
    pl.to_kadrelo(p, column, row);
    return row * 100 + column;
}

SPoint first_on_kadrelo(const std::vector<SPoint>& stones, const Placement& pl) {
    return *std::min_element(stones.begin(), stones.end(), [&](SPoint a, SPoint b) {
        return kadrelo_order(a, pl) < kadrelo_order(b, pl);
    });
}

// The side to move: --to-play, PL, the colour of the variations' first
// moves, or the words of the comment or game name.
Colour side_to_move(const Setup& s, const ConvertOptions& options, Problem& out) {
    Colour to_play = Colour::NONE;
    if (options.to_play) {
        to_play = *options.to_play;
        out.notes.push_back(std::string(colour_name(to_play)) + " to play: --to-play");
    } else if (s.player) {
        to_play = *s.player;
        out.notes.push_back(std::string(colour_name(to_play)) + " to play: PL");
    } else if (!s.first_moves.empty()) {
        const std::set<Colour> colours(s.first_moves.begin(), s.first_moves.end());
        if (colours.size() > 1)
            throw InputError("the variations start with both Black and White moves: give --to-play",
                             s.first_move_place);
        to_play = *colours.begin();
        out.notes.push_back(std::string(colour_name(to_play)) +
                            " to play: the colour of the first move of the variations");
    } else {
        const std::set<Colour> named = players_in_words(s.words);
        if (named.size() > 1)
            throw InputError("the comment names both Black and White to play: give --to-play");
        if (named.empty())
            throw InputError(
                "side to move unknown: no PL, no move in the variations, no \"Black to play\" or "
                "\"White to play\" (黒先, 白先) in the comment or game name; give --to-play");
        to_play = *named.begin();
        out.notes.push_back(std::string(colour_name(to_play)) +
                            " to play: the words of the comment or game name");
    }
    return to_play;
}

// The target as given, or as a mark on exactly one stone.
std::optional<SPoint> named_target(const Setup& s, const ConvertOptions& options, Problem& out) {
    if (options.target) {
        const SPoint target = parse_point(*options.target, s.width, s.height);
        if (s.at(target) == Colour::NONE)
            throw InputError("the target " + name(target, s) + " is an empty point");
        out.notes.push_back("target " + point_name(target, s.height) + ": --target");
        return target;
    }
    std::vector<SPoint> marked_stones;
    for (SPoint p : s.marked)
        if (s.at(p) != Colour::NONE &&
            std::find(marked_stones.begin(), marked_stones.end(), p) == marked_stones.end())
            marked_stones.push_back(p);
    if (marked_stones.size() != 1) return std::nullopt;
    out.notes.push_back("target " + point_name(marked_stones.front(), s.height) +
                        ": the one marked stone");
    return marked_stones.front();
}

// The goal as given, from the target's colour, or from the words; a target
// of the attacker's colour is refused.
std::optional<Goal> named_goal(const Setup& s, const ConvertOptions& options,
                               const std::optional<SPoint>& target, Colour to_play, Problem& out) {
    std::optional<Goal> goal = options.goal;
    if (goal) {
        out.notes.push_back(std::string("goal ") + goal_name(*goal) + ": --goal");
    } else if (target) {
        goal = s.at(*target) == to_play ? Goal::LIVE : Goal::KILL;
        out.notes.push_back(std::string("goal ") + goal_name(*goal) + ": the target's colour");
    } else {
        const std::set<Goal> named = goals_in_words(s.words);
        if (named.size() > 1) throw InputError("the comment names both kill and live: give --goal");
        if (named.size() == 1) {
            goal = *named.begin();
            out.notes.push_back(std::string("goal ") + goal_name(*goal) +
                                ": the words of the comment or game name");
        }
    }
    if (target && goal) {
        const Colour defender = *goal == Goal::KILL ? other(to_play) : to_play;
        if (s.at(*target) != defender)
            throw InputError("the target " + name(*target, s) + " is an attacker stone: with " +
                             colour_name(to_play) + " to play and " + goal_name(*goal) +
                             ", the target is a " + colour_name(defender) + " stone");
    }
    return goal;
}

// The problem's own stones: those linked to the target within two lines, or
// the board's only such position.
std::vector<SPoint> problem_cluster(const Setup& s, const std::optional<SPoint>& target,
                                    Problem& out) {
    const std::vector<std::vector<SPoint>> clusters = clusters_of(s);
    std::size_t cluster = 0;
    if (target) {
        for (std::size_t c = 0; c < clusters.size(); ++c)
            if (std::find(clusters[c].begin(), clusters[c].end(), *target) != clusters[c].end())
                cluster = c;
    } else if (clusters.size() > 1) {
        throw InputError("the board holds " + std::to_string(clusters.size()) +
                         " separate positions: name the target with --target POINT (or mark it)");
    }
    if (clusters.size() > 1) {
        std::size_t dropped = 0;
        for (std::size_t c = 0; c < clusters.size(); ++c)
            if (c != cluster) dropped += clusters[c].size();
        out.warnings.push_back(std::to_string(dropped) +
                               " stones more than two lines away from the target's position are "
                               "left out");
    }
    return clusters[cluster];
}

// Where the problem lands on kadrelo's board.
Placement placement_of(const Setup& s, const Box& stone_box, const Edges& edges, Colour to_play,
                       const std::string& source) {
    Placement pl;
    pl.width = s.width;
    pl.height = s.height;
    pl.swap = to_play == Colour::WHITE;
    pl.game = s.game;
    pl.games = s.games;
    pl.source = source;
    const AxisPlacement ax = place_axis(s.width, stone_box.x0, stone_box.x1, edges.left,
                                        edges.right, "columns", "left", "right");
    const AxisPlacement ay = place_axis(s.height, stone_box.y0, stone_box.y1, edges.top,
                                        edges.bottom, "rows", "top", "bottom");
    pl.flip_x = ax.flip;
    pl.dx = ax.shift;
    pl.flip_y = ay.flip;
    pl.dy = ay.shift;
    return pl;
}

// The colour enclosed by the other, which defends, when no goal names it.
Colour defender_of(const Setup& local, const std::vector<SPoint>& stones, const Edges& edges,
                   const Box& stone_box, Colour to_play, std::optional<Goal>& goal, Problem& out) {
    if (goal) return *goal == Goal::KILL ? other(to_play) : to_play;
    const Colour defender = enclosed_colour(local, stones, edges, stone_box);
    if (defender == Colour::NONE)
        throw InputError("cannot tell which colour is enclosed: give --goal or --target");
    goal = defender == to_play ? Goal::LIVE : Goal::KILL;
    out.notes.push_back(std::string("goal ") + goal_name(*goal) + ": " + colour_name(defender) +
                        " is enclosed by " + colour_name(other(defender)));
    return defender;
}

// The target where none was named: a stone of the defender's largest chain,
// among equals the one that comes first on kadrelo's board.
SPoint largest_chain_stone(const Board& board, const Setup& local, Colour defender, Goal goal,
                           const Placement& pl, Problem& out) {
    int best = -1;
    for (int c = 0; c < board.chain_count(); ++c) {
        const std::vector<SPoint>& chain = board.stones_of(c);
        if (local.at(chain.front()) != defender) continue;
        if (best < 0 || chain.size() > board.stones_of(best).size() ||
            (chain.size() == board.stones_of(best).size() &&
             kadrelo_order(first_on_kadrelo(chain, pl), pl) <
                 kadrelo_order(first_on_kadrelo(board.stones_of(best), pl), pl)))
            best = c;
    }
    if (best < 0)
        throw InputError(std::string("no ") + colour_name(defender) + " stone to " +
                         (goal == Goal::KILL ? "kill" : "keep alive"));
    const SPoint target = first_on_kadrelo(board.stones_of(best), pl);
    out.notes.push_back("target " + point_name(target, local.height) + ": a stone of " +
                        colour_name(defender) + "'s largest chain");
    return target;
}

// The candidate points and why each is in, over the source board.
struct Region {
    std::vector<char> in;
    std::vector<Reason> reason;
    bool closed = true;

    void put(std::size_t i, Reason r) {
        if (in[i]) return;
        in[i] = 1;
        reason[i] = r;
    }
};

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

// The inside: what the target's chain reaches within the box through its
// own stones, capturable attacker stones and empty points that lie no
// farther from the defender's stones than from the attacker's wall; an empty
// point one line farther is still in, but the inside does not spread past it
// (a gap of the wall, a point of the wall's face). The wall is closed when
// the inside spreads to no open side of the box.
struct Inside {
    std::vector<char> in;
    std::vector<char> gap;
    bool closed = true;
};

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

// --add and --remove.
void edit_region(Region& region, const Board& board, const Setup& s, const ConvertOptions& options,
                 Problem& out) {
    for (const std::string& text : options.add) {
        const SPoint p = parse_point(text, s.width, s.height);
        region.in[board.index(p)] = 0;
        region.put(board.index(p), Reason::ADDED);
    }
    for (const std::string& text : options.remove) {
        const SPoint p = parse_point(text, s.width, s.height);
        if (region.in[board.index(p)]) out.removed.push_back(p);
        region.in[board.index(p)] = 0;
    }
}

// The grid on kadrelo's board: the stones in kadrelo's colours, the region's
// '+' and the target's '*'.
void fill_grid(Problem& out, const Setup& local, const std::vector<SPoint>& stones, SPoint target) {
    const Placement& pl = out.placement;
    out.stone.fill(',');
    out.mark.fill('-');
    auto cell = [&](SPoint p, const char* what) -> std::size_t {
        int column, row;
        if (!pl.to_kadrelo(p, column, row))
            throw InputError(std::string("the problem does not fit kadrelo's 13x13 board: ") +
                             what + " " + point_name(p, local.height) + " falls off it");
        return static_cast<std::size_t>((row - 1) * KADRELO_SIZE + column - 1);
    };
    for (SPoint p : stones) {
        const bool black_on_kadrelo = (local.at(p) == Colour::BLACK) != pl.swap;
        out.stone[cell(p, "the stone")] = black_on_kadrelo ? 'X' : 'O';
    }
    const bool attacker_black = (other(out.defender) == Colour::BLACK) != pl.swap;
    for (SPoint p : out.frame) out.stone[cell(p, "the frame stone")] = attacker_black ? 'X' : 'O';
    std::size_t empty_candidates = 0;
    for (const RegionPoint& r : out.region) {
        out.mark[cell(r.point, "the point")] = '+';
        empty_candidates += local.at(r.point) == Colour::NONE;
    }
    out.mark[cell(target, "the target")] = '*';
    if (out.region.empty()) throw InputError("no candidate point: the region is empty");
    if (empty_candidates > 24)
        out.warnings.push_back(std::to_string(empty_candidates) +
                               " empty candidate points: the search may take very long");
}

}  // namespace

bool names_the_question(const Setup& setup, const ConvertOptions& options) {
    if (options.goal || options.target) return true;
    Problem scratch;
    if (named_target(setup, options, scratch)) return true;
    return !goals_in_words(setup.words).empty();
}

Colour side_to_move_of(const Setup& setup, const ConvertOptions& options) {
    Problem scratch;
    return side_to_move(setup, options, scratch);
}

std::vector<std::vector<SPoint>> separate_positions(const Setup& setup) {
    return clusters_of(setup);
}

std::vector<std::vector<SPoint>> chains_among(const Setup& setup, const std::vector<SPoint>& stones,
                                              Colour colour) {
    Setup local = setup;
    std::fill(local.stones.begin(), local.stones.end(), Colour::NONE);
    for (SPoint p : stones) local.at(p) = setup.at(p);
    const Board board(local);
    std::vector<std::vector<SPoint>> chains;
    for (int c = 0; c < board.chain_count(); ++c) {
        if (local.at(board.stones_of(c).front()) != colour) continue;
        std::vector<SPoint> chain = board.stones_of(c);
        std::sort(chain.begin(), chain.end(),
                  [](SPoint a, SPoint b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
        chains.push_back(chain);
    }
    std::stable_sort(chains.begin(), chains.end(),
                     [](const auto& a, const auto& b) { return a.size() > b.size(); });
    return chains;
}

std::vector<SPoint> group_of(const Setup& setup, const std::vector<SPoint>& stones,
                             const std::vector<SPoint>& chain) {
    return linked_group(setup, stones, chain);
}

Colour enclosed_by_geometry(const Setup& setup, const std::vector<SPoint>& stones) {
    Setup local = setup;
    std::fill(local.stones.begin(), local.stones.end(), Colour::NONE);
    for (SPoint p : stones) local.at(p) = setup.at(p);
    const Box box = bounds(stones);
    return enclosed_colour(local, stones, edges_of(box, setup), box);
}

Problem convert(const Setup& setup, const ConvertOptions& options, const std::string& source) {
    Problem out;
    const Setup& s = setup;
    if (std::all_of(s.stones.begin(), s.stones.end(), [](Colour c) { return c == Colour::NONE; }))
        throw InputError("no stone on the board");

    const Colour to_play = side_to_move(s, options, out);
    out.to_play = to_play;
    std::optional<SPoint> target;
    std::optional<Goal> goal;
    if (options.framing) {
        target = options.framing->target;
        goal = options.framing->goal;
        const Colour defender = *goal == Goal::KILL ? other(to_play) : to_play;
        if (!s.on_board(*target) || s.at(*target) != defender)
            throw InputError("the framing's target " + name(*target, s) + " is no " +
                             colour_name(defender) + " stone");
    } else {
        target = named_target(s, options, out);
        goal = named_goal(s, options, target, to_play, out);
    }

    const std::vector<SPoint> stones = problem_cluster(s, target, out);
    Setup local = s;
    std::fill(local.stones.begin(), local.stones.end(), Colour::NONE);
    for (SPoint p : stones) local.at(p) = s.at(p);
    const Box stone_box = bounds(stones);
    const Edges edges = edges_of(stone_box, s);
    out.placement = placement_of(s, stone_box, edges, to_play, source);

    const Colour defender = defender_of(local, stones, edges, stone_box, to_play, goal, out);
    out.defender = defender;
    const Board board(local);
    if (!target) target = largest_chain_stone(board, local, defender, *goal, out.placement, out);
    out.placement.goal = *goal;
    out.placement.target = *target;

    const Box box = snapped(stone_box, edges, s);
    // A framing asks about the group at stake: the region spreads from all
    // of its stones, not from the target's chain alone.
    const std::vector<SPoint> from =
        options.framing ? linked_group(local, stones, board.stones_of(board.chain(*target)))
                        : std::vector<SPoint>{*target};
    const Inside inside = inside_of(board, local, stones, from, other(defender), box, edges);
    Region region{std::vector<char>(s.stones.size(), 0),
                  std::vector<Reason>(s.stones.size(), Reason::INSIDE), inside.closed};
    if (inside.closed || (options.framing && options.framing->frame))
        region = region_of(inside, board, local, *target, other(defender));
    out.closed_wall = inside.closed;
    if (options.framing && options.framing->frame) {
        framed_region(region, board, local, stones, *target, defender, options.framing->widen);
    } else {
        if (!inside.closed) {
            box_region(region, board, local, *target, defender, box, edges);
            out.warnings.push_back(
                std::string("no closed wall of ") + colour_name(other(defender)) +
                " around the target: the region is the stones' bounding box, snapped to the "
                "board edges within two lines, with a margin of one");
        }
        outside_liberties(region, board, local, *target, defender);
    }
    edit_region(region, board, s, options, out);
    if (options.framing && options.framing->frame) {
        // What falls off kadrelo's board stays out: its edge closes the region there.
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x) {
                int column, row;
                if (!out.placement.to_kadrelo({x, y}, column, row))
                    region.in[board.index({x, y})] = 0;
            }
        for (SPoint p : frame_of(region, board, local, defender)) {
            int column, row;
            if (out.placement.to_kadrelo(p, column, row)) out.frame.push_back(p);
        }
        out.placement.frame = out.frame;
        for (SPoint p : stones) {
            if (local.at(p) != other(defender) || region.in[board.index(p)]) continue;
            const bool beside = std::any_of(STEPS.begin(), STEPS.end(), [&](SPoint d) {
                const SPoint n = step(p, d);
                return local.on_board(n) && region.in[board.index(n)];
            });
            out.wall_stones += beside;
        }
    }
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            if (region.in[board.index({x, y})])
                out.region.push_back({{x, y}, region.reason[board.index({x, y})]});

    fill_grid(out, local, stones, *target);
    return out;
}

std::string problem_text(const Problem& p) {
    std::string text;
    for (int row = 0; row < KADRELO_SIZE; ++row) {
        for (int column = 0; column < KADRELO_SIZE; ++column) {
            const auto i = static_cast<std::size_t>(row * KADRELO_SIZE + column);
            text += p.stone[i];
            text += p.mark[i];
        }
        text += '\n';
    }
    text += placement_line(p.placement);
    text += '\n';
    return text;
}

std::vector<std::string> explain(const Problem& p, const Setup& s) {
    const char* defender = colour_name(p.defender);
    const char* attacker = colour_name(other(p.defender));
    std::vector<std::string> lines = p.notes;
    if (!p.frame.empty())
        lines.push_back(std::string("region: inside the wall of ") + attacker +
                        (p.closed_wall ? "" : " (open)") + ", closed by a frame");
    else
        lines.push_back(p.closed_wall ? std::string("region: inside the wall of ") + attacker
                                      : std::string("region: the bounding box (no closed wall)"));
    for (const RegionPoint& r : p.region) {
        std::string why;
        switch (r.reason) {
            case Reason::INSIDE:
                why = std::string("empty, inside ") + attacker + "'s wall";
                break;
            case Reason::GAP:
                why = std::string("empty, at the face of ") + attacker + "'s wall (or a gap in it)";
                break;
            case Reason::CAPTURABLE:
                why = std::string(attacker) +
                      " stone without a liberty outside the wall: it can be captured and the "
                      "point played again";
                break;
            case Reason::DEFENDER_STONE:
                why = std::string(defender) +
                      " stone outside the target's chain: it can be captured and the point played "
                      "again";
                break;
            case Reason::OUTSIDE_LIBERTY:
                why = std::string("a liberty of ") + defender + " one line outside";
                break;
            case Reason::BOX:
                why = "empty, inside the bounding box with a margin of one";
                break;
            case Reason::WALL_LIBERTY:
                why = std::string("a liberty of a weak ") + attacker +
                      " chain beside the region: it may be captured";
                break;
            case Reason::WIDENED:
                why = "empty, one line wider than the region";
                break;
            case Reason::ADDED:
                why = "--add";
                break;
        }
        lines.push_back("  " + point_name(r.point, s.height) + " [" + sgf_letters(r.point) +
                        "]: " + why);
    }
    for (SPoint q : p.removed)
        lines.push_back("  " + point_name(q, s.height) + " [" + sgf_letters(q) +
                        "]: left out by --remove");
    if (!p.frame.empty()) {
        std::string frame = std::string("frame: ") + attacker + " stones added on";
        for (SPoint q : p.frame) frame += " " + point_name(q, s.height);
        lines.push_back(frame + ", closing the region");
    }
    return lines;
}

}  // namespace kadrelo::sgf
