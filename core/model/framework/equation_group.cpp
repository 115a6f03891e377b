// The shared steps of the equation-group protocol.  Every write goes
// through a capacity check: a family that asks for more rows, blocks or
// unknowns than the system holds is counted, never written past the end,
// and the assembly refuses the pass with its capacity message.
#include "framework/equation_group.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "command/fortran_format.h"
#include "command/messages.h"
#include "command/parallel.h"
#include "framework/family.h"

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
  s.report_not_a_number = false;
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

int eq_point_boundary(const EqSystem& s, int p) {
  if (eq_is_difference(s, p)) return s.l1[p];
  return s.l1[p] + (s.f1[p] <= 0.0 ? 1 : 0);
}

std::string eq_boundary_point_words(const EqSystem& s, int p, const char* family, int number) {
  const char* kind = s.kind[p] == -kEqPotential ? "LK" : "RS";
  return std::string(kind) + " BNDRY " + fmt_i(eq_point_boundary(s, p), 4) + " " + family + " NR " + fmt_i(number, 4) +
         " AT";
}

bool eq_row_is_flow_across(const EqSystem& s, int i) {
  return s.kind[i] == -kEqStream && s.l1[i] == s.l2[i] && s.f1[i] == s.f2[i];
}

// In the thread's own storage, made with the thread: no storage is taken
// at the first use, and nothing is left to undo at the thread's end (a
// thread's first use of an object that has to be destroyed with it
// registers the destruction, and where that finds no memory the C library
// ends the program).
EqRowColumns& eq_row_columns() {
  static thread_local EqRowColumns columns;
  return columns;
}

void eq_put_column(EqSystem&, int& count, double inf1, double inf2, bool colflag) {
  ++count;
  if (count < 1 || count > kEqMaxUnknowns) return;
  EqRowColumns& c = eq_row_columns();
  c.inf1[count] = inf1;
  c.inf2[count] = inf2;
  c.colflag[count] = colflag;
}

void eq_put_columns(EqSystem&, int& count, const double* inf1, const double* inf2, const bool* colflag, int n) {
  if (n <= 0) return;
  EqRowColumns& c = eq_row_columns();
  // Unknown first + k takes value k; those outside 1..kEqMaxUnknowns are
  // left out, as eq_put_column leaves them.
  const int first = count + 1;
  count += n;
  const int from = std::max(first, 1), to = std::min(count, kEqMaxUnknowns);
  if (from > to) return;
  const int skip = from - first, m = to - from + 1;
  std::copy(inf1 + skip, inf1 + skip + m, c.inf1 + from);
  std::copy(inf2 + skip, inf2 + skip + m, c.inf2 + from);
  std::copy(colflag + skip, colflag + skip + m, c.colflag + from);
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

// The evaluations of the discharge across the places of one wall that one
// family's unknowns may take.
constexpr int kProbeEvaluations = 4000;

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

// The rows of one wall: those that start at one point of one layer and end
// along one line, farthest first.
struct WallRows {
  int layer = 0;
  PointDp start, end;          // end: the farthest row's point
  std::vector<int> rows;       // in the order of their ends
  std::vector<double> ends;    // their ends as fractions of start-end
};

std::vector<WallRows> walls_of(const EqSystem& s, int rows) {
  std::vector<WallRows> walls;
  for (int i = 1; i <= rows && i <= kEqMaxRows; ++i) {
    if (!eq_row_is_flow_across(s, i) || s.z1[i] == s.z2[i]) continue;
    WallRows* w = nullptr;
    for (WallRows& candidate : walls) {
      const PointDp along = candidate.end - candidate.start, here = s.z1[i] - candidate.start;
      const double cross = along.real() * here.imag() - along.imag() * here.real();
      if (candidate.layer == s.l1[i] && candidate.start == s.z2[i] && (here * std::conj(along)).real() > 0.0 &&
          std::fabs(cross) <= 1.0e-5 * std::abs(along) * std::abs(here)) {
        w = &candidate;
        break;
      }
    }
    if (!w) {
      walls.push_back(WallRows{s.l1[i], s.z2[i], s.z1[i], {}, {}});
      w = &walls.back();
    }
    w->rows.push_back(i);
    if (std::abs(s.z1[i] - w->start) > std::abs(w->end - w->start)) w->end = s.z1[i];
  }
  for (WallRows& w : walls) {
    const double length = std::abs(w.end - w.start);
    std::vector<std::pair<double, int>> order;
    for (const int i : w.rows) order.emplace_back(std::abs(s.z1[i] - w.start) / length, i);
    std::sort(order.begin(), order.end());
    w.rows.clear();
    for (const auto& [t, i] : order) {
      w.rows.push_back(i);
      w.ends.push_back(t);
    }
    w.ends.back() = 1.0;
  }
  return walls;
}

}  // namespace

