// The invariants.  Every number is compared as tavro-core prints it: six
// significant digits (CHECK writes E12.5-like fields), so that two equal
// doubles may print one unit of the sixth digit apart only when they differ
// by rounding; kPrint is that half unit, relative.
//
// Tolerances:
// - 1 (boundary conditions).  Head-specified wells and line-sinks hold
//   their head at their control point (the well's radius on the +x side,
//   the line-sink's centre) to the solver's round-off: the system is solved
//   directly in double precision, the field is summed with single-precision
//   element terms (about 1e-7 of each term, of terms that may be many
//   times the total), so the head is exact to kSingle of the head plus the
//   print.  A nonlinear model is iterated to
//   ITER's accuracy; its heads at control points are then exact for the
//   last pass's strengths, so the same tolerance holds.  Zone sides: the
//   head is continuous, so at two points 2 cm apart across a side the heads
//   differ by at most the gradient times 4 cm (the gradient is the larger
//   |q|/T of the two sides) plus the doublets' approximation between their
//   control points: order N doublets with overspecification match the jump
//   in a least-squares sense, and the residual between control points is
//   measured in the method's own report as a few 1e-3 of the jump in
//   potential; kZoneJump = 1e-2 of the head drop across the model (the
//   largest the potential jump can be in head terms) bounds it for
//   doublets of order 3 or more (those of order 1 or 2 are not probed,
//   below).  The
//   normal discharge is continuous likewise, to kZoneFlux of the local
//   discharge, at the side itself: its slope across the side steps with
//   the conductivity, so the difference is drawn from the pairs 4 and 8 cm
//   across it.  Walls: a double-root wall with its control points leaves a
//   normal discharge between them of a small part of the flow past it: a
//   lone wall of 4 control points in uniform flow passes 4e-4 of |q|, one
//   of 2 control points 2 to 3 % near its ends; kWallFlux = 5e-2 of the
//   larger |q| of the two sides.
// - 2 (flux through a closed polygon).  NDIS integrates with its own error
//   estimate, printed as a relative error in %: the sum of the four sides'
//   estimates, plus the print of each flux, plus the rounding of the
//   integrand bounds the difference from the extraction inside.  That
//   estimate is the change of the last halving, which can vanish by
//   chance where the discharge along a side jumps (across a zone side: a
//   side 0.44 % off with an estimate of 7e-8) or where an element beside
//   a side puts a bump in it that the first estimates of 2 and 4
//   intervals miss alike (0.13 % off after 2 passes, estimate 9e-7), so
//   the difference of each side from the sum of its two halves counts as
//   well.  The
//   integrand is rounded to single precision, and so are the terms of the
//   families that the field sums in single precision (double-root
//   elements, line-sinks, area elements): their own cancellations cost a
//   few of float's seven digits, measured at 2e-5 of the sides' fluxes
//   for a lone head-specified canal 200 m off; kSingle = 5e-5 of the sum
//   of the sides' |flux|.  Area elements and varels are
//   summed by far-field series beyond a few of their sizes, to the area
//   module's tolerance (1e-3 after a reset): where a side of the polygon
//   crosses from the exact sum to the series the flux picks up that part
//   of the element's strength (kFarField).
// - 3 (superblocks on and off).  1e-4 of the discharge scale, the largest
//   |q| of the probes with superblocks off, plus the print.  N terms of a
//   box's series leave an element beyond the box's fringe off by t^(N-1) of
//   its share, and the fringe takes in only elements with t of 1/2 or more
//   (superblock.h), so with N below 15 the method reaches 0.5^(N-1) of
//   the scale, not 1e-4: that is the tolerance then.  That error is of each
//   element's own share, not of the flow that is left where the shares
//   cancel: a head well on a head line-sink's end whose shares of 1.5 at a
//   probe 480 m off cancel to a flow of 0.63 there (67004481, TERM 8: the
//   well's series at t = 0.486 is 1.0e-2 off, 0.486^7 of its share; the
//   line-sink, at t = 0.548, is in the fringe).  The wells' and
//   line-sinks' truncation is summed element by element (sink_shares,
//   their discharges listed after the final solve); where it is the larger
//   it is the tolerance.  And the direct sums take each of their terms in
//   single precision: kSinkRound of the sum of the shares' magnitudes, the
//   rounding of a far ring of line-sinks whose shares of 55 each cancel to
//   0.1 at a probe (66001609: the direct sum 2.4e-5 off the sum in double,
//   2.5e-8 of the 975 the shares sum to, the series in double 4e-6).
//   The heads likewise take kSinkRound of the sum of the magnitudes of
//   the wells' and line-sinks' terms of the potential, over k times the
//   saturated thickness (68002163: a far ring's terms of 8.6e6 scatter
//   the direct heads by up to 1.4e-2 m, the boxes' heads are smooth).
// - 4 and 7: the same bytes.
// - 5 (SAVE, READ in a fresh process): the solution file holds every
//   strength and setting in binary, so the heads are equal to the print.
// - 6 (the final model entered once): a linear model solved twice gives
//   the same strengths to round-off (the print).  A nonlinear model is
//   iterated to ITER's accuracy from whatever strengths the history left;
//   two such iterations meet within the accuracy ITER stops at, which is
//   kIterHead of the head drop across the model (its discharge criterion,
//   5e-2 of the elements' discharges at most, moves the head by a part of
//   the drop the elements cause).
#include "invariants.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <sstream>

#include "blocks.h"
#include "history.h"

