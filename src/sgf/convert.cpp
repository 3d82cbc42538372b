/*
 * Turns a position read from SGF into a kadrelo problem: a 13x13 grid with candidate points, a
 * target and a placement that maps it back to the source board. convert runs the steps in a fixed
 * order, since each builds on earlier ones: side to move, target and goal, the stones that belong
 * to the problem, placement, defender, region, frame, grid. The helpers record their decisions as
 * notes and warnings in the Problem, and explain prints the notes and the reason for each region
 * point. Input that leaves a question open, or does not fit, is refused with InputError. The
 * smaller public functions answer single questions with the same helpers.
 */
#include "sgf/convert.hpp"

#include <algorithm>
#include <cstdlib>
#include <set>

#include "sgf/region.hpp"
#include "sgf/source_board.hpp"

namespace kadrelo::sgf {
namespace {

// Changes ASCII letters alone, so the bytes of Japanese text in UTF-8 pass through unharmed.
std::string lower(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return out;
}

// Puts a space in place of the phrase, so that the words on either side do not run together.
// `what` must be neither empty nor a single space, or the loop would not end.
void erase_all(std::string& text, std::string_view what) {
    for (std::size_t at; (at = text.find(what)) != std::string::npos;)
        text.replace(at, what.size(), " ");
}

// Expects lower-cased text: whatever is not a to z separates words, digits and Japanese included.
// The added space flushes the last word.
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
    // Returns the colours found, none or both included; the caller decides what that means. A
    // colour counts only with a verb of moving after it: "Black to play and kill White" yields
    // Black alone, since nothing follows "White".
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
    // words_of drops these characters, so they are searched for in the text itself.
    if (contains(t, "黒先") || contains(t, "黒番")) found.insert(Colour::BLACK);
    if (contains(t, "白先") || contains(t, "白番")) found.insert(Colour::WHITE);
    return found;
}

std::set<Goal> goals_in_words(const std::string& text) {
    // The phrases name the kind of problem, not its goal, and have to go before the search. "Life
    // and death: Black to kill" would otherwise yield both goals, through "life" and "kill", and
    // 死活 would do the same through its two characters.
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

// Gives a point in both notations the options accept, such as C16 [cd] on a 19-line board.
std::string name(SPoint p, const Setup& s) {
    return point_name(p, s.height) + " [" + sgf_letters(p) + "]";
}

// Flip mirrors the axis; shift is added to the line number. place_axis sets one of them at most.
struct AxisPlacement {
    bool flip = false;
    int shift = 0;
};

// One axis of the placement: the problem's edge on kadrelo's top or left
// edge, an open side with one free line beyond the stones; a source 13
// lines long stays as it is.
AxisPlacement place_axis(int size, int lo, int hi, bool low_edge, bool high_edge, const char* lines,
                         const char* low_name, const char* high_name) {
    // Builds the error and leaves the throwing to its callers.
    auto refuse = [&](const std::string& why) {
        return InputError("the problem does not fit kadrelo's 13x13 board: " + why);
    };
    // Comes before the edge checks, so a 13-line axis may reach both of its edges.
    if (size == KADRELO_SIZE) return {};
    if (low_edge && high_edge)
        throw refuse(std::string("it reaches both the ") + low_name + " and the " + high_name +
                     " edge of a board " + std::to_string(size) + " " + lines + " wide");
    AxisPlacement a;
    // Mirrors the far edge onto the near one: on 19 lines, stones from 13 to 18 become 0 to 5.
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
    // Rows weigh more than columns: row 3, column 5 gives 305 and comes before row 4, column 1
    // with 401.
    return row * 100 + column;
}

SPoint first_on_kadrelo(const std::vector<SPoint>& stones, const Placement& pl) {
    // `stones` must not be empty, as the result of min_element is dereferenced.
    return *std::min_element(stones.begin(), stones.end(), [&](SPoint a, SPoint b) {
        return kadrelo_order(a, pl) < kadrelo_order(b, pl);
    });
}

// The side to move: --to-play, PL, the colour of the variations' first
// moves, or the words of the comment or game name.
Colour side_to_move(const Setup& s, const ConvertOptions& options, Problem& out) {
    // The first source that answers wins and the later ones are not consulted, so a comment that
    // contradicts PL goes unmentioned. The note records which source it was.
    Colour to_play = Colour::NONE;
    if (options.to_play) {
        to_play = *options.to_play;
        out.notes.push_back(std::string(colour_name(to_play)) + " to play: --to-play");
    } else if (s.player) {
        to_play = *s.player;
        out.notes.push_back(std::string(colour_name(to_play)) + " to play: PL");
    } else if (!s.first_moves.empty()) {
        // First moves of a single colour settle the question; mixed colours are an error, not a
        // reason to go on to the words.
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
    // Marks on empty points are ignored, and a stone that is marked twice counts once.
    for (SPoint p : s.marked)
        if (s.at(p) != Colour::NONE &&
            std::find(marked_stones.begin(), marked_stones.end(), p) == marked_stones.end())
            marked_stones.push_back(p);
    // No marked stone, or several, names no target. That is no error: the target is then found
    // from the goal and the position.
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
        // With Black to play, a black target means live and a white one means kill.
        goal = s.at(*target) == to_play ? Goal::LIVE : Goal::KILL;
        out.notes.push_back(std::string("goal ") + goal_name(*goal) + ": the target's colour");
    } else {
        // The words are read where neither --goal nor a target answers. Naming no goal leaves it
        // empty for defender_of to settle; naming both is an error.
        const std::set<Goal> named = goals_in_words(s.words);
        if (named.size() > 1) throw InputError("the comment names both kill and live: give --goal");
        if (named.size() == 1) {
            goal = *named.begin();
            out.notes.push_back(std::string("goal ") + goal_name(*goal) +
                                ": the words of the comment or game name");
        }
    }
    // A goal derived from the target passes by construction, so this catches --goal in conflict
    // with a target: Black to play and kill makes White the defender, and a black target is
    // refused.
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
    // convert has already refused an empty board; the return below needs at least one cluster.
    const std::vector<std::vector<SPoint>> clusters = clusters_of(s);
    std::size_t cluster = 0;
    if (target) {
        for (std::size_t c = 0; c < clusters.size(); ++c)
            if (std::find(clusters[c].begin(), clusters[c].end(), *target) != clusters[c].end())
                cluster = c;
    } else if (clusters.size() > 1) {
        // Nothing tells which position is meant, so several without a target are refused, not
        // guessed at.
        throw InputError("the board holds " + std::to_string(clusters.size()) +
                         " separate positions: name the target with --target POINT (or mark it)");
    }
    if (clusters.size() > 1) {
        // With clusters of 12, 5 and 3 stones and the target in the first, the warning counts 8.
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
    // kadrelo's board has the side to move as Black: with White to play, fill_grid exchanges the
    // colours. The goal, target and frame of the placement are filled in later by convert.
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
    // `goal` is both read and written: when it comes in empty, the enclosed colour decides it, so
    // after a normal return it holds a value and convert may dereference it.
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
        // A chain has one colour, so its first stone speaks for the rest.
        if (local.at(chain.front()) != defender) continue;
        // Size decides first. Equal chains are compared by their first stones in reading order on
        // kadrelo's board, which is why the placement must be known before this runs.
        if (best < 0 || chain.size() > board.stones_of(best).size() ||
            (chain.size() == board.stones_of(best).size() &&
             kadrelo_order(first_on_kadrelo(chain, pl), pl) <
                 kadrelo_order(first_on_kadrelo(board.stones_of(best), pl), pl)))
            best = c;
    }
    // Reached when the goal makes a colour the defender that has no stone in this position.
    if (best < 0)
        throw InputError(std::string("no ") + colour_name(defender) + " stone to " +
                         (goal == Goal::KILL ? "kill" : "keep alive"));
    const SPoint target = first_on_kadrelo(board.stones_of(best), pl);
    out.notes.push_back("target " + point_name(target, local.height) + ": a stone of " +
                        colour_name(defender) + "'s largest chain");
    return target;
}

// --add and --remove.
void edit_region(Region& region, const Board& board, const Setup& s, const ConvertOptions& options,
                 Problem& out) {
    // The points are read in the coordinates of the source board, not kadrelo's. Removal comes
    // second, so a point named in both lists ends up outside the region.
    for (const std::string& text : options.add) {
        const SPoint p = parse_point(text, s.width, s.height);
        region.in[board.index(p)] = 0;
        region.put(board.index(p), Reason::ADDED);
    }
    for (const std::string& text : options.remove) {
        const SPoint p = parse_point(text, s.width, s.height);
        // Records just the points that really were in the region, for explain to list; removing
        // another point changes nothing.
        if (region.in[board.index(p)]) out.removed.push_back(p);
        region.in[board.index(p)] = 0;
    }
}

// The grid on kadrelo's board: the stones in kadrelo's colours, the region's
// '+' and the target's '*'.
void fill_grid(Problem& out, const Setup& local, const std::vector<SPoint>& stones, SPoint target) {
    const Placement& pl = out.placement;
    // Starts from a board of empty, unmarked points; the loops below write just what differs.
    out.stone.fill(',');
    out.mark.fill('-');
    // Maps a source point to its index in the grid: row 2, column 3 gives 13 + 2 = 15. A point off
    // kadrelo's board is an error that names what fell off.
    auto cell = [&](SPoint p, const char* what) -> std::size_t {
        int column, row;
        if (!pl.to_kadrelo(p, column, row))
            throw InputError(std::string("the problem does not fit kadrelo's 13x13 board: ") +
                             what + " " + point_name(p, local.height) + " falls off it");
        return static_cast<std::size_t>((row - 1) * KADRELO_SIZE + column - 1);
    };
    for (SPoint p : stones) {
        // `swap` inverts the test: with White to play, a white stone becomes 'X'.
        const bool black_on_kadrelo = (local.at(p) == Colour::BLACK) != pl.swap;
        out.stone[cell(p, "the stone")] = black_on_kadrelo ? 'X' : 'O';
    }
    // Frame stones belong to the attacker, so they take the colour opposite to the defender's,
    // exchanged in the same way.
    const bool attacker_black = (other(out.defender) == Colour::BLACK) != pl.swap;
    for (SPoint p : out.frame) out.stone[cell(p, "the frame stone")] = attacker_black ? 'X' : 'O';
    std::size_t empty_candidates = 0;
    for (const RegionPoint& r : out.region) {
        out.mark[cell(r.point, "the point")] = '+';
        // Region points may hold stones that can be captured; these get a '+' too but are not
        // counted as empty.
        empty_candidates += local.at(r.point) == Colour::NONE;
    }
    // Written after the region, so that '*' replaces a '+' on the same point.
    out.mark[cell(target, "the target")] = '*';
    if (out.region.empty()) throw InputError("no candidate point: the region is empty");
    // More than 24 is still accepted: the user is warned and the problem is written.
    if (empty_candidates > 24)
        out.warnings.push_back(std::to_string(empty_candidates) +
                               " empty candidate points: the search may take very long");
}

}  // namespace

// Tells whether the options, a single marked stone or the words already name a goal or a target.
// Words that name both goals count as well, although named_goal refuses them when there is no
// target. The notes go to a scratch Problem and are dropped.
bool names_the_question(const Setup& setup, const ConvertOptions& options) {
    if (options.goal || options.target) return true;
    Problem scratch;
    if (named_target(setup, options, scratch)) return true;
    return !goals_in_words(setup.words).empty();
}

// Applies the same rules as convert, and so throws the same InputError when the side to move is
// unknown or contradictory.
Colour side_to_move_of(const Setup& setup, const ConvertOptions& options) {
    Problem scratch;
    return side_to_move(setup, options, scratch);
}

std::vector<std::vector<SPoint>> separate_positions(const Setup& setup) {
    return clusters_of(setup);
}

std::vector<std::vector<SPoint>> chains_among(const Setup& setup, const std::vector<SPoint>& stones,
                                              Colour colour) {
    // Works on a copy that holds just the given stones, so a link through a stone outside the list
    // does not join two chains.
    Setup local = setup;
    std::fill(local.stones.begin(), local.stones.end(), Colour::NONE);
    for (SPoint p : stones) local.at(p) = setup.at(p);
    const Board board(local);
    std::vector<std::vector<SPoint>> chains;
    for (int c = 0; c < board.chain_count(); ++c) {
        if (local.at(board.stones_of(c).front()) != colour) continue;
        std::vector<SPoint> chain = board.stones_of(c);
        // Puts the stones of a chain in reading order of the source board, which makes the first
        // one the topmost, and the leftmost in its row.
        std::sort(chain.begin(), chain.end(),
                  [](SPoint a, SPoint b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
        chains.push_back(chain);
    }
    // Largest first; the stable sort keeps chains of equal size in the order of the board's
    // numbering.
    std::stable_sort(chains.begin(), chains.end(),
                     [](const auto& a, const auto& b) { return a.size() > b.size(); });
    return chains;
}

std::vector<SPoint> group_of(const Setup& setup, const std::vector<SPoint>& stones,
                             const std::vector<SPoint>& chain) {
    return linked_group(setup, stones, chain);
}

// The same test that defender_of falls back on, over a chosen set of stones. Colour::NONE means
// the geometry does not tell, and here that is returned, not thrown.
Colour enclosed_by_geometry(const Setup& setup, const std::vector<SPoint>& stones) {
    Setup local = setup;
    std::fill(local.stones.begin(), local.stones.end(), Colour::NONE);
    for (SPoint p : stones) local.at(p) = setup.at(p);
    const Box box = bounds(stones);
    return enclosed_colour(local, stones, edges_of(box, setup), box);
}

// The target and goal may stay empty through the first steps. Both hold values once defender_of
// and largest_chain_stone have run, and the code after them dereferences both without asking.
Problem convert(const Setup& setup, const ConvertOptions& options, const std::string& source) {
    Problem out;
    const Setup& s = setup;
    if (std::all_of(s.stones.begin(), s.stones.end(), [](Colour c) { return c == Colour::NONE; }))
        throw InputError("no stone on the board");

    // Comes first because goal and defender are defined relative to the side to move.
    const Colour to_play = side_to_move(s, options, out);
    out.to_play = to_play;
    std::optional<SPoint> target;
    std::optional<Goal> goal;
    // A framing brings its own target and goal, so --target, --goal, marks and words are passed
    // over. Its target still has to be a defender stone; on_board is tested before the stone is
    // looked up.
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
    // `local` holds the problem's own stones and no others. Chains, walls and liberties are worked
    // out on it, so the stones left out do not influence them.
    Setup local = s;
    std::fill(local.stones.begin(), local.stones.end(), Colour::NONE);
    for (SPoint p : stones) local.at(p) = s.at(p);
    const Box stone_box = bounds(stones);
    const Edges edges = edges_of(stone_box, s);
    // Uses the bare stone box, not the snapped one below: the placement must fit the stones
    // themselves. It has to precede largest_chain_stone, which breaks ties with it.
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
    // Starts with no point in the region; the Reason given here is a placeholder until a point is
    // put in.
    Region region{std::vector<char>(s.stones.size(), 0),
                  std::vector<Reason>(s.stones.size(), Reason::INSIDE), inside.closed};
    // Without a closed wall or a frame the region stays empty here, and box_region fills it
    // further down.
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
    // Runs after the automatic steps, so that they cannot undo the user's choice, and before
    // frame_of, so that the frame closes the region as edited.
    edit_region(region, board, s, options, out);
    if (options.framing && options.framing->frame) {
        // What falls off kadrelo's board stays out: its edge closes the region there.
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x) {
                int column, row;
                // Without a frame such a point stays in, and fill_grid refuses the problem
                // instead.
                if (!out.placement.to_kadrelo({x, y}, column, row))
                    region.in[board.index({x, y})] = 0;
            }
        // Computed on the trimmed region. Frame stones that would fall off kadrelo's board are
        // dropped, since there is no point to put them on.
        for (SPoint p : frame_of(region, board, local, defender)) {
            int column, row;
            if (out.placement.to_kadrelo(p, column, row)) out.frame.push_back(p);
        }
        out.placement.frame = out.frame;
        for (SPoint p : stones) {
            if (local.at(p) != other(defender) || region.in[board.index(p)]) continue;
            // Counts an attacker stone once however many region points it touches. Attacker stones
            // inside the region were skipped above, as they are candidates themselves.
            const bool beside = std::any_of(STEPS.begin(), STEPS.end(), [&](SPoint d) {
                const SPoint n = step(p, d);
                return local.on_board(n) && region.in[board.index(n)];
            });
            out.wall_stones += beside;
        }
    }
    // Lists the region in reading order of the source board, which is the order explain prints.
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            if (region.in[board.index({x, y})])
                out.region.push_back({{x, y}, region.reason[board.index({x, y})]});

    // Comes last: it reads the placement, defender, region and frame from `out`, and it refuses
    // stones that fall off kadrelo's board.
    fill_grid(out, local, stones, *target);
    return out;
}

// Writes 13 rows of 26 characters, a stone and a mark for each point, and then the placement line,
// from which `solve` can put its solution back on the source board.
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
    // The notes come first, in the order in which convert took its decisions.
    std::vector<std::string> lines = p.notes;
    if (!p.frame.empty())
        lines.push_back(std::string("region: inside the wall of ") + attacker +
                        (p.closed_wall ? "" : " (open)") + ", closed by a frame");
    else
        lines.push_back(p.closed_wall ? std::string("region: inside the wall of ") + attacker
                                      : std::string("region: the bounding box (no closed wall)"));
    for (const RegionPoint& r : p.region) {
        std::string why;
        // There is no default case, so a compiler that checks enum switches can point out a Reason
        // without a text; at run time such a point would be listed with an empty one.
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
    // These points are no longer in p.region, so the loop above does not show them.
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
