// The shared steps of the equation-group protocol.  Every write goes
// through a capacity check: a family that asks for more rows, blocks or
// unknowns than the system holds is counted, never written past the end,
// and the assembly refuses the pass with its capacity message.
#include "solve/equation_group.h"

#include <cmath>
#include <memory>
#include <vector>

#include "elements/family.h"

EqGroupTable eq_groups() {
  EqGroupTable table{};
  const FamilyList order = family_equation_order();
  for (int f = 0; f < kEqFamilyCount; ++f) table.group[f] = &order[f]->eq_group();
  return table;
}

void eq_start_list(EqSystem& s) {
  s.nblock = 1;
  s.brow[1] = 1;
  s.bunk[1] = 1;
  s.rows_requested = 0;
  s.unknowns_requested = 0;
  s.block_overflow = false;
  s.setup_refused = false;
}

void eq_add_control_point(EqSystem& s, int& count, const EqControlPoint& p) {
  ++count;
  if (count > s.rows_requested) s.rows_requested = count;
  if (count < 1 || count > kEqMaxRows) return;
  s.z1[count] = p.z1;
  s.l1[count] = p.l1;
  s.f1[count] = p.f1;
  s.v1[count] = p.v1;
  s.z2[count] = p.z2;
  s.l2[count] = p.l2;
  s.f2[count] = p.f2;
  s.v2[count] = p.v2;
  s.kind[count] = p.kind;
  s.c1[count] = p.c1;
}

void eq_close_block(EqSystem& s, int count, int unknowns) {
  if (s.nblock < 1 || s.nblock > kEqMaxUnknowns) {
    s.block_overflow = true;
    return;
  }
  if (count < s.brow[s.nblock]) return;
  if (unknowns > 0) s.unknowns_requested += unknowns;
  const long long next_unknown = static_cast<long long>(s.bunk[s.nblock]) + unknowns;
  // The open block's entries are rewritten by the next close, so a refused
  // close leaves the lists as they were.
  if (s.nblock + 1 > kEqMaxUnknowns + 1 || next_unknown > kEqMaxUnknowns + 1 || unknowns < 0) {
    s.block_overflow = true;
    return;
  }
  ++s.nblock;
  s.brow[s.nblock] = count + 1;
  s.bunk[s.nblock] = static_cast<int32_t>(next_unknown);
}

void eq_close_square_block(EqSystem& s, int count) {
  if (s.nblock < 1 || s.nblock > kEqMaxUnknowns) {
    s.block_overflow = true;
    return;
  }
  eq_close_block(s, count, count + 1 - s.brow[s.nblock]);
}

void eq_put_known(EqSystem& s, int& count, double value) {
  ++count;
  if (count >= 1 && count <= kEqMaxRows) s.rhs[count] = value;
}

bool eq_row_is_flow_across(const EqSystem& s, int i) {
  return s.kind[i] == -2 && s.l1[i] == s.l2[i] && s.f1[i] == s.f2[i];
}

EqRowColumns& eq_row_columns() {
  static thread_local std::unique_ptr<EqRowColumns> columns = std::make_unique<EqRowColumns>();
  return *columns;
}

void eq_put_column(EqSystem&, int& count, double inf1, double inf2, bool colflag) {
  ++count;
  if (count < 1 || count > kEqMaxUnknowns) return;
  EqRowColumns& c = eq_row_columns();
  c.inf1[count] = inf1;
  c.inf2[count] = inf2;
  c.colflag[count] = colflag;
}

double eq_take_solution(const EqSystem& s, int& count) {
  ++count;
  return (count >= 1 && count <= kEqMaxUnknowns) ? s.solution[count] : 0.0;
}

// A few dozen roundings separate the stored strengths from the mismatch
// formed of them.
double eq_mismatch_beyond_round_off(double r, double scale, double epsilon) {
  constexpr double kRoundings = 64.0;
  return r <= kRoundings * epsilon * scale ? 0.0 : r;
}

namespace {

// The evaluations of the discharge across a place that one row's
// correction of one group may take.
constexpr int kProbeEvaluations = 600;

// Fills probe row p with a condition `kind` at z1 (with z2) in the layer,
// runs the group's row routine on it and copies the first and second
// influences of its m unknowns (from column first + 1 on).
void probe(const EqGroup& group, EqSystem& s, int p, int layer, int kind, PointDp z1, PointDp z2, int first, int m,
           double* inf1, double* inf2) {
  s.z1[p] = z1;
  s.z2[p] = z2;
  s.l1[p] = s.l2[p] = layer;
  s.f1[p] = s.f2[p] = 1.0;
  s.v1[p] = s.v2[p] = 0.0;
  s.c1[p] = 0;
  s.kind[p] = kind;
  s.rowflag[p] = false;
  int count = first;
  double d = 0.0;
  group.row(s, p, count, d);
  const EqRowColumns& c = eq_row_columns();
  for (int j = 0; j < m && first + 1 + j <= kEqMaxUnknowns; ++j) {
    inf1[j] = c.inf1[first + 1 + j];
    if (inf2) inf2[j] = c.inf2[first + 1 + j];
  }
}

}  // namespace

void eq_group_row(const EqGroup& group, const Family& family, EqSystem& s, int i, int& count, double& d) {
  const int first = count;
  std::vector<double> correction;
  if (family.flow.places && eq_row_is_flow_across(s, i)) {
    // The row is the flow across the segment from z2 to z1.
    const int layer = s.l1[i];
    FlowPlaces places(s.z2[i], s.z1[i]);
    family.flow.places(layer, StrengthGroup::solved, places);
    const double length = std::abs(places.zb - places.za);
    if (!places.empty() && length > 0.0) {
      const int p = kEqMaxRows + 1 + i % kEqProbeRows;
      // The number of the group's unknowns: a row of no condition.
      int m = first;
      double none = 0.0;
      s.kind[p] = 0;
      s.l1[p] = s.l2[p] = layer;
      s.z1[p] = s.z2[p] = PointDp();
      s.rowflag[p] = false;
      group.row(s, p, m, none);
      m -= first;
      if (m > 0) {
        correction.assign(static_cast<std::size_t>(m), 0.0);
        const PointDp e = (places.zb - places.za) / length;
        std::vector<double> second(static_cast<std::size_t>(m));
        flow_correction(
            places, m,
            [&](PointDp a, PointDp b, double* out) {
              probe(group, s, p, layer, -2, b, a, first, m, out, second.data());
              for (int j = 0; j < m; ++j) out[j] -= second[j];
            },
            [&](PointDp z, double* out) {
              // Kind 3: the imaginary part of W e, minus the flow across.
              probe(group, s, p, layer, 3, z, e, first, m, out, nullptr);
              for (int j = 0; j < m; ++j) out[j] = -out[j];
            },
            correction.data(), kProbeEvaluations);
      }
    }
  }
  group.row(s, i, count, d);
  if (correction.empty()) return;
  EqRowColumns& c = eq_row_columns();
  for (std::size_t j = 0; j < correction.size() && first + 1 + static_cast<int>(j) <= count; ++j)
    if (first + 1 + static_cast<int>(j) <= kEqMaxUnknowns) c.inf1[first + 1 + j] += correction[j];
}
