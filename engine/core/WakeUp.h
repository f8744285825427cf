#pragma once
// Helpers for Component::wakeUpIn: when a timer of a component next does something.
#include <algorithm>

#include "engine/core/Component.h"

namespace engine {

// A timer's check is met a moment after its end (a little past it, so that "more than" holds
// on the frame that ends there).
inline constexpr double k_WakeSlack = 1e-4;

// Seconds until a timer that has run i_Elapsed of i_Seconds is past its end.
inline double wakeUpAfter(double i_Elapsed, double i_Seconds) { return std::max(0.0, i_Seconds - i_Elapsed) + k_WakeSlack; }

// 0 (the next frame counts) while i_Pending, else never: for steps that only catch up on a change.
inline double wakeUpWhen(bool i_Pending) { return i_Pending ? 0.0 : Component::k_NeverWakes; }

}  // namespace engine