namespace modelgen {

namespace {

// A solution file saved again after a READ of it in a fresh process holds
// the same bytes, but for the grid's row count: a file that carries a
// grid's header without its values leaves the model without a grid until
// the next one is computed, so the second file names 0 rows.  The row
// count's word stands after the grid block's last word and the 65 words of
// the plot block, then the trailer's mark "TVS1"; where the file's records
// part between them, their two count words stand there too.  The one word
// the files may differ in is a whole word, 0 in the second file, there.
bool same_solution_file(const std::string& saved, const std::string& again) {
  if (saved == again) return true;
  if (saved.size() != again.size()) return false;
  constexpr size_t kNearest = 4 + 65 * 4 + 4, kFarthest = kNearest + 2 * 4;
  const size_t mark = saved.rfind("TVS1");
  if (mark == std::string::npos || mark < kFarthest || again.rfind("TVS1") != mark) return false;
  // The bytes from `from` up to `to` hold every difference.
  const size_t from = std::mismatch(saved.begin(), saved.end(), again.begin()).first - saved.begin();
  const size_t to = saved.size() - (std::mismatch(saved.rbegin(), saved.rend(), again.rbegin()).first - saved.rbegin());
  for (size_t rows = mark - kFarthest; rows <= mark - kNearest; rows += 4)
    if (from >= rows && to <= rows + 4 && again.compare(rows, 4, std::string(4, '\0')) == 0) return true;
  return false;
}

// --only: a list of invariants ("6,14"); "6" takes in "6b".
bool only_wants(const std::string& only, const std::string& inv) {
  if (only.empty()) return true;
  std::istringstream in(only);
  std::string one;
  while (std::getline(in, one, ','))
    if (one == inv || (one == "6" && inv == "6b")) return true;
  return false;
}

// Where the last solve of a run's output (before `before`) ends its
// passes: at the last SOLV, or at the ITER after it that ran passes (its
// echo followed by "ITERATION"; an ITER refused, as the closing tour's,
// runs none).  A final solve of SOLV and ITER 0.001 30 ends as its ITER
// ends: the SOLV's passes take the accuracy the history last asked for
// (seed 68000289: ITER 0.000490725 31, whose passes came to rest at a mean
// error of 7.8e-4, then SOLV, at rest at that accuracy and saying so, then
// ITER 0.001 30, met in one pass).
size_t last_solve_command(const std::string& out, size_t before = std::string::npos) {
  const size_t solve = out.rfind("\nSOLV\n", before);
  if (solve == std::string::npos) return solve;
  const size_t iter = out.find("\nITER ", solve);
  if (iter == std::string::npos || (before != std::string::npos && iter >= before)) return solve;
  const size_t line_end = out.find('\n', iter + 1);
  return line_end != std::string::npos && out.compare(line_end + 1, 10, "ITERATION ") == 0 ? iter : solve;
}

// Whether the last solve command of a run's output ended with the
// iteration's message that it did not reach its accuracy.
bool ends_unconverged(const std::string& out) {
  const size_t last = last_solve_command(out);
  return last != std::string::npos &&
         out.find("+++MAXIMUM ITERATIONS REACHED BEFORE CONVERGING", last) != std::string::npos;
}

// The largest error of the doublets' condition that the last solve reports
// ("DOUBLET ITER:MAX ER,AV ER,ACC": the largest difference of the heads
// either side of a zone side at its control points, in metres); 0 when it
// reports none.
double last_doublet_max_error(const std::string& out) {
  const size_t last_solve = out.rfind("\nSOLV\n");
  if (last_solve == std::string::npos) return 0.0;
  const std::string key = "DOUBLET ITER:MAX ER,AV ER,ACC";
  // The last report of its iterations.
  double max_error = 0.0;
  for (size_t at = out.find(key, last_solve); at != std::string::npos; at = out.find(key, at + key.size())) {
    std::istringstream in(out.substr(at + key.size(), 80));
    double e = 0.0;
    if (in >> e) max_error = e;
  }
  return max_error;
}

// Whether a head among the readings lies at the base of a layer of the
// model (the layer is dry there).
bool dry_heads(const Model& m, const std::vector<Reading>& r) {
  for (const Reading& x : r) {
    if (x.command.rfind("HEAD", 0) != 0 || x.v.empty()) continue;
    for (int l = 0; l < m.layers; ++l) {
      // At its layer's base, or below it (a layer run dry gives no head
      // of its own).
      const double base = m.layer[static_cast<size_t>(l)].base, tol = 1e-5 * std::fabs(base) + 1e-4;
      if (std::fabs(x.v[0] - base) <= tol || (x.layer == l + 1 && x.v[0] < base)) return true;
    }
  }
  return false;
}

// The typed position of a HEAD or DISC reading.
Pt typed_position(const Reading& r) {
  std::istringstream in(r.command);
  std::string word;
  Pt p;
  in >> word >> p.x >> p.y;
  return p;
}

// The spacing of floats at the size of a model coordinate.
double float_step(double v) {
  const float f = static_cast<float>(std::fabs(v));
  return static_cast<double>(std::nextafter(f, std::numeric_limits<float>::infinity()) - f);
}

constexpr double kPrint = 6e-6;
constexpr double kZoneJump = 1e-2;
constexpr double kZoneFlux = 2e-2;
constexpr double kZoneNetFlux = 1e-3;
constexpr double kWallFlux = 5e-2;
constexpr double kIterHead = 5e-3;
constexpr double kFarField = 1e-3;
constexpr double kSingle = 5e-5;
// The direct sums' rounding of the wells' and line-sinks' terms, of the
// sum of their magnitudes (invariant 3): float's 6e-8 and a rounding of
// the kernel.
constexpr double kSinkRound = 1e-7;
// NDIS's sideways shift of its interior points (1e-5 of the side's length),
// doubled for the change of the discharge across the shift.
constexpr double kFluxShift = 2e-5;
// The elements' terms are summed in single precision, in the order of the
// tables: the same model entered in another order (the history's against
// the final model's) rounds otherwise, by some 1e-7 of the largest term,
// which near a well is many times the total; kOrder of the head drop and
// of the discharge scale bounds it (measured up to 1.5e-5).
constexpr double kOrder = 5e-5;

std::string fmt(double v) {
  char b[64];
  std::snprintf(b, sizeof b, "%.6g", v);
  return b;
}

bool close(double a, double b, double abs_tol) { return std::fabs(a - b) <= abs_tol + kPrint * std::max(std::fabs(a), std::fabs(b)); }

void append(std::vector<std::string>& a, const std::vector<std::string>& b) { a.insert(a.end(), b.begin(), b.end()); }

struct Slices {
  int history = 0, probes = 0, boundary = 0, flux = 0, sb_on = 0, sb_off = 0, steps = 0, gradients = 0, sb_steps = 0,
      segments = 0, nodes = 0, far = 0, reference = 0;
};

Slices slice_counts(const Case& c) {
  Slices s;
  for (const Step& st : c.history) s.history += reading_count(st.lines);
  s.probes = reading_count(probe_lines(c, c.probes));
  s.boundary = reading_count(boundary_lines(c));
  s.flux = reading_count(flux_lines(c));
  s.sb_on = s.sb_off = reading_count(probe_lines(c, c.sb_probes));
  s.steps = reading_count(step_lines(c, false));
  s.gradients = reading_count(gradient_lines(c));
  s.sb_steps = reading_count(step_lines(c, true));
  s.segments = reading_count(segment_lines(c));
  s.nodes = reading_count(node_lines(c));
  s.far = reading_count(far_lines(c));
  s.reference = reading_count(reference_lines(c));
  return s;
}

// The range of the heads among readings first .. first + count - 1.
double head_range(const std::vector<Reading>& r, int first, int count) {
  double lo = 1e300, hi = -1e300;
  for (int i = first; i < first + count && i < static_cast<int>(r.size()); ++i)
    if (r[i].command[0] == 'H' && !r[i].v.empty()) {
      lo = std::min(lo, r[i].v[0]);
      hi = std::max(hi, r[i].v[0]);
    }
  return hi > lo ? hi - lo : 0.0;
}

double head_drop(const Case& c, const std::vector<Reading>& r, int first, int count) {
  double drop = head_range(r, first, count);
  for (int l = 0; l < c.final_model.layers; ++l)
    for (const Element& e : c.final_model.elements)
      if (e.kind == Kind::well_head || e.kind == Kind::ls_head)
        drop = std::max(drop, std::fabs(e.values[0] - c.final_model.ref_head[l]));
  return std::max(drop, 0.1);
}

std::string where(const Reading& r) { return "'" + r.command + "'"; }

// Readings of two runs of the same lines agree within `tol` (heads) and
// `qtol` (discharges, absolute).
void compare(const std::vector<Reading>& a, int fa, const std::vector<Reading>& b, int fb, int n, double tol,
             double qtol, const std::string& inv, const std::string& what, std::vector<Failure>& out) {
  for (int i = 0; i < n; ++i) {
    if (fa + i >= static_cast<int>(a.size()) || fb + i >= static_cast<int>(b.size())) {
      out.push_back({inv, what + ": a result is missing"});
      return;
    }
    const Reading &x = a[fa + i], &y = b[fb + i];
    if (x.v.size() != y.v.size()) {
      out.push_back({inv, what + ": " + where(x) + " gives a result in one run only"});
      return;
    }
    for (size_t k = 0; k < x.v.size(); ++k) {
      const double t = x.command[0] == 'H' ? tol : qtol;
      if (!close(x.v[k], y.v[k], t)) {
        out.push_back({inv, what + ": " + where(x) + " " + fmt(x.v[k]) + " against " + fmt(y.v[k])});
        return;
      }
    }
  }
}

double max_q(const std::vector<Reading>& r, int first, int n) {
  double q = 0.0;
  for (int i = first; i < first + n && i < static_cast<int>(r.size()); ++i)
    if (r[i].command[0] == 'D' && r[i].v.size() == 2) q = std::max(q, std::hypot(r[i].v[0], r[i].v[1]));
  return q;
}

std::string run_problem(const RunResult& r) {
  if (r.timed_out) return "did not end in time";
  if (!r.left_behind.empty()) return "left " + r.left_behind + " in its temporary folder";
  if (r.status != 0) {
    std::string last;
    for (const std::string& l : refusals(r.out)) last = l;
    // What the run said on standard error (a write that failed names the
    // file and the reason there), its first line.
    const std::string said = r.err.substr(0, r.err.find('\n'));
    return "ended with status " + std::to_string(r.status) + (last.empty() ? "" : " after " + last) +
           (said.empty() ? "" : " (standard error: " + said + ")");
  }
  return "";
}

// The walls (their ids) that the last solve of a run names as letting
// water through where the model cannot hold them: curvilinear walls
// crossing a zone side where they cannot step ("+++CURVILINEAR WALL n IN
// LAYER l CROSSES A ZONE SIDE AT": a TIP element crossed near its free end
// or twice, an element crossed more than eight times), and walls of either
// kind passing water between their control points ("... PASSES WATER
// BETWEEN CONTROL POINTS AT", where their condition fails by more than a
// twentieth of the flow beside them), and walls that meet ("... ENDS ON A
// WALL AT": water passes both walls at the joint, so that every wall of
// either kind there is left unprobed).
// Water passes such a wall near the place named, which the message gives
// to five digits only (ten metres at map coordinates): the whole wall is
// left unprobed.  The wall is found by that place, on it: every wall of
// the kind in the layer within the printed digits of it (the numbers
// count the walls as the history left them, which deletions renumber);
// where the place cannot be read, every wall of the kind in the layer.
std::vector<int> named_walls(const Model& m, const std::string& out) {
  std::vector<int> ids;
  const size_t last_solve = out.rfind("\nSOLV\n");
  if (last_solve == std::string::npos) return ids;
  std::istringstream in(out.substr(last_solve));
  std::string line;
  while (std::getline(in, line)) {
    int number = 0, layer = 0;
    const bool droot = std::sscanf(line.c_str(), "+++DOUBLE-ROOT WALL %d IN LAYER %d", &number, &layer) == 2;
    if (!droot && std::sscanf(line.c_str(), "+++CURVILINEAR WALL %d IN LAYER %d", &number, &layer) != 2) continue;
    const bool passes = line.find(" PASSES WATER BETWEEN CONTROL POINTS AT") != std::string::npos;
    const bool joint = line.find(" ENDS ON A WALL AT") != std::string::npos;
    if (!passes && !joint && (droot || line.find(" CROSSES A ZONE SIDE AT") == std::string::npos)) continue;
    std::string place;
    double x = 0.0, y = 0.0;
    const bool read = std::getline(in, place) && std::sscanf(place.c_str(), " X,Y %lf %lf", &x, &y) == 2;
    // Half a unit of the fifth digit of each coordinate, and the pieces the
    // path takes for an arc.
    auto digit = [](double v) { return v == 0.0 ? 0.0 : 0.5e-4 * std::pow(10.0, std::floor(std::log10(std::fabs(v)))); };
    const double reach = std::hypot(digit(x), digit(y)) + 5e-2;
    const Pt at{x - m.origin.x, y - m.origin.y};
    for (const Element& e : m.elements) {
      const bool kind = joint ? e.kind == Kind::wall || e.kind == Kind::curvi_wall
                              : e.kind == (droot ? Kind::wall : Kind::curvi_wall);
      if (!kind || e.layer != layer) continue;
      if (!read || path_distance(wall_path(e), at) <= reach) ids.push_back(e.id);
    }
  }
  return ids;
}

// Whether a probe's element is crossed by or comes near one of the walls
// `named` (its text lists them: " (crossed by or near e4 e13)").
bool crossed_by_named(const std::string& what, const std::vector<int>& named) {
  const size_t at = what.find("(crossed by or near");
  if (at == std::string::npos) return false;
  std::istringstream in(what.substr(at + 19, what.find(')', at) - at - 19));
  std::string word;
  while (in >> word)
    if (word.size() > 1 && word[0] == 'e' && std::count(named.begin(), named.end(), std::atoi(word.c_str() + 1)) > 0)
      return true;
  return false;
}

// The discharge potential over the conductivity at head h in a layer of
// base b and thickness H: H (h - b) - H^2 / 2 where it is confined,
// (h - b)^2 / 2 where it is not.
double potential_over_k(double h, double b, double H) {
  if (h >= b + H) return H * (h - b) - 0.5 * H * H;
  return h > b ? 0.5 * (h - b) * (h - b) : 0.0;
}

// The conductivity at a point of a layer: the smallest zone's that holds
// it, else the layer's.
double conductivity_at(const Model& m, int layer, Pt p) {
  double k = m.layer[layer - 1].k, area = 1e300;
  for (const Element& e : m.elements) {
    if (e.kind != Kind::zone || e.layer != layer || !inside_polygon(p, e.pts)) continue;
    const double a = std::fabs(polygon_area(e.pts));
    if (a < area) area = a, k = e.values[0];
  }
  return k;
}

// Superblocks of fewer than 15 terms sum the far field to 0.5^(N-1) of
// the discharge scale only (invariant 3).
bool truncated_superblocks(const Model& m) { return m.sb_terms > 0 && m.sb_terms < 15; }

// The step before step `i` that is not a block: what a block follows.
std::string change_before(const Case& c, size_t i) {
  while (i-- > 0)
    if (c.history[i].block.id == 0) return c.history[i].what;
  return "the first model";
}

// Whether any number stands in a result's output.
bool gives_numbers(const LineOutput& o) {
  for (const std::string& line : o.lines) {
    std::istringstream in(line);
    std::string w;
    while (in >> w) {
      char* end = nullptr;
      std::strtod(w.c_str(), &end);
      if (end && *end == '\0' && end != w.c_str() && w.find_first_of("0123456789") != std::string::npos) return true;
    }
  }
  return false;
}

// Invariant 12: the accuracy reports of the solves.  A solve command (SOLV,
// ITER, REIT, ZSOL, TSOL) runs passes ("ITERATION n"), each followed by the
// reports of the families that iterate:
//   "DOUBLET ITER:MAX ER,AV ER,ACC max mean acc"   met when mean <= acc
//   "MAX ERR, RQRD ACC, AV ERR max acc mean"        (multi-aquifer wells) max <= acc
//   "LS REQUIRED ACCURACY,(DISCH-COMP.DISCH)/AVG.DISCH acc worst"  worst <= acc
//   "CU REQUIRED ACCURACY,(DISCH-COMP.DISCH)/AVG.DISCH acc worst"  worst <= acc
//   "(DIFF IN HEAD/RESISTANCE-LEAKAGE)/AVERAGE LEAKAGE= ratio"    ratio <= acc
// The accuracy is the one the command asked (its token 2, or the answer to
// its question; SOLV keeps the last one, 0.05 at first): every report
// shows that one.  When the command ends without "+++MAXIMUM ITERATIONS
// REACHED ..." (and was not refused), every report of its last pass is met.
void accuracy_reports(const std::vector<std::string>& input, const std::string& out, std::vector<Failure>& fail) {
  (void)input;
  std::istringstream in(out);
  std::string line;
  double asked = 0.05;
  // The accuracy asked before the solve command: a command refused for an
  // accuracy or a limit that cannot be read ("+++MISSING OR ILLEGAL
  // PARAMETERS IN ITERATE+++") keeps it.
  double asked_before = asked;
  bool in_solve = false, limited = false, aborted = false, want_answer = false;
  std::string command;
  std::vector<std::string> last_pass;
  auto numbers = [](const std::string& s) {
    std::vector<double> v;
    std::string t = s;
    for (char& ch : t)
      if (ch == ',' || ch == '=' || ch == ':') ch = ' ';
    std::istringstream w(t);
    std::string x;
    while (w >> x) {
      char* end = nullptr;
      const double d = std::strtod(x.c_str(), &end);
      if (end && *end == '\0' && end != x.c_str()) v.push_back(d);
    }
    return v;
  };
  auto close_solve = [&]() {
    if (!in_solve) return;
    in_solve = false;
    if (limited || aborted) return;
    for (const std::string& r : last_pass) {
      const std::vector<double> v = numbers(r);
      bool met = true;
      if (r.find("DOUBLET ITER:") != std::string::npos && v.size() >= 3) met = v[1] <= v[2] * (1 + 1e-5);
      else if (r.find("MAX ERR, RQRD ACC") != std::string::npos && v.size() >= 3) met = v[0] <= v[1] * (1 + 1e-5);
      else if (r.find("REQUIRED ACCURACY,(DISCH-COMP.DISCH)") != std::string::npos && v.size() >= 2)
        met = v[1] <= v[0] * (1 + 1e-5);
      // The area elements' report shows no accuracy: SOLV's is the last one
      // asked or the default.
      else if (r.find("/AVERAGE LEAKAGE=") != std::string::npos && !v.empty())
        met = v.back() <= (command == "SOLV" ? std::max(asked, 0.05) : asked) * (1 + 1e-5);
      if (!met) {
        fail.push_back({"12", "'" + command + "' ended without the iteration's message, its last pass reporting '" + r + "'",
                        "solve:" + command});
        return;
      }
    }
  };
  auto is_solve = [](const std::string& l) {
    for (const char* w : {"SOLV", "ITER", "REIT", "ZSOL", "TSOL"})
      if (l == w || l.rfind(std::string(w) + " ", 0) == 0) return true;
    return false;
  };
  while (std::getline(in, line)) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    if (want_answer && !line.empty() && line[0] != '[' && line.rfind("ITERATION ACCURACY", 0) != 0) {
      const std::vector<double> v = numbers(line);
      if (!v.empty()) asked = v[0] > 0.0 ? v[0] : 0.05;
      want_answer = false;
      continue;
    }
    if (line.rfind("[OPTIONAL: MAXIMUM NUMBER OF ITERATIONS]", 0) == 0) {
      want_answer = true;
      continue;
    }
    if (is_solve(line)) {
      close_solve();
      in_solve = true;
      limited = aborted = false;
      command = line;
      last_pass.clear();
      asked_before = asked;
      std::istringstream w(line);
      std::string word, acc;
      w >> word;
      if (word != "SOLV" && (w >> acc)) {
        char* end = nullptr;
        const double a = std::strtod(acc.c_str(), &end);
        if (end && *end == '\0') asked = a > 0.0 ? a : 0.05;
      }
      continue;
    }
    if (!in_solve) continue;
    if (line.find("+++MISSING OR ILLEGAL PARAMETERS IN ITERATE+++") != std::string::npos) {
      asked = asked_before;
      aborted = true;
      continue;
    }
    if (line.rfind("\\\\\\ Main Menu", 0) == 0) {
      close_solve();
      continue;
    }
    if (line.find("+++MAXIMUM ITERATIONS REACHED") != std::string::npos) limited = true;
    if (line.find("PROCESS ABORTED") != std::string::npos || line.find("SINGULAR") != std::string::npos) aborted = true;
    if (line.rfind("ITERATION ", 0) == 0 && line.find("ACCURACY") == std::string::npos) {
      last_pass.clear();
      continue;
    }
    const bool report = line.find("DOUBLET ITER:") != std::string::npos ||
                        line.find("MAX ERR, RQRD ACC") != std::string::npos ||
                        line.find("REQUIRED ACCURACY,(DISCH-COMP.DISCH)") != std::string::npos ||
                        line.find("/AVERAGE LEAKAGE=") != std::string::npos;
    if (!report) continue;
    // REIT reports the doublets before its first pass as well: the pass's
    // own report of a family is its last.
    const std::string kind = line.substr(0, std::min<size_t>(line.size(), 12));
    last_pass.erase(std::remove_if(last_pass.begin(), last_pass.end(),
                                   [&](const std::string& r) { return r.compare(0, kind.size(), kind) == 0; }),
                    last_pass.end());
    last_pass.push_back(line);
    const std::vector<double> v = numbers(line);
    double shown = -1.0;
    if (line.find("DOUBLET ITER:") != std::string::npos && v.size() >= 3) shown = v[2];
    else if (line.find("MAX ERR, RQRD ACC") != std::string::npos && v.size() >= 3) shown = v[1];
    else if (line.find("REQUIRED ACCURACY,(DISCH-COMP.DISCH)") != std::string::npos && v.size() >= 2) shown = v[0];
    // SOLV asks for none: it keeps the last one, or takes the default
    // after a reset of the solution.
    const bool solv = command == "SOLV" && std::fabs(shown - 0.05) <= 1e-7;
    if (shown >= 0.0 && !solv && std::fabs(shown - asked) > 1e-5 * asked) {
      fail.push_back({"12", "'" + command + "' asked for an accuracy of " + fmt(asked) + ", its report '" + line +
                                "' takes " + fmt(shown), "solve:" + command});
      in_solve = false;
      return;
    }
  }
  close_solve();
}

// A pathline's output: its start ("STARTING POINT OF PATHLINE" and its
// X,Y,Z line), whether it ran its whole time ("TIME TRAVELED ALONG
// PATHLINE REACHED GIVEN VALUE") and its end (the X,Y,Z and the LENGTH,
// S3D, TIME line after "ENDPOINT OF PATHLINE"); whether it left the
// saturated aquifer ("PATHLINE TERMINATES OUTSIDE THE SATURATED AQUIFER").
struct PathEnd {
  bool found = false, whole = false, left = false;
  double x = 0, y = 0, z = 0, length = 0, time = 0;
};

PathEnd path_after(const std::string& out, const std::string& line) {
  PathEnd e;
  const size_t at = out.find("\n" + line + "\n");
  if (at == std::string::npos) return e;
  std::istringstream in(out.substr(at + line.size() + 2));
  std::string l;
  bool end = false;
  for (int n = 0; n < 40 && std::getline(in, l); ++n) {
    if (l.find("TIME TRAVELED ALONG PATHLINE REACHED GIVEN VALUE") != std::string::npos) e.whole = true;
    if (!end && l.find("PATHLINE TERMINATES OUTSIDE THE SATURATED AQUIFER") != std::string::npos) e.left = true;
    if (l.find("ENDPOINT OF PATHLINE") != std::string::npos) end = true;
    if (end && l.find("X,Y,Z") != std::string::npos) {
      std::istringstream v(l.substr(l.find(':') + 1));
      v >> e.x >> e.y >> e.z;
    }
    if (end && l.find("LENGTH,S3D,TIME") != std::string::npos) {
      std::istringstream v(l.substr(l.find(':') + 1));
      double s3 = 0;
      v >> e.length >> s3 >> e.time;
      e.found = true;
      break;
    }
    if (l == "RETU") break;
  }
  return e;
}

// Whether elevation z lies strictly inside a separating layer, between the
// base of a layer and the top of the one below it.
bool in_separating_layer(const Model& m, double z) {
  for (int l = 1; l < m.layers; ++l) {
    const double top_below = m.layer[l].base + m.layer[l].thickness;
    if (z < m.layer[l - 1].base - 1e-6 && z > top_below + 1e-6) return true;
  }
  return false;
}

// Invariant 13, first half: the ends of the main run's pathlines that ran
// their whole time, as the starts of pathlines backward in time.
void forward_ends(const Case& c, const std::string& out, std::vector<Case::TraceProbe>& back,
                  std::vector<const Case::TraceProbe*>& forward) {
  const Model& m = c.final_model;
  const std::vector<std::string> lines = trace_lines(m, c.traces, false);
  size_t k = 0;
  for (const std::string& l : lines) {
    if (l.find(" TRAC ") == std::string::npos) continue;
    const Case::TraceProbe& t = c.traces[k++];
    const PathEnd e = path_after(out, l);
    if (!e.found || !e.whole) continue;
    // A pathline whose time ran out while it crossed a separating layer
    // (below one layer's base, above the next one's top) ends where no
    // trace can start: TRAC puts a start in a layer, clamped to its top.
    if (in_separating_layer(m, e.z)) continue;
    back.push_back({Pt{e.x - m.origin.x, e.y - m.origin.y}, e.z, t.time, std::fabs(e.time)});
    forward.push_back(&t);
  }
}

// Invariant 13: the discharge and the head at the start and the end of
// each pathline, in the layer of its elevation.
std::vector<std::string> speed_lines(const Case& c, const std::vector<Case::TraceProbe>& back,
                                     const std::vector<const Case::TraceProbe*>& forward) {
  const Model& m = c.final_model;
  std::vector<std::string> out = {"CHEC"};
  for (size_t k = 0; k < back.size(); ++k) {
    for (const Case::TraceProbe* t : {forward[k], &back[k]}) {
      char buf[96];
      std::snprintf(buf, sizeof buf, "%.4f %.4f", m.origin.x + t->p.x, m.origin.y + t->p.y);
      out.push_back("LAYE " + std::to_string(layer_of(m, t->z)));
      out.push_back(std::string("DISC ") + buf);
      out.push_back(std::string("HEAD ") + buf);
    }
  }
  out.push_back("LAYE 1");
  out.push_back("RETU");
  return out;
}

// Invariant 13, second half: the pathline traced back from a pathline's
// end for its time returns to its start in that time (a trace ends with
// the step that reaches its time: the back trace may pass it by as much
// as the pathline did, twice that allowed), to the trace's accuracy over its
// length (2e-2 of it: near a stagnation point the backward trace parts
// from the forward one as fast as the forward one closed in) and the print
// of the positions to seven digits; and the pathline's mean speed lies
// between half the least and twice the largest of the speeds at its ends,
// the discharge over the porosity and the saturated thickness (PORO of
// the history in layer 1, 0.3 elsewhere).
//
// The tracer has no error control of its own: its steps grow to the
// largest step, and a pathline that passes an element's end or tip (where
// the velocity is singular) closer than a few of its steps strays from
// the flow by more than that accuracy, forward and back alike (a pathline
// of 126 m passing a curvilinear string's tip 10 m off with steps of 16 m
// and 19 m came back 6 m from its start; with steps of 2 m, within 1 cm).
// A pathline that does not return is therefore traced again, forward and
// back, with a largest step of a twentieth of the window's default, and
// then of a hundredth (`fine_pair_returns`): the field fails the invariant
// only if neither pair returns.
//
// The tracer holds its positions in single precision from the core's
// origin and times each step by the length it moved over its speed, while
// its time rule stops on the time of the step asked: where a pathline's
// steps are as short as the spacing of those positions (near a stagnation
// point, a path of 3.9 mm 37 km and 28 km from the origin, where the
// spacings are 3.9 and 1.95 mm), a step moves the point by a whole
// spacing or not at all, and the time a trace runs is that of whole
// spacings: a trace back asked for 114 days stopped at 75, one spacing's
// time short. Its time is held to the time of two spacings at its mean
// speed besides (`time_slack`), which for a pathline longer than a few
// thousand spacings is below the 1e-3 of its time.
struct TraceReturn {
  double distance = 0.0, tolerance = 0.0, length = 0.0, time = 0.0, time_slack = 0.0;
  bool whole = false;
};

// The spacing of single-precision positions at map position (x, y) from
// the core's origin: the history's (the pathline forward) or the one the
// model entered once chooses (the trace back), the larger.
double position_spacing(const Model& m, double x, double y) {
  double spacing = 0.0;
  for (const Pt o : {m.core_origin.origin, core_origin(model_lines(m))}) {
    const float a = static_cast<float>(std::max({std::fabs(x - o.x), std::fabs(y - o.y), 1.0}));
    spacing = std::max(spacing, static_cast<double>(std::nextafter(a, std::numeric_limits<float>::infinity()) - a));
  }
  return spacing;
}

TraceReturn trace_return(const Model& m, const Case::TraceProbe& start, const PathEnd& e) {
  TraceReturn r;
  const double sx = m.origin.x + start.p.x, sy = m.origin.y + start.p.y;
  r.distance = std::hypot(e.x - sx, e.y - sy);
  r.length = std::fabs(e.length);
  r.tolerance = 2e-2 * r.length + 4e-6 * (std::fabs(sx) + std::fabs(sy)) + 1e-3;
  r.time = e.time;
  r.whole = e.whole;
  const double spacing = std::max(position_spacing(m, sx, sy), position_spacing(m, e.x, e.y));
  if (r.length > 0.0) r.time_slack = 2.0 * spacing * std::fabs(e.time) / r.length;
  return r;
}

// Whether a trace back (of the time asked, `asked`; the forward pathline
// ran `ran`) returns to its start in that time.
bool returns(const TraceReturn& r, double asked, double ran) {
  return r.whole && r.distance <= r.tolerance && std::fabs(r.time) >= (1.0 - 1e-3) * asked - r.time_slack &&
         std::fabs(r.time) <= asked + 1e-3 * asked + 2.0 * std::max(0.0, ran - asked) + r.time_slack;
}

void back_to_start(const Case& c, const std::string& out, const std::vector<Case::TraceProbe>& back,
                   const std::vector<const Case::TraceProbe*>& forward,
                   const std::function<bool(const Case::TraceProbe&, double)>& fine_pair_returns,
                   std::vector<Failure>& fail) {
  const Model& m = c.final_model;
  const std::vector<std::string> lines = trace_lines(m, back, true);
  size_t k = 0;
  for (const std::string& l : lines) {
    if (l.find(" TRAC ") == std::string::npos) continue;
    const Case::TraceProbe& start = *forward[k];
    const Case::TraceProbe& from = back[k++];
    const PathEnd e = path_after(out, l);
    if (!e.found) continue;
    const double sx = m.origin.x + start.p.x, sy = m.origin.y + start.p.y;
    const double d = std::hypot(e.x - sx, e.y - sy);
    const double length = std::fabs(e.length);
    const double tol = 2e-2 * length + 4e-6 * (std::fabs(sx) + std::fabs(sy)) + 1e-3;
    char at[96];
    std::snprintf(at, sizeof at, "%.7g %.7g", sx, sy);
    // A forward pathline asked to start at or above the saturated top
    // starts on it; traced back it rises to that top again, and the
    // trace's error along it (the share 2e-2 allowed for its position)
    // moves where and when it meets the top: it may leave the aquifer
    // that share of its time early, at its start.
    const bool on_top = e.left && start.z >= e.z - 1e-3 && d <= tol &&
                        std::fabs(e.time) >= (1.0 - 2e-2) * from.time;
    if (on_top) continue;
    if (!e.whole) {
      fail.push_back({"13", std::string("the pathline from ") + at + " traced back from its end does not run its time " +
                                fmt(from.time), std::string("trace:") + at});
    } else if (!returns(trace_return(m, start, e), from.time, from.ran)) {
      if (!fine_pair_returns(start, from.time))
        fail.push_back({"13",
                        std::string("the pathline from ") + at + " traced back from its end for " + fmt(from.time) +
                            " ends " + fmt(d) + " from it, at time " + fmt(e.time) + " (length " + fmt(length) +
                            ", tolerance " + fmt(tol) +
                            "), and so does it with a twentieth and a hundredth of the largest step",
                        std::string("trace:") + at});
      continue;
    }
    // The speeds at the ends.
    const std::vector<Reading> rs = readings(out);
    const size_t first = rs.size() >= 4 * back.size() ? rs.size() - 4 * back.size() + 4 * (k - 1) : 0;
    if (rs.size() < 4 * back.size()) continue;
    double v[2];
    // A pathline that goes from one layer into another (through the
    // boundary between them) has no one speed to compare.
    const int layer = layer_of(m, start.z);
    bool usable = layer == layer_of(m, from.z);
    const Layer& L = m.layer[layer - 1];
    const double porosity = layer == 1 ? setting_value(m, "AQUI", "PORO", 0.3) : 0.3;
    for (int end = 0; end < 2; ++end) {
      const Reading &q = rs[first + 2 * end], &h = rs[first + 2 * end + 1];
      if (q.v.size() < 2 || h.v.empty()) {
        usable = false;
        break;
      }
      const double sat = std::min(L.thickness, h.v[0] - L.base);
      if (!(sat > 1e-3)) usable = false;
      v[end] = std::hypot(q.v[0], q.v[1]) / (porosity * std::max(sat, 1e-3));
    }
    if (!usable || length <= 0.0) continue;
    const double mean = length / from.time;
    if (mean < 0.5 * std::min(v[0], v[1]) || mean > 2.0 * std::max(v[0], v[1]))
      fail.push_back({"13", std::string("the pathline from ") + at + " runs " + fmt(length) + " in " + fmt(from.time) +
                                ", a mean speed of " + fmt(mean) + "; the discharge over the porosity and the saturated "
                                "thickness gives " + fmt(v[0]) + " at its start and " + fmt(v[1]) + " at its end",
                      std::string("speed:") + at});
  }
}

// Invariant 10: a grid file holds the window of its grid and the heads at
// its nodes.  The text file lists x, y and the value of every node; the
// Surfer file ("DSAA") the columns and rows, the window's x and y ranges,
// the values' range and the rows from the bottom; the ESRI file the
// columns, rows, the lower left corner of the cells (half a cell beyond
// the window) and the cell's size, then the rows from the top.  The heads
// at the block's nodes (CHECK HEAD after the file) are those of the file
// to the print of six digits, and to the head's slope between nodes over
// the centimetre to which the node's position is typed (from
// kWideSeedsFrom on a tenth of a millimetre, which leaves room for a
// steeper slope at the node than between nodes).
void check_grid_file(const Case& c, const Step& st, const BlockLine& l, const std::vector<LineOutput>& r,
                     const std::string& dir, std::vector<Failure>& fail) {
  const Block& b = st.block;
  const std::string text = read_file(dir + "/" + l.grid_file);
  if (text.empty()) return;  // the grid was refused
  if (b.nx == 0) return;     // a grid made by an earlier block, written again
  // The block's grid refused (no valid solution): the file holds the grid
  // an earlier block made, written with the stale-grid warning (6b asks
  // for it), over that block's window.
  for (size_t k = 0; k < b.lines.size() && &b.lines[k] != &l; ++k)
    if (b.lines[k].text.rfind("GRID ", 0) == 0 && b.lines[k].solution && r[k].refused) return;
  const Model& m = c.final_model;
  const std::string probe = "b" + std::to_string(b.id) + ":" + l.grid_file;
  auto bad = [&](const std::string& why) { fail.push_back({"10", "the grid file " + l.grid_file + " " + why, probe}); };
  const int n = b.nx + 1;
  const double x0 = m.origin.x + b.window[0], y0 = m.origin.y + b.window[1];
  const double x1 = m.origin.x + b.window[2], y1 = m.origin.y + b.window[3];
  const double h = (b.window[2] - b.window[0]) / b.nx;
  std::istringstream in(text);
  // values[j][i]: row j from the bottom, column i.
  std::vector<std::vector<double>> values(static_cast<size_t>(n), std::vector<double>(static_cast<size_t>(n), 0.0));
  auto near = [](double a, double b) { return std::fabs(a - b) <= 1e-3 + 1e-9 * std::fabs(b); };
  if (l.grid_format == 'T') {
    int count = 0;
    double x, y, v;
    double lo_x = 1e300, hi_x = -1e300, lo_y = 1e300, hi_y = -1e300;
    while (in >> x >> y >> v) {
      lo_x = std::min(lo_x, x), hi_x = std::max(hi_x, x), lo_y = std::min(lo_y, y), hi_y = std::max(hi_y, y);
      const int i = static_cast<int>(std::lround((x - x0) / h)), j = static_cast<int>(std::lround((y - y0) / h));
      if (i >= 0 && i < n && j >= 0 && j < n) values[static_cast<size_t>(j)][static_cast<size_t>(i)] = v;
      ++count;
    }
    if (count != n * n) return bad("holds " + std::to_string(count) + " nodes, the grid " + std::to_string(n * n));
    if (!near(lo_x, x0) || !near(hi_x, x1) || !near(lo_y, y0) || !near(hi_y, y1))
      return bad("spans x " + fmt(lo_x) + " to " + fmt(hi_x) + ", y " + fmt(lo_y) + " to " + fmt(hi_y) +
                 ", the window " + fmt(x0) + " " + fmt(y0) + " " + fmt(x1) + " " + fmt(y1));
  } else if (l.grid_format == 'S') {
    std::string word;
    int nx = 0, ny = 0;
    double xlo, xhi, ylo, yhi, zlo, zhi;
    in >> word >> nx >> ny >> xlo >> xhi >> ylo >> yhi >> zlo >> zhi;
    if (word != "DSAA" || nx != n || ny != n) return bad("has the header " + word + " " + std::to_string(nx) + " " + std::to_string(ny));
    if (!near(xlo, x0) || !near(xhi, x1) || !near(ylo, y0) || !near(yhi, y1))
      return bad("gives the window " + fmt(xlo) + " " + fmt(xhi) + " " + fmt(ylo) + " " + fmt(yhi));
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) in >> values[static_cast<size_t>(j)][static_cast<size_t>(i)];
  } else {
    std::string w;
    int ncols = 0, nrows = 0;
    double xll, yll, cell, nodata;
    in >> w >> ncols >> w >> nrows >> w >> xll >> w >> yll >> w >> cell >> w >> nodata;
    if (ncols != n || nrows != n) return bad("has " + std::to_string(ncols) + " columns and " + std::to_string(nrows) + " rows");
    if (!near(xll, x0 - 0.5 * h) || !near(yll, y0 - 0.5 * h) || !near(cell, h))
      return bad("gives the corner " + fmt(xll) + " " + fmt(yll) + " and the cell " + fmt(cell));
    for (int j = n - 1; j >= 0; --j)
      for (int i = 0; i < n; ++i) in >> values[static_cast<size_t>(j)][static_cast<size_t>(i)];
  }
  if (!in && l.grid_format != 'T') return bad("ends before its values");
  // The heads at the nodes: the block's HEAD lines after the file.
  size_t k = static_cast<size_t>(&l - b.lines.data());
  size_t node = 0;
  for (; k < b.lines.size() && node < b.nodes.size(); ++k) {
    if (b.lines[k].text.rfind("HEAD ", 0) != 0) continue;
    const LineOutput& o = r[k];
    const auto [i, j] = b.nodes[node++];
    if (o.refused || o.lines.empty()) continue;
    std::istringstream hl(o.lines.back());
    double lay, x, y, head;
    if (!(hl >> lay >> x >> y >> head)) continue;
    const double v = values[static_cast<size_t>(j)][static_cast<size_t>(i)];
    double slope = 0.0;
    if (i + 1 < n) slope = std::max(slope, std::fabs(values[static_cast<size_t>(j)][static_cast<size_t>(i + 1)] - v) / h);
    if (i > 0) slope = std::max(slope, std::fabs(values[static_cast<size_t>(j)][static_cast<size_t>(i - 1)] - v) / h);
    if (j + 1 < n) slope = std::max(slope, std::fabs(values[static_cast<size_t>(j + 1)][static_cast<size_t>(i)] - v) / h);
    if (j > 0) slope = std::max(slope, std::fabs(values[static_cast<size_t>(j - 1)][static_cast<size_t>(i)] - v) / h);
    if (std::fabs(v - head) > 4.0 * kPrint * std::fabs(head) + 1e-4 + 0.02 * slope)
      return bad("holds " + fmt(v) + " at its node " + std::to_string(i) + "," + std::to_string(j) + ", the head there " +
                 fmt(head) + " ('" + b.lines[k].text + "')");
  }
}

