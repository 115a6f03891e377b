// The vector instructions the field kernels use.
//
// The binary carries each block kernel (linesinks/linesink_kernels.h,
// wells/well_kernels.h, arel/arel_kernels.h, droot/droot_kernels.h) for
// the widest vector instructions it knows (AVX-512, AVX2) and for the
// baseline; the first use picks the widest the machine runs, or the one
// TAVRO_KERNELS names ("avx512", "avx2", "baseline") where the machine runs
// it, which tests use to compare them.
// Every variant gives the same bits: the kernels' files are built without
// fused multiply-adds, and their sums add in a fixed order.
#pragma once

#include <string>

enum class KernelVariant : int { baseline = 0, avx2 = 1, avx512 = 2 };

// Whether the machine runs the variant; the variant in use; a variant to use
// from now on (false, and no change, where the machine cannot run it).
// Set only between passes (tests).
bool kernel_variant_runs(KernelVariant v);
// (The variant in use is read at every block sum: its first use chooses
// it, kernel_variant_first, and later ones load it.)
KernelVariant kernel_variant_first();
inline KernelVariant& kernel_variant_in_use() {
  static KernelVariant v = kernel_variant_first();
  return v;
}
inline KernelVariant kernel_variant() { return kernel_variant_in_use(); }
bool kernel_variant_set(KernelVariant v);
const char* kernel_variant_name(KernelVariant v);
// What the run says of a TAVRO_KERNELS it cannot use (no variant's name,
// or one this machine does not run): the value and the variant used
// instead, a line for standard error; empty when the variable is not set,
// is empty or names a variant the machine runs.
std::string kernel_variant_setting_note();

// Of a kernel's variants, the one in use.
template <typename Kernel>
Kernel kernel_variant_pick(Kernel baseline, [[maybe_unused]] Kernel avx2, [[maybe_unused]] Kernel avx512) {
  switch (kernel_variant()) {
    case KernelVariant::avx512:
      return avx512;
    case KernelVariant::avx2:
      return avx2;
    default:
      return baseline;
  }
}

// The variants of a kernel from its one body, a function marked
// [[gnu::always_inline]]: `baseline`, `avx2` and `avx512` each take the
// body inlined and compiled for their own instructions (the vector ones
// on x86-64 alone), and `pick()` gives the one in use.
//   using OmegaSum = VariantKernel<omega_sum>;
//   OmegaSum::pick()(list, count, z);
template <auto Body, typename Signature = decltype(Body)>
struct VariantKernel;

template <auto Body, typename Result, typename... Args>
struct VariantKernel<Body, Result (*)(Args...)> {
  using Kernel = Result (*)(Args...);
  static Result baseline(Args... args) { return Body(args...); }
#if defined(__x86_64__)
  [[gnu::target("avx2")]] static Result avx2(Args... args) { return Body(args...); }
  [[gnu::target("avx512f,avx512dq,avx512vl")]] static Result avx512(Args... args) { return Body(args...); }
#endif
  static Kernel pick() {
#if defined(__x86_64__)
    return kernel_variant_pick<Kernel>(baseline, avx2, avx512);
#else
    return baseline;
#endif
  }
};

// Whether the block's m entries of a list are numbers that follow each
// other (the lists keep the order of entry): then the kernel reads the
// columns in place.  (No early exit: the loop vectorises.)
[[gnu::always_inline]] inline bool kernel_block_is_run(const int* list, int m) {
  int off = 0;
  for (int j = 1; j < m; ++j) off |= list[j] - (list[0] + j);
  return off == 0;
}

// The running double sums of a block kernel: term i of a sum goes into
// part i mod kKernelSumParts, whatever the vector width.  (Whole rows of
// the parts first: those loops vectorise, and each part adds its terms in
// the same order.)
inline constexpr int kKernelSumParts = 8;
struct KernelSums {
  double re[kKernelSumParts] = {};
  double im[kKernelSumParts] = {};
  // Terms first .. first + m - 1 of the sum (first a multiple of
  // kKernelSumParts).
  template <typename T>
  [[gnu::always_inline]] void add(const T* term_re, const T* term_im, int m) {
    int j = 0;
    for (; j + kKernelSumParts <= m; j += kKernelSumParts)
      for (int k = 0; k < kKernelSumParts; ++k) {
        re[k] += term_re[j + k];
        im[k] += term_im[j + k];
      }
    for (int k = 0; j < m; ++j, ++k) {
      re[k] += term_re[j];
      im[k] += term_im[j];
    }
  }
  // The real parts alone, of a sum whose imaginary parts are not wanted:
  // its real total is that of add() of the same terms, bit for bit.
  [[gnu::always_inline]] void add_real(const float* term_re, int m) {
    int j = 0;
    for (; j + kKernelSumParts <= m; j += kKernelSumParts)
      for (int k = 0; k < kKernelSumParts; ++k) re[k] += term_re[j + k];
    for (int k = 0; j < m; ++j, ++k) re[k] += term_re[j];
  }
  double total_re() const {
    double t = 0.0;
    for (double v : re) t += v;
    return t;
  }
  double total_im() const {
    double t = 0.0;
    for (double v : im) t += v;
    return t;
  }
};
