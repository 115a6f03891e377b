// The reference-point section of the solution file.
#include <cmath>

#include "aquifer/zones.h"
#include "framework/section_io.h"
#include "given/reference.h"

void ref_restart_io(IoMode mode, int unit, int& error) {
  SectionStream s{mode, unit, error};
  const int layers = aquifer_layer_count();
  float head[kAquiferMaxLayers + 1] = {};
  PointSp point[kAquiferMaxLayers + 1];
  float constant[kAquiferMaxLayers + 1] = {};
  for (int l = 1; l <= layers; ++l) {
    head[l] = ref_head_get(l);
    point[l] = ref_point(l);
    // In single precision here; the trailer holds it in double precision
    // (ref_constants_io).
    constant[l] = static_cast<float>(ref_constant_get(l));
  }
  s.r4s("head", &head[1], layers);
  s.pts("point", &point[1], layers);
  s.r4s("constant", &constant[1], layers);
  if (!s.reading() || !s.ok()) return;
  // The file holds the layers in use: the layers below them have no
  // reference point in the model read (the last model's would outlive it).
  for (int l = 1; l <= kAquiferMaxLayers; ++l) {
    ref_point_set(l, point[l], head[l]);
    ref_constant_set(l, constant[l]);
  }
}

void ref_constants_io(IoMode mode, int unit, int& error) {
  SectionStream s{mode, unit, error};
  const int layers = aquifer_layer_count();
  double constant[kAquiferMaxLayers + 1] = {};
  for (int l = 1; l <= layers; ++l) constant[l] = ref_constant_get(l);
  s.r8s("constant", &constant[1], layers);
  if (!s.reading() || !s.ok()) return;
  // Each is the constant of the reference section before its rounding to
  // single precision: a file whose two do not agree is damaged.
  for (int l = 1; l <= layers; ++l) {
    if (!std::isfinite(constant[l]) || static_cast<float>(constant[l]) != static_cast<float>(ref_constant_get(l))) {
      section_inconsistent(s, "REFERENCE");
      return;
    }
  }
  for (int l = 1; l <= layers; ++l) ref_constant_set(l, constant[l]);
}