// The part of a line's output that the model solved anew must give
// again (BlockLine::uncompared_from).
LineOutput compared_part(const LineOutput& o, const BlockLine& l) {
  if (l.uncompared_from.empty()) return o;
  LineOutput cut = o;
  cut.lines.clear();
  bool skipping = false;
  for (const std::string& line : o.lines) {
    const std::string text = line.substr(std::min(line.size(), line.find_first_not_of(' ')));
    if (text.rfind(l.uncompared_from, 0) == 0)
      skipping = true;
    else if (skipping && text.rfind(l.uncompared_until, 0) == 0)
      skipping = false;
    if (!skipping) cut.lines.push_back(line);
  }
  return cut;
}

// The output with the last word of each line left out.
LineOutput without_last_number(const LineOutput& o) {
  LineOutput cut = o;
  for (std::string& line : cut.lines) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    const size_t blank = line.find_last_of(' ');
    line = blank == std::string::npos ? std::string() : line.substr(0, blank);
  }
  return cut;
}

// Whether the last solve before a block ended at its limit without
// converging.
bool solve_reached_limit(const std::string& out, const Block& b) {
  const size_t block = out.find("\n; block " + std::to_string(b.id) + "\n");
  if (block == std::string::npos) return false;
  const size_t solve = out.rfind("\nSOLV\n", block);
  if (solve == std::string::npos) return false;
  const size_t limit = out.find("+++MAXIMUM ITERATIONS REACHED BEFORE CONVERGING", solve);
  return limit != std::string::npos && limit < block;
}

// A polygon entered first, whose first corner chooses the core's origin
// at `origin` (a multiple of the origin's grain, or (0, 0)); no zone or
// element takes it.
std::vector<std::string> origin_polygon_lines(Pt origin) {
  char first[96], second[96], third[96];
  std::snprintf(first, sizeof first, "%.2f %.2f", origin.x, origin.y);
  std::snprintf(second, sizeof second, "%.2f %.2f", origin.x + 1.0, origin.y);
  std::snprintf(third, sizeof third, "%.2f %.2f", origin.x + 1.0, origin.y + 1.0);
  return {"POLY", "INPU ORIGIN", first, second, third, "RETURN"};
}

// The lines that enter the model `pm` of a step of the history anew, at
// the origin the core held at that step.  The core holds positions in
// single precision from the origin the history's first position chose
// (docs/accuracy.md, where positions count from), which stays though the
// element of that position was taken away since: entered anew the model
// would choose its own, its positions would round otherwise, and a result
// that carries the step of single precision far from the origin (a
// pathline's end, where it takes the rounding of every step) would differ
// by more than the print of the same model.  A polygon at the history's
// origin, entered first, chooses it (a polygon changes no head).
std::vector<std::string> model_lines_at_history_origin(const Model& pm) {
  std::vector<std::string> out;
  const std::vector<std::string> model = model_lines(pm);
  const Pt own = core_origin(model), held = pm.core_origin.origin;
  if (pm.core_origin.fixed && (own.x != held.x || own.y != held.y)) append(out, origin_polygon_lines(held));
  append(out, model);
  return out;
}

// The blocks of results of the whole language (blocks.h):
// - after a change (6b), each result of the solution is current (the same
//   output as the model solved anew), or warned, or refused;
// - after a refused solve (6b), each result of the solution is refused;
// - after a SAVE (5), each result is the same as in a fresh process that
//   reads the file (solution and grid), warned or refused alike.
// A nonlinear model's numbers are compared only after a solve as tight as
// its final one (Step::loose).
void check_blocks(const Case& c, const Options& o, const std::string& out, const std::string& dir,
                  std::vector<Failure>& fail) {
  auto wants = [&](const std::string& inv) { return only_wants(o.only, inv); };
  // 6b after a change: one run for all the blocks whose results are not
  // all warned, each model entered anew after the core's reset.  The grid
  // files of those blocks (10) are read on the way, so 10 alone runs it too.
  if (wants("6b") || wants("10")) {
    std::vector<std::string> g = prelude();
    std::vector<const Step*> asked;
    for (size_t i = 0; i < c.history.size(); ++i) {
      const Step& st = c.history[i];
      if (st.block.id == 0) continue;
      const std::vector<LineOutput> r = block_output(out, st.block);
      if (r.size() != st.block.lines.size()) {
        fail.push_back({"0", "the output of block " + std::to_string(st.block.id) + " is missing"});
        return;
      }
      if (st.after == Step::refused_solve) {
        for (size_t k = 0; k < r.size(); ++k)
          if (st.block.lines[k].solution && !r[k].refused && gives_numbers(r[k])) {
            fail.push_back({"6b", "after a solve refused for coinciding control points, '" + st.block.lines[k].text +
                                      "' gives a result: '" + (r[k].lines.empty() ? "" : r[k].lines[0]) + "'",
                            "b" + std::to_string(st.block.id) + ":" + st.block.lines[k].text});
            break;
          }
        continue;
      }
      if (st.after != Step::change) continue;
      // A grid made before the model's last change, written again, carries
      // the stale-grid warning.
      for (size_t k = 0; k < r.size(); ++k)
        if (st.block.lines[k].must_warn && !r[k].warned && !r[k].refused) {
          const std::string last = change_before(c, i);
          const std::string by = st.grid_changed_by.empty() ? last : st.grid_changed_by;
          fail.push_back({"6b",
                          "after '" + by + "' the grid made before it is written as " + st.block.lines[k].grid_file +
                              " without the stale-grid warning" +
                              (by == last ? "" : " (the last step before it: '" + last + "')"),
                          "b" + std::to_string(st.block.id) + ":" + st.block.lines[k].text});
          break;
        }
      if (wants("10"))
        for (const BlockLine& l : st.block.lines)
          if (!l.grid_file.empty()) check_grid_file(c, st, l, r, dir, fail);
      bool unmarked = false;
      for (size_t k = 0; k < r.size(); ++k)
        unmarked = unmarked || (st.block.lines[k].solution && (st.harmless || !r[k].warned) && !r[k].refused &&
                                gives_numbers(r[k]));
      const Model& pm = c.probe_models[static_cast<size_t>(st.probe_index)];
      // Storage varels hold the heads of the time steps solved before
      // (Case::storage): the model solved anew has other heads.
      const bool storage = std::any_of(pm.elements.begin(), pm.elements.end(),
                                       [](const Element& e) { return e.kind == Kind::varel_storage; });
      if (!unmarked || truncated_superblocks(pm) || storage) continue;
      // The core's reset keeps the model time: a model of time 0 after one
      // of another time sets it.
      if (!asked.empty()) append(g, {"RESE", "YES", "TIME 0"});
      // The reset leaves the line-sinks' far factor of the superblocks at
      // 1.5 (SBFA 3), where a run starts at 1.0 (SBFA 2): a history without
      // a reset of the line-sinks holds the start's (the model's lines set
      // the reset's, and a setting of its own, after this).
      if (!asked.empty() && !pm.ls_far_reset) append(g, {"LINE", "SBFA 2", "RETU"});
      Case pc = c;
      pc.final_model = pm;
      pc.nonlinear = c.nonlinear || model_is_nonlinear(pm);
      append(g, model_lines_at_history_origin(pm));
      append(g, solve_lines(pc));
      append(g, block_lines(st.block));
      asked.push_back(&st);
    }
    if (!asked.empty()) {
      g.push_back("STOP");
      const std::string dg = make_temp_dir(o.work);
      const RunResult rg = run_core(o.core, dg, "current.cmd", g, 0, o.seconds);
      if (!o.keep) remove_tree(dg);
      else std::fprintf(stderr, "folder of the models solved anew kept: %s\n", dg.c_str());
      if (const std::string p = run_problem(rg); !p.empty()) {
        fail.push_back({"6b", "the models solved anew " + p});
      } else {
        for (const Step* st : asked) {
          const std::vector<LineOutput> r = block_output(out, st->block);
          const std::vector<LineOutput> f = block_output(rg.out, st->block);
          if (f.size() != r.size()) continue;
          const bool nonlinear =
              c.nonlinear || model_is_nonlinear(c.probe_models[static_cast<size_t>(st->probe_index)]);
          // A nonlinear model's solution after a looser solve than the
          // final one, or after one that reached its limit, is another
          // point of the iteration than the converged one: nothing to
          // compare its numbers with.
          if (nonlinear && (st->loose || solve_reached_limit(out, st->block))) continue;
          for (size_t k = 0; k < r.size(); ++k) {
            // Results of the solution: a listing of what was entered shows
            // the model's own tables, which a solve may complete (the sides
            // that a new element cuts are cut at the solve).
            const BlockLine& l = st->block.lines[k];
            // After a change that touches no head the results are those of
            // the model solved anew, warned or not.
            if (!l.solution || (r[k].warned && !st->harmless) || r[k].refused || !gives_numbers(r[k])) continue;
            // A result the model solved anew refuses or warns about has
            // nothing to be compared with.
            if (f[k].warned || f[k].refused) continue;
            std::string why;
            // With the superblocks on, the stream function takes the
            // branches of the box series where they were built, of the
            // direct sums before: OMEG's potential alone is compared.
            const bool potential_only =
                c.probe_models[static_cast<size_t>(st->probe_index)].sb_on && l.text.rfind("OMEG ", 0) == 0;
            const LineOutput mine = compared_part(r[k], l), anew = compared_part(f[k], l);
            if (!same_result(potential_only ? without_last_number(mine) : mine,
                             potential_only ? without_last_number(anew) : anew, nonlinear ? 1e-2 : 2e-5,
                             nonlinear ? 1e-2 : 1e-6, why)) {
              fail.push_back({"6b", "after '" + change_before(c, static_cast<size_t>(st - c.history.data())) + "' '" +
                                        l.text + "' gives " + (r[k].warned ? "(warned, after a change that touches no head) " : "without a warning ") +
                                        why + " (the model solved anew)",
                              "b" + std::to_string(st->block.id) + ":" + l.text});
              break;
            }
          }
        }
      }
    }
  }
  // 5: each SAVE read back in a fresh process of its own (the session the
  // file does not carry, as the current layer and the check modules'
  // ranges, is that of a new run for each, whatever an earlier block left).
  if (wants("5")) {
    for (const Step& st : c.history) {
      if (st.block.id == 0 || st.after != Step::save) continue;
      const std::string mark = "s:" + st.save_file + ":" + std::to_string(st.block.id);
      const std::string read = "after READ " + std::string(1, st.save_choice) + " " + st.save_file;
      // A SAVE the generator meant to be done wrote its file: without one
      // there is nothing to read back (and the lines after a READ that
      // fails would be taken as its answers).
      if (access((dir + "/" + st.save_file).c_str(), F_OK) != 0) {
        // A grid and a solution are saved only when there is a grid: after
        // a solve the core aborted (a varel in a layer run dry there, its
        // transmissivity 0) the model has none, and says so.
        const size_t at = out.find("\n" + st.save_file + "\n");
        const bool told =
            at != std::string::npos &&
            out.substr(at, 400).find("+++NO GRID TO WRITE; THE FILE HAS NOT BEEN WRITTEN+++") != std::string::npos;
        if (!told)
          fail.push_back({"5", "SAVE " + std::string(1, st.save_choice) + " " + st.save_file + " wrote no file", mark});
        continue;
      }
      std::vector<std::string> g = prelude();
      append(g, {"READ", std::string(1, st.save_choice), st.save_file});
      // A solution file read back and saved again gives the same bytes:
      // every item the reader takes is the one the writer wrote, and
      // nothing the first session left past a table's count reaches it.
      const bool again = st.save_choice == 'S';
      if (again) append(g, {"SAVE", "S", "again.sol"});
      append(g, block_lines(st.block));
      g.push_back("STOP");
      const std::string d5 = make_temp_dir(o.work);
      const std::string file = read_file(dir + "/" + st.save_file);
      if (FILE* f = std::fopen((d5 + "/" + st.save_file).c_str(), "wb")) {
        std::fwrite(file.data(), 1, file.size(), f);
        std::fclose(f);
      }
      const RunResult r5 = run_core(o.core, d5, "read.cmd", g, 0, o.seconds);
      if (again && run_problem(r5).empty() && !same_solution_file(file, read_file(d5 + "/again.sol")))
        fail.push_back({"5", read + " and saved again in a fresh process the file differs from the one saved", mark});
      if (o.keep)
        if (FILE* f = std::fopen((d5 + "/read.out").c_str(), "wb")) {
          std::fwrite(r5.out.data(), 1, r5.out.size(), f);
          std::fclose(f);
        }
      if (const std::string p = run_problem(r5); !p.empty()) {
        fail.push_back({"5", "the fresh process that reads " + st.save_file + " " + p, mark});
      } else {
        const std::vector<LineOutput> r = block_output(out, st.block);
        const std::vector<LineOutput> f = block_output(r5.out, st.block);
        if (f.size() != r.size()) {
          fail.push_back({"5", read + " in a fresh process the results are missing", mark});
        } else {
          for (size_t k = 0; k < r.size(); ++k) {
            const BlockLine& l = st.block.lines[k];
            std::string why;
            if (!l.grid_file.empty()) {
              const std::string a = read_file(dir + "/" + l.grid_file), b = read_file(d5 + "/" + l.grid_file);
              if (a != b) {
                fail.push_back({"5", read + " in a fresh process the grid written as " + l.grid_file + " differs (" +
                                         std::to_string(a.size()) + " against " + std::to_string(b.size()) + " bytes)",
                                mark});
                break;
              }
              continue;
            }
            if (!l.result) continue;
            if (r[k].refused != f[k].refused || r[k].warned != f[k].warned) {
              fail.push_back({"5", read + " '" + l.text + "' is " +
                                       (f[k].refused ? "refused" : f[k].warned ? "warned" : "current") +
                                       ", in the run that saved it " +
                                       (r[k].refused ? "refused" : r[k].warned ? "warned" : "current"),
                              mark});
              break;
            }
            if (!same_result(f[k], r[k], 1e-5, 1e-7, why)) {
              fail.push_back({"5", read + " '" + l.text + "' gives " + why + " (the run that saved it)", mark});
              break;
            }
          }
        }
      }
      if (!o.keep) remove_tree(d5);
      else std::fprintf(stderr, "folder of %s read back kept: %s\n", st.save_file.c_str(), d5.c_str());
    }
  }
}

}  // namespace

std::string failure_mark(const Failure& f) {
  std::string probe = f.probe;
  if (probe.empty()) {
    // The first CHECK line quoted in the detail: 'HEAD x y', 'DISC x y', ...
    // (an apostrophe of the text before it is no quote).
    size_t first = std::string::npos;
    for (const char* w : {"'HEAD ", "'DISC ", "'NDIS ", "'OMEG "}) first = std::min(first, f.detail.find(w));
    if (first != std::string::npos) {
      const size_t end = f.detail.find('\'', first + 1);
      if (end != std::string::npos) probe = f.detail.substr(first + 1, end - first - 1);
    }
  }
  if (probe.empty()) probe = "-";
  for (char& ch : probe)
    if (ch == ' ' || ch == ',') ch = '_';
  return f.invariant + "@" + probe;
}

namespace {

// The discharges of the final solve's wells and line-sinks, as the check
// modules list them, layer by layer and kind by kind (invariant 3 holds the
// superblocks to each one's share of the discharge at a probe).
std::vector<std::string> sink_discharge_lines(const Case& c) {
  const Model& m = c.final_model;
  struct Listed {
    const char* module;
    std::vector<std::pair<Kind, const char*>> kinds;
  };
  const Listed listed[] = {
      {"WELL", {{Kind::well_given, "GIVE"}, {Kind::well_head, "HEAD"}}},
      {"LINE",
       {{Kind::ls_given, "GIVE"}, {Kind::ls_head, "HEAD"}, {Kind::ls_resistance, "RESI"}, {Kind::ls_mres, "MRES"}}}};
  std::vector<std::string> out;
  for (const Listed& module : listed) {
    std::vector<std::string> lines;
    for (int l = 1; l <= m.layers; ++l)
      for (const std::pair<Kind, const char*>& listed_kind : module.kinds) {
        const Kind kind = listed_kind.first;
        const char* word = listed_kind.second;
        const auto n = std::count_if(m.elements.begin(), m.elements.end(),
                                     [&](const Element& e) { return e.kind == kind && e.layer == l; });
        if (n == 0) continue;
        append(lines, {"LAYE " + std::to_string(l), std::string("RANG ") + word + " 1 " + std::to_string(n), "DISC"});
      }
    if (lines.empty()) continue;
    out.push_back(module.module);
    append(out, lines);
    // The well check's LAYE makes its layer the core-wide current layer,
    // which the probes and the pathlines after the listing start in (a
    // forward pathline starts in layer 1): the listing ends in layer 1.
    out.push_back("LAYE 1");
    out.push_back("RETU");
  }
  if (out.empty()) return out;
  out.insert(out.begin(), "CHEC");
  out.push_back("RETU");
  return out;
}

}  // namespace

std::vector<std::string> main_file(const Case& c) {
  std::vector<std::string> f = prelude();
  for (const Step& s : c.history) append(f, s.lines);
  append(f, solve_lines(c));
  append(f, probe_lines(c, c.probes));
  append(f, boundary_lines(c));
  append(f, flux_lines(c));
  append(f, {"SAVE", "S", "final.sol"});
  append(f, superblock_lines(c));
  append(f, sink_discharge_lines(c));
  append(f, step_lines(c, false));
  append(f, gradient_lines(c));
  append(f, {"SUPE", "ON", "RETU", "BOXS"});
  append(f, step_lines(c, true));
  append(f, {"SUPE", "OFF", "RETU"});
  append(f, segment_lines(c));
  append(f, node_lines(c));
  append(f, far_lines(c));
  append(f, reference_lines(c));
  append(f, trace_lines(c.final_model, c.traces, false));
  if (c.initial.whole) append(f, closing_tour(c.seed));
  f.push_back("STOP");
  return f;
}

// The final model entered once, at the origin the history left the core
// (model_lines_at_history_origin: seed 70001716, a far well entered first
// in the model alone chose an origin 27 km from a head well of 0.46 m that
// the history held from one beside it, whose discharge 175 m off moved by
// 1.1e-4 of itself with the rounding of its screen).
std::vector<std::string> once_file(const Case& c) {
  std::vector<std::string> f = prelude();
  append(f, model_lines_at_history_origin(c.final_model));
  append(f, solve_lines(c));
  append(f, probe_lines(c, c.probes));
  f.push_back("STOP");
  return f;
}

std::vector<std::string> read_file_lines(const Case& c) {
  std::vector<std::string> f = prelude();
  append(f, {"READ", "S", "final.sol"});
  append(f, probe_lines(c, c.probes));
  f.push_back("STOP");
  return f;
}

