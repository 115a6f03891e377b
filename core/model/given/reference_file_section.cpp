// The reference-point section of the solution file.
#include "aquifer/zones.h"
#include "given/reference.h"
#include "solve/file_sections.h"
#include "solve/section_io.h"

void ref_restart_io(IoMode mode, int unit, int& error) {
  SectionStream s{mode, unit, error};
  const int layers = aquifer_layer_count();
  float head[kAquiferMaxLayers + 1] = {};
  PointSp point[kAquiferMaxLayers + 1];
  float constant[kAquiferMaxLayers + 1] = {};
  for (int l = 1; l <= layers; ++l) {
    head[l] = ref_head_get(l);
    point[l] = ref_point(l);
    constant[l] = ref_constant_get(l);
  }
  s.r4s(&head[1], layers);
  s.pts(&point[1], layers);
  s.r4s(&constant[1], layers);
  if (!s.reading() || !s.ok()) return;
  // The file holds the layers in use: the layers below them have no
  // reference point in the model read (the last model's would outlive it).
  for (int l = 1; l <= kAquiferMaxLayers; ++l) {
    ref_point_set(l, point[l], head[l]);
    ref_constant_set(l, constant[l]);
  }
}
