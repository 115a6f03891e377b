// Varel element entry: one element line of a VARE element loop.
#include "varel/varel_entry.h"

#include <cstdint>
#include <cstdlib>
#include <string>

#include "aquifer/aquifer.h"
#include "command/command_line.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "command/readers.h"
#include "command/str_utils.h"
#include "framework/core_state.h"
#include "framework/field.h"
#include "framework/module_loop.h"
#include "positions/model_origin.h"
#include "solve/solve.h"
#include "varel/varel_elements.h"
#include "varel/varel_internal.h"

namespace {

// The series of the storage elements hold time steps 0..75 (and 1000
// records): a number of steps beyond them is refused with the error lines.
bool steps_fit(int steps) {
  if (steps <= kVarelStepCapacity) return true;
  msg_put(1, "+++THE NUMBER OF TIMESTEPS (" + fmt_i(steps, 6) + ") EXCEEDS THE MAXIMUM OF " +
                 fmt_i(kVarelStepCapacity, 6));
  msg_put(2, "FOR STORAGE ELEMENTS; LAST ENTRY VOID+++");
  msg_write(kMsgError, 2);
  return false;
}

constexpr const char* kIllegal = "+++ILLEGAL OR MISSING PARAMETERS IN VAREL+++";

void two_lines(const std::string& a, const std::string& b) {
  msg_put(1, a);
  msg_put(2, b);
  msg_write(kMsgError, 2);
}

void node_limit_message(int total) {
  msg_put(1, "+++THE MAXIMUM VALUE OF THE SUM OF THE PRODUCTS FOR EACH 'POLYGON  OF THE");
  msg_put(2, "NUMBER OF CONTROL POINTS AND THE NUMBER OF SIDES, WHICH IS " + fmt_i(total, 8));
  msg_put(3, "IS EXCEEDED. THE LAST ENTRY IS VOID+++");
  msg_write(kMsgError, 3);
}

void resistivity_message() {
  two_lines("+++YOU MUST ENTER RESISTIVITIES FIRST FOR THIS ELEMENT; PLEASE",
            "   ENTER THE MODULE AQUITARD FOR THAT PURPOSE+++");
}

bool is_label(int n) { return cmd_token_exists(n) && cmd_token(n)[0] == '['; }

// Token n as a number; false (flags cleared) when it is no number.
bool try_number(int n, double& value) {
  const double v = cmd_token_double(n);
  if (module_flag_set()) {
    cmd_clear_flags();
    return false;
  }
  value = v;
  return true;
}

// What the line holds after the point.
struct Values {
  double u1 = 0.0, u2 = 0.0, u3 = 0.0;
  double thickness = 0.0;
  bool given = false;  // values entered (kinds 2 and 4)
  bool head = false;   // a head entered in estimation mode
  bool has_label = false;
  char label[16];
};

// The optional number at token p (thickness or porosity), which a label
// may take the place of; false for anything else.
bool optional_number(int p, double& value) {
  if (!cmd_token_exists(p)) return true;
  if (try_number(p, value)) return true;
  return is_label(p);
}

// Parses the rest of the line by kind from token p; false for a missing or
// unreadable value.
bool parse(int kind, int p, const VarelEntryContext& c, double t0, double p0, Values& v) {
  int32_t packed[4];
  cmd_get_label(v.has_label, v.label, packed);
  const int rest = cmd_token_count() - (p - 1);
  const bool label_last = v.has_label && is_label(cmd_token_count());
  switch (std::abs(kind)) {
    case kVarelGiven:
      v.u1 = cmd_next_double(p);
      return !module_flag_set();
    case kVarelResistance:
    case kVarelLeaky: {
      if (c.estimation) {
        if (rest >= 2 || (rest == 1 && !label_last)) {
          v.head = true;
          v.u1 = cmd_next_double(p);
          if (module_flag_set()) return false;
        }
        if (kind == kVarelResistance) {
          v.thickness = t0;
          return optional_number(p, v.thickness);
        }
        return true;
      }
      if (rest >= 3 || (rest == 2 && !label_last)) {
        v.given = true;
        v.u1 = cmd_next_double(p);
        const double second = cmd_next_double(p);
        if (module_flag_set()) return false;
        // A resistance of zero is the aquitard's to give (add_varel asks
        // for it); any other must be a usable positive value.
        if (v.u1 != 0.0 && !cmd_positive_parameter(v.u1)) return false;
        if (kind == kVarelResistance)
          v.u2 = second;
        else
          v.u3 = second;
      } else if (kind == kVarelLeaky) {
        v.u3 = p0;
        return optional_number(p, v.u3);
      }
      if (kind == kVarelResistance) {
        v.thickness = t0;
        return optional_number(p, v.thickness);
      }
      return true;
    }
    case kVarelMultiResistance:
      v.thickness = t0;
      return optional_number(p, v.thickness);
    default:
      return true;
  }
}

// A parameter-estimation point in place of a varel (kinds 2 and 4 with
// EXTR in estimation mode).
void estimation_point(const VarelEntryContext& c, int q, PointDp z, const Values& v) {
  VarelTables& t = vt();
  if (t.pa_total >= kVarelPaCapacity) {
    two_lines("+++THE MAXIMUM NUMBER OF PARAMETER ESTIMATION POINTS " + fmt_i(kVarelPaCapacity, 4),
              "HAS BEEN EXCEEDED; THE ENTRY IS VOID+++");
    return;
  }
  const int k = ++t.pa_total;
  ++t.pa_count[c.layer][c.boundary];
  t.pa_point[k] = z;
  t.pa_layer[k] = c.estimation_layer;
  t.jmlpacont[k] = table_index_guard(q, "jmlpacont");
  t.pa_value[k] = v.head ? v.u1 : field_measured_head(c.estimation_layer, z);
  varel_mark_changed();
}

// The time series of a storage varel: one line per time step 0..N.  False
// (with the message) when a line lacks its two values.
bool storage_series(int record, int steps, PointDp z) {
  VarelTables& t = vt();
  for (int i = 0; i <= steps; ++i) {
    msg_text(kMsgMessage, "TIME STEP NR " + fmt_i(i, 6) + " SPECIFIC YIELD,EXTRACTION RATE");
    // A command line in place of a step's line ends the entry and is left
    // for the module (module_line_is_command).
    bool ok = module_continuation_line() && cmd_token_count() == 2;
    double yield = 0.0, rate = 0.0;
    if (ok) {
      yield = cmd_token_double(1);
      rate = cmd_token_double(2);
      ok = !module_flag_set();
      cmd_clear_flags();
    }
    if (!ok) {
      msg_put(1, "+++INSUFFICIENT DATA ENTERED FOR STORAGE ELEMENT AT ");
      msg_put(2, fmt_d(map_x(z.real()), 13, 5, 1) + fmt_d(map_y(z.imag()), 13, 5, 1) + "; ENTRIES FOR " + fmt_i(steps - i + 1, 6) +
                     " TIMESTEPS ARE MISSING");
      msg_put(3, "ELEMENT DISCARDED+++");
      msg_write(kMsgError, 3);
      cmd_clear_flags();
      return false;
    }
    t.storage_yield[i][record] = yield;
    t.storage_rate[i][record] = rate;
  }
  return true;
}

// The varel of kinds 2..5 after the checks; false when refused (with its
// message, `error` set where the loop ends).
bool add_varel(const VarelEntryContext& c, int q, PointDp z, const Values& v, double& t0, bool& error) {
  VarelTables& t = vt();
  const int kind = c.kind;
  const int L = c.layer, B = c.boundary, S = c.leaky_boundary;
  const int vertices = bn_vertex_count(t.jmlbnptrcont[q]);
  if (kind == kVarelStorage) {
    const int steps = time_get_step_count();
    if (steps == 0) {
      msg_text(kMsgError, "+++THE NUMBER OF TIMESTEPS NEEDS TO BE ENTERED FROM THE MAIN MENU FIRST+++");
      return false;
    }
    if (!steps_fit(steps)) return false;
    if (t.storage_records >= kVarelRecordCapacity) {
      msg_text(kMsgError, "+++NUMBER OF STORAGE ELEMENTS EXCEEDS MAX. (" + fmt_i(kVarelRecordCapacity, 6) +
                              "); LAST ENTRY VOID +++");
      return false;
    }
    const int record = t.storage_records + 1;
    if (!storage_series(record, steps, z)) return false;
    t.node_total += vertices;
    const int vv = varel_append(kVarelStorage, L, 1, q, z, c.extra, record);
    t.storage_records = record;
    t.extra_term_flag[q] = c.estimation;
    if (v.has_label) varel_set_label(vv, v.label);
    varel_mark_changed();
    return true;
  }
  const int b = kind == kVarelLeaky ? S : B;
  t.node_total += vertices;
  const int vv = varel_append(kind, L, b, q, z, c.extra, 0);
  // No resistance where the aquitard has no data: the varel goes again.
  auto without_resistance = [&]() {
    resistivity_message();
    varel_drop_last(kind, L, b);
    t.node_total -= vertices;
    error = true;
    return false;
  };
  t.extra_term_flag[q] = c.estimation;
  const PointSp zs(static_cast<float>(z.real()), static_cast<float>(z.imag()));
  if (kind == kVarelResistance) {
    const int D = L + B - 1;
    if (c.estimation) {
      varel_head_set(vv, 1, v.head ? v.u1 : aquitard_head(L, D, z));
    } else {
      t.at_data_flag[vv] = !v.given;
      const double resistance = v.given ? v.u1 : aquitard_resistance(L, D, z);
      varel_resistance_set(vv, 1, resistance);
      varel_head_set(vv, 1, v.given ? v.u2 : aquitard_head(L, D, z));
      if (resistance == 0.0) return without_resistance();
    }
    varel_thickness_set(vv, v.thickness);
    t0 = v.thickness;
  } else if (kind == kVarelMultiResistance) {
    varel_thickness_set(vv, v.thickness);
    t0 = v.thickness;
  } else {
    if (!c.estimation) {
      t.at_data_flag[vv] = !v.given;
      const double resistance = v.given ? v.u1 : aquitard_leakage_sp(L, S + 1, zs);
      varel_resistance_set(vv, 1, resistance);
      if (resistance == 0.0) return without_resistance();
      varel_porosity_set(vv, v.u3);
    }
    if (S == L && aquifer_layer_count() < L + 1) aquifer_check_layer(L + 1);
  }
  if (v.has_label) varel_set_label(vv, v.label);
  varel_mark_changed();
  return true;
}

// Whether contour q already holds an entry (a varel or a constant entry)
// whose kind, layer or boundary differ from the entry's.
bool holds_another_place(int q, const VarelEntryContext& c) {
  const VarelTables& t = vt();
  bool holds = t.jmladconstcont[q] != 0;
  for (int j = 1; j <= t.count && !holds; ++j) holds = t.jmlcont[j] == q;
  if (!holds) return false;
  const int boundary = c.kind == kVarelLeaky ? c.leaky_boundary : c.boundary;
  return t.contour_kind[q] != std::abs(c.kind) || t.jmlcontlay[q] != c.layer || t.contour_boundary[q] != boundary;
}

}  // namespace

