// Area elements in the superblock boxes.
//
// For the boxes each element is re-expressed as five parts: its four sides
// and a net sink.  With z0 the control point and r = |z2 - z1|/(z2 - z1)
// the rotation that lays side 1 along +x, x' = Re((z - z0) r):
//
//   side j:     c0 [lambda(Z) log((Z - 1)/(Z + 1)) + 2 c3 Z + 2 c2],
//               Z = (2z - za - zb)/(zb - za), lambda = c1 + c2 Z + c3 Z^2,
//               c0 = -i/(2 pi); Re lambda = -x'^2/2 on the side, so the
//               jump of the logarithm across the side (2 pi i lambda)
//               cancels the interior term there;
//   net sink:   Q log((z - z1)/(z2 - z1)), Q = area / (2 pi);
//   interior:   x'^2/2, added to the real part inside the element.
//
// Their sum has the real part of the closed form of arel_influence.cpp
// wherever the point is clear of the corners.  The sides' functions vanish
// far away: lambda log((Z - 1)/(Z + 1)) + 2 c3 Z + 2 c2 = sum T(k) Z^-k.
//
// A part far from a box is expanded about the box centre and added, times
// the element's signed strength, to the box's coefficients; an element
// with a near part is listed with the box and its near parts are summed
// exactly at points in the box.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "aquifer/polygons.h"
#include "aquifer/zones.h"
#include "arel/arel_switches.h"
#include "arel/arel_tables.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "framework/family.h"
#include "framework/point_sink_expansion.h"
#include "numeric/numeric.h"
#include "solve/element_boxes.h"

