// The choice of the field kernels' vector instructions.
#include "framework/kernel_variants.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

// Tries the widest first. The baseline needs no test of its own, since kernel_variant_runs accepts
// it on every platform.
KernelVariant widest() {
  if (kernel_variant_runs(KernelVariant::avx512)) return KernelVariant::avx512;
  if (kernel_variant_runs(KernelVariant::avx2)) return KernelVariant::avx2;
  return KernelVariant::baseline;
}

constexpr KernelVariant kVariants[] = {KernelVariant::baseline, KernelVariant::avx2, KernelVariant::avx512};

// The variant TAVRO_KERNELS names, or nullptr when it names none.
const KernelVariant* named_variant(const char* asked) {
  for (const KernelVariant& v : kVariants)
    if (std::strcmp(asked, kernel_variant_name(v)) == 0) return &v;
  return nullptr;
}

KernelVariant first_variant() {
  // A name that matches nothing, or a variant this machine cannot run, falls through to the widest
  // without a message; kernel_variant_setting_note words that case separately.
  if (const char* asked = std::getenv("TAVRO_KERNELS"))
    if (const KernelVariant* v = named_variant(asked); v && kernel_variant_runs(*v)) return *v;
  return widest();
}

}  // namespace

KernelVariant kernel_variant_first() { return first_variant(); }

bool kernel_variant_runs(KernelVariant v) {
#if defined(__x86_64__)
  // The three subsets are those VariantKernel compiles its avx512 body for, so a machine with
  // avx512f but no avx512vl must go on to AVX2.
  if (v == KernelVariant::avx512)
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
           __builtin_cpu_supports("avx512vl");
  if (v == KernelVariant::avx2) return __builtin_cpu_supports("avx2");
#endif
  return v == KernelVariant::baseline;
}

bool kernel_variant_set(KernelVariant v) {
  // Tested before the store, so a refusal leaves the variant in use as it was and pick() cannot
  // hand out instructions the processor lacks.
  if (!kernel_variant_runs(v)) return false;
  kernel_variant_in_use() = v;
  return true;
}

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

std::string kernel_variant_setting_note() {
  const char* asked = std::getenv("TAVRO_KERNELS");
  // An empty value counts as unset here; first_variant also ends at the widest for it, as it
  // matches no name.
  if (asked == nullptr || *asked == '\0') return {};
  const KernelVariant* v = named_variant(asked);
  if (v && kernel_variant_runs(*v)) return {};
  const std::string used = std::string(kernel_variant_name(widest())) + " is used (the widest this machine runs)";
  if (v) return std::string("TAVRO_KERNELS=") + asked + ": this machine does not run " + asked + "; " + used;
  return std::string("TAVRO_KERNELS=") + asked + " names none of avx512, avx2, baseline; " + used;
}
