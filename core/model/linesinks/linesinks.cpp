// Line-sink tables: storing, changing, resetting and the access routines of
// the other modules.
#include "linesinks/linesinks.h"

#include <cmath>
#include <cstring>

#include "command/fortran_format.h"
#include "command/messages.h"
#include "command/parallel.h"
#include "command/readers.h"
#include "command/table_check.h"
#include "command/table_pages.h"
#include "solve/element_boxes.h"
#include "solve/solve.h"
#include "solve/superblock.h"

namespace {

constexpr int kN = kLinesinkCapacity;
constexpr int kLayers = kLinesinkLayers;
constexpr int kKinds = 4;
constexpr int kLabelWidth = 16;

// The tables are the file's image of the line-sinks (per kind 1..4 and
// layer, kind_list holds the line-sink numbers in order of entry) and the
// switch of the nonlinear kinds.
struct LinesinkTables : LinesinkFileState {
  bool nonlinear = false;
  // Derived from the end points whenever they are set (put_shape), row by
  // row and column by column.
  LinesinkShape shape[kLinesinkCapacity + 1];
  LinesinkShapeColumns columns;
};

LinesinkTables& lt() {
  static LinesinkTables* tables = [] {
    auto* t = new LinesinkTables{};
    std::memset(t->label, ' ', sizeof t->label);
    for (int n = 0; n <= kN; ++n) t->layer[n] = 1;
    t->sbfar = 1.0f;
    return t;
  }();
  return *tables;
}

bool valid_kind(int kind) { return kind >= 1 && kind <= kKinds; }
bool valid_layer(int layer) { return layer >= 1 && layer <= kLayers; }

// |z2 - z1| in double precision from the single-precision difference.
double span(PointSp z1, PointSp z2) {
  const PointSp d = z2 - z1;
  const double x = d.real(), y = d.imag();
  return std::sqrt(x * x + y * y);
}

void put_shape(LinesinkTables& t, int n, PointSp z1, PointSp z2) {
  const LinesinkShape s = linesink_shape_of(z1, z2);
  t.shape[n] = s;
  LinesinkShapeColumns& c = t.columns;
  c.z1x[n] = s.z1.real();
  c.z1y[n] = s.z1.imag();
  c.z2x[n] = s.z2.real();
  c.z2y[n] = s.z2.imag();
  c.conj_dx[n] = s.conj_d.real();
  c.conj_dy[n] = s.conj_d.imag();
  c.inverse_norm_d[n] = s.inverse_norm_d;
  c.omega_factor[n] = s.omega_factor;
  c.omega_cx[n] = s.omega_constant.real();
  c.omega_cy[n] = s.omega_constant.imag();
  c.discharge_fx[n] = s.discharge_factor.real();
  c.discharge_fy[n] = s.discharge_factor.imag();
}

void parameters_error() { msg_text(kMsgError, "+++ILLEGAL OR MISSING PARAMETERS IN LINESINK+++"); }

void set_geometry(LinesinkTables& t, int n, PointSp z1, PointSp z2) {
  t.z1[n] = z1;
  t.z2[n] = z2;
  t.zmid[n] = (z1 + z2) * 0.5f;
  t.length[n] = static_cast<float>(span(z1, z2));
  put_shape(t, n, z1, z2);
}

}  // namespace

bool linesink_append(const LinesinkEntry& e) {
  if (par_write_refused(__func__)) return false;
  LinesinkTables& t = lt();
  if (t.count >= kN) {
    msg_text(kMsgError, "+++MAXIMUM NUMBER OF LINE-SINKS, " + fmt_i(kN, 4) + " EXCEEDED+++");
    return false;
  }
  // An element of no length has no local coordinate, one of no width no
  // strength density, a resistance of zero or less no head difference to
  // divide by: each would make every later evaluation meaningless.
  const bool resists = e.kind == kLinesinkResistance || e.kind == kLinesinkMultiResistance;
  const bool sound_resistance =
      !resists || (cmd_positive_parameter(e.width) && cmd_positive_parameter(e.resistance) &&
                   (e.kind != kLinesinkMultiResistance || cmd_positive_parameter(e.resistance2)));
  if (!valid_kind(e.kind) || !valid_layer(e.layer) || span(e.z1, e.z2) == 0.0 || !sound_resistance) {
    parameters_error();
    return false;
  }
  const int n = ++t.count;
  set_geometry(t, n, e.z1, e.z2);
  t.layer[n] = e.layer;
  solve_mark_changed();
  const int i = ++t.kind_count[e.kind][e.layer];
  t.kind_list[e.kind][e.layer][i] = n;
  t.strength[n] = e.kind == kLinesinkGiven ? e.rate : 0.0f;
  t.head[n] = e.kind == kLinesinkGiven ? 0.0f : e.head;
  t.resistance[n] = e.kind >= kLinesinkResistance ? e.resistance : 0.0f;
  t.resistance2[n] = e.kind == kLinesinkMultiResistance ? e.resistance2 : 0.0f;
  t.sep_head[n] = e.kind == kLinesinkMultiResistance ? e.sep_head : 0.0f;
  t.width[n] = e.kind >= kLinesinkResistance ? e.width : 0.0f;
  if (e.has_label) std::memcpy(t.label[n], e.label, kLabelWidth);
  return true;
}