namespace {

constexpr float kInverseTwoPi = 0.15915494f;
constexpr float kInversePi = 0.31830987f;
constexpr float kPi = 3.14159274f;
const PointSp kC0(0.0f, -kInverseTwoPi);

PointSp quotient(PointSp a, PointSp b) {
  const PointDp q = PointDp(a.real(), a.imag()) / PointDp(b.real(), b.imag());
  return PointSp(static_cast<float>(q.real()), static_cast<float>(q.imag()));
}
PointDp widen(PointSp z) { return PointDp(z.real(), z.imag()); }

double distance(PointSp a, PointSp b) { return std::abs(widen(a - b)); }

// The rotation factor |d|/d of side 1.
PointSp rotation(const ArelTables& t, int i) {
  const PointSp d = t.corner[1][i] - t.corner[0][i];
  const float length = static_cast<float>(std::abs(widen(d)));
  return quotient(PointSp(length, 0.0f), d);
}

float net_sink(const ArelTables& t, int i) { return t.geo[i].area_scale * (t.geo[i].trap_a + t.geo[i].trap_b); }

void prepare_one(ArelTables& t, int i) {
  const PointSp r = rotation(t, i);
  const PointSp z0 = t.geo[i].zc;
  float x[4], y[4], jump[4];
  PointSp zr[4];
  for (int k = 0; k < 4; ++k) {
    zr[k] = (t.corner[k][i] - z0) * r;
    x[k] = zr[k].real();
    y[k] = zr[k].imag();
  }
  // The stream function's jumps along the boundary by the trapezoid rule.
  jump[0] = 0.0f;
  for (int j = 0; j < 3; ++j) jump[j + 1] = jump[j] - (y[j + 1] - y[j]) * (x[j] + x[j + 1]) * 0.5f;
  for (int j = 0; j < 4; ++j) {
    const int a = j, b = (j + 1) % 4;
    const PointSp delta = zr[b] - zr[a];
    PointSp* c = t.side_coef[i][j];
    c[2] = -(x[b] - x[a]) * delta / 8.0f;
    c[1] = -(x[a] + x[b]) * delta / 4.0f;
    c[0] = PointSp(-x[a] * x[a] / 2.0f, jump[j]) - (3.0f * x[a] + x[b]) * delta / 8.0f;
    c[3] = 2.0f * c[2];
    c[4] = 2.0f * c[1];
    PointSp* series = t.side_series[i][j];
    for (int k = 0; k < kArelSideSeriesRoom; ++k) series[k] = PointSp();
    for (int k = 1; k < kArelFarTerms; ++k) {
      const float kf = static_cast<float>(k);
      series[k] = (k % 2 == 1) ? -2.0f * (c[0] / kf + c[2] / (kf + 2.0f)) : -2.0f * c[1] / (kf + 1.0f);
    }
  }
  const PointSp corners[4] = {t.corner[0][i], t.corner[1][i], t.corner[2][i], t.corner[3][i]};
  PointSp centre;
  bn_vertex_list_circle(centre, t.r_inner[i], t.r_outer[i], 4, corners);
}

// The sign with which element i enters layer L (0: not at all): kinds 1
// to 3 in their own layer, + at the top; a leaky element on boundary m as
// the top of layer m + 1 and the bottom of layer m, as the direct sums
// take it (the bottom only while a layer lies below).
int sign_in_layer(const ArelTables& t, int i, int layer, int layers) {
  if (t.kind[i] != kArelLeaky) return t.layer[i] == layer ? (t.boundary[i] == 1 ? 1 : -1) : 0;
  const int m = t.boundary[i];
  if (m == layer - 1 && layer >= 2) return 1;
  if (m == layer && layer <= layers - 1) return -1;
  return 0;
}

// lambda and its regularising polynomial of side j of element i.
struct SidePolynomial {
  PointSp c1, c2, c3, c4, c5;
};
SidePolynomial side_of(const ArelTables& t, int i, int j) {
  const PointSp* c = t.side_coef[i][j];
  return SidePolynomial{c[0], c[1], c[2], c[3], c[4]};
}

// A side's ten-term series in 1/Z stands for its closed form where |Z|
// exceeds twice the far factor, but no nearer than |Z| = 4: its error is
// about |Z|^-11 of the side's strength, 2.4e-7 at 4, where the discharge
// steps by less than single precision holds of it (eight terms at 3 left
// 5e-5 of the side's field and stepped the discharge by up to 7e-6 of the
// flow, 65 times that): kArelSideSeriesReach.
bool side_series_holds(const ArelTables& t, PointSp Z) {
  // Squares, exact in double from single-precision parts: no square root
  // on the path of every near side.
  const double reach = std::max(2.0 * t.sbfar, kArelSideSeriesReach);
  return std::norm(widen(Z)) > reach * reach;
}

PointSp side_potential(const ArelTables& t, int i, int j, PointSp z, bool& corner) {
  const PointSp za = t.corner[j][i], zb = t.corner[(j + 1) % 4][i], zn = t.corner[(j + 2) % 4][i];
  const PointSp Z = num_line_local_c8(z, za, zb);
  const SidePolynomial p = side_of(t, i, j);
  if (side_series_holds(t, Z)) {
    const PointSp w = quotient(PointSp(1.0f, 0.0f), Z);
    return kC0 * num_horner_c8(kArelFarTerms, t.side_series[i][j], w);
  }
  const double tol = t.tolerance;
  if (distance(z, zb) < tol) {
    // At the corner that ends the side: the limit of this side and the
    // next together, on the branch of the interior angle.
    const PointSp Zn = num_line_local_c8(zb, za, zn);
    const PointSp branch = Zn.imag() < 0.0f ? PointSp(0.0f, 2.0f * kPi) : PointSp();
    const PointSp lambda1 = p.c1 + p.c2 + p.c3;
    const PointSp next_c1 = t.side_coef[i][(j + 1) % 4][0];
    corner = true;
    return kC0 * (lambda1 * (std::log(quotient(z - zn, z - za)) + branch) + 2.0f * (next_c1 - p.c1));
  }
  if (distance(z, za) < tol) {
    corner = true;
    return PointSp();
  }
  const PointSp lambda = p.c1 + p.c2 * Z + p.c3 * Z * Z;
  return kC0 * (lambda * std::log(quotient(Z - 1.0f, Z + 1.0f)) + p.c4 * Z + p.c5);
}

PointSp side_discharge(const ArelTables& t, int i, int j, PointSp z) {
  const PointSp za = t.corner[j][i], zb = t.corner[(j + 1) % 4][i];
  const PointSp factor = quotient(PointSp(0.0f, kInversePi), zb - za);
  PointSp Z = num_line_local_c8(z, za, zb);
  if (side_series_holds(t, Z)) {
    const PointSp w = quotient(PointSp(1.0f, 0.0f), Z);
    return factor * num_horner_c8_recip_dz(kArelFarTerms, &t.side_series[i][j][1], w);
  }
  const float tol = t.tolerance;
  if (distance(z, za) < tol)
    Z = num_line_local_c8(arel_corner_rim(z, za, tol), za, zb);
  else if (distance(z, zb) < tol)
    Z = num_line_local_c8(arel_corner_rim(z, zb, tol), za, zb);
  const SidePolynomial p = side_of(t, i, j);
  const PointSp log_term = (p.c2 + 2.0f * p.c3 * Z) * std::log(quotient(Z - 1.0f, Z + 1.0f));
  const PointSp rational = quotient(2.0f * (p.c1 - p.c3) + 2.0f * p.c2 * Z + 4.0f * p.c3 * Z * Z, Z * Z - 1.0f);
  return factor * (log_term + rational);
}

}  // namespace

