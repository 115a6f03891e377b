// The pivot bookkeeping both dense solvers share: the interchange of two
// positions and the marks a small or zero pivot leaves.
#pragma once

#include <cmath>
#include <cstdint>
#include <utility>

namespace num_pivot {

// Magnitude below which a pivot makes the system ill-conditioned, held in
// single precision as the threshold always was.
constexpr float kThreshold = 1.0e-10f;

// 1-based maps of unknowns and positions set to the identity (entry n + 1
// included, where the marks below go).
inline void reset_maps(int n, int32_t* column_map, int32_t* position_map) {
  for (int k = 1; k <= n + 1; ++k) {
    column_map[k - 1] = k;
    position_map[k - 1] = k;
  }
}

// Positions L and f exchange their unknowns.
inline void interchange(int L, int f, int32_t* column_map, int32_t* position_map) {
  if (f == L) return;
  const int32_t unknown_l = column_map[L - 1];
  const int32_t unknown_f = column_map[f - 1];
  std::swap(column_map[L - 1], column_map[f - 1]);
  std::swap(position_map[unknown_l - 1], position_map[unknown_f - 1]);
}

// The marks of step L's pivot: a small one notes L in column_map[n] and
// sets ill_conditioned; a zero one notes L in position_map[n] and gives
// false (the system ends there).
inline bool mark(double pivot, int n, int L, int32_t* column_map, int32_t* position_map, bool& ill_conditioned,
                 bool& failed) {
  if (std::fabs(pivot) < static_cast<double>(kThreshold)) {
    column_map[n] = L;
    ill_conditioned = true;
  }
  if (pivot == 0.0) {
    position_map[n] = L;
    failed = true;
    return false;
  }
  return true;
}

}  // namespace num_pivot
