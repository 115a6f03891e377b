// The shared steps of the equation-group protocol.  Every write goes
// through a capacity check: a family that asks for more rows, blocks or
// unknowns than the system holds is counted, never written past the end,
// and the assembly refuses the pass with its capacity message.
#include "solve/equation_group.h"

#include <memory>
#include <string>

#include "command/messages.h"
#include "elements/family.h"
#include "solve/assembly.h"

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
void eq_report_not_a_number(const char* where) {
  msg_text(kMsgError, std::string("+++THE ERROR AT ") + where + " IS NOT A NUMBER+++");
  solve_system().report_not_a_number = true;
}
bool eq_reports_not_a_number() { return solve_system().report_not_a_number; }

double eq_mismatch_beyond_round_off(double r, double scale, double epsilon) {
  constexpr double kRoundings = 64.0;
  return r <= kRoundings * epsilon * scale ? 0.0 : r;
}