// ---------------------------------------------------------------------------
// Parts of one element
// ---------------------------------------------------------------------------

PointSp arel_part_potential(int part, PointSp z, int i, bool& corner) {
  const ArelTables& t = arel_tables();
  if (part >= 1 && part <= 4) return side_potential(t, i, part - 1, z, corner);
  if (part != 5) return {};
  const PointSp z1 = t.corner[0][i], z2 = t.corner[1][i], z4 = t.corner[3][i];
  const float q = net_sink(t, i);
  if (distance(z, z1) < t.tolerance) {
    corner = true;
    return q * (std::log(quotient(z1 - z4, z2 - z1)) - 2.0f);
  }
  return q * std::log(quotient(z - z1, z2 - z1));
}

PointSp arel_part_discharge(int part, PointSp z, int i) {
  const ArelTables& t = arel_tables();
  if (part >= 1 && part <= 4) return side_discharge(t, i, part - 1, z);
  if (part != 5) return {};
  const PointSp z1 = t.corner[0][i];
  if (distance(z, z1) < t.tolerance) z = arel_corner_rim(z, z1, t.tolerance);
  return -quotient(PointSp(net_sink(t, i), 0.0f), z - z1);
}

float arel_interior_potential(PointSp z, int i) {
  const ArelTables& t = arel_tables();
  const float x = ((z - t.geo[i].zc) * rotation(t, i)).real();
  return 0.5f * x * x;
}

PointSp arel_interior_discharge(PointSp z, int i) {
  const ArelTables& t = arel_tables();
  const PointSp r = rotation(t, i);
  const float x = ((z - t.geo[i].zc) * r).real();
  return -x * r;
}

// ---------------------------------------------------------------------------
// Box set-up
// ---------------------------------------------------------------------------

void arel_box_expand() {
  ArelTables& t = arel_tables_mut();
  for (int i = 1; i <= t.count; ++i) prepare_one(t, i);
}

void arel_box_lists_clear() {
  // The counts bound every list: with them at zero no record is listed.
  ArelBoxTables& boxes = arel_tables_mut().boxes;
  for (auto& row : boxes.count) std::fill(std::begin(row), std::end(row), 0);
}