bool varel_step_count_allowed(int steps) {
  if (vt().storage_records == 0) return true;
  if (steps < 0) {
    msg_text(kMsgError, "+++A NEGATIVE NUMBER OF TIMESTEPS IS VOID WHILE STORAGE ELEMENTS EXIST+++");
    return false;
  }
  return steps_fit(steps);
}

void varel_input_element(const VarelEntryContext& c, bool& error) {
  if (cmd_flags().no_command) return;
  VarelTables& t = vt();
  VarelState& state = vstate();
  error = false;
  int p = *c.entry_mode;

  // A keyed line: the contour of its polygon, opened unless it continues
  // the last one.
  bool opened = false;
  const int previous_last = t.last_polygon;
  if (*c.entry_mode == 2) {
    int polygon = 0;
    bn_read_polygon_key(1, polygon);
    if (module_flag_set() || polygon < 1) {
      cmd_get_filename(1);
      msg_text(kMsgError, "+++POLYGON WITH KEY " + std::string(cmd_file_name().text, 32) + " NOT FOUND+++");
      cmd_clear_flags();
      return;
    }
    t.current_polygon = polygon;
    if (polygon != t.last_polygon) {
      if (t.contour_total >= kVarelContourCapacity) {
        msg_text(kMsgError, "+++THE MAXIMUM NUMBER OF POLYGONS, " + fmt_i(kVarelContourCapacity, 4) +
                                " HAS BEEN EXCEEDED; THE 'ENTRY IS VOID+++");
        error = true;
        return;
      }
      if (bn_vertex_count(polygon) > kVarelPolygonSides) {
        msg_text(kMsgError, "+++THE MAXIMUM NUMBER OF SIDES, " + fmt_i(kVarelPolygonSides, 4) +
                                " HAS BEEN EXCEEDED; THE ENTRY IS VOID+++");
        error = true;
        return;
      }
      varel_open_contour(c.layer, polygon);
      t.last_polygon = polygon;
      opened = true;
    }
  }
  // A contour carries varels of one kind on one boundary of one layer (its
  // list, and every sum, rely on that): an entry of another kind or place
  // on the current contour's polygon opens a contour of its own there, as
  // POLY would, instead of turning the current one into its kind.
  if (!opened && t.contour_total >= 1 && holds_another_place(t.contour_total, c)) {
    if (t.contour_total >= kVarelContourCapacity) {
      msg_text(kMsgError, "+++MAXIMUM NUMBER OF CONTOURS " + fmt_i(kVarelContourCapacity, 4) + " EXCEEDED+++");
      error = true;
      return;
    }
    varel_open_contour(c.layer, t.jmlbnptrcont[t.contour_total]);
    opened = true;
  }
  const int q = t.contour_total;
  auto refuse = [&]() {
    if (opened) {
      varel_drop_last_contour();
      t.last_polygon = previous_last;
    }
  };

  const bool constant = c.kind == -1;
  if (constant ? t.const_total >= kVarelConstCapacity : t.count >= kVarelCapacity) {
    msg_text(kMsgError, "+++NUMBER OF ELEMENTS EXCEEDS MAX. (" +
                            fmt_i(constant ? kVarelConstCapacity : kVarelCapacity, 6) + "); LAST ENTRY VOID +++");
    return refuse();
  }
  if (!state.node_total_counted) {
    for (int r = 1; r <= t.contour_total; ++r) t.node_total += t.contour_points[r] * t.contour_sides[r];
    state.node_total_counted = true;
  }
  if (t.node_total > kVarelNodeCapacity) {
    node_limit_message(t.node_total);
    return refuse();
  }
  PointDp z;
  cmd_next_position_dp(z, p);
  if (module_flag_set()) {
    msg_text(kMsgError, kIllegal);
    cmd_clear_flags();
    return refuse();
  }
  if (!bn_point_inside(z, t.current_polygon, vset().tolerance)) {
    two_lines("+++CONTROL POINT OF VAREL ELEMENT OUTSIDE BOUNDARY ", "   LAST ENTRY VOID+++");
    return refuse();
  }
  Values v;
  VarelState& s = vstate();
  const int S = c.leaky_boundary;
  double t0 = s.default_thickness[S], p0 = s.default_porosity[S];
  // A contour holds either one constant entry or points.
  bool has_points = false;
  for (int j = 1; j <= t.count && !has_points; ++j) has_points = t.jmlcont[j] == q;
  const bool mixed = constant ? has_points : t.jmladconstcont[q] != 0;
  if (mixed || !parse(c.kind, p, c, t0, p0, v) ||
      (!constant && !(c.estimation && c.extra && (c.kind == kVarelResistance || c.kind == kVarelLeaky)) &&
       !varel_point_acceptable(q, z))) {
    msg_text(kMsgError, kIllegal);
    cmd_clear_flags();
    return refuse();
  }
  t.contour_kind[q] = std::abs(c.kind);
  t.contour_boundary[q] = c.kind == kVarelLeaky ? S : c.boundary;

  if (constant) {
    const int e = varel_append_constant(c.layer, c.boundary, q, v.u1, z);
    if (v.has_label) varel_set_const_label(e, v.label);
    varel_mark_changed();
    return;
  }
  const int vertices = bn_vertex_count(t.jmlbnptrcont[q]);
  if (t.node_total + vertices > kVarelNodeCapacity) {
    node_limit_message(t.node_total + vertices);
    return refuse();
  }
  if (c.estimation && c.extra && (c.kind == kVarelResistance || c.kind == kVarelLeaky)) {
    estimation_point(c, q, z, v);
    return;
  }
  if (c.kind == kVarelGiven) {
    t.node_total += vertices;
    const int vv = varel_append(kVarelGiven, c.layer, c.boundary, q, z, c.extra, 0);
    t.extra_term_flag[q] = c.estimation;
    varel_given_strength_set(vv, v.u1);
    if (v.has_label) varel_set_label(vv, v.label);
    varel_mark_changed();
    return;
  }
  if (!add_varel(c, q, z, v, t0, error)) return refuse();
  s.default_thickness[S] = t0;
}

