// The verdict of one problem: the book's claims against kadrelo's exact
// values of every first move, with the findings it rests on and the figures
// that show them.
#pragma once

#include "sgf/book_claims.hpp"
#include "sgf/check_record.hpp"
#include "sgf/convert.hpp"
#include "sgf/solution.hpp"

namespace kadrelo::sgf {

// The problem's grid, as kadrelo reads it.
Grid grid_of_problem(const Problem& problem);

// Fills the record's claims, values, findings, verdict and figures. A first
// move is correct when its value is the best of all (kadrelo's verdict) and
// above 0.
void judge(const Problem& problem, const BookSolution& book, const Solution& solution,
           CheckRecord& record);

// kadrelo's value in words, from the mover's side: "succeeds without ko (value 100)".
std::string value_words(int value);

}  // namespace kadrelo::sgf
