// The front end's entries of the area elements: a full send (clear, one
// add per element, preparation), the read-back after an AREL command, the
// check of a quadrilateral while the user draws it, and the capacity.
// Values cross in double precision and are kept in single precision;
// labels cross as 16 character codes.
#include <cstring>

#include "aquifer/polygons.h"
#include "arel/arel_tables.h"
#include "bridge/gui.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "command/readers.h"

namespace {

PointSp narrow(PointDp z) { return PointSp(static_cast<float>(z.real()), static_cast<float>(z.imag())); }
PointDp widen(PointSp z) { return PointDp(z.real(), z.imag()); }

}  // namespace

bool arel_add_element(int kind, int layer, int side, int boundary, PointDp control, PointDp c1, PointDp c2,
                      PointDp c3, PointDp c4, double porosity, double thickness, double resistance,
                      double resistance2, double sep_head, double head, double head2, double strength,
                      const int32_t* label) {
  ArelEntry e;
  e.kind = kind;
  e.layer = layer;
  e.side = side;
  e.boundary = boundary;
  e.control = narrow(control);
  e.corner[0] = narrow(c1);
  e.corner[1] = narrow(c2);
  e.corner[2] = narrow(c3);
  e.corner[3] = narrow(c4);
  e.porosity = static_cast<float>(porosity);
  // Given and leaky elements use no thickness; the front end sends none,
  // and they hold the 1 that AREL's entry gives them, so that an element
  // sent by the front end stands in the tables as the one typed.
  e.thickness = kind == kArelResistance || kind == kArelMultiResistance ? static_cast<float>(thickness) : 1.0f;
  e.resistance = static_cast<float>(resistance);
  e.resistance2 = static_cast<float>(resistance2);
  e.sep_head = static_cast<float>(sep_head);
  e.head1 = static_cast<float>(head);
  e.head2 = static_cast<float>(head2);
  e.strength = static_cast<float>(strength);
  char text[16];
  chars_from_ints(label, text, 16);
  int32_t packed[4];
  label_from_text(text, e.has_label, e.label, packed);
  // The bridge is outside input like a file: capacity, place and corners
  // are checked here too (arel_store refuses a full table or a place
  // outside the tables).
  if (arel_tables().count >= kArelCapacity) {
    msg_text(kMsgError, "+++MAXIMUM NUMBER OF AREA ELEMENTS (" + fmt_i(kArelCapacity, 5) + ") EXCEEDED+++");
    return false;
  }
  if (!arel_quad_proper(e.corner) || !arel_store(e)) {
    msg_text(kMsgError, "+++ILLEGAL OR MISSING PARAMETERS IN AREL+++");
    return false;
  }
  return true;
}

bool arel_get_element(int kind, int& layer, int& top, int& boundary, int& i, PointDp& control, PointDp& c1,
                      PointDp& c2, PointDp& c3, PointDp& c4, double& porosity, double& thickness,
                      double& resistance, double& resistance2, double& sep_head, double& head, double& head2,
                      double& strength, int32_t* label, int& length) {
  if (kind < kArelGiven || kind > kArelLeaky || i < 1) return false;
  const ArelTables& t = arel_tables();
  // The i-th element of the kind counting the lists layer by layer, top
  // before bottom (boundary by boundary for leaky elements).
  int n = 0;
  int position = i;
  const int lists = kind == kArelLeaky ? kArelBoundaries : 2 * kArelLayers;
  for (int k = 0; k < lists && n == 0; ++k) {
    const int len = kind == kArelLeaky ? t.leaky_len[k + 1] : t.len[kind][k / 2 + 1][k % 2 + 1];
    if (position > len) {
      position -= len;
      continue;
    }
    n = kind == kArelLeaky ? t.leaky_list[k + 1][position] : t.list[kind][k / 2 + 1][k % 2 + 1][position];
  }
  if (n == 0) return false;
  i = position;
  switch (kind) {
    case kArelGiven: strength = t.strength[n]; break;
    case kArelResistance:
      resistance = t.resistance[n];
      head = t.head1[n];
      thickness = t.thickness[n];
      break;
    case kArelMultiResistance:
      resistance = t.resistance[n];
      resistance2 = t.resistance2[n];
      sep_head = t.sep_head[n];
      head = t.head1[n];
      head2 = t.head2[n];
      thickness = t.thickness[n];
      break;
    default:
      resistance = t.resistance[n];
      porosity = t.porosity[n];
      break;
  }
  control = widen(t.geo[n].zc);
  c1 = widen(t.corner[0][n]);
  c2 = widen(t.corner[1][n]);
  c3 = widen(t.corner[2][n]);
  c4 = widen(t.corner[3][n]);
  layer = t.layer[n];
  if (kind == kArelLeaky)
    boundary = t.boundary[n];
  else
    top = t.boundary[n] == 1 ? 1 : 0;
  for (int k = 0; k < 16; ++k) label[k] = static_cast<unsigned char>(t.label[n][k]);
  length = 16;
  return true;
}

bool arel_quad_control_point(PointDp c1, PointDp c2, PointDp c3, PointDp c4, PointDp& control) {
  PointSp z[4] = {narrow(c1), narrow(c2), narrow(c3), narrow(c4)};
  if (!arel_quad_proper(z)) return false;
  arel_quad_order(z);
  const bool convex = arel_quad_convex(z, arel_tables().tolerance);
  const PointSp c = (z[0] + z[1] + z[2] + z[3]) * 0.25f;
  if (!convex && !bn_point_in_vertex_list(c, 4, z)) return false;
  control = widen(c);
  return true;
}