void arel_part_expansion(int i, int part, int box, PointSp centre, float local_scale, float far_scale, PointDp* work,
                         int n) {
  const ArelTables& t = arel_tables();
  const bool infinity = box > sblock_box_count();
  const double scale = infinity ? far_scale : local_scale;
  const PointDp zc = widen(centre);
  const PointDp c0(0.0, -static_cast<double>(kInverseTwoPi));
  if (part == 5) {
    const PointDp z1 = widen(t.corner[0][i]), z2 = widen(t.corner[1][i]);
    const PointDp q(net_sink(t, i), 0.0);
    const PointDp a = -q * std::log(z2 - z1);
    if (infinity)
      sblock_far_expansion_point(n, q, a, zc, z1, work, scale);
    else
      sblock_local_expansion_point(n, q, a, zc, z1, work, scale);
    return;
  }
  const int j = part - 1;
  const PointDp za = widen(t.corner[j][i]), zb = widen(t.corner[(j + 1) % 4][i]);
  const PointDp h = (zb - za) * 0.5, zm = (za + zb) * 0.5, s = 1.0 / h;
  const PointDp Zc = (zc - zm) / h;
  const PointSp* c = t.side_coef[i][j];
  const PointDp c1 = widen(c[0]), c2 = widen(c[1]), c3 = widen(c[2]), c4 = widen(c[3]), c5 = widen(c[4]);
  // lambda and p re-expanded in u = z - zc.
  const PointDp lambda[3] = {c1 + c2 * Zc + c3 * Zc * Zc, s * (c2 + 2.0 * c3 * Zc), s * s * c3};
  const PointDp poly[3] = {c4 * Zc + c5, s * c4, PointDp()};
  if (!infinity) {
    PointDp scratch[kSblockMaxTerms + 1];
    num_line_local_expansion(n, 3, lambda, poly, c0, zc, za, zb, work, scale, scratch);
    return;
  }
  // Far form: log((z - zb)/(z - za)) = sum_m (alpha^m - beta^m)/(m u^m),
  // alpha = za - zc, beta = zb - zc; times lambda(u) the non-negative
  // powers cancel with p, leaving the inverse powers.
  const PointDp alpha = za - zc, beta = zb - zc;
  work[0] = work[1] = PointDp();
  PointDp am = alpha, bm = beta;
  double inverse = 1.0;
  for (int m = 1; m < n; ++m) {
    inverse /= scale;
    const PointDp a1 = am * alpha, b1 = bm * beta;
    const PointDp a2 = a1 * alpha, b2 = b1 * beta;
    const double md = m;
    work[m + 1] = c0 * inverse *
                  (lambda[0] * (am - bm) / md + lambda[1] * (a1 - b1) / (md + 1.0) + lambda[2] * (a2 - b2) / (md + 2.0));
    am = a1;
    bm = b1;
  }
}

namespace {

// The largest ratio of the distance of a point of a box from its centre to
// the distance of a part's nearest point for which the box's series of the
// part is taken: its terms fall as that ratio's powers, 0.7^20 ~ 1e-3.
constexpr double kSeriesRatio = 0.7;

// The distances from the box centre c to the nearest and the farthest
// point of part `part` of element i (a side, or the net sink's corner 1).
double part_nearest(const ArelTables& t, int i, int part, PointDp c) {
  const PointDp a = widen(t.corner[part == 5 ? 0 : part - 1][i]);
  if (part == 5) return std::sqrt(std::norm(a - c));
  return num_segment_distance(c, a, widen(t.corner[part % 4][i]));
}

double part_farthest(const ArelTables& t, int i, int part, PointDp c) {
  const double a = std::norm(widen(t.corner[part == 5 ? 0 : part - 1][i]) - c);
  return std::sqrt(part == 5 ? a : std::max(a, std::norm(widen(t.corner[part % 4][i]) - c)));
}

// Whether the local series of part `part` of element i about the box
// centre converges fast enough at every point of the box (of radius R).
bool converges_in_box(const ArelTables& t, int i, int part, PointSp centre, double radius) {
  return radius < kSeriesRatio * part_nearest(t, i, part, widen(centre));
}

// The layer's records of the box: count and first record, or 0 when the
// tables do not hold them.
int records_of(const ArelBoxTables& bt, int box, int layer, const ArelNearRecord*& first) {
  if (box < 1 || box > kArelBoxes || layer < 1 || layer > kArelLayers) return 0;
  const int count = bt.count[box][layer];
  if (count < 1) return 0;
  int before = 0;
  for (int l = 1; l < layer; ++l) before += bt.count[box][l];
  const bool infinity = box > sblock_box_count();
  const int capacity = infinity ? kArelCapacity : kArelBoxNear;
  if (before < 0 || before + count > capacity) return 0;
  first = infinity ? &bt.infinity[before + 1] : &bt.near[box][before + 1];
  return count;
}

// Parts as bits of a mask: part p (1 to 5) is bit p - 1.
constexpr int kAllParts = (1 << kArelParts) - 1;
constexpr int part_bit(int part) { return 1 << (part - 1); }

// The near parts of a record as a mask.
int mask_of(const ArelNearRecord& r) {
  int mask = 0;
  for (int m = 0; m < r.part_count && m < kArelParts; ++m)
    if (r.parts[m] >= 1 && r.parts[m] <= kArelParts) mask |= part_bit(r.parts[m]);
  return mask;
}

void overflow(int box, int capacity) {
  msg_text(kMsgError, "+++THE NR. OF AREA-SINKS IN BOX NR " + fmt_i(box, 4) + ",EXCEEDS THE MAXIMUM" + "OF " +
                          fmt_i(capacity, 4) + "+++");
}

}  // namespace

