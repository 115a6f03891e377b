// The choice of the field kernels' vector instructions.
#include "elements/kernel_variants.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

// Tests from the widest set down, so a processor with both AVX-512 and AVX2 gets AVX-512.
KernelVariant widest() {
  if (kernel_variant_runs(KernelVariant::avx512)) return KernelVariant::avx512;
  if (kernel_variant_runs(KernelVariant::avx2)) return KernelVariant::avx2;
  return KernelVariant::baseline;
}

KernelVariant first_variant() {
  // An unknown name, or a variant this processor can't run, falls through to widest() without an
  // error. The match is exact: "AVX2" selects nothing.
  if (const char* asked = std::getenv("TAVRO_KERNELS")) {
    for (KernelVariant v : {KernelVariant::baseline, KernelVariant::avx2, KernelVariant::avx512})
      if (std::strcmp(asked, kernel_variant_name(v)) == 0 && kernel_variant_runs(v)) return v;
  }
  return widest();
}

}  // namespace

KernelVariant kernel_variant_first() { return first_variant(); }

bool kernel_variant_runs(KernelVariant v) {
#if defined(__x86_64__)
  // All three subsets must be present; with avx512f alone the answer is false.
  if (v == KernelVariant::avx512)
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
           __builtin_cpu_supports("avx512vl");
  if (v == KernelVariant::avx2) return __builtin_cpu_supports("avx2");
#endif
  // Outside x86-64 the tests above are compiled out, leaving baseline alone to run.
  return v == KernelVariant::baseline;
}

bool kernel_variant_set(KernelVariant v) {
  // A refusal leaves the variant in use unchanged.
  if (!kernel_variant_runs(v)) return false;
  kernel_variant_in_use() = v;
  return true;
}

// first_variant() matches TAVRO_KERNELS against these strings, so renaming one changes the
// accepted setting.
const char* kernel_variant_name(KernelVariant v) {
  switch (v) {
    case KernelVariant::avx512:
      return "avx512";
    case KernelVariant::avx2:
      return "avx2";
    default:
      return "baseline";
  }
}
