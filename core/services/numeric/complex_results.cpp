// Complex results copied into the caller's location (the front end's form).
#include "numeric/numeric.h"

// A line of no length has no local coordinate: the result stays as the
// caller set it rather than become a division by zero.
void num_line_local_into(PointDp& result, PointDp z, PointDp z1, PointDp z2) {
  if (z1 == z2) return;
  result = num_line_local(z, z1, z2);
}
void num_line_global_into(PointDp& result, PointDp Z, PointDp z1, PointDp z2) { result = num_line_global(Z, z1, z2); }
void num_horner_z_into(PointDp& result, int n, const PointDp* c, PointDp z) { result = num_horner_z(n, c, z); }
void num_horner_z_recip_dz_into(PointDp& result, int n, const PointDp* c, PointDp z) {
  result = num_horner_z_recip_dz(n, c, z);
}
void num_dilog_into(PointDp& result, PointDp z, int p) { result = num_dilog(z, p); }
