// The adaptations the calls of core_calls.h share.
#pragma once

#include <cstdint>

#include "command/types.h"

// 0/1: a logical or a layer mark answers 1 when its low byte is not zero
// (so a mark of -1 answers 1 and a mark of 0 answers 0).
inline int bridge_0_1(int32_t value) { return (value & 0xff) != 0 ? 1 : 0; }
inline int bridge_0_1(bool value) { return value ? 1 : 0; }

// The front end's double point as the core's single-precision point.
inline PointSp bridge_single(PointDp z) { return PointSp(static_cast<float>(z.real()), static_cast<float>(z.imag())); }

// complex: the caller's result set to (0, 0), filled by the core's wrapper,
// returned as a pointer.
template <typename Wrapper, typename... Args>
PointDp* bridge_complex(PointDp& result, Wrapper wrapper, Args... args) {
  result = PointDp(0.0, 0.0);
  wrapper(result, args...);
  return &result;
}
