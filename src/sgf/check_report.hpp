// What `kadrelo-sgf check` shows of its records: the summary table on
// standard output and the HTML report, a page that needs nothing but itself.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "sgf/check_record.hpp"
#include "sgf/solution.hpp"

namespace kadrelo::sgf {

struct RunFacts {
    double seconds = 0;
    int jobs = 1;
    int threads = 1;  // per problem
    double time_limit = 0;
    bool interrupted = false;
    std::size_t problems = 0;  // in the run (its shard)
    std::size_t resumed = 0;   // of them, taken from the JSON file
    std::string shard;         // "K/N", or empty
};

std::string summary_table(const std::vector<CheckRecord>& records, const RunFacts& facts);

std::string html_report(const std::vector<CheckRecord>& records, const RunFacts& facts);

// The SVG of a figure of the record, in the style of `solve --svg`; empty
// when the record carries no problem to draw it on.
std::string figure_svg(const CheckRecord& record, const Figure& figure);

}  // namespace kadrelo::sgf
