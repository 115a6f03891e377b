// The dense solver of the global system, fed its equations in batches and
// eliminating them a block of rows at a time.
//
// The equations and the pivot rule are those of num_solve_rowwise
// (numeric.h): Gauss-Jordan by rows, equation L pivoted by a column
// interchange on its largest remaining coefficient (the lowest position on
// ties), so the column and position maps after each equation are the
// row-wise solver's, and so are the small-pivot and zero-pivot outcomes.
// The arithmetic is grouped by blocks: kBlockSolverRows equations are
// reduced at once against the earlier ones (a matrix product), solved
// among themselves, and substituted at once into the earlier ones (another
// product).  Each value of the system is the sum of the same products as
// in the row-wise solver, added in another order; the solution agrees with
// the row-wise one to rounding (the tests measure how closely).
//
// The blocks are fixed by the row numbers alone (rows 1..64, 65..128, ...)
// and every sum adds its terms in one fixed order, whatever thread forms
// it: the solution is the same bits on any number of threads
// (par_thread_count), in every vector variant (no multiply is fused with an
// add), and for any sizes of the batches the rows come in.
//
// Storage: the reduced equations stay packed in the caller's `work`, at
// most floor(0.25 n^2 + n + 3) values (num_solve_work_size), the matrix
// never held twice; the solver keeps two blocks of rows of its own (about
// 2 x 64 (n + 1) values) and each thread of the pool a little scratch.
#pragma once

#include <cstdint>
#include <vector>

#include "numeric/numeric.h"

inline constexpr int kBlockSolverRows = 64;

// The vector instructions of the solver's loops: 0 the baseline, 1 AVX2,
// 2 AVX-512 (framework/kernel_variants.h names the same; for one the
// machine does not run the solver takes the widest below it that it
// does).  Every variant gives the same bits.
enum class BlockSolverVector : int { baseline = 0, avx2 = 1, avx512 = 2 };

class BlockSolver {
 public:
  // A new system of n equations (abandoning any unfinished one), its
  // reduced equations kept in work[0 .. work_size).  kNumSolveDone, or
  // kNumSolveBadCall (n < 1), kNumSolveNoWorkSpace (work_size below
  // num_solve_work_size(n), or no storage for the solver's blocks).
  // Blocks of one row are the row-wise solver's arithmetic, value for
  // value (the tests compare the two).
  int start(int n, double* work, int64_t work_size, BlockSolverVector vector,
            int block_rows = kBlockSolverRows);

  // Takes the next `count` equations: rows[k * (n + 1) ...] holds
  // a(i, 1..n), then b(i).  Equations are eliminated once a block is full,
  // or with the last one; eliminated() tells how many are.  The status of
  // the system so far: kNumSolveDone while it goes on; after equation n
  // kNumSolveDone or kNumSolveIllConditioned with the solution in
  // solution(), or kNumSolveNotFinite (a solution not finite: not to be
  // used); kNumSolveSingular once a zero pivot ended the system at
  // equation eliminated() (the equations after it are refused);
  // kNumSolveBadCall for more than n equations or none started;
  // kNumSolveNoWorkSpace when the pool's threads had no room for their
  // scratch (the system is abandoned).
  int take(const double* rows, int count);

  // Eliminates the equations taken so far, the block not yet full
  // included, for a system abandoned half-way: its status, and no further
  // equation is taken.
  int flush();

  int eliminated() const { return eliminated_; }
  // x(1..n) in entries 0..n-1, after equation n.
  const double* solution() const { return solution_.data(); }
  // The maps of num_solve_rowwise (1-based, entry n the small-pivot and
  // the zero-pivot equation).
  const std::vector<int32_t>& column_map() const { return column_map_; }
  const std::vector<int32_t>& position_map() const { return position_map_; }

 private:
  int eliminate_block();

  int n_ = 0;
  int block_rows_ = kBlockSolverRows;
  double* work_ = nullptr;
  BlockSolverVector vector_ = BlockSolverVector::baseline;
  int eliminated_ = 0;  // L: equations eliminated, their reduced equations in work_
  int pending_ = 0;     // equations of the block being filled
  int status_ = kNumSolveBadCall;
  bool ill_conditioned_ = false;
  // The block being filled, in the positions at its start: per row, its
  // coefficients of positions 1..L (a_), and those of the live positions
  // L+1..n and the negated known value (s_, stride stride_).
  std::vector<double> a_, s_;
  int stride_ = 0;
  std::vector<int32_t> column_map_, position_map_;
  std::vector<double> solution_;
  // Per slot of the block: its position, and the slot of each position;
  // the block's pivots and its gathered reduced equations.
  std::vector<int> position_of_slot_, slot_of_position_, pivot_slot_, old_slot_;
  std::vector<char> dead_;
  std::vector<double> gathered_;
  uint64_t block_number_ = 0;
};

// s = s + f e over n values in the loops of the given vector
// instructions: the bits of the scalar sums in every variant.
void block_solver_add_scaled(double* s, double f, const double* e, int n, BlockSolverVector vector);
