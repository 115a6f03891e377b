// The modes of an aquifer stack against closed forms (one and two
// aquifers) and an independent eigen-solution (LAPACK's dsyev).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "warel/bessel_functions.h"
#include "warel/well_modes.h"

// Checks the mode solver bessel_well_modes against a leakage matrix assembled here on its own and
// against formulas worked out for one and two aquifers. stack_matrix builds that matrix from T = k
// H and the resistances c; lapack_eigenvalues makes it symmetric and hands it to dsyev, a Fortran
// routine that takes its arguments by pointer. The first two tests run over kStacks, the others
// set up their own arrays. The solver's modes do not come in ascending order, so a copy of the
// eigenvalues is sorted for comparison, while lambda, omega and the vector columns stay paired by
// mode index.
extern "C" void dsyev_(const char* jobz, const char* uplo, const int* n, double* a, const int* lda, double* w,
                       double* work, const int* lwork, int* info);

namespace {

// The stack's matrix, built here from its definition (row i: the
// leakage of aquifer i in terms of the discharge potentials).
std::vector<double> stack_matrix(int n, bool closed, const double* T, const double* c) {
  std::vector<double> a(n * n, 0.0);
  for (int i = 0; i < n; ++i) {
    // c[i] lies above aquifer i. A closed top drops the c[0] term, which also avoids dividing by
    // the c[0] = 0 of the closed stacks; each column then sums to zero, so one eigenvalue is zero.
    if (!(closed && i == 0)) a[i * n + i] += 1.0 / (T[i] * c[i]);
    if (i + 1 < n) {
      a[i * n + i] += 1.0 / (T[i] * c[i + 1]);
      // The unknowns are potentials T h, so a coefficient carries the T of its column and the
      // matrix is not symmetric: T = 100, 200 and c[1] = 1000 give -5e-6 here and -1e-5 below the
      // diagonal.
      a[i * n + i + 1] = -1.0 / (T[i + 1] * c[i + 1]);
      a[(i + 1) * n + i] = -1.0 / (T[i] * c[i + 1]);
    }
  }
  return a;
}

// Eigenvalues (ascending) of the stack by dsyev on its symmetric form.
std::vector<double> lapack_eigenvalues(int n, bool closed, const double* T, const double* c) {
  const std::vector<double> a = stack_matrix(n, closed, T, c);
  std::vector<double> s(n * n), w(n), work(64);
  // The factor sqrt(T[j] / T[i]) is a similarity transform and keeps the eigenvalues; -5e-6 and
  // -1e-5 both become -7.07e-6.
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) s[j * n + i] = a[i * n + j] * std::sqrt(T[j] / T[i]);
  // dsyev needs at least 3n - 1 doubles of workspace, 11 for four aquifers.
  const int lwork = 64;
  int info = 0;
  dsyev_("N", "U", &n, s.data(), &n, w.data(), work.data(), &lwork, &info);
  EXPECT_EQ(info, 0);
  return w;
}

// Array entries past n are fillers. q counts aquifers from 1, the arrays from 0.
struct Stack {
  int n;
  bool closed;
  int q;
  double k[4], H[4], c[4];
};

constexpr Stack kStacks[] = {
    {2, false, 1, {5, 20, 0, 0}, {20, 10, 0, 0}, {400, 1000, 0, 0}},
    {3, false, 2, {5, 20, 2, 0}, {20, 10, 30, 0}, {400, 1000, 50, 0}},
    {4, false, 3, {5, 20, 2, 8}, {20, 10, 30, 5}, {400, 1000, 50, 300}},
    {3, true, 1, {5, 20, 2, 0}, {20, 10, 30, 0}, {0, 1000, 50, 0}},
    {4, true, 4, {5, 20, 2, 8}, {20, 10, 30, 5}, {0, 1000, 50, 300}},
};