void arel_box_assign(int layer, int box, PointSp centre, float local_scale, float far_scale, int terms,
                     PointDp* work, PointDp* coefficients, int& error) {
  ArelTables& t = arel_tables_mut();
  if (box < 1 || box > kArelBoxes || layer < 1 || layer > kArelLayers) return;
  ArelBoxTables& bt = t.boxes;
  // The first layer starts the box afresh, as the other families' boxes
  // start (the lists would not hold together otherwise, and a solution
  // file written then would not read back).
  box_counts_start(bt.count[box], layer);
  const bool infinity = box > sblock_box_count();
  const int layers = aquifer_layer_count();
  const float f = t.sbfar;
  for (int i = 1; i <= t.count; ++i) {
    const int sign = sign_in_layer(t, i, layer, layers);
    if (sign == 0) continue;
    t.box_sign[i] = sign;
    t.box_listed[i] = false;
    const double sigma = sign * static_cast<double>(t.strength[i]);
    bool far[kArelParts + 1];
    bool any_near = false;
    for (int part = 1; part <= kArelParts; ++part) {
      far[part] = part <= 4 ? sblock_segment_is_far(box, t.corner[part - 1][i], t.corner[part % 4][i], f,
                                                    t.side_length[i][part - 1])
                            : sblock_point_is_far(box, t.corner[0][i], f, t.side_length[i][0]);
      any_near = any_near || !far[part];
    }
    // An element with a part near the box is summed at the box's points
    // anyway: its other parts join the exact sum too where the box's
    // series would converge slowly at the points of the box nearest to
    // them (a small element at a corner of the box).
    if (any_near && !infinity)
      for (int part = 1; part <= kArelParts; ++part)
        if (far[part] && !converges_in_box(t, i, part, centre, local_scale)) far[part] = false;
    int near[kArelParts];
    int near_count = 0;
    for (int part = 1; part <= kArelParts; ++part) {
      if (!far[part]) {
        near[near_count++] = part;
        continue;
      }
      arel_part_expansion(i, part, box, centre, local_scale, far_scale, work, terms);
      for (int k = 0; k < terms; ++k) coefficients[k] += sigma * work[k];
    }
    // All parts far from the infinity box: the element lies well inside
    // the window and holds no point of the box.
    if (near_count == 0 && infinity) continue;
    const PointSp corners[4] = {t.corner[0][i], t.corner[1][i], t.corner[2][i], t.corner[3][i]};
    bool inside = false, cover = false;
    const bool crossing =
        sblock_polygon_vs_box(box, 4, corners, t.geo[i].zc, t.r_inner[i], t.r_outer[i], inside, cover);
    // An element whose parts are all far from an ordinary box still owes
    // the box its interior term when it covers the box: the term is no
    // harmonic function and has no expansion.
    if (near_count == 0 && !cover) continue;
    const int capacity = infinity ? kArelCapacity : kArelBoxNear;
    const int p = bt.count[box][0] + 1;
    if (p > capacity) {
      // The set-up stops here; the superblock counts its expansions as
      // incomplete and the field is summed directly until a set-up
      // succeeds.  The counts stay within the tables.
      overflow(box, capacity);
      error = -1;
      return;
    }
    ArelNearRecord& r = infinity ? bt.infinity[p] : bt.near[box][p];
    r.signed_element = sign * i;
    r.part_count = near_count;
    for (int k = 0; k < kArelParts; ++k) r.parts[k] = k < near_count ? near[k] : 0;
    r.overlap = crossing || inside;
    r.box_inside = !infinity && cover;
    bt.count[box][0] = p;
    ++bt.count[box][layer];
    t.box_listed[i] = true;
  }
}

