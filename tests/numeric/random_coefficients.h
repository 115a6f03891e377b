// Reproducible random coefficient arrays for the numerical library's tests.
#pragma once

#include <random>
#include <vector>

#include "command/types.h"

// n values uniform in [-scale, scale].
inline std::vector<double> random_real(int n, unsigned seed, double scale = 1.0) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> u(-scale, scale);
  std::vector<double> v(n);
  for (double& x : v) x = u(gen);
  return v;
}

// n values with real and imaginary parts uniform in [-1, 1].
inline std::vector<PointDp> random_complex(int n, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::vector<PointDp> v(n);
  for (PointDp& x : v) x = {u(gen), u(gen)};
  return v;
}
