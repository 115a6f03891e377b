// The adaptations the calls of core_calls.h share.
#pragma once

#include <cstdint>

#include "command/types.h"
#include "positions/model_origin.h"

// 0/1: a logical or a layer mark answers 1 when its low byte is not zero
// (so a mark of -1 answers 1 and a mark of 0 answers 0).
inline int bridge_0_1(int32_t value) { return (value & 0xff) != 0 ? 1 : 0; }
inline int bridge_0_1(bool value) { return value ? 1 : 0; }

// The front end's double point as the core's single-precision point.
inline PointSp bridge_single(PointDp z) { return PointSp(static_cast<float>(z.real()), static_cast<float>(z.imag())); }

// Positions: the front end's are map coordinates, the core's count from
// the model origin (positions/model_origin.h).  Into a table of single
// precision (the point as that single), of double precision, or only
// asking at a point; and back out of a table of single precision (the
// shortest map point that reads back as the single) or of double.
inline PointDp bridge_in_sp(PointDp map) {
  bool held = false;
  const PointSp z = position_in(map, held);
  // Beyond single precision: the core refuses the point as it always did.
  return held ? PointDp(z) : PointDp(bridge_single(map - model_origin()));
}
inline PointDp bridge_in_dp(PointDp map) { return position_in_dp(map); }
inline PointDp bridge_query(PointDp map) { return position_query(map); }
inline void bridge_out_sp(PointDp& z) { z = position_out(bridge_single(z)); }
inline void bridge_out_dp(PointDp& z) { z = position_out(z); }

// complex: the caller's result set to (0, 0), filled by the core's wrapper,
// returned as a pointer.
template <typename Wrapper, typename... Args>
PointDp* bridge_complex(PointDp& result, Wrapper wrapper, Args... args) {
  result = PointDp(0.0, 0.0);
  wrapper(result, args...);
  return &result;
}