void arel_box_fringe(int layer, int box, PointSp centre, float local_scale, float far_scale, int terms,
                     PointDp* work) {
  const ArelTables& t = arel_tables();
  if (box < 1 || box > kArelBoxes || layer < 1 || layer > kArelLayers || t.count == 0 || terms <= 0) return;
  // The parts of each element that the box lists near, from its records.
  std::vector<unsigned char> near(static_cast<size_t>(t.count) + 1, 0);
  const ArelNearRecord* records = nullptr;
  const int listed = records_of(t.boxes, box, layer, records);
  for (int k = 0; k < listed; ++k) {
    const int i = std::abs(records[k].signed_element);
    if (i < 1 || i > t.count) continue;
    near[static_cast<size_t>(i)] |= static_cast<unsigned char>(mask_of(records[k]));
  }
  const int layers = aquifer_layer_count();
  const PointDp c = widen(centre);
  PointDp part_work[kSblockMaxTerms + 1];
  for (int i = 1; i <= t.count; ++i) {
    const int sign = sign_in_layer(t, i, layer, layers);
    if (sign == 0) continue;
    const int far = kAllParts & ~near[static_cast<size_t>(i)];
    if (far == 0) continue;
    double nearest = HUGE_VAL, farthest = 0.0;
    for (int part = 1; part <= kArelParts; ++part) {
      if ((far & part_bit(part)) == 0) continue;
      nearest = std::min(nearest, part_nearest(t, i, part, c));
      farthest = std::max(farthest, part_farthest(t, i, part, c));
    }
    if (!sblock_fringe_wants(box, nearest, farthest)) continue;
    for (int k = 0; k < terms; ++k) work[k] = PointDp();
    for (int part = 1; part <= kArelParts; ++part) {
      if ((far & part_bit(part)) == 0) continue;
      arel_part_expansion(i, part, box, centre, local_scale, far_scale, part_work, terms);
      for (int k = 0; k < terms; ++k) work[k] += part_work[k];
    }
    // Of the parts only the net sink has a cut off its own line: the
    // stream function jumps there by 2 pi Q.
    const double jump = (far & part_bit(5)) != 0 ? 2.0 * kPi * static_cast<double>(net_sink(t, i)) : 0.0;
    sblock_fringe_add(kArelFamily, i, far, sign * static_cast<double>(t.strength[i]), jump, nearest, farthest, work);
  }
}

// ---------------------------------------------------------------------------
// Near evaluation
// ---------------------------------------------------------------------------

