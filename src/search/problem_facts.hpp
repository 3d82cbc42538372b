// What the search knows of a problem before it starts, which holds in every
// position it reaches from there: found once, read by every thread and every
// pruning rule, changed by none. The memo is no part of it.
#pragma once

#include "core/position.hpp"
#include "search/liberty_bounds.hpp"
#include "search/side_regions.hpp"
#include "search/stall_points.hpp"

namespace kadrelo {

struct ProblemFacts {
    explicit ProblemFacts(const Position& problem)
        : candidate(candidate_map(problem)),
          empties(empty_candidates(problem)),
          eye_sites(find_eye_sites(problem, candidate)),
          regions(find_side_regions(problem, candidate)) {
        find_stall_points(problem, candidate, stall);
    }

    CandidateMap candidate;
    // The empty candidates of the problem's position.
    int empties;
    EyeSites eye_sites;
    StallPoints stall;
    SideRegions regions;
};

}  // namespace kadrelo
