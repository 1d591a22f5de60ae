#pragma once
// How many copies a sheet has: the window starts with 5, and every print road prints a count
// within 1..250.

#include <algorithm>

namespace label {

inline constexpr int kMinCopies = 1;
inline constexpr int kMaxCopies = 250;
inline constexpr int kStartCopies = 5;

template <class Number> constexpr int CopiesInRange(Number count) {
    return static_cast<int>(std::clamp<Number>(count, kMinCopies, kMaxCopies));
}

} // namespace label
