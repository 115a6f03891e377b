// The varel summary and the leaky strip against which a varel model of the
// same strip can be compared.
#include <cmath>
#include <string>

#include "aquifer/aquifer.h"
#include "check/varel_check.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "varel/varel_tables.h"

namespace {

// The boundary words of the summary lines, top then bottom.
constexpr const char* kAtEnd[3] = {"", " AT TOP    :", " AT BOTTOM :"};
// Boundary numbers index these arrays directly, 1 for top and 2 for bottom, so entry 0 is an empty
// filler.
constexpr const char* kResistText[3] = {"", " WITH RESISTIVITY SPECIFIED AT TOP "
                                            "           :",
                                        " WITH RESISTIVITY SPECIFIED AT BOTT"
                                        "OM         :"};
// These begin in mid-word: the text printed before them ends in "SPECIFIED A", and the T here
// completes "AT".
constexpr const char* kMresistEnd[3] = {"", "T TOP      :", "T BOTTOM   :"};

std::string in_layer(int layer) { return "  IN LAYER " + fmt_i(layer, 4); }

}  // namespace

// Reads only the table counters. A kind with a zero count gives no line, so an empty layer leaves
// no trace in the listing.
void check_varel_summary() {
  const VarelTables& t = vt();
  msg_put(1, "VAREL SUMMARY");
  msg_put(2, "TOTAL NUMBER OF VAREL ELEMENTS                   "
                 "           :" + fmt_i(t.count + t.const_total, 4));
  msg_write(kMsgOutput, 2);
  msg_text(kMsgOutput, "TOTAL NUMBER OF POLYGONS                          "
                 "           :" + fmt_i(t.contour_total, 4));
  // Kept unclamped because the separations below are derived from it; the layer loop applies the
  // table limit itself.
  const int layers = aquifer_layer_count();
  for (int layer = 1; layer <= std::min(layers, kVarelLayers); ++layer) {
    for (int b = 1; b <= 2; ++b) {
      if (t.const_count[layer][b] > 0)
        msg_text(kMsgOutput, in_layer(layer) + " WITH GIVEN CONSTANT INFILTRATION  " + kAtEnd[b] +
                                 fmt_i(t.const_count[layer][b], 4));
      if (t.given_count[layer][b] > 0)
        msg_text(kMsgOutput, in_layer(layer) + " WITH GIVEN INFILTRATION SPECIFIED " + kAtEnd[b] +
                                 fmt_i(t.given_count[layer][b], 4));
      if (t.resist_count[layer][b] > 0)
        msg_text(kMsgOutput, in_layer(layer) + kResistText[b] + fmt_i(t.resist_count[layer][b], 4));
      if (t.mresist_count[layer][b] > 0)
        msg_text(kMsgOutput, in_layer(layer) + " WITH MULTI-RESISTIVITY SPECIFIED A" + kMresistEnd[b] +
                                 fmt_i(t.mresist_count[layer][b], 4));
      // Storage is counted per layer, not per boundary, so it is printed in the first boundary
      // pass only.
      if (b == 1 && t.storage_count[layer] > 0)
        msg_text(kMsgOutput, in_layer(layer) + " WITH STORAGE :" + fmt_i(t.storage_count[layer], 4));
    }
  }
  // A single layer still has a separating boundary below it to examine.
  const int separations = layers == 1 ? 1 : std::min(layers - 1, kVarelSeparations);
  // Separation s is the bottom of layer s, so three layers give s = 1 and 2.
  for (int s = 1; s <= separations; ++s)
    if (t.leaky_count[s] > 0)
      msg_text(kMsgOutput, in_layer(s) + " WITH LEAKAGE SPECIFIED AT BOTTOM  "
                               "           :" +
                               fmt_i(t.leaky_count[s], 4));
  msg_text(kMsgOutput, "MAXIMUM NUMBER OF VAREL ELEMENTS                 "
                 "           :" + fmt_i(kVarelCapacity, 4));
}

// ---------------------------------------------------------------------------
// The leaky strip.  Single precision throughout, with the single-precision
// exponential, as the values are compared with a single-precision model.
// ---------------------------------------------------------------------------

CheckStripParams& check_strip_params() {
  // The one parameter set shared by all strip functions.
  static CheckStripParams params;
  return params;
}

// Call before any strip evaluation. lambda, a1 and a2 are derived here only, so changing width, k
// or thickness through the reference leaves them stale. With p8 = 100, p9 = 1, k = 10 and
// thickness = 10, lambda is sqrt(10000) = 100; h1 - h0 = 2 gives a1 = 200.
void check_strip_set(float width, float h1, float h2, float h0, float thickness, float k, float p8, float p9) {
  CheckStripParams& p = check_strip_params();
  p.width = width;
  p.h0 = h0;
  p.thickness = thickness;
  p.k = k;
  // The resistance is p8 times p9, written as p8 / (1 / p9).
  p.lambda = std::sqrt(p8 / (1.0f / p9) * k * thickness);
  p.a1 = (h1 - h0) * k * thickness;
  p.a2 = (h2 - h0) * k * thickness;
}

// The float exponential overflows for u above about 88, which bounds the usable width / lambda.
float check_sinh(float u) { return (std::exp(u) - std::exp(-u)) * 0.5f; }
float check_cosh(float u) { return (std::exp(u) + std::exp(-u)) * 0.5f; }

namespace {

// Distances from the right (u1) and left (u2) edge in units of lambda, and the common divisor s.
struct StripArgs {
  float u1, u2, s;
};

// x is measured from the middle of the strip, whose edges lie at plus and minus width / 2.
StripArgs strip_args(float x) {
  const CheckStripParams& p = check_strip_params();
  return {(x - p.width * 0.5f) / p.lambda, (x + p.width * 0.5f) / p.lambda, check_sinh(p.width / p.lambda)};
}

}  // namespace

// Potential relative to that of head h0. At x = width / 2, u1 is 0 and sinh(u2) equals s, leaving
// a2; at x = -width / 2 it is a1. So h1 belongs to the left edge and h2 to the right.
float check_strip_potential_rel(float x) {
  const CheckStripParams& p = check_strip_params();
  const StripArgs a = strip_args(x);
  return check_sinh(a.u2) * p.a2 / a.s - check_sinh(a.u1) * p.a1 / a.s;
}

// The added constant is the confined-flow potential at head h0, with heads measured from the
// aquifer base.
float check_strip_potential(float x) {
  const CheckStripParams& p = check_strip_params();
  return (p.h0 - 0.5f * p.thickness) * p.thickness * p.k + check_strip_potential_rel(x);
}

// Amounts to h0 plus the relative potential over kh; at the left edge a1 / kh restores h1.
float check_strip_head(float x) {
  const CheckStripParams& p = check_strip_params();
  const float kh = p.k * p.thickness;
  return (kh * p.h0 + check_strip_potential_rel(x)) / kh;
}

// Minus the x-derivative of the relative potential, hence positive towards increasing x.
float check_strip_discharge(float x) {
  const CheckStripParams& p = check_strip_params();
  const StripArgs a = strip_args(x);
  return check_cosh(a.u1) * (p.a1 / p.lambda) / a.s - check_cosh(a.u2) * (p.a2 / p.lambda) / a.s;
}

// Equals (head - h0) / (p8 * p9), positive where the head exceeds h0: a relative potential of 200
// with lambda = 100 gives 0.02.
float check_strip_leakage(float x) {
  const CheckStripParams& p = check_strip_params();
  return check_strip_potential_rel(x) / (p.lambda * p.lambda);
}
