// Debug builds: asserts that a scope gives back the board, history_top and
// move_store_top exactly as it found them.
#pragma once

#include <cassert>

#include "core/position.hpp"

namespace kadrelo {

#ifndef NDEBUG
class RestoreGuard {
  public:
    explicit RestoreGuard(const Position& s)
        : s_(s), board_(s.board), history_top_(s.history_top), move_store_top_(s.move_store_top) {}
    ~RestoreGuard() {
        assert(s_.board == board_);
        assert(s_.history_top == history_top_);
        assert(s_.move_store_top == move_store_top_);
    }
    RestoreGuard(const RestoreGuard&) = delete;
    RestoreGuard& operator=(const RestoreGuard&) = delete;

  private:
    const Position& s_;
    std::array<Cell, BOARD_STORE_CELLS> board_;
    std::uint16_t history_top_;
    std::uint16_t move_store_top_;
};
#define KADRELO_RESTORE_GUARD(stores) ::kadrelo::RestoreGuard restore_guard_(stores)
#else
#define KADRELO_RESTORE_GUARD(stores) ((void)0)
#endif

}  // namespace kadrelo
