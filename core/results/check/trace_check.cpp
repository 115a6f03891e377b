// TRAC in CHECK: what the pathline engine sees at a point (FUNC), the
// relation of a point to the curvilinear elements (CURV) and the contents
// of the tracing element buffers (ELEM), to find out why a pathline stops,
// turns or cannot start there.  It changes no model data.
#include <complex>
#include <string>

#include "aquifer/aquifer.h"
#include "check/check.h"
#include "check/check_frame.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "command/readers.h"
#include "framework/core_state.h"
#include "framework/field.h"
#include "positions/model_origin.h"
#include "trace/trace.h"

namespace {

// The trace check words its error lines as the aquifer check does.
constexpr CheckModuleText kText = {nullptr, "+++ILLEGAL OR MISSING PARAMETERS IN AQUIFER-CHECK+++",
                                   "+++ILLEGAL COMMAND IN AQUIFER-CHECK++", nullptr, nullptr, "ELEM CURV"};
// TraceWord follows this order from 1. FUNC has no case in run and is reached through the default,
// so a new word needs its own case or it will run functions().
constexpr const char* kTable = "FUNC ELEM CURV RETU $";
static_assert(check_words_in_table(kText.data_words, kTable), "the data words are words of the table");
enum TraceWord { kFunc = 1, kElem, kCurv, kRetu };

// The command's point, kept between commands.
struct TraceCheck {
  // x and y are in model coordinates and pass through map_x and map_y when printed; z is an
  // elevation and is printed unchanged.
  float x = 0.0f, y = 0.0f, z = 0.0f;
} g_trace_check;

std::string e13(double v) { return fmt_e(v, 13, 5, 1); }
// n must not be negative, because it becomes the length of the string.
std::string blanks(int n) { return std::string(n, ' '); }
void output(const std::string& line) { msg_text(kMsgOutput, line); }

// The banner shows the core-wide current layer of the moment.
void banner() {
  msg_put(1, "\\\\\\  Module=CHECK; Layer=" + fmt_i(layer_get_current(), 4) + "   Level=2    Routine=TRACE CHECK     ///");
  msg_put(2, "<FUNCTIONS>(X,Y,Z)<CURVILINEAR>(X,Y,Z)<ELEMENTS><RETURN>");
  msg_write(kMsgMessage, 2);
}

// X, Y, Z at tokens 2 to 4; false when a read failed.
bool read_point() {
  // The readers start from the values of the last command. x and y go through a local point and
  // are stored only once the reads have succeeded. Callers must give up on false.
  TraceCheck& t = g_trace_check;
  PointSp point(t.x, t.y);
  cmd_get_query_point(point, 2);
  cmd_get_real(t.z, 4);
  if (check_read_failed()) return false;
  t.x = point.real();
  t.y = point.imag();
  return true;
}

// ---------------------------------------------------------------------------
// FUNC
// ---------------------------------------------------------------------------

// Inside layer L: the head, and below the water table the discharge, the
// saturated thickness, the conductivity, the leakage through both faces,
// the retardation and the porosity.
void layer_functions(int layer, float x, float y, float z) {
  const PointSp p(x, y);
  output("LAYER NUMBER:               " + fmt_i(layer, 4));
  const float h = field_head_sp(layer, p);
  output("HEAD:                       " + e13(h));
  // Above the head only the layer number and the head are shown. With a head of 12 and z at 15 the
  // listing ends here; at z = 10 it goes on.
  if (h < z) return;
  const PointSp w = field_discharge_sp(layer, p);
  // The discharge comes as a complex number whose imaginary part is minus the y component, so the
  // sign is turned for printing: 2 - 3i shows as 2 and 3.
  output("RDISCHX,RDISCHY:            " + e13(w.real()) + e13(-w.imag()));
  // RX3 is the height of the point above the layer base, not its elevation: z = 10 over a base at
  // 4 gives 6.
  output("RX3,RH:                     " + e13(z - zone_base_sp(layer, p)) + e13(zone_saturated_thickness_sp(layer, p)));
  output("RK:                         " + e13(zone_conductivity_sp(layer, p)));
  // The second argument picks the face: the layer's own number is its top and the next number its
  // bottom. Both values change sign for the listing.
  const float top = -field_leakage_sp(layer, layer, p, z);
  // The last possible layer has no face numbered layer + 1, so its bottom leakage is set to zero
  // without a call.
  const float bottom = layer == aquifer_max_layers() ? 0.0f : -field_leakage_sp(layer, layer + 1, p, z);
  output("RNTOP,RNBOT:                " + e13(top) + e13(bottom));
  const TraceSettings& s = trace_settings();
  // The retardation tables are indexed by the layer or boundary number itself, and the line is
  // left out while retardation is off.
  if (s.retardation_on) output("RETARDATION:                " + e13(s.retardation_layer[layer]));
  output("POROSITY:                   " + e13(zone_porosity_sp(layer, p)));
}

// Inside separating boundary b: the leakage through its two faces, the
// retardation and its porosity.
void boundary_functions(int b, float x, float y, float z) {
  const PointSp p(x, y);
  output("SEPERATING BOUNDARY NUMBER: " + fmt_i(b, 4));
  // Boundary b lies between layers b and b + 1. Its top is therefore the bottom face of layer b,
  // and its bottom is the top face of layer b + 1.
  output("RNTOP,RNBOT:                " + e13(-field_leakage_sp(b, b + 1, p, z)) +
         e13(-field_leakage_sp(b + 1, b + 1, p, z)));
  const TraceSettings& s = trace_settings();
  if (s.retardation_on) output("RETARDATION:                " + e13(s.retardation_boundary[b]));
  // A negative number asks for the porosity of a boundary instead of a layer: -2 stands for
  // boundary 2.
  output("POROSITY:                   " + e13(zone_porosity_sp(-b, p)));
}

// The three searches are independent, so a point can be reported at a well, a line and a
// curvilinear element together. element and stop are shared by them and printed only after a
// search that returned true.
void searches(float x, float y, float z) {
  int element = 0;
  bool stop = false;
  if (trace_find_capturing_well(x, y, z, element, stop))
    output("(X,Y,Z) IS AT IPOINT = " + fmt_i(element, 4) + " , LTERM = " + fmt_l(stop, 5));
  else
    output("(X,Y,Z) IS NOT AT ANY POINT ELEMENT");
  if (trace_find_crossed_line(true, x, y, z, 0.0f, 0.0f, 0.0f, element, stop))
    output("(X,Y,Z) IS AT ILINE  = " + fmt_i(element, 4) + " , LTERM = " + fmt_l(stop, 5));
  else
    output("(X,Y,Z) IS NOT AT ANY LINE ELEMENT");
  if (trace_find_crossed_curvi(true, x, y, z, 0.0f, 0.0f, 0.0f, element, stop))
    output("(X,Y,Z) IS AT ICU  = " + fmt_i(element, 4) + " , LTERM = " + fmt_l(stop, 5));
  else
    output("(X,Y,Z) IS NOT AT ANY CURVILINEAR ELEMENT");
}

void functions() {
  if (!read_point()) return;
  const float x = g_trace_check.x, y = g_trace_check.y, z = g_trace_check.z;
  output("TRACING FUNCTIONS AT (X,Y,Z) = " + e13(map_x(x)) + e13(map_y(y)) + e13(z));
  // The sign carries the case: a positive number is a layer, a negative one the boundary with that
  // number, and 0 means outside the aquifers. So -2 leads to boundary_functions(2).
  const int layer = aquifer_layer_of_elevation(x, y, z);
  output("LAYER NUMBER:               " + fmt_i(layer, 4));
  float qx = 0.0f, qy = 0.0f, qz = 0.0f;
  // Worked out before the layer is tested, so the discharge is listed for a point outside the
  // aquifers as well. The velocity is derived from it and shown only inside.
  trace_discharge_3d(x, y, z, qx, qy, qz);
  output("RQX,RQY,RQZ:                " + e13(qx) + e13(qy) + e13(qz));
  if (layer == 0) {
    output("THIS POINT IS ABOVE THE TOP AQUIFER, " "OR BELOW THE BOTTOM AQUIFER");
  } else {
    float vx = 0.0f, vy = 0.0f, vz = 0.0f;
    trace_velocity_from_discharge(x, y, z, qx, qy, qz, vx, vy, vz);
    output("RVX,RVY,RVZ:                " + e13(vx) + e13(vy) + e13(vz));
    if (layer > 0)
      layer_functions(layer, x, y, z);
    else
      boundary_functions(-layer, x, y, z);
  }
  // The searches and the start test run for layer 0 too, so the reason for a refused start is
  // still given there.
  searches(x, y, z);
  int code = 0;
  // True means that the start is refused, and code then holds the reason that
  // trace_termination_message puts into words.
  if (trace_check_start_point(x, y, z, 0.0f, 0.0f, 0.0f, code)) {
    output("PATHLINE MAY NOT BE CREATED AT THIS STARTING POINT");
    trace_termination_message(code);
  } else {
    output("PATHLINE MAY BE CREATED AT THIS STARTING POINT");
  }
  output("TOLERANCE FOR ELEMENT WIDTH = " + e13(trace_min_step_hundredth()));
}

// ---------------------------------------------------------------------------
// CURV
// ---------------------------------------------------------------------------

std::string pair(PointSp w) { return e13(w.real()) + e13(w.imag()); }

// Works in two parts. If the point is at an element, its local coordinates are shown in detail;
// after that each element in the buffer is listed with its distance and width, whether or not
// there was a hit.
void curvilinear() {
  if (!read_point()) return;
  const float x = g_trace_check.x, y = g_trace_check.y, z = g_trace_check.z;
  output("TRACING CU FUNCTIONS AT (X,Y,Z) = " + e13(map_x(x)) + e13(map_y(y)) + e13(z));
  int c = 0;
  bool stop = false;
  if (trace_find_crossed_curvi(true, x, y, z, 0.0f, 0.0f, 0.0f, c, stop)) {
    output("(X,Y,Z) IS AT CU ELEMENT " + fmt_i(c, 3) + " TERM FLAG = " + fmt_l(stop, 5));
    const TraceCurviElement e = trace_curvi_element(c);
    // The chord coordinate by the straight formula, in double precision.
    const PointDp z1(e.x1, e.y1), z2(e.x2, e.y2), p(x, y);
    // Maps the first end to -1, the middle of the chord to 0 and the second end to +1. For ends at
    // 0 and 10, the point 5 + 1i gives 0.2i. Double precision keeps the digits that are lost when
    // large, nearly equal coordinates are subtracted in single.
    const PointDp wd = (2.0 * p - z1 - z2) / (z2 - z1);
    const PointSp w(static_cast<float>(wd.real()), static_cast<float>(wd.imag()));
    PointSp local = trace_curvi_local_coordinate(c, x, y);
    // The chord is 2 units long in the local coordinate, so a length is divided by half the
    // element length. A step of 0.5 on an element of length 20 becomes 0.05.
    const float r = trace_settings().min_step / (0.5f * e.length);
    PointSp on, plus, minus;
    trace_curvi_element_points(c, local, r, on, plus, minus);
    msg_put(1, "CBXY    :" + pair(w));
    // The distance is measured in the local coordinate, not in model length.
    msg_put(2, "CBXYON  :" + pair(on) + " DISTANCE BETWEEN:" + e13(std::abs(w - on)));
    msg_write(kMsgOutput, 2);
    msg_put(1, "CBXYP   :" + pair(plus));
    msg_put(2, "CBXYM   :" + pair(minus));
    msg_write(kMsgOutput, 2);
  } else {
    output("(X,Y,Z) IS NOT AT ANY CU ELEMENT ");
  }
  for (int i = 1; i <= trace_curvi_buffer_count(); ++i) {
    float d = 0.0f;
    // False means that the element lies in another aquifer; d is then not used.
    if (!trace_curvi_element_distance(i, x, y, z, d)) {
      output("CU ELEMENT " + fmt_i(i, 3) + " NOT IN SAME AQUIFER AS (X,Y,Z)");
      continue;
    }
    const float w = trace_curvi_width_at(i, x, y);
    // The last number is the width in local units, scaled like r above: a width of 1 on an element
    // of length 20 shows as 0.1.
    output("CU ELEMENT " + fmt_i(i, 3) + " DISTANCE TO ELT/WIDTH " + e13(d) + e13(w) +
           e13(w / (0.5f * trace_curvi_element(i).length)));
  }
}

// ---------------------------------------------------------------------------
// ELEM
// ---------------------------------------------------------------------------

void point_buffer() {
  // Buffer entries are numbered from 1 up to and including the count, as in the other two buffers.
  if (trace_point_count() == 0) {
    output("NO POINT ELEMENTS HAVE BEEN SPECIFIED");
    return;
  }
  for (int i = 1; i <= trace_point_count(); ++i) {
    const TracePointElement e = trace_point_element(i);
    const std::string head = "POINT #" + fmt_i(i, 4);
    output(head + " X,Y,Z:       " + e13(map_x(e.x)) + e13(map_y(e.y)) + e13(e.top));
    output(head + " TYP,LAY,RAD: " + blanks(9) + fmt_i(e.kind, 4) + blanks(9) + fmt_i(e.layer, 4) + e13(e.radius));
  }
}

void line_buffer() {
  if (trace_line_count() == 0) {
    output("NO LINE ELEMENTS HAVE BEEN SPECIFIED");
    return;
  }
  for (int i = 1; i <= trace_line_count(); ++i) {
    const TraceLineElement e = trace_line_element(i);
    const std::string head = "LINE #" + fmt_i(i, 4);
    output(head + " X1,Y1,Z:     " + e13(map_x(e.x1)) + e13(map_y(e.y1)) + e13(e.top));
    // A line element has a single elevation, so both ends show the same Z.
    output(head + " X2,Y2,Z:     " + e13(map_x(e.x2)) + e13(map_y(e.y2)) + e13(e.top));
    output(head + " TYP,LAY:     " + blanks(9) + fmt_i(e.kind, 4) + blanks(9) + fmt_i(e.layer, 4));
    output(head + " LEN,ARG:     " + e13(e.length) + e13(e.angle));
    output(head + " WIDTH,PORO:  " + e13(e.width) + e13(e.porosity));
  }
}

void curvi_buffer() {
  if (trace_curvi_buffer_count() == 0) {
    output("NO CURVILINEAR ELEMENTS HAVE BEEN SPECIFIED");
    return;
  }
  for (int i = 1; i <= trace_curvi_buffer_count(); ++i) {
    const TraceCurviElement e = trace_curvi_element(i);
    // These entries carry the same LINE # heading as the straight lines; the ETYP column and the
    // slope lines mark them as curvilinear.
    const std::string head = "LINE #" + fmt_i(i, 4);
    output(head + " X1,Y1:       " + e13(map_x(e.x1)) + e13(map_y(e.y1)));
    output(head + " X2,Y2:       " + e13(map_x(e.x2)) + e13(map_y(e.y2)));
    output(head + " TYP,LAY,ETYP " + blanks(9) + fmt_i(e.kind, 4) + blanks(9) + fmt_i(e.layer, 4) + blanks(9) +
           fmt_i(e.shape, 4));
    output(head + " CBIGG,MAXY:  " + e13(e.gamma.real()) + e13(e.gamma.imag()) + e13(e.arc));
    output(head + " LEN,ARG:     " + e13(e.length) + e13(e.angle));
    output(head + " SLOPE1/2:    " + e13(e.end_angle[0]) + e13(e.end_angle[1]));
    // A curvilinear element holds three pairs of width and porosity, where a straight line has
    // one.
    for (int k = 0; k < 3; ++k) output(head + " WIDTH,PORO:  " + e13(e.width[k]) + e13(e.porosity[k]));
  }
}

void elements() {
  // Empty buffers can mean two things. If the model does hold elements, the user is told to run
  // the tracing first. If it holds none, the three listings below each say so for their own kind.
  const bool empty = trace_point_count() == 0 && trace_line_count() == 0 && trace_curvi_buffer_count() == 0;
  // The model holds elements that no tracing run has put into the buffers.
  if (empty && (trace_count_point_elements() > 0 || trace_count_line_elements() > 0 ||
                trace_count_curvi_elements() > 0)) {
    output("THE TRACING ROUTINES MUST BE CALLED FOR ELEMENT BUFFERS " "TO BE FILLED");
    return;
  }
  point_buffer();
  line_buffer();
  curvi_buffer();
}

// Returns false only for RETU, which ends the command loop.
bool run(int word) {
  switch (word) {
    case kElem: elements(); break;
    case kCurv: curvilinear(); break;
    case kRetu: return false;
    default: functions(); break;
  }
  return true;
}

}  // namespace

// Prepares the tracing data before the loop starts, since the commands read the step settings and
// element buffers and do not refresh them themselves.
void check_trace() {
  // The step lengths and the neighbourhood follow the current window, the
  // element buffers the model as it stands.
  trace_steps_from_window();
  // A result other than zero is reported as lack of storage, but the command loop is still
  // entered.
  if (trace_buffers_refresh() != 0) {
    msg_put(1, "+++THERE IS NOT ENOUGH STORAGE AVAILBLE FOR PATHLINES FOR THIS PROBLEM;");
    msg_put(2, "A LARGER VERSION OF THE PROGRAM MUST BE USED+++");
    msg_write(kMsgError, 2);
  }
  check_module_loop(kText, nullptr, kTable, banner, run);
}

// Puts the kept point back to 0, 0, 0.
void check_trace_reset() { g_trace_check = TraceCheck{}; }
