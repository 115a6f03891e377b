// Equation groups for the tests of the assembly, the coincidence check and
// the iteration driver: each fake family owns some rows and some columns of
// a small dense system A x = b that the test writes, and records what the
// assembly asks of it.
#pragma once

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "aquifer/aquifer.h"
#include "command/main_menu.h"
#include "command/messages.h"
#include "framework/core_state.h"
#include "framework/equation_group.h"
#include "solve/assembly.h"
#include "solve/iteration.h"
#include "solve/solve.h"
#include "support/core_session.h"

struct FakeRow {
  EqControlPoint point;  // z1, layers, factors and kind of the row
  bool rowflag = false;
};

struct FakeFamily {
  bool active = false;
  // Rows of A owned (first_row + 1 .. first_row + rows.size()) and columns
  // (first_column + 1 .. first_column + unknowns).
  int first_row = 0;
  int first_column = 0;
  int unknowns = 0;
  std::vector<FakeRow> rows;
  // Rows per block, in order; the block's unknowns in block_unknowns.
  // Empty: one block of all rows and all unknowns.
  std::vector<int> block_rows;
  std::vector<int> block_unknowns;
  bool colflag = false;
  double d = 0.0;
  int control_count = -1;  // -1: the number of rows
  // Reports: satisfied from this pass on (0: always); an error that is not
  // a number from this pass on (0: never).
  int satisfied_from_pass = 0;
  int not_a_number_from_pass = 0;
  // Added to the known values at every pass after the first (times the
  // number of reports so far), so that each pass moves the strengths, as
  // the passes of a model still iterating do; 0: every pass gives the
  // strengths of the pass before.
  double known_drift = 0.0;
  // Miscounts to inject.
  int extra_known = 0;
  int extra_columns = 0;
  int extra_stored = 0;

  // What happened: each set-up's layers, and whether it listed the points
  // only (EqSystem::listing).
  std::vector<std::pair<int, int>> setups;
  std::vector<bool> listings;
  std::vector<double> stored;
  int stores = 0;
  int reports = 0;
  std::vector<double> accuracies;
  std::vector<double> diagonal_seen;
};

struct FakeSystem {
  std::vector<std::vector<double>> a;   // influences at the first point
  std::vector<std::vector<double>> a2;  // at the second point (may be empty)
  std::vector<double> b;
  FakeFamily family[kEqFamilyCount];
  // A row of the system (1-based) to its row of A (0-based), as phase A
  // placed it.
  std::vector<int> row_of_system = std::vector<int>(kEqMaxRows + 2, -1);
  std::vector<int> report_log;  // families in the order of their reports
  int prepared = 0;             // calls of after_layer_constants
};

inline FakeSystem& fake() {
  static FakeSystem system;
  return system;
}