namespace {

// What every invariant reads of a case: the case and the options, the
// main run (run A) with its readings, where each part of its probes
// begins among them, and the scales derived from its results.
struct MainRun {
  const Case& c;
  const Options& o;
  std::string dir;
  std::vector<std::string> file;
  // The core's origin, fixed by the first position of the file.
  Pt origin;
  RunResult run;
  std::vector<Reading> ra;
  Slices s;
  // The first reading of the probes, the boundary probes, the polygons,
  // the superblocks on and off, the steps, the gradients, the steps with
  // the superblocks on and the segments.
  int p0 = 0, b0 = 0, f0 = 0, on0 = 0, off0 = 0, st0 = 0, g0 = 0, sbs0 = 0, seg0 = 0, node0 = 0, far0 = 0, ref0 = 0;
  double drop = 0.0, qscale = 0.0, final_tol = 0.0;
  // A final solve that ends with the iteration's own message that it did
  // not reach its accuracy (a zone that runs dry, where the doublets'
  // condition cannot be met) holds its zone sides only as far as the user
  // is told: their continuity is not checked then.
  bool final_unconverged = false;
  double doublet_max_error = 0.0;
  // Superblocks whose series the history cut below 15 terms sum the far
  // field to 0.5^(N-1) of the discharge scale (invariant 3): a head at a
  // well's screen, the flow beside a wall and the flux where a polygon's
  // side passes from a box summed exactly to one summed by series are off
  // by that (0.25 m of 2.14 at a well's screen at TERM 5, 2e-3 of a
  // polygon's flux), which no tolerance here measures.  Invariants 1 and
  // 2 are checked at 15 terms or more; invariant 3 holds the superblocks
  // to their series.
  bool truncated = false;
  MainRun(const Case& kase, const Options& options)
      : c(kase), o(options), dir(make_temp_dir(options.work)), file(main_file(kase)) {}
  bool wants(const std::string& inv) const { return only_wants(o.only, inv); }
};

// The final model entered once (invariant 6): its heads, which the
// desktop's model file must give too (14), and whether its iteration
// ended where its start led it.
struct OnceRun {
  std::vector<Reading> heads;
  bool open = false;
};

// Whether a line of the core's output refuses an element's entry, so that
// the element stands in none of its tables: a curvilinear string whose
// conditions its TIP elements cannot meet, an entry void or discarded, a
// point that coincides with another, a key that is taken, an element
// that waits for data it needs first, a table full.
bool refuses_entry(const std::string& line) {
  static const char* const kRefusals[] = {
      "CANNOT BE SPECIFIED ALONG TIP ELEMENTS",
      "CANNOT BE CARRIED BY A TIP ELEMENT",
      "A TIP MUST LIE AT AN OPEN END",
      "ENTRY VOID",
      "ENTRY IS VOID",
      "ELEMENT DISCARDED",
      "NOT ENTERED",
      "IS A DUPLICATE",
      "COINCIDES WITH",
      "PLEASE RE-ENTER",
      "CANNOT BE SET UP",
      "NOT FITTED",
      "PRIOR TO ENTERING",
      "MUST BE SPECIFIED PRIOR TO THIS COMMAND",
      "EXCEEDED",
      "IS REACHED",
  };
  if (line.find("+++") == std::string::npos) return false;
  for (const char* r : kRefusals)
    if (line.find(r) != std::string::npos) return true;
  return false;
}

// A generated file is valid: no line of it is refused as illegal or too
// long, and no element of it is left out ("ELEMENT DATA NOT STORED": a
// capacity or a limit of its kind).  (A refusal of a valid line is a
// fault too; either way the models the other runs compare with, and the
// elements whose boundaries are probed, would differ.)
// Lines between "; refused" and "; end refused" are refused on purpose:
// each such part gives a "+++" line.
void check_refusals(const MainRun& r, std::vector<Failure>& fail) {
  const RunResult& a = r.run;
  std::istringstream in(a.out);
  std::string line;
  bool refusing = false, refused = false, tolerating = false;
  // A refusal with its reason: a question asked is answered, and the
  // answer is no command of the module.
  bool reasoned = false;
  // Files the run saved, read back: each READ reads its file, with no
  // "+++" line.
  bool reading = false;
  int reads = 0, read_ok = 0;
  while (std::getline(in, line)) {
    if (line == "; refused" || line == "; refused with its reason") {
      refusing = true;
      refused = false;
      reasoned = line != "; refused";
      continue;
    }
    if (line == "; read back") {
      reading = true;
      reads = read_ok = 0;
      continue;
    }
    if (line == "; end read back") {
      reading = false;
      if (read_ok != reads)
        fail.push_back(
            {"5",
             "of " + std::to_string(reads) + " files the run saved, " + std::to_string(read_ok) + " were read back",
             "readback"});
      continue;
    }
    if (reading) {
      if (line == "READ") ++reads;
      if (line.find("SOLUTION FILE HAS BEEN READ") != std::string::npos) ++read_ok;
      if (line.find("+++") != std::string::npos) {
        fail.push_back({"5", "a file the run saved was not read back: " + line, "readback"});
        reading = false;
      }
      continue;
    }
    if (line == "; end refused") {
      if (!refused) fail.push_back({"0", "lines with parameters to be refused were taken without a word", "refused"});
      refusing = false;
      continue;
    }
    // Lines that may be refused (a section of a pathline that could not
    // start).
    if (line == "; tolerated" || line == "; end tolerated") {
      tolerating = line == "; tolerated";
      continue;
    }
    if (tolerating) continue;
    // A file that is not there is asked for again, without "+++".
    if (refusing && line.find("DOES NOT EXIST") != std::string::npos) refused = true;
    if (line.find("+++") == std::string::npos) continue;
    if (refusing) {
      if (reasoned && line.find("ILLEGAL COMMAND") != std::string::npos)
        fail.push_back(
            {"0", "a refusal gave no reason: its question's answer was taken as a command: " + line, "refused"});
      refused = true;
      continue;
    }
    if (line.find("ILLEGAL") != std::string::npos || line.find("MISSING PARAM") != std::string::npos ||
        line.find("HAS BEEN IGNORED") != std::string::npos ||
        line.find("ELEMENT DATA NOT STORED") != std::string::npos) {
      fail.push_back({"0", "the main run refused a line: " + line});
      break;
    }
    // An entry the core refuses stands in none of its tables; the model
    // the probes and the other runs are made of holds it only where the
    // core took it.
    if (refuses_entry(line)) {
      fail.push_back({"0", "the main run refused an element the model holds: " + line});
      break;
    }
  }
  if (a.out.find("Error: The line is longer than 80") != std::string::npos)
    fail.push_back({"0", "the main run has a line longer than 80 columns"});
}

std::map<int, double> sink_discharges(const std::string& out);
double sink_terms(const Model& m, const std::map<int, double>& discharge, int layer, Pt z);

// 1: boundary conditions, measured with the field.
void check_boundary_conditions(const MainRun& r, std::vector<Failure>& fail) {
  const Case& c = r.c;
  const RunResult& a = r.run;
  const std::vector<Reading>& ra = r.ra;
  const Pt origin = r.origin;
  const int b0 = r.b0;
  const double drop = r.drop;
  const double qscale = r.qscale;
  const double final_tol = r.final_tol;
  const double doublet_max_error = r.doublet_max_error;
  const bool final_unconverged = r.final_unconverged;
  const bool truncated = r.truncated;
  auto wants = [&r](const std::string& inv) { return r.wants(inv); };
  // The sides that zones share and those of zones inside zones are
  // invariant 15's.
  if ((!wants("1") && !wants("15")) || truncated) return;
  // A zone whose sides run dry somewhere (a head probed beside a side at
  // the layer's base): where the layer is dry its condition says nothing,
  // and the doublets' polynomials swing between their control points in
  // the wet part beside it (seed 131527: a zone of k 0.39 in 1.23 dry over
  // its eastern half, 0.5 m across its western side with OVER 1; with
  // OVER 2 or 3 the iteration stops short of its accuracy).  Its sides
  // are not probed.
  std::vector<int> dry_zones;
  for (int j = b0, n = 0; n < static_cast<int>(c.bprobes.size()); ++n) {
    const BoundaryProbe& b = c.bprobes[static_cast<size_t>(n)];
    if (b.type == BoundaryProbe::head_at) {
      j += 2;
      continue;
    }
    if (b.type == BoundaryProbe::zone_side && c.nonlinear &&
        dry_heads(c.final_model, {ra[static_cast<size_t>(j)], ra[static_cast<size_t>(j + 1)]}))
      dry_zones.push_back(b.element);
    j += (b.type == BoundaryProbe::zone_side ? 6 : 4) + 2 * static_cast<int>(b.along.size());
  }
  const std::vector<int> named = named_walls(c.final_model, a.out);
  const std::map<int, double> sinks = sink_discharges(a.out);
  int k = b0;
  for (const BoundaryProbe& b : c.bprobes) {
    const int layer_t = b.layer - 1;
    const double T = c.final_model.layer[layer_t].k * c.final_model.layer[layer_t].thickness;
    if (b.type == BoundaryProbe::head_at) {
      const Reading& r = ra[k];
      const Reading& r2 = ra[k + 1];
      k += 2;
      // A final solve refused gives no head anywhere (invariant 15 names
      // the zones' coinciding control points that refuse it).
      if (r.marks.find("NO VALID SOLUTION") != std::string::npos) continue;
      // The core keeps positions in single precision, counted from its
      // origin (the first position it took, rounded to 10 km, at map
      // coordinates): the control point it solved at and the point
      // CHECK HEAD reads each lie within a step of a float of the
      // coordinates' size (2.4e-4 m 2.4 km from the origin), where the
      // head beside a well's screen is steep (7e-3 m off at a screen of
      // 0.11 m, the well drawing 34 m over 10 m).  The slope comes from
      // a second head b.offset along x, ten such steps (probes.cpp): a
      // second point within the same float reads no slope at all.
      const double slope = r.v.empty() || r2.v.empty() ? 0.0 : std::fabs(r2.v[0] - r.v[0]) / b.offset;
      // Where both heads read lie at the layer's base the layer is dry
      // there and the slope cannot be read: a well drawing the layer
      // nearly dry swings its potential by more than the given one across
      // a float step (seed 360383: a potential of 0.03 given at a screen
      // of 0.32 m; read on the screen's circle within 60 degrees of the
      // control point, -0.14 to 0.08, not in order of the angle).  The
      // core's own check of the control point (CHECK CONTROL) holds it.
      const double layer_base = c.final_model.layer[layer_t].base;
      if (!r.v.empty() && !r2.v.empty() && r.v[0] <= layer_base + 1e-4 && r2.v[0] <= layer_base + 1e-4 &&
          b.head > layer_base)
        continue;
      const Pt typed = typed_position(r);
      const double step = 2.0 * std::max(float_step(typed.x - origin.x), float_step(typed.y - origin.y));
      if (r.v.empty()) fail.push_back({"1", b.what + ": no head at its control point " + where(r)});
      // The terms are summed in single precision: kSingle of the head, of
      // its height over the layer's base, of which the potential is made,
      // where the head lies near the datum (a head of 0.56 m 20 m over its
      // layer's base: 1.4e-4 m off), or of the model's head drop, where a
      // strong flow makes the terms large (a uniform flow of 1.78 through
      // a transmissivity of 17, the heads 200 m apart over the model: heads
      // of 7 m at line-sinks 2e-3 m off).  And each well's and line-sink's
      // term is rounded to single precision, in the solve that held the
      // condition with its strengths rounded so too, and in the field
      // that reads it (where the superblocks sum it in double, the solve's
      // roundings alone): a few roundings of the largest terms there over
      // the transmissivity (docs/accuracy.md, the layer constant; seed
      // 70000204: a head line-sink of 11.6 km 38 km out taking up a
      // uniform flow with 5.4e5 m3/d, a term of 9.1e5 at the model, whose
      // head line-sinks in a layer of T = 41.6 miss their heads by 3.9 mm
      // read through the superblocks, 1.6 mm through the direct sums).
      else if (const double terms =
                   2.0 * kSinkRound * sink_terms(c.final_model, sinks, b.layer, b.p) /
                   std::max(conductivity_at(c.final_model, b.layer, b.p) *
                                std::clamp(b.head - layer_base, 1e-3 * c.final_model.layer[layer_t].thickness,
                                           c.final_model.layer[layer_t].thickness),
                            1e-12);
               !close(r.v[0], b.head,
                      kSingle * std::max({std::fabs(b.head), std::fabs(b.head - layer_base), drop}) + 1e-4 + final_tol +
                          slope * step + terms))
        fail.push_back(
            {"1", b.what + ": head " + fmt(r.v[0]) + " at its control point, given " + fmt(b.head) + " " + where(r)});
      continue;
    }
    const Reading &h1 = ra[k], &h2 = ra[k + 1], &d1 = ra[k + 2], &d2 = ra[k + 3];
    // A zone side's discharges twice as far out (probes.cpp).
    const bool side = b.type == BoundaryProbe::zone_side;
    const Reading &d3 = ra[side ? k + 4 : k + 2], &d4 = ra[side ? k + 5 : k + 3];
    // An impermeable curvilinear wall's flow beside it along its element
    // (probes.cpp): the median over the points, the larger |q| of the two
    // sides at each.
    std::vector<double> along;
    for (size_t j = 0; j < b.along.size(); ++j) {
      const Reading &a1 = ra[static_cast<size_t>(k + 4) + 2 * j], &a2 = ra[static_cast<size_t>(k + 5) + 2 * j];
      if (a1.v.size() >= 2 && a2.v.size() >= 2)
        along.push_back(std::max(std::hypot(a1.v[0], a1.v[1]), std::hypot(a2.v[0], a2.v[1])));
    }
    k += (side ? 6 : 4) + 2 * static_cast<int>(b.along.size());
    if (h1.v.empty() || h2.v.empty() || d1.v.size() < 2 || d2.v.size() < 2) continue;
    const double q1n = d1.v[0] * b.normal.x + d1.v[1] * b.normal.y;
    const double q2n = d2.v[0] * b.normal.x + d2.v[1] * b.normal.y;
    const double q = std::max(std::hypot(d1.v[0], d1.v[1]), std::hypot(d2.v[0], d2.v[1]));
    if (b.type == BoundaryProbe::curvi_normal) {
      // A curvilinear wall: no flow across an impermeable one; across a
      // leaky one the drop of the discharge potential over the wall
      // divided by the conductivity and the resistance, from the side
      // the normal points to (the head's slope over the 4 cm between the
      // points adds the flow across times 4 cm over the conductivity
      // and resistance: nothing to count).  Where the layer runs dry
      // beside it the condition says nothing.  Tolerances: probes.cpp.
      if (std::count(named.begin(), named.end(), b.element) > 0) continue;
      if (h1.v[0] <= b.base + 1e-3 || h2.v[0] <= b.base + 1e-3) continue;
      // With variable density in the layer the discharge potential is
      // k H times the head less the column's buoyancy (the same on both
      // sides 4 cm apart) whether the layer is confined or not: its drop
      // over the wall is k H times the heads' difference.
      bool density = false;
      for (const Element& e : c.final_model.elements)
        density = density || (e.kind == Kind::density_point && e.layer == b.layer);
      const double drop_over_k =
          density ? b.thickness * (h1.v[0] - h2.v[0])
                  : potential_over_k(h1.v[0], b.base, b.thickness) - potential_over_k(h2.v[0], b.base, b.thickness);
      const double expected = b.resistance > 0.0 ? -drop_over_k / b.resistance : 0.0;
      const double off = std::max(std::fabs(q1n - expected), std::fabs(q2n - expected));
      // An impermeable wall: what it passes is an error of its condition,
      // spread along the element, whose scale is the flow the element
      // holds back, the flow beside it along the element (its median over
      // the points there, on the probe's side of the zone sides that cross
      // it), or the flow at the probe where that is larger, as the solve's
      // own look at its walls takes it; the flow at the probe alone may be
      // a stagnation point's (seed 66001763: 7.7e-3 beside the wall 2.3 m
      // from a square crossing, 2.8e-2 to 0.22 at the points along it, the
      // wall passing 4.6e-4 at the probe and 2.3e-4 to 4.3e-4 at those
      // points).  A leaky wall's flow across is held to its resistance's
      // flow against the flow at the probe.
      double beside = q;
      if (along.size() >= 3) {
        std::sort(along.begin(), along.end());
        const size_t n = along.size();
        beside = std::max(q, n % 2 ? along[n / 2] : 0.5 * (along[n / 2 - 1] + along[n / 2]));
      }
      // The heads are printed to six digits: their difference is known
      // to kPrint of their sum, which the saturated thickness over the
      // resistance turns into flow (in weak flow beside a leaky wall,
      // 2.6e-5 of 4.6e-4).
      const double wet = density ? b.thickness : std::min(b.thickness, std::max(h1.v[0], h2.v[0]) - b.base);
      const double printed =
          b.resistance > 0.0 ? wet * kPrint * (std::fabs(h1.v[0]) + std::fabs(h2.v[0])) / b.resistance : 0.0;
      if (off > b.tolerance * std::max(beside, 1e-3 * qscale) + 1e-6 * qscale + printed)
        fail.push_back({"1", b.what + ": normal discharge " + fmt(q1n) + ", " + fmt(q2n) +
                                 (b.resistance > 0.0 ? " (the resistance gives " + fmt(expected) + ")" : "") + " of " +
                                 fmt(q) + (beside > q ? " (along the element " + fmt(beside) + ")" : "") +
                                 " (tolerance " + fmt(b.tolerance) + ") " + where(d1)});
      continue;
    }
    // A side that zones share, or of a zone inside a zone, is held as a
    // lone side is (below) where the layer is unconfined on either side of
    // it: the zones' iteration there is that of a lone unconfined zone.
    // So is it with OVER 1 (the doublets' condition at their control
    // points alone, the user's choice) and in a layer whose transient wells
    // draw on its storage everywhere.
    const Layer& PL = c.final_model.layer[static_cast<size_t>(layer_t)];
    bool transient = false;
    for (const Element& e : c.final_model.elements)
      transient = transient || (e.kind == Kind::well_transient && e.layer == b.layer);
    const bool strict = b.strict && h1.v[0] >= PL.base + PL.thickness && h2.v[0] >= PL.base + PL.thickness &&
                        c.final_model.aquifer_overspec != 1 && !transient;
    if (!wants(strict ? "15" : "1")) continue;
    if (b.type == BoundaryProbe::zone_side) {
      // A side two zones share, or of a zone inside a zone, holds as a lone
      // side does, whatever the iteration reached (15).
      if ((final_unconverged && !strict) || std::count(dry_zones.begin(), dry_zones.end(), b.element) > 0) continue;
      const double grad = q / std::max(T * 1e-2, 1e-12);  // a zone's transmissivity may be a hundredth of the layer's
      // Doublets of order 1 or 2 (ORDE: the number of Chebyshev terms)
      // carry a jump that is constant or straight along a side, which is
      // the user's choice, not a fault.  The jump the zone needs is
      // (k_out - k_in) / k_in times the potential inside, which bends
      // along a side as the head does, and a straight jump misses half
      // its bend at the side's middle; inside a zone of low k the head
      // takes that miss divided by k_in times the wet thickness.  A zone
      // of k 0.19 in 1.29 whose side sees the head dip 2 m at its middle
      // (7.2 m against 9.1 m at its ends, base -5.1) misses about 14 of
      // the 110 of its potential jump there: 6 m of head, as the model
      // gives (6.2 m with ORDE 2, 0.4 m with ORDE 3, 0.2 m with 6); a
      // zone of k 3.4 in 11.3 leaves 0.12 m across the side with ORDE 1,
      // 5e-3 m with 3.  No fraction of the model's head drop bounds
      // that, so such sides are not probed.
      const int order = c.final_model.aquifer_order;
      if (order == 1 || order == 2) continue;
      // A side crossed by a wall that the solve names as passing water
      // (named_walls: where it crosses a zone side its jump cannot change,
      // or between its control points) holds only as far as that wall's
      // field lets the doublets follow it (seed
      // 66002589: a curvilinear wall crossed near its tip's free end, 17 m
      // from the crossing 0.13 m across the side with OVER 1, 0.03 m with
      // the default overspecification, and the side continuous without the
      // wall): such sides are not probed, as the wall is not.
      if (crossed_by_named(b.what, named)) continue;
      // The solve's accuracy report gives the heads' largest difference
      // across the zone sides at their control points: between them the
      // sides hold no closer (seed 3702292: walls that pass water where
      // they cross a side, the report 9.9e-3 m, a step of 2e-3 m 75 m
      // from the crossing).
      const std::string inv = strict ? "15" : "1";
      const double tol = grad * 2 * b.offset + kZoneJump * drop + (strict ? 0.0 : doublet_max_error);
      if (!close(h1.v[0], h2.v[0], tol))
        fail.push_back(
            {inv, b.what + ": head " + fmt(h1.v[0]) + " and " + fmt(h2.v[0]) + " on the two sides " + where(h1)});
      else if (d3.v.size() < 2 || d4.v.size() < 2)
        continue;
      // The normal discharge is continuous at the side, but its slope
      // across it is not: the tangential discharge steps in the ratio of
      // the conductivities, and with it the slope of the normal discharge
      // (minus the tangential one's along the side), which a corner makes
      // as large as the discharge over the distance from it.  Two points
      // 4 cm apart across a side of a zone of k 9.26 in 151.6, 2 m from
      // its corner, read normal discharges 2.2 % of the discharge apart,
      // two points 8 cm apart 4.5 %, both pairs the same 2e-5 at the side
      // (seed 67004941): the difference at the side, twice the near pair's
      // less the far pair's, is compared.
      else if (const double q3n = d3.v[0] * b.normal.x + d3.v[1] * b.normal.y,
               q4n = d4.v[0] * b.normal.x + d4.v[1] * b.normal.y, at_side = 2.0 * (q1n - q2n) - (q3n - q4n);
               std::fabs(at_side) > kZoneFlux * std::max(q, 1e-3 * qscale) +
                                        3.0 * kPrint * (std::fabs(q1n) + std::fabs(q2n)) +
                                        kPrint * (std::fabs(q3n) + std::fabs(q4n)))
        fail.push_back({inv, b.what + ": normal discharge " + fmt(q1n) + " and " + fmt(q2n) + " on the two sides, " +
                                 fmt(q3n) + " and " + fmt(q4n) + " twice as far out (" + fmt(at_side) +
                                 " apart at the side) " + where(d1)});
    } else {
      if (std::count(named.begin(), named.end(), b.element) > 0) continue;
      const double qn = std::max(std::fabs(q1n), std::fabs(q2n));
      if (qn > kWallFlux * std::max(q, 1e-3 * qscale) + 1e-6 * qscale)
        fail.push_back(
            {"1", b.what + ": normal discharge " + fmt(q1n) + ", " + fmt(q2n) + " of " + fmt(q) + " " + where(d1)});
    }
  }
}

// 2: flux through closed polygons.
void check_polygon_fluxes(const MainRun& r, std::vector<Failure>& fail) {
  const Case& c = r.c;
  const std::vector<Reading>& ra = r.ra;
  const int f0 = r.f0;
  const double drop = r.drop;
  const double qscale = r.qscale;
  const bool truncated = r.truncated;
  auto wants = [&r](const std::string& inv) { return r.wants(inv); };
  // The polygons round zones inside zones are invariant 15's.
  if (!wants("2") && !wants("15")) return;
  int k = f0;
  for (const FluxPolygon& p : c.polygons) {
    const std::string inv = p.nested ? "15" : "2";
    double sum = 0.0, err = 0.0, total = 0.0;
    bool missing = false, refused = false;
    const size_t n = p.corners.size();
    const int sides = k;
    for (size_t i = 0; i < n; ++i) {
      const Reading& r = ra[k++];
      // A model whose last solve was refused has no flux to check:
      // invariant 6 holds the refusal to the model entered once.
      if (r.marks.find("NO VALID SOLUTION") != std::string::npos) refused = true;
      if (r.v.size() < 2) {
        missing = true;
        continue;
      }
      sum += r.v[0];
      total += std::fabs(r.v[0]);
      err += std::fabs(r.v[0]) * std::fabs(r.v[1]) / 100.0 + kPrint * std::fabs(r.v[0]);
    }
    // NDIS takes its interior points on the side shifted to its left by
    // kFluxShift of its length, its end points on the side: the flux it
    // gives is that across the shifted side, which differs from the
    // side's by the flow through the two short pieces at its ends.  Near
    // a well at a corner that is more than the integration's error.
    double corner_q = 0.0;
    for (size_t i = 0; i < n; ++i) {
      const Reading& qa = ra[k + i];
      const Reading& qb = ra[k + (i + 1) % n];
      if (qa.v.size() < 2 || qb.v.size() < 2) {
        missing = true;
        continue;
      }
      const Pt a = p.corners[i], b = p.corners[(i + 1) % n];
      err +=
          kFluxShift * std::hypot(b.x - a.x, b.y - a.y) * (std::hypot(qa.v[0], qa.v[1]) + std::hypot(qb.v[0], qb.v[1]));
      corner_q = std::max(corner_q, std::hypot(qa.v[0], qa.v[1]));
    }
    // The sides of zones inside the polygon pass the normal flow on
    // between their doublets' control points to a residual that changes
    // sign along a side; what it loses net is lost from the polygon too:
    // kZoneNetFlux of the discharge times the length of side inside (a
    // zone of k 109 in 30.7 across a polygon: 0.178 against sides'
    // fluxes of 400, 3.7e-4 of the discharge 1.2 times 400 m of side).
    for (const Element& z : c.final_model.elements) {
      if (z.kind != Kind::zone || z.layer != p.layer) continue;
      const std::vector<Pt> zc = corners_of(z);
      for (size_t j = 0; j < zc.size(); ++j) {
        const Pt a = zc[j], b = zc[(j + 1) % zc.size()];
        constexpr int kSamples = 64;
        int inside = 0;
        for (int t = 0; t < kSamples; ++t) {
          const double f = (t + 0.5) / kSamples;
          inside += inside_polygon(Pt{a.x + f * (b.x - a.x), a.y + f * (b.y - a.y)}, p.corners) ? 1 : 0;
        }
        err += kZoneNetFlux * corner_q * std::hypot(b.x - a.x, b.y - a.y) * inside / kSamples;
      }
    }
    k += static_cast<int>(n);
    // Each side against its two halves (probes.cpp): their difference
    // is part of the integration's error that its own estimate can miss.
    for (size_t i = 0; i < n; ++i) {
      const Reading &whole = ra[sides + i], &first = ra[k], &second = ra[k + 1];
      k += 2;
      if (whole.v.empty() || first.v.empty() || second.v.empty()) {
        missing = true;
        continue;
      }
      err += std::fabs(whole.v[0] - (first.v[0] + second.v[0]));
    }
    if (refused || !wants(inv)) continue;
    if (missing) {
      fail.push_back({inv, "a flux is missing in layer " + std::to_string(p.layer),
                      (p.nested ? "nested:" : "flux:") + std::to_string(p.layer) + ":" + std::to_string(n)});
      continue;
    }
    double perimeter = 0.0;
    for (size_t j = 0; j < p.corners.size(); ++j) {
      const Pt a = p.corners[j], b = p.corners[(j + 1) % p.corners.size()];
      perimeter += std::hypot(b.x - a.x, b.y - a.y);
    }
    // A layer with almost no flow: the rounding of the discharge scale
    // along the sides.
    const double tol = err + kSingle * total + 1e-6 * qscale * perimeter +
                       kFarField * far_field_strength(c.final_model, p, drop) +
                       doublet_series_error(c.final_model, p, drop);
    double extraction = 0.0;
    if (truncated || !polygon_extraction(c.final_model, p, extraction)) continue;
    if (std::fabs(sum - extraction) > tol)
      fail.push_back({inv,
                      std::string(p.nested ? "the flux into the polygon round a zone inside a zone"
                                           : "the flux into the polygon") +
                          " from " + ra[sides + n].command.substr(5) + " in layer " + std::to_string(p.layer) + " is " +
                          fmt(sum) + ", the extraction inside " + fmt(extraction) + " (tolerance " + fmt(tol) + ")" +
                          (std::fabs(c.final_model.origin.x) > 1e5 ? " (at map coordinates)" : ""),
                      (p.nested ? "nested:" : "flux:") + std::to_string(p.layer) + ":" + std::to_string(n)});
  }
}

// The discharges the listings of sink_discharge_lines give, by element
// id (the label "[e<id>...]" of each line): a well's line "NR,DISCHARGE nr
// Q [label]", a line-sink's "LAYER,NR,LEN,STR,Q layer nr length strength Q
// [label]".
std::map<int, double> sink_discharges(const std::string& out) {
  std::map<int, double> q;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    const bool well = line.rfind("NR,DISCHARGE", 0) == 0, sink = line.rfind("LAYER,NR,LEN,STR,Q", 0) == 0;
    const size_t label = line.find("[e");
    if ((!well && !sink) || label == std::string::npos) continue;
    std::istringstream numbers(line.substr(well ? 12 : 18, label - (well ? 12 : 18)));
    std::vector<double> v;
    for (double x = 0.0; numbers >> x;) v.push_back(x);
    const int id = std::atoi(line.c_str() + label + 2);
    if (v.size() == (well ? 2u : 5u) && id > 0) q[id] = v.back();
  }
  return q;
}

