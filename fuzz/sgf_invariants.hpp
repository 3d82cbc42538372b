// What must hold for any bytes given to kadrelo-sgf as an SGF file: the
// reader either refuses them with an InputError or gives a consistent setup;
// a problem made from it is one kadrelo's loader accepts, and its placement
// line reads back as written. Shared by the SGF fuzz target and the tests.
#pragma once

#include <string>
#include <string_view>

#include "sgf/convert.hpp"
#include "sgf/setup.hpp"

namespace kadrelo::sgf::invariants {

// Empty when the problem text is sound; else what is wrong. `loads` tells
// whether kadrelo's loader accepts the text as a valid problem.
template <typename Loads>
std::string check_problem(const Problem& p, Loads&& loads) {
    const std::string text = problem_text(p);
    int lines = 0, targets = 0, candidates = 0;
    for (char c : text) lines += c == '\n';
    if (lines != KADRELO_SIZE + 1)
        return "the problem text has " + std::to_string(lines) + " lines";
    for (std::size_t i = 0; i < p.stone.size(); ++i) {
        if (p.stone[i] != ',' && p.stone[i] != 'X' && p.stone[i] != 'O')
            return "a bad stone character";
        if (p.mark[i] != '-' && p.mark[i] != '+' && p.mark[i] != '*') return "a bad mark character";
        targets += p.mark[i] == '*';
        candidates += p.mark[i] == '+';
        if (p.mark[i] == '*' && p.stone[i] == ',') return "the target is on an empty point";
    }
    if (targets != 1 || candidates == 0) return "not one target and some candidates";
    const std::optional<Placement> back =
        parse_placement_line(text.substr(text.rfind("kadrelo-sgf ")));
    if (!back) return "the placement line does not read back";
    const Placement& a = p.placement;
    if (back->width != a.width || back->height != a.height || back->swap != a.swap ||
        back->flip_x != a.flip_x || back->flip_y != a.flip_y || back->dx != a.dx ||
        back->dy != a.dy || back->goal != a.goal || back->target != a.target ||
        back->frame != a.frame || back->framing != a.framing)
        return "the placement line reads back otherwise";
    for (const SPoint q : p.frame) {
        int column, row;
        if (!a.to_kadrelo(q, column, row)) return "a frame stone off kadrelo's board";
        if (p.stone[static_cast<std::size_t>((row - 1) * KADRELO_SIZE + column - 1)] == ',')
            return "a frame stone missing from the grid";
    }
    for (const RegionPoint& r : p.region) {
        int column, row;
        if (!a.to_kadrelo(r.point, column, row)) return "a candidate off kadrelo's board";
        if (!(a.to_source(column, row) == r.point)) return "the placement does not map back";
    }
    if (!loads(text)) return "kadrelo's loader refuses the problem";
    return {};
}

template <typename Loads>
std::string check_sgf_input(std::string_view bytes, Loads&& loads) {
    for (int game = 1; game <= 2; ++game) {
        Setup setup;
        try {
            setup = read_setup(bytes, game);
        } catch (const InputError&) {
            return {};
        }
        if (setup.width < 1 || setup.height < 1 || setup.width > MAX_SOURCE_SIZE ||
            setup.height > MAX_SOURCE_SIZE ||
            setup.stones.size() != static_cast<std::size_t>(setup.width * setup.height))
            return "a setup of a bad size";
        for (const std::optional<Colour> to_play :
             {std::optional<Colour>(), std::optional<Colour>(Colour::BLACK)}) {
            ConvertOptions options;
            options.to_play = to_play;
            try {
                const Problem p = convert(setup, options, "fuzz.sgf");
                if (std::string why = check_problem(p, loads); !why.empty()) return why;
                explain(p, setup);
            } catch (const InputError&) {
            }
        }
        // The framings the importer asks of a position that names nothing:
        // each colour's first chain, at each width.
        for (const std::vector<SPoint>& position : separate_positions(setup)) {
            for (Colour defender : {Colour::BLACK, Colour::WHITE}) {
                const std::vector<std::vector<SPoint>> chains =
                    chains_among(setup, position, defender);
                if (chains.empty()) continue;
                for (int widen = 0; widen <= 2; ++widen) {
                    ConvertOptions options;
                    options.to_play = Colour::BLACK;
                    options.framing =
                        FramingSpec{defender == Colour::WHITE ? Goal::KILL : Goal::LIVE,
                                    chains.front().front(), true, widen};
                    try {
                        const Problem p = convert(setup, options, "fuzz.sgf");
                        if (std::string why = check_problem(p, loads); !why.empty()) return why;
                        explain(p, setup);
                    } catch (const InputError&) {
                    }
                }
            }
            break;
        }
        if (setup.games < 2) break;
    }
    return {};
}

}  // namespace kadrelo::sgf::invariants