bool linesink_change_head(int n, PointSp z1, PointSp z2, float head) {
  if (par_write_refused(__func__)) return false;
  if (span(z1, z2) == 0.0) {
    parameters_error();
    return false;
  }
  LinesinkTables& t = lt();
  set_geometry(t, n, z1, z2);
  t.head[n] = head;
  solve_mark_changed();
  return true;
}

void linesink_reset() {
  if (par_write_refused(__func__)) return;
  LinesinkTables& t = lt();
  t.count = 0;
  for (auto& kind : t.kind_count)
    for (int& c : kind) c = 0;
  for (int n = 0; n <= kN; ++n) {
    t.strength[n] = 0.0f;
    t.layer[n] = 1;
  }
  std::memset(t.label, ' ', sizeof t.label);
  t.sbfar = 1.5f;
  linesink_box_tables_clear();
  solve_invalidate();
}

void linesink_sbfar_set(float r) {
  if (par_write_refused(__func__)) return;
  lt().sbfar = r * 0.5f;
}

int linesink_count_get() { return lt().count; }
int linesink_count_of(int kind, int layer) {
  return valid_kind(kind) && valid_layer(layer) ? lt().kind_count[kind][layer] : 0;
}
int linesink_list_of(int kind, int i, int layer) { return lt().kind_list[kind][layer][i]; }
PointSp linesink_z1(int n) { return lt().z1[n]; }
PointSp linesink_z2(int n) { return lt().z2[n]; }
PointSp linesink_zmid(int n) { return lt().zmid[n]; }
float linesink_length(int n) { return lt().length[n]; }
int linesink_layer(int n) { return lt().layer[n]; }
float linesink_strength(int n) { return lt().strength[n]; }
void linesink_strength_set(int n, float strength) {
  if (par_write_refused(__func__)) return;
  lt().strength[n] = strength;
}
float linesink_head(int n) { return lt().head[n]; }
float linesink_resistance(int n) { return lt().resistance[n]; }
float linesink_resistance2(int n) { return lt().resistance2[n]; }
float linesink_sep_head(int n) { return lt().sep_head[n]; }
float linesink_width(int n) { return lt().width[n]; }
float linesink_extra_value(int n) { return lt().extra_value[n]; }
void linesink_extra_value_set(int n, float head) {
  if (par_write_refused(__func__)) return;
  lt().extra_value[n] = head;
}
bool linesink_nonlinear() { return lt().nonlinear; }
void linesink_nonlinear_set() {
  if (par_write_refused(__func__)) return;
  lt().nonlinear = true;
}
void linesink_nonlinear_take(bool nonlinear) {
  if (par_write_refused(__func__)) return;
  lt().nonlinear = nonlinear;
}
float linesink_sbfar() { return lt().sbfar; }
const LinesinkShape* linesink_shapes() { return lt().shape; }
const LinesinkShapeColumns& linesink_shape_columns() { return lt().columns; }
const float* linesink_strengths() { return lt().strength; }
const int* linesink_list(int kind, int layer) {
  return valid_kind(kind) && valid_layer(layer) ? lt().kind_list[kind][layer] : lt().kind_list[0][0];
}
std::string_view linesink_label(int n) { return std::string_view(lt().label[n], kLabelWidth); }

void linesink_kinked_lines(int layer, void (*take)(PointDp a, PointDp b, void* context), void* context) {
  const LinesinkTables& t = lt();
  for (int n = 1; n <= t.count; ++n)
    if (t.layer[n] == layer)
      take(PointDp(t.z1[n].real(), t.z1[n].imag()), PointDp(t.z2[n].real(), t.z2[n].imag()), context);
}

