#include "search/side_regions.hpp"

#include <algorithm>
#include <map>
#include <memory>

#include "rules/move_classification.hpp"
#include "rules/play_undo.hpp"

namespace kadrelo {
namespace {

constexpr std::array<int, 8> AROUND = {UP,   UP_RIGHT,  RIGHT, DOWN_RIGHT,
                                       DOWN, DOWN_LEFT, LEFT,  UP_LEFT};

// The stones whose groups have two liberties or more off the candidates.
std::array<bool, BOARD_STORE_CELLS> fixed_stones(const Position& s, const CandidateMap& candidate) {
    const auto& b = s.board;
    std::array<bool, BOARD_STORE_CELLS> fixed{};
    std::array<bool, BOARD_STORE_CELLS> seen{};
    for (Point p = FIRST_PLAYING_POINT; p <= LAST_PLAYING_POINT; ++p) {
        if ((b[p] != BLACK && b[p] != WHITE) || seen[p]) continue;
        std::vector<Point> group{p};
        std::array<bool, BOARD_STORE_CELLS> counted{};
        int open = 0;
        seen[p] = true;
        for (std::size_t i = 0; i != group.size(); ++i)
            for (const int side : NEIGHBOURS) {
                const auto n = static_cast<Point>(group[i] + side);
                if (b[n] == EMPTY && !candidate[n] && !counted[n]) {
                    counted[n] = true;
                    ++open;
                }
                if (b[n] == b[p] && !seen[n]) {
                    seen[n] = true;
                    group.push_back(n);
                }
            }
        for (const Point q : group) fixed[q] = open >= 2;
    }
    return fixed;
}

struct Move {
    Cell colour;
    std::uint32_t to;
};

// Every state's moves, or false where some state has a ko move.
template <Cell Colour>
bool add_moves(Position& work, const std::vector<Point>& cells, const SideRegion& region,
               std::vector<Move>& moves) {
    for (const Point p : cells) {
        if (work.board[p] != EMPTY) continue;
        const MoveClass move_class = classify_move<Colour>(work, p);
        if (move_class == MOVE_ILLEGAL) continue;
        if (move_class != MOVE_NORMAL) return false;
        play_move<Colour>(work, p);
        moves.push_back({Colour, region.state_of(work)});
        undo_move<Colour>(work);
    }
    return true;
}

// The rounds of refinement of the region's states towards their coarsest
// bisimulation: from one block, each round splits the blocks by the blocks
// that their moves of each side lead to; the last is the first that splits
// none. After k rounds, two states share a block when no k moves tell them
// apart.
std::vector<std::vector<int>> refinement_rounds(const std::vector<std::vector<Move>>& moves) {
    const std::size_t states = moves.size();
    std::vector<std::vector<int>> rounds{std::vector<int>(states, 0)};
    std::size_t blocks = 1;
    for (;;) {
        const std::vector<int>& block = rounds.back();
        std::map<std::vector<int>, int> signatures;
        std::vector<int> next(states);
        for (std::size_t s = 0; s != states; ++s) {
            std::vector<int> signature;
            for (const Move& m : moves[s])
                signature.push_back(static_cast<int>(m.colour) << 24 | block[m.to]);
            std::sort(signature.begin(), signature.end());
            signature.erase(std::unique(signature.begin(), signature.end()), signature.end());
            signature.push_back(-1 - block[s]);
            next[s] =
                signatures.emplace(signature, static_cast<int>(signatures.size())).first->second;
        }
        if (signatures.size() == blocks) return rounds;
        blocks = signatures.size();
        rounds.push_back(std::move(next));
    }
}

// Whether no state of the region over `region.cells` (one side region or
// several) has a ko move; with `classes`, its states' classes as well.
bool classify_states(Position& work, const Position& problem, SideRegion& region, bool classes) {
    const std::vector<Point>& cells = region.cells;
    std::uint32_t states = 1;
    for (std::size_t i = 0; i != cells.size(); ++i) states *= 3;
    std::vector<std::vector<Move>> moves(states);
    bool ko_free = true;
    for (std::uint32_t state = 0; state != states && ko_free; ++state) {
        std::uint32_t rest = state;
        for (const Point p : cells) {
            work.board[p] = static_cast<Cell>(rest % 3);
            rest /= 3;
        }
        ko_free = add_moves<BLACK>(work, cells, region, moves[state]) &&
                  add_moves<WHITE>(work, cells, region, moves[state]);
    }
    for (const Point p : cells) work.board[p] = problem.board[p];
    if (!ko_free || !classes) return ko_free;

    const auto keys_of = [&](std::uint32_t state) {
        BoardKey key;
        for (const Point p : cells) {
            const auto code = static_cast<Cell>(state % 3);
            state /= 3;
            if (code == EMPTY) continue;
            const BoardKey stone = stone_key(code, p);
            key.a ^= stone.a;
            key.b ^= stone.b;
        }
        return key;
    };
    region.own_key.resize(states);
    for (std::uint32_t state = 0; state != states; ++state) region.own_key[state] = keys_of(state);
    for (const std::vector<int>& block : refinement_rounds(moves)) {
        std::vector<std::uint16_t>& class_of = region.class_of.emplace_back(states);
        std::vector<BoardKey>& class_key = region.class_key.emplace_back();
        for (std::uint32_t state = 0; state != states; ++state) {
            const auto c = static_cast<std::size_t>(block[state]);
            // Blocks are numbered in the order of their first states.
            if (c == class_key.size()) class_key.push_back(region.own_key[state]);
            class_of[state] = static_cast<std::uint16_t>(c);
        }
    }
    return true;
}

}  // namespace

SideRegions find_side_regions(const Position& problem, const CandidateMap& candidate) {
    SideRegions found;
    found.region_of.fill(-1);
    found.contested = candidate;
    const auto& b = problem.board;
    const std::array<bool, BOARD_STORE_CELLS> fixed = fixed_stones(problem, candidate);
    const auto changes = [&](int p) {
        return is_playing_point(p) && !fixed[p] && (candidate[p] || b[p] == BLACK || b[p] == WHITE);
    };
    // A target on no changing cell is left alone: nothing is shared then.
    if (!changes(problem.target)) return found;

    // The side regions without a ko move.
    std::array<bool, BOARD_STORE_CELLS> seen{};
    auto work = std::make_unique<Position>(problem);
    work->reset_history();
    std::vector<std::vector<Point>> ko_free;
    for (Point start = FIRST_PLAYING_POINT; start <= LAST_PLAYING_POINT; ++start) {
        if (!changes(start) || seen[start]) continue;
        std::vector<Point> cells{start};
        seen[start] = true;
        for (std::size_t i = 0; i != cells.size(); ++i)
            for (const int side : AROUND) {
                const int n = cells[i] + side;
                if (changes(n) && !seen[n]) {
                    seen[n] = true;
                    cells.push_back(static_cast<Point>(n));
                }
            }
        const bool holds_target =
            std::find(cells.begin(), cells.end(), problem.target) != cells.end();
        const bool all_candidates =
            std::all_of(cells.begin(), cells.end(), [&](Point p) { return candidate[p]; });
        if (holds_target || !all_candidates ||
            cells.size() > static_cast<std::size_t>(SIDE_REGION_CELLS_MAX))
            continue;
        SideRegion region;
        region.cells = cells;
        if (classify_states(*work, problem, region, false)) ko_free.push_back(cells);
    }

    // Side regions are classed together where their cells allow: the
    // classes of their sum are coarser than those of each one (a free point
    // in one plays as one in another).
    std::vector<SideRegion> joined;
    for (const std::vector<Point>& cells : ko_free) {
        if (joined.empty() || joined.back().cells.size() + cells.size() >
                                  static_cast<std::size_t>(SIDE_SUM_CELLS_MAX))
            joined.emplace_back();
        joined.back().cells.insert(joined.back().cells.end(), cells.begin(), cells.end());
    }
    for (SideRegion& region : joined) {
        if (found.regions.size() == SIDE_REGIONS_MAX) break;
        classify_states(*work, problem, region, true);
        const auto index = static_cast<std::int8_t>(found.regions.size());
        for (std::size_t i = 0; i != region.cells.size(); ++i) {
            found.region_of[region.cells[i]] = index;
            found.slot_of[region.cells[i]] = static_cast<std::uint8_t>(i);
            found.contested[region.cells[i]] = false;
        }
        found.regions.push_back(std::move(region));
    }
    return found;
}

}  // namespace kadrelo