// What the wells and line-sinks of a probe's layer give at the probe: the
// sum of the magnitudes of their shares of the discharge there (`all`),
// and the sum of each share times the truncation of the box's series for
// it (`truncation`).  A point sink's series of N terms, at the ratio t of
// the probe's distance from the box's centre to the sink's (the other way
// round in the infinity box), is off by t^(N-1) of the sink's share; a
// line-sink's parts are off by no more than at its nearest point to the
// centre (its farthest, in the infinity box).  Where t passes the ratio
// from which the box's fringe takes the element (superblock.cpp: t^(N-1)
// = 5e-5, no less than 1/2) the element is summed exactly, and so it is
// where the box's circle holds it (the window's inscribed circle, for the
// infinity box): it is in the box's near list.  A line-sink's share is
// bounded by those of its parts, |Q|/L over 2 pi times the integral of
// 1/|z - s| along it.
// `potential` is the sum of the magnitudes of their terms of the
// potential there, the real part of |Q|/(2 pi) times the mean of ln |z - s|
// along a line-sink (metres), bounded by the larger magnitude of the
// logarithm at the element's nearest point and at its farthest.
struct SinkShares {
  double all = 0.0, truncation = 0.0, potential = 0.0;
};

// The sum of the magnitudes of the wells' and line-sinks' terms of the
// potential at z in a layer (sink_shares' `potential`), whatever the
// superblocks.
double sink_terms(const Model& m, const std::map<int, double>& discharge, int layer, Pt z) {
  double sum = 0.0;
  for (const Element& e : m.elements) {
    const auto it = discharge.find(e.id);
    if (it == discharge.end() || e.layer != layer || e.pts.empty()) continue;
    const double q = std::fabs(it->second);
    if (e.pts.size() == 1) {
      sum += q / (2.0 * M_PI) * std::fabs(std::log(std::max(std::hypot(z.x - e.pts[0].x, z.y - e.pts[0].y), 1e-6)));
      continue;
    }
    const Pt a = e.pts[0], b = e.pts[1];
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    if (!(length > 0.0)) continue;
    const double ux = (b.x - a.x) / length, uy = (b.y - a.y) / length;
    const double s1 = (a.x - z.x) * ux + (a.y - z.y) * uy, s2 = s1 + length;
    const double h = std::max(std::fabs((a.x - z.x) * uy - (a.y - z.y) * ux), 1e-9 * length);
    const double on = std::max(std::hypot(std::clamp(0.0, s1, s2), h), 1e-6),
                 off = std::max(std::hypot(z.x - a.x, z.y - a.y), std::hypot(z.x - b.x, z.y - b.y));
    sum += q / (2.0 * M_PI) * std::max(std::fabs(std::log(on)), std::fabs(std::log(off)));
  }
  return sum;
}

SinkShares sink_shares(const Case& c, const std::map<int, double>& discharge, const Probe& probe) {
  SinkShares sum;
  if (c.sb_window.size() < 4 || c.sb_boxes < 1) return sum;
  const int terms = c.sb_terms > 0 ? c.sb_terms : 20;
  const double ratio = terms > 1 ? std::max(0.5, std::pow(5e-5, 1.0 / (terms - 1))) : 0.5;
  // The grid as the core lays it out: square boxes from the lower left
  // corner, the upper right moved to whole boxes.
  const double x1 = c.sb_window[0], y1 = c.sb_window[1], side = (c.sb_window[2] - x1) / c.sb_boxes;
  const double height = c.sb_window[3] - y1;
  int rows = static_cast<int>(std::trunc(height / side));
  if (height > rows * side) ++rows;
  const Pt z = probe.p;
  const int col = static_cast<int>(std::floor((z.x - x1) / side)),
            row = static_cast<int>(std::floor((z.y - y1) / side));
  const bool infinity = col < 0 || col >= c.sb_boxes || row < 0 || row >= rows;
  const Pt centre = infinity ? Pt{x1 + 0.5 * c.sb_boxes * side, y1 + 0.5 * rows * side}
                             : Pt{x1 + (col + 0.5) * side, y1 + (row + 0.5) * side};
  // Infinity box: the inscribed circle; else the box's own.
  const double circle = infinity ? 0.5 * std::min(c.sb_boxes, rows) * side : side / std::sqrt(2.0);
  auto dist = [](Pt a, Pt b) { return std::hypot(a.x - b.x, a.y - b.y); };
  const double probe_r = dist(z, centre);
  sum.potential = sink_terms(c.final_model, discharge, probe.layer, z);
  for (const Element& e : c.final_model.elements) {
    const auto it = discharge.find(e.id);
    if (it == discharge.end() || e.layer != probe.layer || e.pts.empty()) continue;
    const double q = std::fabs(it->second);
    double share = 0.0, nearest = 0.0, farthest = 0.0, mid = 0.0, half = 0.0;
    if (e.pts.size() == 1) {
      share = q / (2.0 * M_PI * std::max(dist(z, e.pts[0]), 1e-6));
      nearest = farthest = mid = dist(e.pts[0], centre);
    } else {
      const Pt a = e.pts[0], b = e.pts[1];
      const double length = dist(a, b);
      if (!(length > 0.0)) continue;
      const double ux = (b.x - a.x) / length, uy = (b.y - a.y) / length;
      const double s1 = (a.x - z.x) * ux + (a.y - z.y) * uy, s2 = s1 + length;
      const double h = std::max(std::fabs((a.x - z.x) * uy - (a.y - z.y) * ux), 1e-9 * length);
      share = q / length / (2.0 * M_PI) * (std::asinh(s2 / h) - std::asinh(s1 / h));
      // The segment's nearest point to the centre.
      const double along = std::clamp((centre.x - a.x) * ux + (centre.y - a.y) * uy, 0.0, length);
      nearest = dist(Pt{a.x + along * ux, a.y + along * uy}, centre);
      farthest = std::max(dist(a, centre), dist(b, centre));
      mid = dist(Pt{0.5 * (a.x + b.x), 0.5 * (a.y + b.y)}, centre);
      half = 0.5 * length;
    }
    sum.all += share;
    const bool series = infinity ? mid + half < circle : mid > circle + half;
    if (!series) continue;
    const double t = infinity ? farthest / std::max(probe_r, 1e-9) : probe_r / std::max(nearest, 1e-9);
    if (t <= ratio * (1.0 + 1e-3)) sum.truncation += std::pow(std::min(t, ratio), terms - 1) * share;
  }
  return sum;
}

// 3: superblocks on and off.
void check_superblocks(const MainRun& r, std::vector<Failure>& fail) {
  const Case& c = r.c;
  const std::vector<Reading>& ra = r.ra;
  const Slices& s = r.s;
  const int on0 = r.on0;
  const int off0 = r.off0;
  const double drop = r.drop;
  auto wants = [&r](const std::string& inv) { return r.wants(inv); };
  if (!wants("3")) return;
  const double sbq = std::max(max_q(ra, off0, s.sb_off), 1e-12);
  // A point sink summed by series off by t^(N-1)/(1 - t) of its
  // discharge, at most twice 0.5^(N-1): the series keeps every element
  // with t up to 0.5 (seed 111467: a well at t = 0.499 from the box's
  // centre, 8.5e-3 of the scale at TERM 8).
  const int terms = c.sb_terms > 0 ? c.sb_terms : 20;
  const double rel = std::max(1e-4, 2.0 * std::pow(0.5, terms - 1));
  const double sb_drop = std::max(drop, head_range(ra, off0, s.sb_off));
  const std::map<int, double> sinks = sink_discharges(r.run.out);
  for (int i = 0; i < s.sb_off; ++i) {
    const Reading &on = ra[on0 + i], &off = ra[off0 + i];
    if (on.v.size() != off.v.size()) {
      fail.push_back({"3", where(on) + " gives a result with superblocks on or off only"});
      break;
    }
    bool bad = false;
    if (on.command[0] == 'D' && on.v.size() == 2) {
      const double d = std::hypot(on.v[0] - off.v[0], on.v[1] - off.v[1]);
      SinkShares shares;
      if (static_cast<size_t>(i / 2) < c.sb_probes.size())
        shares = sink_shares(c, sinks, c.sb_probes[static_cast<size_t>(i / 2)]);
      const double tol = std::max(rel * sbq, shares.truncation) + kSinkRound * shares.all +
                         kPrint * std::hypot(off.v[0], off.v[1]) * 2;
      bad = d > tol;
      if (bad)
        fail.push_back({"3", where(on) + " is (" + fmt(on.v[0]) + ", " + fmt(on.v[1]) + ") on, (" + fmt(off.v[0]) +
                                 ", " + fmt(off.v[1]) + ") off: " + fmt(100.0 * d / sbq) +
                                 " % of the discharge scale " + fmt(sbq) + " (tolerance " + fmt(tol) +
                                 "; the wells' and line-sinks' shares there " + fmt(shares.all) + ")"});
    }
    // Heads too: the series' error in the potential is the same share of
    // the potential's variation over the model, whose heads vary by the
    // model's head drop (a head at a dry point is the layer's base either
    // way).  The history's probes may be too few to show that drop (one
    // head gives none, and the floor of 0.1 m is no measure of a field
    // that falls 0.1 m over a metre): the heads of these probes, over
    // the superblocks' window, show it too.  That share is of the
    // potential, about k H times the drop; a head takes an error of the
    // potential divided by k times the saturated thickness there, H
    // where the layer is confined, less where it is not (a head 0.8 m
    // over the base of a layer of 30.6 m swings 38 times as far).
    if (!bad && on.command[0] == 'H' && on.v.size() == 1 && off.v.size() == 1) {
      const double d = std::fabs(on.v[0] - off.v[0]);
      double unconfined = 1.0;
      if (static_cast<size_t>(i / 2) < c.sb_probes.size()) {
        const Probe& pr = c.sb_probes[static_cast<size_t>(i / 2)];
        const Layer& L = c.final_model.layer[static_cast<size_t>(pr.layer - 1)];
        const double sat = std::min(L.thickness, off.v[0] - L.base);
        unconfined = L.thickness / std::max(sat, 1e-3 * L.thickness);
        // Inside a zone of a lower conductivity than the layer's the head
        // takes the potential's error over the zone's conductivity (the
        // smallest zone holding the point): seed 61000072, a zone of k 5.4
        // in 13.5, 5.8e-3 m apart where the layer's own 2.3e-3 m is within.
        unconfined *= std::max(1.0, L.k / conductivity_at(c.final_model, pr.layer, pr.p));
      }
      // The direct sums take each well's and line-sink's term of the
      // potential in single precision, the boxes their series in double
      // (docs/accuracy.md, the layer constant): a far ring of head
      // line-sinks draining a rain of the whole plane puts terms of
      // millions at the model, which the direct sums round to a few
      // 1e-8 of their sum (seed 68002163: a ring of 18 head line-sinks of
      // 17.6 km 50 km out taking 4.7e6 to 6.7e6 m3/d each, terms of 8.6e6 whose
      // roundings scatter the direct heads by up to 1.4e-2 m in a layer of
      // T = 460, where the superblocks' heads are smooth).  That is the share of
      // kSinkRound of the terms' magnitudes, over the layer's k times
      // its saturated thickness.
      double rounding = 0.0;
      if (static_cast<size_t>(i / 2) < c.sb_probes.size()) {
        const Probe& pr = c.sb_probes[static_cast<size_t>(i / 2)];
        const Layer& L = c.final_model.layer[static_cast<size_t>(pr.layer - 1)];
        rounding = kSinkRound * sink_shares(c, sinks, pr).potential / std::max(L.k * L.thickness, 1e-12) * unconfined;
      }
      bad = d > 2.0 * rel * sb_drop * unconfined + rounding + 2.0 * kPrint * std::fabs(off.v[0]);
      if (bad)
        fail.push_back({"3", where(on) + " gives the head " + fmt(on.v[0]) + " with superblocks on, " + fmt(off.v[0]) +
                                 " off (the model's head drop " + fmt(drop) + "; the rounding of the wells' and " +
                                 "line-sinks' terms " + fmt(rounding) + ")"});
    }
    if (bad) break;
  }
}

