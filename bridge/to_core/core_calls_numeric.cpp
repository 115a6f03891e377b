// Calls into the core for the numerical library; the complex ones through the core's
// complex-result wrappers.
#include "bridge/core_calls.h"
#include "core_calls_adapt.h"
#include "numeric/numeric.h"

// Passes each call straight to one numeric routine and keeps no state of its own; complex values
// come back through the caller's result reference, real series and coefficient arrays through
// caller-supplied buffers.
PointDp* core_dilog(PointDp& result, PointDp z, int p) { return bridge_complex(result, num_dilog_into, z, p); }
void core_dilog_init() { num_dilog_init(); }
PointDp* core_horner(PointDp& result, int n, const PointDp* c, PointDp z) {
  return bridge_complex(result, num_horner_z_into, n, c, z);
}
PointDp* core_horner_recip_dz(PointDp& result, int n, const PointDp* c, PointDp z) {
  return bridge_complex(result, num_horner_z_recip_dz_into, n, c, z);
}
// The caller supplies both out and work; nothing is allocated or size-checked here.
void core_line_far_expansion(int n, int m, const PointDp* a, PointDp c, PointDp zc, PointDp z1, PointDp z2,
                             PointDp* out, double radius, PointDp* work) {
  num_line_far_expansion(n, m, a, c, zc, z1, z2, out, radius, work);
}
PointDp* core_line_global_coord(PointDp& result, PointDp Z, PointDp z1, PointDp z2) {
  return bridge_complex(result, num_line_global_into, Z, z1, z2);
}
PointDp* core_line_local_coord(PointDp& result, PointDp z, PointDp z1, PointDp z2) {
  return bridge_complex(result, num_line_local_into, z, z1, z2);
}
void core_series_transform_a(int m, const double* in, double* out) { num_series_log(m, in, out); }
// m counts the coefficients written, n those given: alpha 2, a(2) = 3, n = 2, m = 3 yields 1, 6,
// 9.
void core_series_transform_b(double alpha, int m, int n, const double* a, double* out) {
  num_series_power(alpha, m, n, a, out);
}
