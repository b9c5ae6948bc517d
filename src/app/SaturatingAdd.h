// SaturatingAdd: the sum of a counter and an amount, held at the type's limit instead of overflowing. The
// game's counters are read back from files and the settings store, where any value may stand, and a
// wrapped counter would be saved as a negative time or count. Pure; any thread.
#pragma once

#include <concepts>
#include <limits>

namespace hp::app {

template <std::signed_integral T>
constexpr T SaturatingAdd(T value, T amount) {
    T sum{};
    if (!__builtin_add_overflow(value, amount, &sum)) return sum;
    return amount > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}

}  // namespace hp::app
