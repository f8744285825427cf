#pragma once
// Integer arithmetic that stops at the type's limits instead of wrapping. Counters and balances
// use it so that a value at its maximum stays there rather than turning negative.
#include <limits>
#include <type_traits>

namespace engine {

template <class Int>
constexpr Int saturatingAdd(Int i_A, Int i_B) {
    static_assert(std::is_integral_v<Int>);
    Int result{};
    if (!__builtin_add_overflow(i_A, i_B, &result)) return result;
    return i_B > 0 ? std::numeric_limits<Int>::max() : std::numeric_limits<Int>::min();
}

template <class Int>
constexpr Int saturatingSub(Int i_A, Int i_B) {
    static_assert(std::is_integral_v<Int>);
    Int result{};
    if (!__builtin_sub_overflow(i_A, i_B, &result)) return result;
    return i_B < 0 ? std::numeric_limits<Int>::max() : std::numeric_limits<Int>::min();
}

template <class Int>
constexpr Int saturatingMul(Int i_A, Int i_B) {
    static_assert(std::is_integral_v<Int>);
    Int result{};
    if (!__builtin_mul_overflow(i_A, i_B, &result)) return result;
    return (i_A < 0) == (i_B < 0) ? std::numeric_limits<Int>::max() : std::numeric_limits<Int>::min();
}

}  // namespace engine