template <int F>
struct FakeRoutines {
  static FakeFamily& fam() { return fake().family[F]; }
  static int count() {
    return fam().control_count >= 0 ? fam().control_count : static_cast<int>(fam().rows.size());
  }
  static void setup(EqSystem& s, int first, int last, int& count) {
    FakeFamily& f = fam();
    f.setups.emplace_back(first, last);
    f.listings.push_back(s.listing);
    std::size_t r = 0;
    const std::size_t nblocks = f.block_rows.empty() ? 1 : f.block_rows.size();
    for (std::size_t b = 0; b < nblocks; ++b) {
      const int in_block = f.block_rows.empty() ? static_cast<int>(f.rows.size()) : f.block_rows[b];
      const int unknowns = f.block_rows.empty() ? f.unknowns : f.block_unknowns[b];
      for (int k = 0; k < in_block; ++k, ++r) {
        const FakeRow& row = f.rows[r];
        if (row.point.l1 < first || row.point.l1 > last) continue;
        eq_add_control_point(s, count, row.point);
        if (count <= kEqMaxRows) fake().row_of_system[count] = f.first_row + static_cast<int>(r);
      }
      eq_close_block(s, count, unknowns);
    }
  }
  static void known(EqSystem& s, int& count) {
    FakeFamily& f = fam();
    for (std::size_t r = 0; r < f.rows.size(); ++r)
      if (f.rows[r].point.l1 <= s.layers) eq_put_known(s, count, fake().b[f.first_row + r] + f.known_drift * f.reports);
    for (int k = 0; k < f.extra_known; ++k) eq_put_known(s, count, 0.0);
  }
  static void row(EqSystem& s, int i, int& count, double& d) {
    FakeFamily& f = fam();
    const int ar = fake().row_of_system[i];
    const bool own = ar >= f.first_row && ar < f.first_row + static_cast<int>(f.rows.size());
    if (own) {
      if (f.rows[ar - f.first_row].rowflag) s.rowflag[i] = true;
      d += f.d;
    }
    for (int j = 0; j < f.unknowns + f.extra_columns; ++j) {
      const int col = f.first_column + j;
      // Rows that no fake placed (the reference group's) see no influence.
      const bool inside = j < f.unknowns && ar >= 0;
      const double inf1 = inside ? fake().a[ar][col] : 0.0;
      const double inf2 = (inside && !fake().a2.empty()) ? fake().a2[ar][col] : 0.0;
      eq_put_column(s, count, inf1, inf2, f.colflag);
    }
  }
  static void store(const EqSystem& s, int& count) {
    FakeFamily& f = fam();
    ++f.stores;
    f.stored.clear();
    for (int j = 0; j < f.unknowns + f.extra_stored; ++j) f.stored.push_back(eq_take_solution(s, count));
  }
  static void report(bool& ok, double accuracy) {
    FakeFamily& f = fam();
    ++f.reports;
    fake().report_log.push_back(F);
    f.accuracies.push_back(accuracy);
    ok = f.satisfied_from_pass == 0 || f.reports >= f.satisfied_from_pass;
    if (f.not_a_number_from_pass > 0 && f.reports >= f.not_a_number_from_pass) {
      ok = false;
      eq_report_not_a_number("A FAKE ELEMENT");
    }
  }
  static const EqGroup& group() {
    static const EqGroup g = [] {
      EqGroup e;
      e.control_count = count;
      e.setup = setup;
      e.known = known;
      e.row = row;
      e.store = store;
      e.report = report;
      e.after_layer_constants = [] { ++fake().prepared; };
      // The check of coinciding points judges and names the fake's points
      // as the family's own group does.
      const EqGroup& own = *eq_groups().group[F];
      e.coincides = own.coincides;
      e.describe_point = own.describe_point;
      return e;
    }();
    return g;
  }
};

// The table with the fake families where they are active and empty groups
// elsewhere (the reference group only when `with_reference`); an empty
// reference slot still counts the layers in use, as the reference group
// does, in the solve's count of control points.
inline EqGroupTable fake_table(bool with_reference = false) {
  static const EqGroup empty;
  static const EqGroup reference_count = [] {
    EqGroup e;
    e.control_count = aquifer_layer_count;
    return e;
  }();
  EqGroupTable t{};
  const EqGroup* fakes[kEqFamilyCount] = {
      &FakeRoutines<0>::group(), &FakeRoutines<1>::group(), &FakeRoutines<2>::group(), &FakeRoutines<3>::group(),
      &FakeRoutines<4>::group(), &FakeRoutines<5>::group(), &FakeRoutines<6>::group(), &FakeRoutines<7>::group()};
  for (int f = 0; f < kEqFamilyCount; ++f)
    t.group[f] = fake().family[f].active ? fakes[f] : f == kEqReference ? &reference_count : &empty;
  if (with_reference) t.group[kEqReference] = &ref_eq_group();
  return t;
}

// The console output since the last call, without the progress lines of
// the solver ("   0 ....", which stay open until the next line).
inline std::string solve_output() {
  // Ending the console line lets an open progress line out now, not into
  // the next test's output.
  bool stop = false;
  msg_progress_begin(stop);
  static const std::regex progress("(^|\n) *[0-9]+ \\.+(?=\n|$)");
  std::string out = std::regex_replace(core_output_take(), progress, "");
  if (!out.empty() && out.front() == '\n') out.erase(0, 1);
  return out;
}

// Once a time step was taken in the process every converged solve saves
// its solution: the saves of the solve tests go to the temporary folder.
inline void keep_transient_saves_in_temp() {
  const std::string base = ::testing::TempDir() + "tavro_solve_test";
  time_set_save_name(static_cast<int>(base.size()), base);
}

// Resets the fakes and the solution state between tests.
inline void fake_reset() {
  core_reset();
  solve_output();
  keep_transient_saves_in_temp();
  fake() = FakeSystem{};
}

// A point row of a given kind in a layer.
inline FakeRow fake_row(PointDp z, int kind = 5, int layer = 1) {
  FakeRow r;
  r.point.z1 = z;
  r.point.l1 = layer;
  r.point.l2 = layer;
  r.point.kind = kind;
  return r;
}