TEST(WellModes, EigenvaluesMatchLapackAndTheStackEquations) {
  for (const Stack& st : kStacks) {
    double T[4];
    for (int i = 0; i < st.n; ++i) T[i] = st.k[i] * st.H[i];
    WellModes modes;
    ASSERT_TRUE(bessel_well_modes(st.n, st.q, st.closed, 150.0, 0.2, st.k, st.H, st.c, modes));
    const int m = st.closed ? st.n - 1 : st.n;
    ASSERT_EQ(modes.count, m);
    std::vector<double> ref = lapack_eigenvalues(st.n, st.closed, T, st.c);
    // dsyev returns ascending values, so the zero comes first.
    if (st.closed) ref.erase(ref.begin());  // the zero of the shared flow
    std::vector<double> got(modes.lambda, modes.lambda + m);
    std::sort(got.begin(), got.end());
    // The tolerance scales with the largest eigenvalue because the rounding error of dsyev in a
    // small one does too.
    for (int j = 0; j < m; ++j) EXPECT_NEAR(got[j], ref[j], 1e-12 * ref.back()) << st.n << " " << j;
    // Each mode is an eigen-pair of the stack's own matrix, first entry 1.
    const std::vector<double> a = stack_matrix(st.n, st.closed, T, st.c);
    for (int j = 0; j < m; ++j) {
      EXPECT_DOUBLE_EQ(modes.vector[0][j], 1.0);
      EXPECT_NEAR(modes.omega[j] * modes.omega[j], modes.lambda[j], 1e-15 * modes.lambda[j]);
      for (int i = 0; i < st.n; ++i) {
        double av = 0.0;
        for (int l = 0; l < st.n; ++l) av += a[i * st.n + l] * modes.vector[l][j];
        EXPECT_NEAR(av, modes.lambda[j] * modes.vector[i][j], 1e-10 * modes.lambda[j]);
      }
    }
  }
}

TEST(WellModes, StrengthsCarryTheDischargeOfTheWellAquiferOnly) {
  const double Q = 150.0, R = 0.2;
  for (const Stack& st : kStacks) {
    WellModes modes;
    ASSERT_TRUE(bessel_well_modes(st.n, st.q, st.closed, Q, R, st.k, st.H, st.c, modes));
    double ttot = 0.0;
    for (int i = 0; i < st.n; ++i) ttot += st.k[i] * st.H[i];
    for (int i = 0; i < st.n; ++i) {
      // Net discharge of the modes in aquifer i: the difference of its top
      // and bottom strengths, at the radius R in the well's aquifer.
      double near_well = 0.0;
      for (int j = 0; j < modes.count; ++j) {
        const double ci = modes.top[i][j] - (i + 1 < st.n ? modes.top[i + 1][j] : 0.0);
        const double x = R * modes.omega[j];
        // x K1(x) tends to 1 as x goes to 0, so the other aquifers, which have no well face, are
        // balanced at the centre with a factor of 1.
        near_well += ci * (i == st.q - 1 ? x * bessel_k1(x) : 1.0);
      }
      // For T = 100, 200, 60 the 150 is shared as 41.67, 83.33 and 25; with the well in aquifer 1
      // the modes carry 108.33, -83.33 and -25, which add up to zero.
      const double shared = st.closed ? Q * st.k[i] * st.H[i] / ttot : 0.0;
      const double wanted = (i == st.q - 1 ? Q : 0.0) - shared;
      // The last aquifer of a closed top takes what the others leave,
      // balanced at rho -> 0 rather than at R: within O((R omega)^2 log).
      const double tol = st.closed && i == st.n - 1 ? 2e-5 : 1e-9;
      EXPECT_NEAR(near_well, wanted, tol * Q) << "stack " << st.n << " aquifer " << i + 1;
    }
    if (st.closed) {
      for (int j = 0; j < modes.count; ++j) EXPECT_NEAR(modes.top[0][j], 0.0, 1e-9 * Q);
    }
  }
}