// 8: no step in the field where a kernel changes its form.
void check_steps(const MainRun& r, std::vector<Failure>& fail) {
  const Case& c = r.c;
  const std::vector<Reading>& ra = r.ra;
  const Slices& s = r.s;
  const int off0 = r.off0;
  const int st0 = r.st0;
  const int sbs0 = r.sbs0;
  const double drop = r.drop;
  const double qscale = r.qscale;
  auto wants = [&r](const std::string& inv) { return r.wants(inv); };
  if (!wants("8")) return;
  // Across a superblock box border the fringe of boxes summed directly
  // changes: the field steps by the series' truncation (invariant 3), a
  // share of the discharge of the elements summed by series there.  The
  // discharge scale is that of the probes with superblocks off or that of
  // the place itself, whichever is larger: a place may lie in a layer of
  // stronger flow than any of those probes (seed 66000337, a head
  // line-sink's layer at the window's edge, 0.89 there against 0.096 at
  // the probes; at TERM 6 the infinity box's series of the line-sink, at
  // t = 0.45, steps the discharge by 2.1 % of it).
  const int sb_terms = c.sb_terms > 0 ? c.sb_terms : 20;
  const double sb_rel = std::max(1e-4, 2.0 * std::pow(0.5, sb_terms - 1));
  const double sb_q = std::max(max_q(ra, off0, s.sb_off), 1e-12);
  int k = st0, ks = sbs0;
  for (const Case::StepProbe& p : c.steps) {
    int& at = p.superblock ? ks : k;
    constexpr int kPoints = 8, kAcross = kPoints / 2;
    const int first = at;
    at += 2 * kPoints;
    bool usable = true;
    double h[kPoints], qx[kPoints], qy[kPoints];
    for (int i = 0; i < kPoints; ++i) {
      const Reading &rh = ra[first + 2 * i], &rq = ra[first + 2 * i + 1];
      if (rh.v.empty() || rq.v.size() < 2 || rh.marked || rq.marked) {
        usable = false;
        break;
      }
      h[i] = rh.v[0], qx[i] = rq.v[0], qy[i] = rq.v[1];
      // A dry point (a head at or below its layer's base) says nothing.
      if (h[i] <= c.final_model.layer[p.layer - 1].base + 1e-3) usable = false;
    }
    if (!usable) continue;
    // The change over the centimetre across the place against the
    // changes over the three centimetres beside it on either side: a
    // smooth field changes alike, a step shows across the place alone,
    // and the field's rounding noise (the sums of terms in single
    // precision, a closed form near its far series' circle) shows beside
    // it as much as across it.  The floor: the print of six digits and
    // the single-precision sums of the terms.
    const int a = kAcross - 1, b = kAcross;
    const double hs = std::fabs(h[b] - h[a]);
    const double qs = std::hypot(qx[b] - qx[a], qy[b] - qy[a]);
    double hb = 0.0, qb = 0.0;
    for (int i = 0; i + 1 < kPoints; ++i) {
      if (i == a) continue;
      hb = std::max(hb, std::fabs(h[i + 1] - h[i]));
      qb = std::max(qb, std::hypot(qx[i + 1] - qx[i], qy[i + 1] - qy[i]));
    }
    // The noise of each side: its second differences over the centimetres
    // beside the place (none to speak of where the field is smooth).  A
    // closed form summed in single precision of terms far larger than its
    // sum (a curvilinear tip's near its far series' circle) is noisy on its
    // side, and the part of its rounding that neighbouring points share
    // (the element's coefficients and constants, rounded once) moves its
    // mean off the series beside it by about that noise: seed 42805132, a
    // tip's closed form whose discharge of 2.6e-2 changes by 1.0e-5 to
    // 1.4e-5 from one centimetre to the next (second differences up to
    // 2.7e-5), its mean over 20 cm 4.4e-5 off the smooth series beyond the
    // circle.  Twice the largest second difference is allowed; where both
    // sides are smooth a step meets the tolerance of the changes alone.
    double hn = 0.0, qn = 0.0;
    for (int side = 0; side < 2; ++side)
      for (int i = side * kAcross + 1; i + 1 < (side + 1) * kAcross; ++i) {
        hn = std::max(hn, std::fabs(h[i + 1] - 2.0 * h[i] + h[i - 1]));
        qn = std::max(qn, std::hypot(qx[i + 1] - 2.0 * qx[i] + qx[i - 1], qy[i + 1] - 2.0 * qy[i] + qy[i - 1]));
      }
    const double q = std::max({std::hypot(qx[a], qy[a]), std::hypot(qx[b], qy[b]), 1e-3 * qscale});
    const double htol =
        1.5 * hb + 2.0 * hn + 4.0 * kPrint * std::fabs(h[a]) + 1e-5 + (p.superblock ? 2.0 * sb_rel * drop : 0.0);
    const double qtol = 1.5 * qb + 2.0 * qn + 4.0 * kPrint * q + 1e-5 * qscale +
                        (p.superblock ? 2.0 * sb_rel * std::max(sb_q, q) : 0.0);
    if (hs > htol)
      fail.push_back({"8", p.what + ": the head steps by " + fmt(hs) + " over 1 cm across it (" + fmt(h[a]) + " to " +
                               fmt(h[b]) + "; beside it " + fmt(hb) + ") " + where(ra[first + 2 * a])});
    else if (qs > qtol)
      fail.push_back({"8", p.what + ": the discharge steps by " + fmt(qs) + " over 1 cm across it, " + fmt(qs / q) +
                               " of the flow there (beside it " + fmt(qb) + ") " + where(ra[first + 2 * a + 1])});
  }
}

// 9: the discharge is minus the gradient of the potential, by central
// differences of CHECK OMEGA over 4 and 8 m, extrapolated (Richardson);
// the difference of the two estimates bounds the error of the
// extrapolation, and the print of the potentials to six digits their
// own.  Not where density varies: the discharge there has a buoyant part.
void check_gradients(const MainRun& r, std::vector<Failure>& fail) {
  const Case& c = r.c;
  const std::vector<Reading>& ra = r.ra;
  const int g0 = r.g0;
  const double qscale = r.qscale;
  auto wants = [&r](const std::string& inv) { return r.wants(inv); };
  if (!wants("9")) return;
  bool density = false;
  for (const Element& e : c.final_model.elements) density = density || e.kind == Kind::density_point;
  int k = g0;
  for (const Probe& p : c.gradient_probes) {
    const int first = k;
    k += 9;
    if (density) continue;
    const Reading& d = ra[first];
    bool usable = d.v.size() == 2 && !d.marked;
    double phi[8];
    for (int i = 0; i < 8 && usable; ++i) {
      const Reading& r = ra[first + 1 + i];
      if (r.v.size() < 2 || r.marked)
        usable = false;
      else
        phi[i] = r.v[0];
    }
    if (!usable) continue;
    double big = 0.0;
    for (double v : phi) big = std::max(big, std::fabs(v));
    const double q[2] = {d.v[0], d.v[1]};
    for (int axis = 0; axis < 2; ++axis) {
      const double d1 = -(phi[2 * axis] - phi[2 * axis + 1]) / 4.0;
      const double d2 = -(phi[4 + 2 * axis] - phi[4 + 2 * axis + 1]) / 8.0;
      const double r = (4.0 * d1 - d2) / 3.0;
      const double tol = 3.0 * std::fabs(d1 - d2) + 6.0 * kPrint * big + 2e-5 * std::fabs(q[axis]) + 1e-6 * qscale;
      if (std::fabs(r - q[axis]) > tol) {
        fail.push_back({"9",
                        std::string(axis == 0 ? "QX" : "QY") + " at " + d.command.substr(5) + " in layer " +
                            std::to_string(p.layer) + " is " + fmt(q[axis]) + ", minus the potential's gradient " +
                            fmt(r) + " (tolerance " + fmt(tol) + ")",
                        d.command});
        break;
      }
    }
  }
}

// 11: NDIS along a segment is the stream function's difference and the
// wells' extraction where it crosses their cuts (probes.cpp), to NDIS's
// own error estimate, the print of the stream function to six digits and
// the single-precision sums of the terms.
void check_segments(const MainRun& r, std::vector<Failure>& fail) {
  const Case& c = r.c;
  const std::vector<Reading>& ra = r.ra;
  const int seg0 = r.seg0;
  const double qscale = r.qscale;
  auto wants = [&r](const std::string& inv) { return r.wants(inv); };
  if (!wants("11")) return;
  int k = seg0;
  for (const Case::FluxSegment& sg : c.segments) {
    const Reading &n = ra[k], &a = ra[k + 1], &b = ra[k + 2];
    k += 3;
    if (n.v.size() < 2 || a.v.size() < 2 || b.v.size() < 2 || n.marked || a.marked || b.marked) continue;
    const double expected = b.v[1] - a.v[1] + sg.cuts;
    const double tol = std::fabs(n.v[0]) * std::fabs(n.v[1]) / 100.0 +
                       2.0 * kPrint * (std::fabs(a.v[1]) + std::fabs(b.v[1])) + kSingle * std::fabs(n.v[0]) +
                       1e-6 * qscale * dist(sg.a, sg.b) + kPrint * std::fabs(n.v[0]);
    if (std::fabs(n.v[0] - expected) > tol)
      fail.push_back({"11", where(n) + " gives " + fmt(n.v[0]) + ", the stream function's difference " +
                                fmt(b.v[1] - a.v[1]) + (sg.cuts != 0.0 ? " and the wells' cuts " + fmt(sg.cuts) : "") +
                                " (tolerance " + fmt(tol) + ")"});
  }
}

// What the zones' corners leave of the doublets' condition where the
// passes of a solve come to rest short of its accuracy: the largest error
// of the solve's report (or the head step a centimetre either side of a
// side, the larger) and its mean error as a share of the range of the
// heads along the zone sides, for sides of a contrast up to `contrast`
// at the order of the doublets (docs/accuracy.md, "Zones that share sides
// and zones in zones": the largest over lone, shared and nested zones,
// corners of 30 to 90 degrees and six directions of the flow).
struct ZoneMapLimit {
  double contrast = 0.0;
  int order = 6;
  double share_largest = 0.0, share_mean = 0.0;  // 0: an order below the table's
};

ZoneMapLimit zone_map_limit(const Model& m) {
  ZoneMapLimit limit;
  // The largest ratio of the conductivities either side of any zone side:
  // a zone against the zone it lies in (the smallest), or the layer, and
  // against every zone it shares a side with.
  for (const Element& e : m.elements) {
    if (e.kind != Kind::zone || e.values.empty()) continue;
    double outside = m.layer[e.layer - 1].k, smallest = std::numeric_limits<double>::infinity();
    std::vector<double> beside;
    for (const Element& o : m.elements) {
      if (o.kind != Kind::zone || o.values.empty()) continue;
      if (zone_inside(e, o)) {
        const double a = std::fabs(polygon_area(corners_of(o)));
        if (a < smallest) smallest = a, outside = o.values[0];
      }
      if (zones_share_side(e, o)) beside.push_back(o.values[0]);
    }
    beside.push_back(outside);
    for (double k : beside)
      if (k > 0.0 && e.values[0] > 0.0)
        limit.contrast = std::max(limit.contrast, std::max(k / e.values[0], e.values[0] / k));
  }
  limit.order = m.aquifer_order > 0 ? std::min(m.aquifer_order, 6) : 6;
  if (m.aquifer_order != 0 && m.aquifer_order < 3) return limit;
  // Contrasts 2, 4, 7.4, 15, 25 and 55; orders 3 to 6.
  static const double kContrast[6] = {2.0, 4.0, 7.4, 15.0, 25.0, 55.0};
  static const double kLargest[4][6] = {{6.1e-3, 2.9e-2, 8.5e-2, 2.0e-1, 2.8e-1, 4.6e-1},
                                        {4.6e-3, 2.1e-2, 5.3e-2, 1.4e-1, 2.5e-1, 4.3e-1},
                                        {2.3e-3, 7.7e-3, 1.9e-2, 5.3e-2, 9.9e-2, 2.3e-1},
                                        {2.3e-3, 6.6e-3, 1.8e-2, 4.7e-2, 8.7e-2, 2.1e-1}};
  static const double kMean[4][6] = {{1.4e-3, 7.6e-3, 2.1e-2, 4.7e-2, 8.6e-2, 1.7e-1},
                                     {1.0e-3, 5.3e-3, 1.4e-2, 3.5e-2, 6.3e-2, 1.3e-1},
                                     {4.1e-4, 2.5e-3, 7.1e-3, 1.9e-2, 3.4e-2, 8.2e-2},
                                     {3.2e-4, 1.8e-3, 5.1e-3, 1.3e-2, 2.5e-2, 5.9e-2}};
  // The figures of the next contrast of the table up.  Beyond its last
  // contrast, those of the last: what the corners leave only grows with
  // the contrast, so a solve held to them is held closer than its own
  // corners need.
  int j = 0;
  while (j < 5 && limit.contrast > kContrast[j]) ++j;
  limit.share_largest = kLargest[limit.order - 3][j];
  limit.share_mean = kMean[limit.order - 3][j];
  return limit;
}

// The last accuracy report of the doublets in a solve's output.
struct DoubletReport {
  bool found = false;
  double largest = 0.0, mean = 0.0;
};

DoubletReport last_doublet_report(const std::string& out) {
  const std::string key = "DOUBLET ITER:MAX ER,AV ER,ACC";
  DoubletReport report;
  for (size_t at = out.find(key); at != std::string::npos; at = out.find(key, at + key.size())) {
    std::istringstream in(out.substr(at + key.size(), 80));
    double largest = 0.0, mean = 0.0;
    if (in >> largest >> mean) report = {true, largest, mean};
  }
  return report;
}

// The heads along the zone sides of the final model entered once, twenty
// points along each side a centimetre either side of it: in each layer
// with zones the range of those heads and their largest step across a
// side.  `found` false where that run gives no heads.
struct ZoneSideHeads {
  bool found = false;
  double range[kMaxLayers + 1] = {};
  double step[kMaxLayers + 1] = {};
  double level[kMaxLayers + 1] = {};  // the largest head's size, whose print the steps carry
  bool zones[kMaxLayers + 1] = {};
};

ZoneSideHeads zone_side_heads(const MainRun& r) {
  const Model& m = r.c.final_model;
  std::vector<std::string> f = prelude();
  append(f, model_lines(m));
  append(f, solve_lines(r.c));
  f.push_back("CHEC");
  auto fine = [&](double x, double y) {
    char buf[128];
    std::snprintf(buf, sizeof buf, "HEAD %.4f %.4f", m.origin.x + x, m.origin.y + y);
    return std::string(buf);
  };
  ZoneSideHeads out;
  std::vector<int> layer_of;
  for (const Element& e : m.elements) {
    if (e.kind != Kind::zone || e.layer < 1 || e.layer > kMaxLayers) continue;
    out.zones[e.layer] = true;
    const std::vector<Pt> p = corners_of(e);
    f.push_back("LAYE " + std::to_string(e.layer));
    for (size_t i = 0; i < p.size(); ++i) {
      const Pt a = p[i], b = p[(i + 1) % p.size()];
      const double len = dist(a, b);
      if (len <= 0.0) continue;
      const Pt n{-(b.y - a.y) / len, (b.x - a.x) / len};
      for (int k = 1; k <= 20; ++k) {
        const double t = k / 21.0, x = a.x + t * (b.x - a.x), y = a.y + t * (b.y - a.y);
        for (double side : {0.01, -0.01}) {
          f.push_back(fine(x + side * n.x, y + side * n.y));
          layer_of.push_back(e.layer);
        }
      }
    }
  }
  append(f, {"LAYE 1", "RETU", "STOP"});
  const std::string d = make_temp_dir(r.o.work);
  const RunResult run = run_core(r.o.core, d, "sides.cmd", f, 0, r.o.seconds);
  if (!r.o.keep) remove_tree(d);
  const std::vector<Reading> heads = readings(run.out);
  if (!run_problem(run).empty() || heads.size() != layer_of.size()) return out;
  double low[kMaxLayers + 1], high[kMaxLayers + 1];
  std::fill(low, low + kMaxLayers + 1, std::numeric_limits<double>::infinity());
  std::fill(high, high + kMaxLayers + 1, -std::numeric_limits<double>::infinity());
  for (size_t i = 0; i < heads.size(); ++i) {
    if (heads[i].v.empty() || heads[i].marked) return out;
    const int l = layer_of[i];
    low[l] = std::min(low[l], heads[i].v[0]);
    high[l] = std::max(high[l], heads[i].v[0]);
    out.level[l] = std::max(out.level[l], std::fabs(heads[i].v[0]));
    if (i % 2 == 1) out.step[l] = std::max(out.step[l], std::fabs(heads[i].v[0] - heads[i - 1].v[0]));
  }
  for (int l = 1; l <= kMaxLayers; ++l)
    if (out.zones[l]) out.range[l] = high[l] - low[l];
  out.found = true;
  return out;
}

// Whether the errors a solve's passes came to rest at lie within what the
// zones' corners leave: the report's largest and mean error within the
// share of the largest range of the heads along the sides of any layer
// (the report's errors are of all the layers at once), and in each layer
// the step across its sides within the share of its own range.  A layer
// whose heads vary by no more than their print does not flow: its steps
// are roundings.  `scale` gets the largest range.
bool zone_map_at_its_limit(const ZoneMapLimit& limit, const DoubletReport& report, const ZoneSideHeads& heads,
                           double& scale) {
  scale = 0.0;
  if (!report.found || !heads.found || limit.share_largest <= 0.0) return false;
  for (int l = 1; l <= kMaxLayers; ++l) scale = std::max(scale, heads.range[l]);
  if (report.largest > limit.share_largest * scale || report.mean > limit.share_mean * scale) return false;
  for (int l = 1; l <= kMaxLayers; ++l) {
    if (!heads.zones[l] || heads.range[l] <= 10.0 * kPrint * std::max(scale, 1.0)) continue;
    // Beside the print of the two heads the step is the difference of
    // (seed 73001467: a layer whose heads of -41 m vary by 2 cm along its
    // sides, a step of 4e-4 m where the corners leave 3.9e-4 m and the
    // print 4.9e-4 m).
    if (heads.step[l] > limit.share_largest * heads.range[l] + 2.0 * kPrint * heads.level[l]) return false;
  }
  return true;
}

// 15: zones that share sides or lie in one another, as aquifers are
// mapped.  Their sides hold heads and normal flow as a lone side does
// (check_boundary_conditions), a polygon round a zone inside a zone takes
// in what the elements inside extract (check_polygon_fluxes), and, where
// nothing but the zones iterates and the layers stay confined, the final
// solve (SOLV, then ITER 0.001 30) converges: the zone iteration meets its
// accuracy for such zones as it does for a lone zone of the same
// contrast, or its passes come to rest within what the corners of a lone,
// shared or nested side of that contrast leave (zone_map_at_its_limit):
// an accuracy of a millimetre is more than corners reach in a steep flow.  Confined: every head probed (the model's
// probes and those beside zone sides) above its layer's top, and nothing that bends the heads of the whole layer (rain,
// the leakage of well-area elements and Bessel wells) or that the iteration follows besides (curvilinear walls across
// zone sides, superblocks of fewer than 15 terms): lone zones can stall there too (a layer of 5 m drawn far down by
// rain and a strong uniform flow: 0.57 m at the 30th pass).
void check_zone_maps(const MainRun& r, std::vector<Failure>& fail) {
  if (!r.wants("15")) return;
  const Model& m = r.c.final_model;
  // The final solve refused: the doublets that zones sharing a side put on
  // it, one of each zone, with coinciding control points.
  // The final solve: the last SOLV before the echo of the first probe.
  const std::vector<std::string> first = probe_lines(r.c, r.c.probes);
  const size_t saved = r.run.out.rfind("\nfinal.sol\n");
  const size_t probes = first.size() > 2 && saved != std::string::npos ? r.run.out.rfind("\n" + first[2] + "\n", saved)
                                                                       : std::string::npos;
  const size_t last_solve = probes == std::string::npos ? std::string::npos : r.run.out.rfind("\nSOLV\n", probes);
  if (zone_map(m) && last_solve != std::string::npos) {
    const std::string solve = r.run.out.substr(last_solve, probes - last_solve);
    if (solve.find("PROCESS ABORTED") != std::string::npos &&
        solve.find("CONFLICTING BOUNDARY CONDITIONS AT COINCIDING CONTROL POINTS") != std::string::npos &&
        solve.find("DOUBLET CTRL PT") != std::string::npos) {
      fail.push_back({"15",
                      "the final solve of zones that share sides is refused: the doublets of the two zones on a "
                      "shared side have coinciding control points (CONFLICTING BOUNDARY CONDITIONS AT COINCIDING "
                      "CONTROL POINTS; SOLUTION INVALID)",
                      "coinciding"});
      return;
    }
  }
  if (m.rain || r.truncated || !r.final_unconverged || !zone_map(m) || !only_zones_iterate(m)) return;
  for (const Element& e : m.elements)
    if (e.kind == Kind::curvi_wall || e.kind == Kind::curvi_string || e.kind == Kind::warel ||
        e.kind == Kind::warel_layers || e.kind == Kind::bessel_well)
      return;
  auto confined = [&](int first, int count) {
    for (int i = first; i < first + count; ++i) {
      const Reading& h = r.ra[static_cast<size_t>(i)];
      if (h.command.rfind("HEAD", 0) != 0 || h.v.empty() || h.layer < 1 || h.layer > m.layers) continue;
      const Layer& L = m.layer[h.layer - 1];
      if (h.v[0] < L.base + L.thickness) return false;
    }
    return true;
  };
  if (!confined(r.p0, r.s.probes) || !confined(r.b0, r.s.boundary)) return;
  // A stop at the limit is the method's own where the passes came to rest
  // (the solve says so: more passes give the same strengths) and its
  // report lies within what the zones' corners leave (docs/accuracy.md).
  const size_t last_command = last_solve == std::string::npos ? last_solve : last_solve_command(r.run.out, probes);
  const std::string final_solve =
      last_command == std::string::npos ? std::string() : r.run.out.substr(last_command, probes - last_command);
  const ZoneMapLimit limit = zone_map_limit(m);
  std::string reached;
  if (final_solve.find("+++THE PASSES CHANGE NO STRENGTH") != std::string::npos && limit.share_largest > 0.0) {
    const DoubletReport report = last_doublet_report(final_solve);
    const ZoneSideHeads heads = zone_side_heads(r);
    double range = 0.0;
    if (zone_map_at_its_limit(limit, report, heads, range)) return;
    std::string steps;
    for (int l = 1; l <= kMaxLayers; ++l)
      if (heads.zones[l])
        steps += (steps.empty() ? "" : ", ") + std::string("layer ") + std::to_string(l) + " " + fmt(heads.step[l]) +
                 " of " + fmt(heads.range[l]);
    reached = "; the passes came to rest at a largest error " + fmt(report.largest) + " and a mean " +
              fmt(report.mean) + ", where the corners of sides of contrast " + fmt(limit.contrast) + " at order " +
              std::to_string(limit.order) + " leave " + fmt(limit.share_largest) + " and " + fmt(limit.share_mean) +
              " of the range of the heads along the sides (" + fmt(range) +
              " m); the steps across the sides and the ranges: " + steps;
  }
  fail.push_back({"15",
                  "the final solve (SOLV, ITER 0.001 30) of zones that share sides or lie in one another, in "
                  "confined layers where nothing else iterates, ends at its limit without converging (the "
                  "doublets' largest error " +
                      fmt(r.doublet_max_error) + reached + ")",
                  "converge"});
}