namespace {


// Next to a corner the two sides that meet there have poles of opposite
// residue, lambda(1)/(Z - 1) of the one and lambda(-1)/(Z + 1) of the
// other, and their sum is the small discharge of the element.  In single
// precision the local coordinates lose the relative accuracy of Z -+ 1
// that the cancellation needs (the error grows as 1/d^2 at a distance d:
// several times the discharge itself at a thousandth of a side of 100 from
// the corner, 1e-4 of it at a hundredth), while the closed form of
// arel_influence.cpp carries no pole there.  Within a tenth of the longest
// side of a corner the boxes take the closed form.
constexpr float kCornerReach = 0.1f;

bool near_a_corner(const ArelTables& t, int i, PointSp z) {
  const double reach = kCornerReach * static_cast<double>(t.side_length[i][0]);
  const double reach2 = reach * reach;
  for (int k = 0; k < 4; ++k) {
    const PointSp d = z - t.corner[k][i];
    if (static_cast<double>(d.real()) * d.real() + static_cast<double>(d.imag()) * d.imag() < reach2) return true;
  }
  return false;
}

// The discharge of the parts `mask` of element i at z, and of its interior
// term when `interior`: the closed form of the whole element less the other
// parts (those are far from the box, so clear of z) and less the interior
// term where z lies inside and it is not wanted.
PointSp parts_from_closed_form(int i, int mask, PointSp z, bool interior) {
  PointSp w = arel_discharge_unit(z, i);
  for (int part = 1; part <= kArelParts; ++part)
    if ((mask & part_bit(part)) == 0) w -= arel_part_discharge(part, z, i);
  if (!interior && arel_point_in_element(z, i)) w -= arel_interior_discharge(z, i);
  return w;
}

}  // namespace

PointSp arel_omega_box(int box, int layer, PointSp z) {
  const ArelTables& t = arel_tables();
  const ArelNearRecord* records = nullptr;
  const int count = records_of(t.boxes, box, layer, records);
  PointSp sum{};
  for (int k = 0; k < count; ++k) {
    const ArelNearRecord& r = records[k];
    const int i = std::abs(r.signed_element);
    if (i < 1 || i > t.count) continue;
    const float sigma = (r.signed_element > 0 ? 1.0f : -1.0f) * t.strength[i];
    bool corner = false;
    for (int m = 0; m < r.part_count; ++m) sum += sigma * arel_part_potential(r.parts[m], z, i, corner);
    const bool inside = r.box_inside || corner || (r.overlap && arel_point_in_element(z, i));
    if (inside) sum += PointSp(sigma * arel_interior_potential(z, i), 0.0f);
  }
  return sum;
}

PointSp arel_discharge_box(int box, int layer, PointSp z) {
  const ArelTables& t = arel_tables();
  const ArelNearRecord* records = nullptr;
  const int count = records_of(t.boxes, box, layer, records);
  PointSp sum{};
  for (int k = 0; k < count; ++k) {
    const ArelNearRecord& r = records[k];
    const int i = std::abs(r.signed_element);
    if (i < 1 || i > t.count) continue;
    const float sigma = (r.signed_element > 0 ? 1.0f : -1.0f) * t.strength[i];
    if (near_a_corner(t, i, z)) {
      sum += sigma * parts_from_closed_form(i, mask_of(r), z, true);
      continue;
    }
    for (int m = 0; m < r.part_count; ++m) sum += sigma * arel_part_discharge(r.parts[m], z, i);
    const bool inside = r.box_inside || (r.overlap && arel_point_in_element(z, i));
    if (inside) sum += sigma * arel_interior_discharge(z, i);
  }
  return sum;
}

PointSp arel_fringe_omega(int i, int parts, PointSp z) {
  const ArelTables& t = arel_tables();
  if (i < 1 || i > t.count) return {};
  bool corner = false;
  PointSp sum{};
  for (int part = 1; part <= kArelParts; ++part)
    if ((parts & part_bit(part)) != 0) sum += arel_part_potential(part, z, i, corner);
  return sum;
}

PointSp arel_fringe_discharge(int i, int parts, PointSp z) {
  const ArelTables& t = arel_tables();
  if (i < 1 || i > t.count) return {};
  if (near_a_corner(t, i, z)) return parts_from_closed_form(i, parts, z, false);
  PointSp sum{};
  for (int part = 1; part <= kArelParts; ++part)
    if ((parts & part_bit(part)) != 0) sum += arel_part_discharge(part, z, i);
  return sum;
}

double arel_side_series_reach() { return std::max(2.0 * arel_tables().sbfar, kArelSideSeriesReach); }
