// The book's correct lines, move by move: each move of the side to move
// must keep the value its first move has, and each reply must be among the
// strongest. The first move where a line goes wrong is reported, with
// kadrelo's better move and its line as a figure of its own.
#pragma once

#include "sgf/book_claims.hpp"
#include "sgf/check_engine.hpp"
#include "sgf/check_record.hpp"
#include "sgf/convert.hpp"
#include "sgf/solution.hpp"

namespace kadrelo::sgf {

// At most this many lines of a problem are checked.
inline constexpr std::size_t MAX_CHECKED_LINES = 20;

// Adds the record's lines, and a finding and a figure for each line that
// goes wrong, for the book's correct first moves that succeed. Throws
// SolveStopped when the stop flag is set before it is done.
void check_lines(const Problem& problem, const BookSolution& book, const Solution& solution,
                 const CheckLimits& limits, CheckRecord& record);

}  // namespace kadrelo::sgf