// 16: the head at a node where two line-sinks of a river meet is the limit
// of the heads about it.  The potential of a line-sink is finite at its
// ends, but the head has a kink across a line-sink (the normal discharge
// jumps by its strength) and a node is a corner of it: along each of four
// rays from the node (east, west, north, south) the heads one and two
// centimetres out extrapolate linearly to the node's, to half their
// difference (the logarithmic terms of the discharge at a node, of the
// difference of the strengths that meet, bend them), beside the print of
// six digits: seed 60000114, a node at 13.1522 m, the heads a centimetre
// round it 13.1529 to 13.1533.
void check_nodes(const MainRun& r, std::vector<Failure>& fail) {
  if (!r.wants("16")) return;
  const Model& m = r.c.final_model;
  int k = r.node0;
  for (const Case::NodeProbe& n : r.c.nodes) {
    const int first = k;
    k += 9;
    const Reading& at = r.ra[static_cast<size_t>(first)];
    double lo = 1e300, hi = -1e300, bend = 0.0, least = 1e300;
    bool usable = true;
    for (int ray = 0; ray < 4; ++ray) {
      const Reading &x1 = r.ra[static_cast<size_t>(first + 1 + 2 * ray)],
                    &x2 = r.ra[static_cast<size_t>(first + 2 + 2 * ray)];
      if (x1.v.empty() || x2.v.empty() || x1.marked || x2.marked) {
        usable = false;
        break;
      }
      const double e = 2.0 * x1.v[0] - x2.v[0];
      lo = std::min(lo, e), hi = std::max(hi, e), bend = std::max(bend, 0.5 * std::fabs(x2.v[0] - x1.v[0]));
      least = std::min({least, x1.v[0], x2.v[0]});
    }
    if (!usable || at.marked) continue;
    const Layer& L = m.layer[n.layer - 1];
    if (least <= L.base + 1e-3) continue;  // a layer run dry there
    if (at.v.empty()) {
      fail.push_back({"16", n.what + ": no head at the node " + where(at) + ", its rays extrapolate to " + fmt(lo) +
                                " to " + fmt(hi)});
      continue;
    }
    const double tol = bend + 6.0 * kPrint * std::fabs(at.v[0]) + 1e-4;
    if (at.v[0] < lo - tol || at.v[0] > hi + tol)
      fail.push_back({"16", n.what + ": the head " + fmt(at.v[0]) + " at the node " + where(at) +
                                ", its rays one and two "
                                "centimetres out extrapolate to " +
                                fmt(lo) + " to " + fmt(hi)});
  }
}

// 17: the far field against its closed form.  Beyond a circle of radius
// r0 that every element but the wells of the far field lies within, the
// complex discharge W = Qx - i Qy of a layer is that of its uniform flow,
// of those wells (-Q (z - zw) / (2 pi |z - zw|^2) as a vector), of the net
// extraction Q of the elements within (the same about the model's origin,
// Q the flux into the square round the circle), and a remainder analytic
// outside the circle that falls as 1/z^2 or faster.  By the maximum
// principle for z^2 times the remainder, at a distance R it is at most its
// largest on the circle times (r0/R)^2: twice the largest of 24 points of
// the circle is allowed (the remainder on the circle is of a few terms,
// its largest between the points lower than twice theirs), and the flux's
// own error over 2 pi R, and the print of six digits of each term and
// of the discharge read.  A layer dry at a point of the circle (its
// potential no longer harmonic there) is left out, and so is a far point
// where the layer is dry.
void check_far_field(const MainRun& r, std::vector<Failure>& fail) {
  if (!r.wants("17")) return;
  const Model& m = r.c.final_model;
  const double pi = 3.14159265358979323846;
  int k = r.far0;
  for (const Case::FarField& f : r.c.far_fields) {
    const int nc = static_cast<int>(f.circle.size()), nf = static_cast<int>(f.far.size()), first = k;
    k += 2 * nc + 2 * nf + 4;
    const Layer& L = m.layer[f.layer - 1];
    double net = 0.0, error = 0.0;
    bool usable = true;
    for (int i = 0; i < 4; ++i) {
      const Reading& n = r.ra[static_cast<size_t>(first + 2 * nc + 2 * nf + i)];
      if (n.v.size() < 2 || n.marked) {
        usable = false;
        break;
      }
      net += n.v[0];
      error += std::fabs(n.v[0]) * std::fabs(n.v[1]) / 100.0 + kPrint * std::fabs(n.v[0]) +
               kFluxShift * 2.0 * f.r0 * r.qscale;
    }
    if (!usable) continue;
    std::vector<Pt> wells;
    std::vector<double> rates;
    for (const Element& e : m.elements)
      if (e.far && e.kind == Kind::well_given && e.layer == f.layer)
        wells.push_back(e.pts[0]), rates.push_back(e.values[0]);
    const double a = m.unif_angle * pi / 180.0;
    const Pt uniform = f.layer == 1 ? Pt{m.unif_q * std::cos(a), m.unif_q * std::sin(a)} : Pt{0, 0};
    // The closed form at p, and the sum of its terms' sizes.
    auto closed = [&](Pt p, double& size) {
      Pt q = uniform;
      size = std::hypot(uniform.x, uniform.y);
      auto sink = [&](Pt at, double rate) {
        const double dx = p.x - at.x, dy = p.y - at.y, r2 = dx * dx + dy * dy;
        q.x -= rate * dx / (2 * pi * r2), q.y -= rate * dy / (2 * pi * r2);
        size += std::fabs(rate) / (2 * pi * std::sqrt(r2));
      };
      for (size_t i = 0; i < wells.size(); ++i) sink(wells[i], rates[i]);
      sink(Pt{0, 0}, net);
      return q;
    };
    double worst = 0.0;
    for (int i = 0; i < nc && usable; ++i) {
      const Reading &h = r.ra[static_cast<size_t>(first + 2 * i)], &d = r.ra[static_cast<size_t>(first + 2 * i + 1)];
      if (h.v.empty() || d.v.size() < 2 || h.marked || d.marked || h.v[0] <= L.base + 1e-3) {
        usable = false;
        break;
      }
      double size = 0.0;
      const Pt q = closed(f.circle[static_cast<size_t>(i)], size);
      worst = std::max(worst, std::hypot(d.v[0] - q.x, d.v[1] - q.y));
    }
    if (!usable) continue;
    for (int j = 0; j < nf; ++j) {
      const Reading &h = r.ra[static_cast<size_t>(first + 2 * nc + 2 * j)],
                    &d = r.ra[static_cast<size_t>(first + 2 * nc + 2 * j + 1)];
      if (h.v.empty() || d.v.size() < 2 || h.marked || d.marked || h.v[0] <= L.base + 1e-3) continue;
      const Pt p = f.far[static_cast<size_t>(j)];
      const double R = std::hypot(p.x, p.y);
      double size = 0.0;
      const Pt q = closed(p, size);
      const double off = std::hypot(d.v[0] - q.x, d.v[1] - q.y);
      const double tol = 2.0 * worst * (f.r0 / R) * (f.r0 / R) + error / (2 * pi * R) +
                         4.0 * kPrint * (std::hypot(d.v[0], d.v[1]) + size) + 1e-6 * r.qscale;
      if (off > tol)
        fail.push_back({"17", "the discharge " + where(d) + " in layer " + std::to_string(f.layer) + ", " +
                                  fmt(R / 1000.0) + " km out, is (" + fmt(d.v[0]) + ", " + fmt(d.v[1]) +
                                  "); the uniform flow, the far "
                                  "field's wells and the net extraction " +
                                  fmt(net) + " within give (" + fmt(q.x) + ", " + fmt(q.y) + "): " + fmt(off) +
                                  " off, the bound " + fmt(tol) + " (the remainder " + fmt(worst) +
                                  " on the circle of " + fmt(f.r0) + " m)"});
    }
  }
}

// 17, the reference point: one head anywhere fixes the solution of a
// layer, so that a reference point tens of kilometres out, moved to the
// point beside the model where the solution gives the head h, with h as
// its head, gives the same heads and discharges everywhere (a linear
// model, solved directly: to the print of six digits of h, which shifts a
// confined layer's heads by as much, and of the heads compared; the
// elements' terms are the same and summed alike in both).  Far
// out the reference condition holds a head of kilometres, maybe, beside
// the heads of metres about the model: it must not cost them their digits.
void check_moved_reference(const MainRun& r, std::vector<Failure>& fail) {
  const Case& c = r.c;
  const Model& m = c.final_model;
  if (!r.wants("17") || !far_reference(m) || c.nonlinear || c.storage || r.final_unconverged) return;
  Model moved = m;
  moved.ref_point = near_reference(m);
  for (int l = 1; l <= m.layers; ++l) {
    const Reading& h = r.ra[static_cast<size_t>(r.ref0 + l - 1)];
    if (h.v.empty() || h.marked) return;
    const Layer& L = m.layer[l - 1];
    if (h.v[0] < L.base + L.thickness) return;  // confined there, as everywhere in a linear model
    moved.ref_offset[l - 1] = h.v[0] - m.ref_head[l - 1];
  }
  // One run of the model with the reference point beside it.
  auto run_moved = [&](const Model& model, std::vector<Reading>& out) {
    Case mc = c;
    mc.final_model = model;
    std::vector<std::string> f = prelude();
    append(f, model_lines_at_history_origin(model));
    append(f, solve_lines(mc));
    append(f, probe_lines(mc, c.probes));
    f.push_back("STOP");
    const std::string d = make_temp_dir(r.o.work);
    const RunResult run = run_core(r.o.core, d, "moved.cmd", f, 0, r.o.seconds);
    if (!r.o.keep) remove_tree(d);
    if (const std::string p = run_problem(run); !p.empty()) {
      fail.push_back({"17", "the model with its reference point moved beside it " + p, "reference:moved"});
      return false;
    }
    out = readings(run.out);
    return true;
  };
  std::vector<Reading> got;
  if (!run_moved(moved, got)) return;
  // The same terms are summed in the same order either way: beside the
  // print, the reference condition beside the model, whose uniform flow
  // term there is read in single precision (four of its rounding units
  // over the layer's transmissivity).
  double top = 0.0;
  for (int l = 1; l <= m.layers; ++l) top = std::max(top, std::fabs(m.ref_head[l - 1] + moved.ref_offset[l - 1]));
  const double T = m.layer[0].k * m.layer[0].thickness;
  const double beside = 4.0 * 6e-8 * m.unif_q * std::hypot(moved.ref_point.x, moved.ref_point.y) / std::max(T, 1e-6);
  const double htol = 2.0 * kPrint * top + 1e-4 + beside, qtol = kOrder * r.qscale;
  std::vector<Failure> plain;
  compare(got, 0, r.ra, r.p0, r.s.probes, htol, qtol, "17", "the model with its reference point moved beside it",
          plain);
  if (plain.empty()) return;
  // The head the moved reference point is given is the one printed, to
  // six digits: the solution's own head there lies within half a unit of
  // the sixth digit of it, and a head-specified element of that layer
  // takes up that difference as a change of its strength, which moves the
  // discharges (seeds 68000469 and 68002880: a head well and a head
  // line-sink in layers whose heads print as -113.136 and -100.833: in
  // the first, half a unit of 5e-4 m moves a discharge 1.6 km from the
  // well by 8.6e-5 of 0.14, where the run moved it by 8.5e-5).
  // The model is linear: each layer's reference head moved by a unit of
  // its sixth digit (the next number printed; half a unit would print as
  // one or none) in a run of its own gives each result's share of that,
  // and half the shares summed bound what the print may have moved.
  std::vector<std::vector<double>> shift(got.size());
  for (size_t i = 0; i < got.size(); ++i) shift[i].assign(got[i].v.size(), 0.0);
  for (int l = 1; l <= m.layers; ++l) {
    const double h = m.ref_head[l - 1] + moved.ref_offset[l - 1];
    if (h == 0.0) continue;
    Model nudged = moved;
    nudged.ref_offset[l - 1] += std::pow(10.0, std::floor(std::log10(std::fabs(h))) - 5.0);
    std::vector<Reading> n;
    if (!run_moved(nudged, n)) return;
    for (size_t i = 0; i < got.size() && i < n.size(); ++i)
      for (size_t k = 0; k < got[i].v.size() && k < n[i].v.size(); ++k)
        shift[i][k] += 0.5 * std::fabs(n[i].v[k] - got[i].v[k]);
  }
  for (int i = 0; i < r.s.probes; ++i) {
    if (i >= static_cast<int>(got.size()) || r.p0 + i >= static_cast<int>(r.ra.size())) {
      fail.push_back({"17", "the model with its reference point moved beside it: a result is missing"});
      return;
    }
    const Reading &x = got[static_cast<size_t>(i)], &y = r.ra[static_cast<size_t>(r.p0 + i)];
    if (x.v.size() != y.v.size()) {
      fail.push_back({"17", "the model with its reference point moved beside it: " + where(x) +
                                " gives a result in one run only"});
      return;
    }
    for (size_t k = 0; k < x.v.size(); ++k)
      if (!close(x.v[k], y.v[k], (x.command[0] == 'H' ? htol : qtol) + shift[static_cast<size_t>(i)][k])) {
        fail.push_back({"17", "the model with its reference point moved beside it: " + where(x) + " " + fmt(x.v[k]) +
                                  " against " + fmt(y.v[k]) + " (the print of its reference heads moves it by " +
                                  fmt(shift[static_cast<size_t>(i)][k]) + " at most)"});
        return;
      }
  }
}

// 12: every accuracy report of a solve meets its accuracy, or the solve
// says it did not; and each report's accuracy is the one asked.
void check_accuracy(const MainRun& r, std::vector<Failure>& fail) {
  const RunResult& a = r.run;
  const std::vector<std::string>& fa = r.file;
  auto wants = [&r](const std::string& inv) { return r.wants(inv); };
  if (wants("12")) accuracy_reports(fa, a.out, fail);
}

// The first line where two outputs differ (counted from 1) and its two
// versions.
struct Difference {
  int line = 1;
  std::string first, second;
};
Difference first_difference(const std::string& a, const std::string& b) {
  std::istringstream x(a), y(b);
  Difference d;
  while (std::getline(x, d.first) && std::getline(y, d.second) && d.first == d.second) ++d.line;
  return d;
}

// 7: the same file again in the same folder.
void check_twice(const MainRun& r, std::vector<Failure>& fail) {
  const Options& o = r.o;
  const RunResult& a = r.run;
  const std::string& dir = r.dir;
  const std::vector<std::string>& fa = r.file;
  auto wants = [&r](const std::string& inv) { return r.wants(inv); };
  if (!wants("7")) return;
  const std::string sol = read_file(dir + "/final.sol");
  const RunResult a2 = run_core(o.core, dir, "case.cmd", fa, 0, o.seconds);
  if (const std::string p = run_problem(a2); !p.empty())
    fail.push_back({"7", "the second run " + p});
  else if (a2.out != a.out) {
    const Difference d = first_difference(a.out, a2.out);
    fail.push_back({"7", "the second run's output differs at line " + std::to_string(d.line) + ": '" + d.first +
                             "' / '" + d.second + "'"});
  } else if (read_file(dir + "/final.sol") != sol) {
    fail.push_back({"7", "the second run's final.sol differs"});
  }
}

// 4: one thread and all threads.
void check_threads(const MainRun& r, std::vector<Failure>& fail) {
  const Options& o = r.o;
  const RunResult& a = r.run;
  const std::string& dir = r.dir;
  const std::vector<std::string>& fa = r.file;
  auto wants = [&r](const std::string& inv) { return r.wants(inv); };
  if (!wants("4")) return;
  const std::string d1 = make_temp_dir(o.work);
  const RunResult a1 = run_core(o.core, d1, "case.cmd", fa, 1, o.seconds);
  if (const std::string p = run_problem(a1); !p.empty())
    fail.push_back({"4", "the one-thread run " + p});
  else if (a1.out != a.out) {
    const Difference d = first_difference(a.out, a1.out);
    fail.push_back({"4", "one thread differs at line " + std::to_string(d.line) + ": '" + d.second + "' against '" +
                             d.first + "'"});
  } else if (read_file(d1 + "/final.sol") != read_file(dir + "/final.sol")) {
    fail.push_back({"4", "one thread writes another final.sol"});
  }
  remove_tree(d1);
}

// 5: SAVE, then READ in a fresh process.
void check_read_back(const MainRun& r, std::vector<Failure>& fail) {
  const Case& c = r.c;
  const Options& o = r.o;
  const std::vector<Reading>& ra = r.ra;
  const Slices& s = r.s;
  const std::string& dir = r.dir;
  const int p0 = r.p0;
  auto wants = [&r](const std::string& inv) { return r.wants(inv); };
  if (!wants("5")) return;
  const std::string d5 = make_temp_dir(o.work);
  const std::string sol = read_file(dir + "/final.sol");
  {
    FILE* f = std::fopen((d5 + "/final.sol").c_str(), "wb");
    if (f) {
      std::fwrite(sol.data(), 1, sol.size(), f);
      std::fclose(f);
    }
  }
  const RunResult r5 = run_core(o.core, d5, "read.cmd", read_file_lines(c), 0, o.seconds);
  if (const std::string p = run_problem(r5); !p.empty())
    fail.push_back({"5", "the fresh process " + p});
  else
    compare(readings(r5.out), 0, ra, p0, s.probes, 0.0, 0.0, "5", "after READ in a fresh process", fail);
  remove_tree(d5);
}

// 6: the final model entered once, solved, gives the heads of the main
// run; and 13: the ends of the main run's pathlines, traced back in that
// model, return to their starts.
OnceRun check_once(const MainRun& r, std::vector<Failure>& fail) {
  const Case& c = r.c;
  const Options& o = r.o;
  const RunResult& a = r.run;
  const std::vector<Reading>& ra = r.ra;
  const Slices& s = r.s;
  const std::string& dir = r.dir;
  const int p0 = r.p0;
  const double drop = r.drop;
  const double qscale = r.qscale;
  const double final_tol = r.final_tol;
  const bool final_unconverged = r.final_unconverged;
  auto wants = [&r](const std::string& inv) { return r.wants(inv); };
  std::vector<Case::TraceProbe> back;
  std::vector<const Case::TraceProbe*> forward;
  if (wants("13") || wants("6")) forward_ends(c, a.out, back, forward);
  // 6: the final model entered once, solved.  Its heads are those the
  // desktop's model file of the final model must give (14).
  std::vector<Reading> once_heads;
  // The final model entered once ended its iteration where its start led
  // it (short of its accuracy, or in a layer run dry): another order of
  // entry, as the desktop's model file is, need not agree with it (14).
  bool once_open = false;
  if (wants("6") || wants("13")) {
    const std::string d6 = make_temp_dir(o.work);
    std::vector<std::string> f6 = once_file(c);
    f6.pop_back();  // STOP
    append(f6, trace_lines(c.final_model, back, true));
    append(f6, speed_lines(c, back, forward));
    f6.push_back("STOP");
    if (o.keep) write_lines(dir + "/once.cmd", f6);
    const RunResult r6 = run_core(o.core, d6, "once.cmd", f6, 0, o.seconds);
    // The pair of invariant 13 at a twentieth of the window's default
    // largest step (a hundredth of the window's diagonal), and where that
    // pair does not return either at a hundredth of it: forward from the
    // start, then back from that pathline's end, each in the final model
    // entered once.  A pathline that meets an impermeable element's side
    // near the stagnation point there needs the finer one: the tracer
    // holds no error of its own, and a step of a twentieth left one of 143 m
    // 10 m from its start (a hundredth: 0.5 m).
    auto fine_pair_at = [&](const Case::TraceProbe& start, double time, double fraction) {
      const Model& m = c.final_model;
      const double step = 0.01 * std::sqrt(2.0) * 3.0 * m.extent * fraction;
      auto run_trace = [&](const Case::TraceProbe& t, bool backward, PathEnd& e) {
        std::vector<std::string> f = once_file(c);
        f.pop_back();  // STOP
        const std::vector<Case::TraceProbe> one = {t};
        const std::vector<std::string> lines = trace_lines(m, one, backward, step);
        append(f, lines);
        f.push_back("STOP");
        const std::string d = make_temp_dir(o.work);
        const RunResult r = run_core(o.core, d, "fine.cmd", f, 0, o.seconds);
        remove_tree(d);
        if (!run_problem(r).empty()) return false;
        for (const std::string& l : lines)
          if (l.find(" TRAC ") != std::string::npos) e = path_after(r.out, l);
        return e.found && e.whole;
      };
      PathEnd ahead, behind;
      if (!run_trace(Case::TraceProbe{start.p, start.z, time, 0.0}, false, ahead)) return false;
      const Case::TraceProbe from{Pt{ahead.x - m.origin.x, ahead.y - m.origin.y}, ahead.z, time, std::fabs(ahead.time)};
      if (in_separating_layer(m, from.z) || !run_trace(from, true, behind)) return false;
      return returns(trace_return(m, start, behind), time, from.ran);
    };
    auto fine_pair_returns = [&](const Case::TraceProbe& start, double time) {
      return fine_pair_at(start, time, 1.0 / 20.0) || fine_pair_at(start, time, 1.0 / 100.0);
    };
    if (wants("13") && run_problem(r6).empty()) back_to_start(c, r6.out, back, forward, fine_pair_returns, fail);
    // An iteration that did not reach its accuracy, after the history or
    // entered once, stops where its start led it (a resistance line-sink
    // in a region the flow runs dry keeps its linear condition there, and
    // no pass changes it): the user has the iteration's message, and the
    // two runs need not agree.
    const bool once_unconverged = ends_unconverged(r6.out);
    // Where the layer runs dry (heads at its base) a zone's condition says
    // nothing there (the heads on both sides are the base, whatever the
    // doublets' strengths), so that the iteration, which converges on the
    // mean of the sides' errors, ends where its start led it: a model
    // mostly dry after a history of changes gave 25.76 at a wet point, the
    // same model entered once 25.63.
    const bool runs_dry = c.nonlinear && (dry_heads(c.final_model, ra) || dry_heads(c.final_model, readings(r6.out)));
    // A model of storage varels holds the heads of the time steps solved
    // before: the model entered once, solved at its first step, has other
    // heads (the desktop's model file leaves the storage varels out).
    if (run_problem(r6).empty() && !once_unconverged && !runs_dry && !c.storage) once_heads = readings(r6.out);
    once_open = run_problem(r6).empty() && (once_unconverged || runs_dry) && !c.storage;
    if (!wants("6") || c.storage) {
    } else if (const std::string p = run_problem(r6); !p.empty())
      fail.push_back({"6", "the final model entered once " + p});
    else if (!final_unconverged && !once_unconverged && !runs_dry)
      compare(readings(r6.out), 0, ra, p0, s.probes, final_tol + kOrder * drop,
              (c.nonlinear ? kIterHead * 10 : kOrder) * qscale, "6",
              "the final model entered once", fail);

    remove_tree(d6);
  }
  return OnceRun{once_heads, once_open};
}