namespace {

// The rules of linesinks.h that a solution file's tables hold too.
bool tables_sound(const LinesinkFileState& s, TableCheck& c) {
  if (!c.rule(table_count_fits(s.count, kN), "count", s.count, "within the table")) return false;
  for (int n = 1; n <= s.count; ++n) {
    if (!c.rule(valid_layer(s.layer[n]), "layer", n, "a layer of the tables") ||
        !c.rule(table_finite(s.z1[n]) && table_finite(s.z2[n]) && span(s.z1[n], s.z2[n]) != 0.0, "z1", n,
                "finite end points apart") ||
        !c.rule(table_finite(s.strength[n]), "strength", n, "finite") ||
        !c.rule(table_finite(s.head[n]) && table_finite(s.sep_head[n]) && table_finite(s.extra_value[n]), "head", n,
                "finite"))
      return false;
  }
  int listed[kN + 1] = {};  // the kind of the list that holds each line-sink
  for (int kind = 1; kind <= kKinds; ++kind) {
    for (int l = 1; l <= kLayers; ++l) {
      const int count = s.kind_count[kind][l];
      if (!c.rule(count >= 0 && count <= s.count, "kind_count", l, kind, "a count within the line-sink count"))
        return false;
      int previous = 0;
      for (int i = 1; i <= count; ++i) {
        const int n = s.kind_list[kind][l][i];
        if (!c.rule(n > previous && n <= s.count && s.layer[n] == l, "kind_list", l, i,
                    "a stored line-sink of the list's layer, in order of entry") ||
            !c.rule(listed[n] == 0, "kind_list", l, i, "a line-sink of one kind's list"))
          return false;
        previous = n;
        listed[n] = kind;
        const bool resists = kind >= kLinesinkResistance;
        if (!c.rule(!resists || (s.width[n] > 0.0f && s.resistance[n] > 0.0f), "width", n,
                    "a positive width and resistance of a resistance line-sink") ||
            !c.rule(kind != kLinesinkMultiResistance || s.resistance2[n] > 0.0f, "resistance2", n,
                    "a positive second resistance of a multi-resistance line-sink"))
          return false;
      }
    }
  }
  for (int n = 1; n <= s.count; ++n)
    if (!c.rule(listed[n] != 0, "layer", n, "a line-sink of a kind's list of its layer")) return false;
  return true;
}

}  // namespace

void linesink_file_state_get(LinesinkFileState& s) { table_copy(s, static_cast<const LinesinkFileState&>(lt())); }

// Added for the solution file: the tables exactly as they were saved,
// solved strengths included, which linesink_append cannot give.
bool linesink_file_state_set(const LinesinkFileState& s) {
  if (par_write_refused(__func__)) return false;
  TableCheck check;
  if (!tables_sound(s, check)) return false;
  LinesinkTables& t = lt();
  static_cast<LinesinkFileState&>(t) = s;
  // What the end points give is taken from them, as at entry: the file's
  // copies of the mid points and lengths are not trusted.
  for (int n = 1; n <= t.count; ++n) {
    t.zmid[n] = (t.z1[n] + t.z2[n]) * 0.5f;
    t.length[n] = static_cast<float>(span(t.z1[n], t.z2[n]));
    put_shape(t, n, t.z1[n], t.z2[n]);
  }
  return true;
}

namespace {

// Field by field (the struct has padding).
bool same_shape(const LinesinkShape& a, const LinesinkShape& b) {
  return a.z1 == b.z1 && a.z2 == b.z2 && a.conj_d == b.conj_d && a.norm_d == b.norm_d &&
         a.inverse_norm_d == b.inverse_norm_d &&
         a.omega_factor == b.omega_factor && a.omega_constant == b.omega_constant &&
         a.discharge_factor == b.discharge_factor;
}

}  // namespace

void linesink_tables_check(TableCheck& check) {
  const LinesinkTables& t = lt();
  if (!tables_sound(t, check)) return;
  // What set_geometry derives from the end points, bit for bit.
  for (int n = 1; n <= t.count; ++n) {
    const LinesinkShape shape = linesink_shape_of(t.z1[n], t.z2[n]);
    if (!check.rule(t.zmid[n] == (t.z1[n] + t.z2[n]) * 0.5f && t.length[n] == static_cast<float>(span(t.z1[n], t.z2[n])),
                    "zmid", n, "the mid point and length of the end points") ||
        !check.rule(same_shape(shape, t.shape[n]), "shape", n, "the shape of the end points"))
      return;
  }
  if (!sblock_in_use()) return;
  // While the superblocks are in use, the near lists are those of the
  // present grid (a file written next reads back).
  thread_local NearBoxTables boxes;  // scratch of the checking thread
  linesink_box_tables_get(boxes);
  check.rule(near_box_tables_valid(boxes, sblock_box_count_all(), t.count, linesink_layer), "box tables", 0,
             "near lists of the grid's boxes and of stored line-sinks");
}
