// The score scale: what a search value means. The search computes these
// values, the verdict and the writers of a solution read them.
#pragma once

#include <cstdint>

namespace kadrelo {

// A value on the scale below, and nothing else: a score, a window's edge or
// a cap.
using Value = std::int16_t;

// Success without ko: the cap of a line on which Black made no ko move, and
// the value of a repetition that favours Black, whatever the cap.
inline constexpr Value SCORE_FULL = 100;
// The cap after Black's first ko capture from a full score.
inline constexpr Value SCORE_FIRST_KO = 99;
// What every other ko move of Black takes off the cap (a retake always).
inline constexpr Value KO_DEDUCTION = 2;
// A line that ran into the depth limit undecided.
inline constexpr Value SCORE_UNDECIDED = 0;
inline constexpr Value SCORE_FAIL = -1;

}  // namespace kadrelo