TEST(WellModes, OneLeakyAquiferIsTheClosedForm) {
  const double k[] = {5}, H[] = {20}, c[] = {400};
  WellModes modes;
  ASSERT_TRUE(bessel_well_modes(1, 1, false, 150.0, 0.2, k, H, c, modes));
  // T c = 100 * 400 gives omega = 1 / sqrt(40000), and R omega = 0.001 is the argument of K1
  // below.
  EXPECT_NEAR(modes.omega[0], 0.005, 1e-15);
  EXPECT_NEAR(modes.top[0][0], 150.0 / (0.001 * bessel_k1(0.001)), 1e-9);
  // The literal does not depend on bessel_k1, as the line above does.
  EXPECT_NEAR(modes.top[0][0], 150.000564, 1e-5);
}

TEST(WellModes, TwoEqualLeakyAquifersGiveTheGoldenPair) {
  const double k[] = {10, 10}, H[] = {10, 10}, c[] = {200, 200};
  WellModes modes;
  ASSERT_TRUE(bessel_well_modes(2, 1, false, 100.0, 0.1, k, H, c, modes));
  const double Tc = 100.0 * 200.0;
  // The matrix is (2, -1; -1, 1) / Tc, whose characteristic equation x^2 - 3x + 1 = 0 has the
  // roots (3 +- sqrt(5)) / 2.
  EXPECT_NEAR(modes.lambda[0], (3 + std::sqrt(5.0)) / (2 * Tc), 1e-15);
  EXPECT_NEAR(modes.lambda[1], (3 - std::sqrt(5.0)) / (2 * Tc), 1e-15);
}

TEST(WellModes, TwoAquifersUnderAClosedTopAreTheClosedForm) {
  const double k[] = {5, 20}, H[] = {20, 10}, c[] = {0, 1000};
  const double T1 = 100, T2 = 200, Q = 150.0, R = 0.2;
  WellModes modes;
  ASSERT_TRUE(bessel_well_modes(2, 1, true, Q, R, k, H, c, modes));
  ASSERT_EQ(modes.count, 1);
  EXPECT_NEAR(modes.lambda[0], 1 / (T1 * 1000) + 1 / (T2 * 1000), 1e-18);
  const double x = R * modes.omega[0];
  const double f2 = T2 / (T1 + T2);
  EXPECT_NEAR(modes.top[0][0], 0.0, 1e-12);
  EXPECT_NEAR(modes.bottom[0][0], Q * f2 / (x * bessel_k1(x)), 1e-10);
  EXPECT_NEAR(modes.top[1][0], -modes.bottom[0][0], 1e-12);
}

TEST(WellModes, ThreeModesComeLargestSmallestMiddle) {
  const double k[] = {5, 20, 2}, H[] = {20, 10, 30}, c[] = {400, 1000, 50};
  WellModes modes;
  ASSERT_TRUE(bessel_well_modes(3, 1, false, 1.0, 0.2, k, H, c, modes));
  EXPECT_GT(modes.lambda[0], modes.lambda[2]);
  EXPECT_GT(modes.lambda[2], modes.lambda[1]);
}

TEST(WellModes, RefusesNonPhysicalStacks) {
  const double k[] = {5, 20}, H[] = {20, 0}, c[] = {400, 1000};
  WellModes modes;
  EXPECT_FALSE(bessel_well_modes(2, 1, false, 1.0, 0.2, k, H, c, modes));
  const double H2[] = {20, 10}, c2[] = {400, -1};
  EXPECT_FALSE(bessel_well_modes(2, 1, false, 1.0, 0.2, k, H2, c2, modes));
  // The arrays hold two entries, so the count of 5 has to be refused before they are read.
  EXPECT_FALSE(bessel_well_modes(5, 1, false, 1.0, 0.2, k, H2, c, modes));
  // A single aquifer under a closed top has no leakage: a valid stack with no modes.
  EXPECT_TRUE(bessel_well_modes(1, 1, true, 1.0, 0.2, k, H2, c, modes));
  EXPECT_EQ(modes.count, 0);
}

}  // namespace