void eq_flow_corrections(const EqGroupTable& groups, EqSystem& s, int rows, int n) {
  s.flow_row.assign(static_cast<std::size_t>(rows) + 1, -1);
  s.flow_value.clear();
  s.flow_columns = n;
  const std::vector<WallRows> walls = walls_of(s, rows);
  if (walls.empty() || n < 1) return;
  int slots = 0;
  for (const WallRows& w : walls)
    for (const int i : w.rows) s.flow_row[static_cast<std::size_t>(i)] = slots++;
  s.flow_value.assign(static_cast<std::size_t>(slots) * (static_cast<std::size_t>(n) + 1), 0.0);
  // The columns of each family: a row of no condition in a probe row.
  const FamilyList families = family_equation_order();
  int first[kEqFamilyCount] = {}, columns[kEqFamilyCount] = {};
  int count = 0;
  for (int f = 0; f < kEqFamilyCount; ++f) {
    first[f] = count;
    const EqGroup& g = *groups.group[f];
    if (g.row) {
      const int p = kEqMaxRows + 1;
      s.kind[p] = kEqNone;
      s.l1[p] = s.l2[p] = 1;
      s.z1[p] = s.z2[p] = PointDp();
      s.rowflag[p] = false;
      double none = 0.0;
      g.row(s, p, count, none);
    }
    columns[f] = count - first[f];
  }
  // One task per wall and family with places, each in a probe row of its
  // own (at most kEqProbeRows at a time).
  std::vector<std::pair<int, int>> tasks;
  for (int w = 0; w < static_cast<int>(walls.size()); ++w)
    for (int f = 0; f < kEqFamilyCount; ++f)
      if (families[f]->flow.places && groups.group[f]->row && columns[f] > 0) tasks.emplace_back(w, f);
  for (std::size_t chunk = 0; chunk < tasks.size(); chunk += kEqProbeRows) {
    const std::size_t size = std::min<std::size_t>(kEqProbeRows, tasks.size() - chunk);
    par_for(static_cast<int64_t>(size), [&](int64_t k) {
      const int w = tasks[chunk + static_cast<std::size_t>(k)].first;
      const int f = tasks[chunk + static_cast<std::size_t>(k)].second;
      const WallRows& wall = walls[static_cast<std::size_t>(w)];
      const EqGroup& group = *groups.group[f];
      const int m = columns[f], p = kEqMaxRows + 1 + static_cast<int>(k);
      FlowPlaces places(wall.start, wall.end);
      families[f]->flow.places(wall.layer, StrengthGroup::solved, places);
      if (places.empty()) return;
      const PointDp e = (wall.end - wall.start) / std::abs(wall.end - wall.start);
      std::vector<double> second(static_cast<std::size_t>(m)), out(wall.ends.size() * static_cast<std::size_t>(m));
      flow_corrections(
          places, m,
          [&](PointDp a, PointDp b, double* v) {
            probe(group, s, p, wall.layer, -kEqStream, b, a, first[f], m, v, second.data());
            for (int j = 0; j < m; ++j) v[j] -= second[j];
          },
          [&](PointDp z, double* v) {
            // Kind 3: the imaginary part of W e, minus the flow across.
            probe(group, s, p, wall.layer, kEqDischargeNormal, z, e, first[f], m, v, nullptr);
            for (int j = 0; j < m; ++j) v[j] = -v[j];
          },
          wall.ends, out.data(), kProbeEvaluations);
      for (std::size_t r = 0; r < wall.rows.size(); ++r) {
        double* value = s.flow_value.data() + static_cast<std::size_t>(s.flow_row[wall.rows[r]]) * (n + 1);
        for (int j = 0; j < m && first[f] + 1 + j <= n; ++j) value[first[f] + 1 + j] = out[r * m + j];
      }
    });
  }
}

void eq_add_flow_correction(const EqSystem& s, int i, int count) {
  if (i < 1 || static_cast<std::size_t>(i) >= s.flow_row.size() || s.flow_row[static_cast<std::size_t>(i)] < 0) return;
  const double* value = s.flow_value.data() + static_cast<std::size_t>(s.flow_row[i]) * (s.flow_columns + 1);
  EqRowColumns& c = eq_row_columns();
  for (int j = 1; j <= count && j <= s.flow_columns && j <= kEqMaxUnknowns; ++j) c.inf1[j] += value[j];
}

bool eq_row_is_step(const EqSystem& s, int i) {
  return i >= 1 && i <= kEqMaxRows && eq_condition(s, i) == kEqSum && s.l1[i] == 0 && s.l2[i] < 0;
}

int eq_step_layer(const EqSystem& s, int i) { return eq_row_is_step(s, i) ? -s.l2[i] : 0; }

double eq_step_reach(const EqSystem& s, int i) { return 1.0e-6 * std::max(1.0, std::abs(s.z2[i])); }
