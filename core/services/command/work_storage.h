// The core's work storage: the large arrays that the solve, the fits, the
// grid and the tracer take in turn, allocated once for the whole run.
//
// One piece of work at a time owns them: a solve builds its matrix in
// `dwork`, a grid keeps its values in `swork` (the same bytes), TRACE keeps
// its lists in the halves of `iwork`.  Whatever a piece of work leaves there
// is gone after the next one: the grid's values are read back from the
// default grid file (draw/grid_default.h) before they are used again.
#pragma once

#include <complex>
#include <cstdint>

// Capacities of the work storage.
inline constexpr int kMaxEquations = 2500;
inline constexpr int kMatrixSide = 1251;      // 1251^2 <= the double work array
inline constexpr int kIntWorkHalf = 17503;
inline constexpr int kIntWorkLength = 2 * kIntWorkHalf;
inline constexpr int kSolveCapacity = 10000;
inline constexpr int kSolveCapacity2 = 5000;
inline constexpr int kDoubleWorkLength = 1565003;  // 0.25 * 2500^2 + 2500 + 3
inline constexpr int kBlockLength = 2501 * 10000;

// The arrays, in the order the interpreter receives them.  `swork` is the
// single-precision view of the bytes of `dwork` (grids of up to 1769 x 1769
// values); `iwork` holds two halves of 17503 used by TRACE.
struct CoreWork {
  double* dwork;                    // 1,565,003
  float* swork;                     // 3,130,006, same bytes
  int32_t* iwork;                   // 35,006
  std::complex<double>* cwork_a;    // 10,000
  int32_t* iwork_a;                 // 10,000
  double* dwork_a1;                 // 10,000
  double* dwork_a2;                 // 10,000
  double* dwork_a3;                 // 2,501
  int32_t* iwork_b;                 // 10,000
  std::complex<double>* cwork_b;    // 10,000
  int32_t* iwork_c;                 // 10,000
  double* dwork_b1;                 // 10,000
  double* dwork_b2;                 // 10,000
  double* dwork_b3;                 // 2,501
  int32_t* iwork_d;                 // 10,000
  int32_t* iwork_e;                 // 2,501
  int32_t* iwork_f;                 // 2,501
  int32_t* iwork_g;                 // 2,501
  float* block;                     // 2501 x 10000 four-byte values
  int32_t* iwork_h;                 // 10,000
  int32_t* iwork_i;                 // 10,001
};

// The work storage (allocated on first use, zero at start, never freed).
CoreWork& core_work();
// Every array back to zero, as at start (the core-wide reset): the grid
// values, the tracer's lists and the solution's work arrays of the last
// model go.
void core_work_clear();

// The grid capacity: the integer part of 1251 * sqrt(2) = 1769, the side
// of the largest square grid whose values `swork` holds.
int cmd_grid_capacity();
// The side of the largest square matrix that `dwork` holds (1251).
int cfg_work_matrix_size();
