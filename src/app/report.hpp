// The root search as kadrelo prints it: a progress line per first move, and
// the verdict.
#pragma once

#include "app/console.hpp"
#include "search/root_search.hpp"

namespace kadrelo {

// "現在 c-r を調べています。" as a first move's search begins, its value when it
// ends, or the line that says there is no legal first move.
class ProgressLines final : public RootListener {
  public:
    explicit ProgressLines(Console& out) : out_(out) {}
    void no_legal_move() override;
    void searching(Point p) override;
    void searched(Point p, Value value) override;
    // A failed write ends the search: nobody reads what follows.
    bool keep_going() const override { return !out_.failed(); }

  private:
    Console& out_;
};

// The verdict lines for what solve_problem returned.
void print_verdict(const RootResult& result, Console& out);

}  // namespace kadrelo
