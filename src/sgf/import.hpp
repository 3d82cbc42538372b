// An SGF game as a kadrelo problem, the one way every program of kadrelo
// takes it: built from what the file or the caller names, or, where neither
// names the goal or the target, by searching the framings.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sgf/convert.hpp"
#include "sgf/framing.hpp"

namespace kadrelo::sgf {

struct Imported {
    Setup setup;
    std::optional<Problem> problem;       // unset: the time ran out before one was chosen
    std::optional<FramedProblem> framed;  // set where the framings were searched
    // The root values of the chosen framing, where the search found them.
    std::optional<RootValues> values;
    bool finished = true;  // false: the budget ran out on the way
    // Notes and warnings for standard error, without the file's name: "note:
    // ...", "warning: ...", and with `explain` the reasons.
    std::vector<std::string> messages;
};

// Reads game `game` of the file's bytes and imports it. Throws InputError for
// a file that cannot be read or a problem that cannot be built.
Imported import_problem(std::string_view bytes, int game, const ConvertOptions& options,
                        const std::string& source, const FramingBudget& budget,
                        bool explain = false);

}  // namespace kadrelo::sgf