void varel_retake_entry_data() {
  if (par_write_refused(__func__)) return;
  const VarelTables& t = vt();
  bool moved = false;
  auto take = [&](int v, double resistance, double head, bool with_head) {
    if (resistance == 0.0) return;
    if (resistance != varel_resistance_get(v, 1)) {
      varel_resistance_set(v, 1, resistance);
      moved = true;
    }
    if (with_head && head != varel_head_get(v, 1)) {
      varel_head_set(v, 1, head);
      moved = true;
    }
  };
  // As the entry takes them: the resistance kind at the side's boundary in
  // double precision, the leaky kind at the separating boundary in single.
  for (int L = 1; L <= kVarelLayers; ++L)
    for (int b = 1; b <= 2; ++b)
      for (int i = 1; i <= t.resist_count[L][b]; ++i) {
        const int v = t.jmlptrr[L][b][i];
        if (!t.at_data_flag[v]) continue;
        const PointDp z = varel_point_get(v);
        const int D = L + b - 1;
        take(v, aquitard_resistance(L, D, z), aquitard_head(L, D, z), true);
      }
  for (int S = 1; S <= kVarelSeparations; ++S)
    for (int i = 1; i <= t.leaky_count[S]; ++i) {
      const int v = t.jmlptrl[S][i];
      if (!t.at_data_flag[v]) continue;
      const PointDp z = varel_point_get(v);
      const PointSp zs(static_cast<float>(z.real()), static_cast<float>(z.imag()));
      take(v, aquitard_leakage_sp(S, S + 1, zs), 0.0, false);
    }
  if (moved) solve_mark_changed();
}