// 6b: results before a solve are current, warned or refused.
void check_probe_blocks(const MainRun& r, std::vector<Failure>& fail) {
  const Case& c = r.c;
  const Options& o = r.o;
  const std::vector<Reading>& ra = r.ra;
  const double drop = r.drop;
  auto wants = [&r](const std::string& inv) { return r.wants(inv); };
  if (!wants("6b")) return;
  int k = 0;
  int blocks = 0;
  for (const Step& st : c.history) {
    const int n = reading_count(st.lines);
    // Every block, after whatever change came before it; the blocks of
    // results of the whole language are checked line by line below.
    if (st.probe && st.block.id == 0) {
      ++blocks;
      bool unmarked = false;
      for (int i = 0; i < n; ++i) unmarked = unmarked || (!ra[k + i].marked && !ra[k + i].v.empty());
      // Superblocks of fewer than 15 terms, switched on but not yet built
      // in the history, sum the field exactly there and by their series
      // in the model solved anew: off by the series' truncation, as
      // invariants 1 and 2 leave them.
      const Model& pm = c.probe_models[st.probe_index];
      if (unmarked && !truncated_superblocks(pm)) {
        Case pc = c;
        pc.final_model = pm;
        std::vector<std::string> g = prelude();
        append(g, model_lines_at_history_origin(pm));
        g.push_back("SOLV");
        append(g, st.lines);
        g.push_back("STOP");
        const std::string dg = make_temp_dir(o.work);
        const RunResult rg = run_core(o.core, dg, "current.cmd", g, 0, o.seconds);
        remove_tree(dg);
        if (run_problem(rg).empty()) {
          const std::vector<Reading> rr = readings(rg.out);
          for (int i = 0; i < n && i < static_cast<int>(rr.size()); ++i) {
            const Reading& x = ra[k + i];
            // A solve that ended at its iteration limit (the user has the
            // message) need not agree with another run of the same model.
            if (x.marked || x.v.empty() || rr[i].v.empty() || rr[i].marked || x.unconverged || rr[i].unconverged)
              continue;
            const double tol = c.nonlinear ? kIterHead * 20 * drop : 0.0;
            if (!close(x.v[0], rr[i].v[0], tol)) {
              fail.push_back({"6b", "after '" + c.history[&st - c.history.data() - 1].what + "' " + where(x) +
                                        " gives " + fmt(x.v[0]) + " without a warning; the model solved gives " +
                                        fmt(rr[i].v[0])});
              break;
            }
          }
        }
      }
    }
    k += n;
  }
}

// 6b, 5 and 10: the blocks of results of the whole language.
void check_result_blocks(const MainRun& r, std::vector<Failure>& fail) {
  const Case& c = r.c;
  const Options& o = r.o;
  const RunResult& a = r.run;
  const std::string& dir = r.dir;
  const size_t before = fail.size();
  check_blocks(c, o, a.out, dir, fail);
  // --only 10 (the shrinker's) keeps the blocks' grid files alone.
  if (!r.wants("6b"))
    fail.erase(std::remove_if(fail.begin() + static_cast<std::ptrdiff_t>(before), fail.end(),
                              [](const Failure& f) { return f.invariant == "6b"; }),
               fail.end());
}

// The values of the fields that count each family's entries (by kind
// where a family has kinds) in the tables of solution file `sol`, as the
// desktop's stand-in lists them (tavro-desktop-file --count), run in `dir`,
// under "<part>: <field> <index>"; empty when it could not.
std::map<std::string, std::string> entry_counts(const std::string& desktop, const std::string& dir,
                                                const std::string& sol) {
  std::map<std::string, std::string> counts;
  const std::string out = dir + "/counts.txt";
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    const int file = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int devnull = open("/dev/null", O_WRONLY);
    if (file >= 0) dup2(file, 1);
    if (devnull >= 0) dup2(devnull, 2);
    execl(desktop.c_str(), desktop.c_str(), "--count", sol.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  std::istringstream in(read_file(out));
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("count ", 0) != 0) continue;
    const size_t blank = line.rfind(' ');
    counts[line.substr(6, blank - 6)] = line.substr(blank + 1);
  }
  std::remove(out.c_str());
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) counts.clear();
  return counts;
}

// The first count of entries that differs between the solution files of
// the model saved and of its desktop file opened again, but in the parts of
// the tables that Save named as left out, as "N for FIELD where the model
// saved M"; empty when all agree or either file cannot be listed.
std::string tables_lost(const std::string& desktop, const std::string& dir, const std::string& saved,
                        const std::string& reopened, const std::vector<std::string>& parts_left_out) {
  if (access(saved.c_str(), R_OK) != 0 || access(reopened.c_str(), R_OK) != 0) return {};
  const std::map<std::string, std::string> a = entry_counts(desktop, dir, saved),
                                           b = entry_counts(desktop, dir, reopened);
  if (a.empty() || b.empty()) return {};
  std::map<std::string, std::pair<std::string, std::string>> both;
  for (const auto& [field, n] : a) both[field].first = n;
  for (const auto& [field, n] : b) both[field].second = n;
  for (const auto& [field, n] : both)
    if (n.first != n.second && std::find(parts_left_out.begin(), parts_left_out.end(),
                                         field.substr(0, field.find(':'))) == parts_left_out.end())
      return (n.second.empty() ? "none" : n.second) + " for " + field + " where the model saved " +
             (n.first.empty() ? "none" : n.first);
  return {};
}

// The parts of the tables (their names in the listing) that what the
// desktop's Save names as left out (`told`) takes with it.
std::vector<std::string> tables_left_out(const std::string& told) {
  std::vector<std::string> parts;
  if (told.find("left out:") == std::string::npos) return parts;
  const std::pair<const char*, std::vector<std::string>> named[] = {
      {"doublet(s) typed in a model without zones", {"doublet"}},
      {"well-area elements entered in the WARE module", {"well-area element", "Bessel well"}},
      {"Bessel well(s)", {"well-area element", "Bessel well"}},
      {"the superblocks (", {"superblock", "superblock switch"}},
      {"storage varel(s)", {"varel"}},
  };
  for (const auto& [phrase, taken] : named)
    if (told.find(phrase) != std::string::npos) parts.insert(parts.end(), taken.begin(), taken.end());
  return parts;
}

// 14: the desktop program's model file of the final model, opened again
// through the core: the heads of the final model, and every label as it
// was typed (a blank inside a label written "_"); and an edit of one
// element of each family in the desktop's element model, sent to the core,
// undone and sent again, leaves the core's model as it was
// (tavro-desktop-file's EDITS.txt).
void check_desktop(const MainRun& r, const OnceRun& once, std::vector<Failure>& fail) {
  const Case& c = r.c;
  const Options& o = r.o;
  const std::vector<Reading>& ra = r.ra;
  const Slices& s = r.s;
  const int p0 = r.p0;
  const bool final_unconverged = r.final_unconverged;
  const Pt history_origin = r.origin;
  const std::string& case_dir = r.dir;
  auto wants = [&r](const std::string& inv) { return r.wants(inv); };
  const std::vector<Reading>& once_heads = once.heads;
  const bool once_open = once.open;
  if (!wants("14") || !c.initial.whole || o.desktop.empty()) return;
  const std::string d14 = make_temp_dir(o.work);
  std::vector<std::string> model = prelude();
  append(model, model_lines(c.final_model));
  write_lines(d14 + "/model.cmd", model);
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(d14.c_str()) != 0) _exit(126);
    const int devnull = open("/dev/null", O_WRONLY);
    const int err = open("desktop.err", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (devnull >= 0) dup2(devnull, 1);
    if (err >= 0) dup2(err, 2);
    execl(o.desktop.c_str(), o.desktop.c_str(), "model.cmd", "desktop.dat", "edits.txt", static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  const std::string file = read_file(d14 + "/desktop.dat");
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || file.empty()) {
    fail.push_back({"14",
                    "the desktop's model file of the final model was not written (status " +
                        std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status)) + ")",
                    "desktop"});
  } else {
    // One element of each family edited in the desktop's element model,
    // sent to the core, undone and sent again, as the desktop sends the
    // model after every edit: the core's tables hold as many entries of
    // each kind while the edit stands, and every value of the solution
    // file as before once it is undone.
    std::istringstream edits(read_file(d14 + "/edits.txt"));
    for (std::string line; std::getline(edits, line);)
      if (line.rfind("count ", 0) == 0 || line.rfind("entry ", 0) == 0) {
        fail.push_back({"14", "an edit in the desktop sent to the core leaves " + line, "edit"});
        break;
      }
    for (const Element& e : c.final_model.elements) {
      const std::string label = label_of(c.final_model, e);
      // The families whose entry lines carry the element's label.
      const bool labelled = e.kind == Kind::well_given || e.kind == Kind::well_head || e.kind == Kind::ls_given ||
                            e.kind == Kind::ls_head || e.kind == Kind::ls_resistance || e.kind == Kind::ls_mres ||
                            e.kind == Kind::wall || e.kind == Kind::drain || e.kind == Kind::crack ||
                            e.kind == Kind::leaky_wall || e.kind == Kind::droot_drain || e.kind == Kind::well_maq ||
                            e.kind == Kind::well_transient;
      if (!labelled || file.find(label) != std::string::npos) continue;
      const std::string head = label.substr(0, label.find('_'));
      const size_t at = file.find(head);
      fail.push_back(
          {"14",
           "the desktop's model file does not hold the label " + label +
               (at == std::string::npos ? " at all" : " as typed: '" + file.substr(at, label.size() + 2) + "'"),
           "label:" + label});
      break;
    }
    // Opened again through the core: the heads of the final model.
    std::vector<std::string> f = prelude();
    std::istringstream in(file);
    std::string line;
    while (std::getline(in, line)) f.push_back(line);
    append(f, solve_lines(c));
    append(f, probe_lines(c, c.probes));
    append(f, {"SAVE", "S", "reopened.sol"});
    f.push_back("STOP");
    const RunResult r = run_core(o.core, d14, "reopened.cmd", f, 0, o.seconds);
    // A file the desktop told of leaving elements out (its Save names
    // them) holds the model without them: the well-area elements entered
    // in the WARE module and the Bessel wells go, so the file's heads are
    // those of the final model without those families, entered once; the
    // labels of string data points leave every head as it is, and so do
    // doublets typed in a model without zones (no jump for them to take
    // up: their strengths stay 0); the superblocks go, so the file's
    // results are those without their boxes; and so do the storage varels,
    // with their yields and rates per time step.
    const std::string told = read_file(d14 + "/desktop.err");
    const bool left_out = told.find("left out:") != std::string::npos;
    // The phrases that name them: the well-area families, the
    // superblocks, and the parts whose leaving out changes no head.
    const std::vector<std::string> warel_parts = {"well-area elements entered in the WARE module", "Bessel well(s)"};
    const std::string superblock_part = "the superblocks (", storage_part = "storage varel(s)";
    std::vector<std::string> known_parts = warel_parts;
    known_parts.insert(known_parts.end(), {"string data point(s)", superblock_part,
                                           "doublet(s) typed in a model without zones", storage_part});
    const auto names_any = [](const std::string& text, const std::vector<std::string>& parts) {
      return std::any_of(parts.begin(), parts.end(),
                         [&](const std::string& part) { return text.find(part) != std::string::npos; });
    };
    const bool superblocks_left_out = left_out && told.find(superblock_part) != std::string::npos;
    const bool warels_left_out = left_out && names_any(told, warel_parts);
    const bool storage_left_out = left_out && told.find(storage_part) != std::string::npos;
    const bool without_run = warels_left_out || superblocks_left_out || storage_left_out;
    // Every line of what Save names must be one of those above.
    bool unknown_left_out = false;
    if (left_out) {
      std::istringstream lines(told.substr(told.find("left out:") + 9));
      for (std::string part; std::getline(lines, part);) {
        if (part.find_first_not_of(" \t\r") == std::string::npos) continue;
        if (!names_any(part, known_parts)) unknown_left_out = true;
      }
    }
    std::vector<Reading> without;
    bool without_open = false;
    // The model the file's heads are those of: the final model, or that
    // model without what Save left out.
    Case wc = c;
    std::vector<std::string> fw;
    if (without_run) {
      Model& wm = wc.final_model;
      if (warels_left_out)
        wm.elements.erase(std::remove_if(wm.elements.begin(), wm.elements.end(),
                                         [](const Element& e) {
                                           return e.kind == Kind::warel || e.kind == Kind::warel_layers ||
                                                  e.kind == Kind::bessel_well;
                                         }),
                          wm.elements.end());
      if (superblocks_left_out) {
        wm.sb_lines.clear();
        wm.sb_on = false;
      }
      if (storage_left_out)
        wm.elements.erase(std::remove_if(wm.elements.begin(), wm.elements.end(),
                                         [](const Element& e) { return e.kind == Kind::varel_storage; }),
                          wm.elements.end());
      wc.nonlinear = c.nonlinear || model_is_nonlinear(wm);
      fw = prelude();
      append(fw, model_lines(wm));
      append(fw, solve_lines(wc));
      append(fw, probe_lines(wc, c.probes));
      fw.push_back("STOP");
      const std::string dw = make_temp_dir(o.work);
      const RunResult rw = run_core(o.core, dw, "without.cmd", fw, 0, o.seconds);
      if (!o.keep) remove_tree(dw);
      if (const std::string p = run_problem(rw); !p.empty())
        fail.push_back({"14", "the final model without what the desktop's Save left out " + p, "desktop"});
      without = readings(rw.out);
      without_open = ends_unconverged(rw.out);
    }
    if (unknown_left_out) {
      fail.push_back({"14", "the desktop's Save names a part left out that no invariant knows: " + told, "desktop"});
    } else if (const std::string p = run_problem(r); !p.empty()) {
      fail.push_back({"14", "the desktop's model file opened again " + p, "desktop"});
    } else if (const std::string lost =
                   tables_lost(o.desktop, d14, case_dir + "/final.sol", d14 + "/reopened.sol", tables_left_out(told));
               !lost.empty()) {
      // The file holds every entry of the model but what Save names: as
      // many values of each field of the tables as the model saved (seed
      // 64002512: the parameter-estimation points and the measured heads
      // dropped without a word, the heads alike).
      fail.push_back({"14", "the desktop's model file opened again holds " + lost, "tables"});
    } else if (!final_unconverged && !once_open && !without_open && !ends_unconverged(r.out) &&
               (!without_run || static_cast<int>(without.size()) >= s.probes)) {
      // Against the final model entered once where that ran (a history
      // that ends elsewhere is invariant 6's), else the history's end;
      // without the families left out, that model entered once.
      const bool once = static_cast<int>(once_heads.size()) >= s.probes;
      std::vector<Reading> at_origin;
      const std::vector<Reading>* ref = without_run ? &without : once ? &once_heads : &ra;
      int r0 = without_run || once ? 0 : p0;
      // The core holds positions in single precision counted from the
      // origin the first position chooses, and the file enters its blocks
      // in an order of its own: where its first position chooses another
      // origin than the model compared with (a far well entered first
      // chose the other, the model lying 30 km from it), the positions
      // round otherwise, by a step of single precision at their distance
      // from each origin, which a model of large terms that cancel
      // (strengths set by a few metres between two elements) carries into
      // its results (docs/accuracy.md, where positions count from).  The
      // file is held to that model entered once with the file's origin,
      // which a polygon at it entered first chooses (a polygon changes no
      // head), to the tolerance of another order of entry.
      const Pt file_origin = core_origin(f);
      const Pt ref_origin = without_run ? core_origin(fw) : once ? core_origin(once_file(c)) : history_origin;
      bool at_origin_open = false;
      if (file_origin.x != ref_origin.x || file_origin.y != ref_origin.y) {
        std::vector<std::string> fo = prelude();
        append(fo, origin_polygon_lines(file_origin));
        append(fo, model_lines(wc.final_model));
        append(fo, solve_lines(wc));
        append(fo, probe_lines(wc, c.probes));
        fo.push_back("STOP");
        const std::string dor = make_temp_dir(o.work);
        if (o.keep) write_lines(case_dir + "/at_origin.cmd", fo);
        const RunResult ro = run_core(o.core, dor, "at_origin.cmd", fo, 0, o.seconds);
        remove_tree(dor);
        if (const std::string p = run_problem(ro); !p.empty()) {
          fail.push_back({"14", "the final model entered once at the desktop's origin " + p, "desktop"});
          at_origin_open = true;
        } else {
          at_origin = readings(ro.out);
          // An iteration that ended where its start led it, or a layer
          // run dry, need not agree with another order of entry (as for
          // the model entered once above).
          at_origin_open = ends_unconverged(ro.out) || (wc.nonlinear && dry_heads(wc.final_model, at_origin)) ||
                           static_cast<int>(at_origin.size()) < s.probes;
        }
        ref = &at_origin;
        r0 = 0;
      }
      // The scales of the heads compared with: the history's last solve
      // may have been aborted (no head at all) where the model entered
      // once has its solution.
      if (!at_origin_open) {
        const double drop14 = head_drop(c, *ref, r0, s.probes);
        const double q14 = std::max(max_q(*ref, r0, s.probes), 1e-12);
        compare(readings(r.out), 0, *ref, r0, s.probes, (c.nonlinear ? kIterHead * drop14 : 0.0) + kOrder * drop14,
                (c.nonlinear ? kIterHead * 10 : kOrder) * q14, "14", "the desktop's model file opened again", fail);
      }
    }
  }
  if (!o.keep) remove_tree(d14);
}
}  // namespace

std::vector<Failure> check_case(const Case& c, const Options& o) {
  std::vector<Failure> fail;
  MainRun r(c, o);
  if (r.dir.empty()) return {{"0", "no scratch folder in " + o.work}};
  auto done = [&]() {
    if (!o.keep)
      remove_tree(r.dir);
    else
      std::fprintf(stderr, "case folder kept: %s\n", r.dir.c_str());
    return fail;
  };
  r.origin = core_origin(r.file);
  const std::string keywords = o.coverage ? r.dir + "/.keywords" : "";
  r.run = run_core(o.core, r.dir, "case.cmd", r.file, 0, o.seconds, keywords);
  if (o.coverage) o.coverage->add_record(read_file(keywords));
  if (const std::string p = run_problem(r.run); !p.empty()) {
    fail.push_back({"0", "the main run " + p});
    return done();
  }
  check_refusals(r, fail);
  r.ra = readings(r.run.out);
  r.s = slice_counts(c);
  const Slices& s = r.s;
  r.p0 = s.history, r.b0 = r.p0 + s.probes, r.f0 = r.b0 + s.boundary, r.on0 = r.f0 + s.flux;
  r.off0 = r.on0 + s.sb_on, r.st0 = r.off0 + s.sb_off, r.g0 = r.st0 + s.steps, r.sbs0 = r.g0 + s.gradients;
  r.seg0 = r.sbs0 + s.sb_steps, r.node0 = r.seg0 + s.segments, r.far0 = r.node0 + s.nodes;
  r.ref0 = r.far0 + s.far;
  if (static_cast<int>(r.ra.size()) != r.ref0 + s.reference) {
    fail.push_back({"0", "the main run gave " + std::to_string(r.ra.size()) + " results for " +
                             std::to_string(r.ref0 + s.reference) + " lines that ask for one"});
    return done();
  }
  r.drop = head_drop(c, r.ra, r.p0, s.probes);
  r.qscale = std::max(max_q(r.ra, r.p0, s.probes), 1e-12);
  r.final_tol = c.nonlinear ? kIterHead * r.drop : 0.0;
  r.final_unconverged = ends_unconverged(r.run.out);
  r.doublet_max_error = last_doublet_max_error(r.run.out);
  r.truncated = truncated_superblocks(c.final_model);

  check_boundary_conditions(r, fail);
  check_polygon_fluxes(r, fail);
  check_superblocks(r, fail);
  check_steps(r, fail);
  check_gradients(r, fail);
  check_segments(r, fail);
  check_zone_maps(r, fail);
  check_nodes(r, fail);
  check_far_field(r, fail);
  check_moved_reference(r, fail);
  check_accuracy(r, fail);
  check_twice(r, fail);
  check_threads(r, fail);
  check_read_back(r, fail);
  const OnceRun once = check_once(r, fail);
  check_probe_blocks(r, fail);
  check_result_blocks(r, fail);
  check_desktop(r, once, fail);
  return done();
}

}  // namespace modelgen
