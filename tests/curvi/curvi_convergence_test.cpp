// Curvilinear walls and rivers against closed forms, refined as an engineer
// refines a model until the answer stops moving: a straight impermeable
// string across a uniform flow is a slit, a straight head string along it
// a conducting slit; their fields converge as the elements shorten, and the
// solve's advice to add nodes where a wall passes water makes the failure
// it names smaller.
#include <functional>
#include <sstream>

#include "curvi/curvi_switches.h"
#include "curvi_fixture.h"
#include "positions/model_origin.h"
#include "support/switch_jump.h"

namespace {

constexpr double kX0 = 500000.0, kY0 = 6000000.0, kHalf = 500.0;

// A straight string from x0 - 500 to x0 + 500 along y0 (map coordinates):
// tips of the first of `ends` (the pieces from each end inward, the tip
// first) and `middle`-long elements between them, DOF 2.  `kind` with its
// boundary line's values; k 100, thickness 1, the reference 3000 off the
// string's middle at head 100.
std::string straight_string(const std::vector<double>& ends, double middle, const std::string& flow,
                            const std::string& kind, const std::string& values) {
  std::vector<double> x{-kHalf};
  double end_length = 0.0;
  for (double piece : ends) x.push_back(x.back() + piece), end_length += piece;
  const int n = static_cast<int>(std::lround((2.0 * kHalf - 2.0 * end_length) / middle));
  for (int i = 0; i < n; ++i) x.push_back(x.back() + middle);
  for (size_t i = ends.size(); i-- > 0;) x.push_back(x.back() + ends[i]);
  std::ostringstream s;
  s.precision(12);
  s << "AQUI\nPERM 100\nTHIC 1\nBASE 0\nRETU\nGIVE\nUNIF " << flow << "\nRETU\nREFE\n" << kX0 << " " << kY0 + 3000.0
    << " 100\nRETU\nSTRING\nINPUT slit\nTIP\n" << kX0 + x[0] << " " << kY0 << "\n" << kX0 + x[1] << " " << kY0 << "\n";
  for (size_t i = 2; i + 1 < x.size(); ++i)
    s << "CU\n" << kX0 + 0.5 * (x[i - 1] + x[i]) << " " << kY0 << "\n" << kX0 + x[i] << " " << kY0 << "\n";
  s << "TIP\n" << kX0 + x.back() << " " << kY0 << "\nRETURN\nRETURN\nCURE\nSTRI slit\nDOF 2\n" << kind
    << "\nBOUNDARY\n" << kX0 - kHalf << " " << kY0 << " " << values << "\nRETURN\nRETURN\nSOLV\n";
  return s.str();
}

PointDp model_point(double x, double y) { return position_query(PointDp(kX0 + x, kY0 + y)); }

// sqrt(z^2 - a^2) on the branch that goes as z far away, cut along the slit.
PointDp slit_root(PointDp z) { return std::sqrt(z - kHalf) * std::sqrt(z + kHalf); }

// The largest head error at 16 points 30 to 100 m from the string, along
// its length, either side, against the closed form Omega(z) (z from the
// string's middle).  The reference's constant is held in single precision
// (to 1e-3 of a potential of 1e4, 5e-6 m of head): the heads are taken
// from the head at the reference point, the closed form's from its value
// there.
template <typename Omega>
double head_error(Omega omega) {
  const PointDp reference(0.0, 3000.0);
  const double h0 = field_head_dp(1, model_point(reference.real(), reference.imag()));
  double worst = 0.0;
  for (int i = 0; i < 16; ++i) {
    const double d = 30.0 + 10.0 * (i % 8), x = -450.0 + 60.0 * i, y = i % 2 == 0 ? -d : d;
    const double exact = h0 + (omega(PointDp(x, y)).real() - omega(reference).real()) / 100.0;
    worst = std::max(worst, std::fabs(field_head_dp(1, model_point(x, y)) - exact));
  }
  return worst;
}

// The share of the flow beside it by which the solve names the wall as
// passing water ("... FAILS THERE BY ..."), 0 when it names none.
double named_failure(const std::string& out) {
  const size_t at = out.find("ITS CONDITION FAILS THERE BY");
  if (at == std::string::npos) return 0.0;
  EXPECT_NE(out.find("MORE NODES THERE FOLLOW THE FLOW MORE CLOSELY+++", at), std::string::npos) << out;
  return std::stod(out.substr(at + 29, 9));
}

// Refined through elements (and tips) of 50, 25, 12.5 and 6.25 m, the
// string of `kind` across the uniform flow `flow`: the head error against
// Omega falls at each refinement and stays below 1e-3 m; `each` checks
// more of each model (given the elements' length).
template <typename Omega>
void converges(const std::string& flow, const std::string& kind, const std::string& values, Omega omega,
               const std::function<void(double)>& each = {}) {
  std::vector<double> errors;
  for (const double length : {50.0, 25.0, 12.5, 6.25}) {
    SCOPED_TRACE("elements of " + std::to_string(length));
    core_reset();
    core_output_take();
    const std::string out = core_run(straight_string({length}, length, flow, kind, values));
    ASSERT_EQ(first_error_line(out), "") << out;
    ASSERT_EQ(curvi_get_string_count(), 1);
    errors.push_back(head_error(omega));
    EXPECT_LT(errors.back(), 1.0e-3);
    if (errors.size() > 1) {
      EXPECT_LT(errors.back(), errors[errors.size() - 2]);
    }
    if (each) each(length);
  }
}

}  // namespace

// Uniform flow of 1 across an impermeable slit from -500 to 500: Omega =
// i sqrt(z^2 - a^2).  With elements (and tips) of 50, 25, 12.5 and 6.25 m
// the head error 30 to 100 m from the wall falls at each refinement, from
// 1.1e-6 m to 2.4e-7 (a far series of 30 terms taking over at 1.3
// half-chords, where it misses 3e-4 of each element's own field and the
// neighbours' control points lie, and tip bases that cannot take a plain
// root, the form of every wall's end, would leave 6.5e-4 to 8.8e-3 m,
// growing).  Across the switch circle of an element in the middle of the
// wall the discharge steps by less than the floor of single precision
// there (2e-11 of the flow against it, 0.04 of the floor).
TEST_F(CurviTest, AnImpermeableWallConvergesToTheSlit) {
  converges("1 90", "IMPE", "1", [](PointDp z) { return PointDp(0.0, 1.0) * slit_root(z); }, [](double length) {
    const int e = curvi_get_string_first_element(1) + curvi_get_string_element_count(1) / 2;
    SwitchPlace places[1];
    ASSERT_EQ(curvi_switch_places(e, places, 1), 1);
    EXPECT_NEAR(places[0].radius, kCurviFarRadius * 0.5 * length, 1e-9);
    // Off the wall's own line, where the circle crosses it.
    const SwitchJump j = switch_jump(1, places[0], 24, [](PointDp z) { return std::fabs(z.imag()) < 1.0; });
    EXPECT_LT(j.discharge_over, 1.0) << j.discharge_share << " of the discharge at " << j.discharge_at;
    EXPECT_LT(j.head_over, 1.0) << j.head_share << " of the head at " << j.head_at;
  });
}

// Uniform flow of 1 along a river of head 100 from -500 to 500, the
// reference at that head on its bisector, so that the river takes in as
// much as it gives out: Omega = -sqrt(z^2 - a^2).  The head error falls as
// the elements shorten, from 5.9e-7 m to 1.3e-7.
TEST_F(CurviTest, AHeadStringConvergesToTheConductingSlit) {
  converges("1 0", "HEAD", "100 1", [](PointDp z) { return -slit_root(z); });
}

// The slit with elements of 50 m and tips of 25, 12.5 and 6.25 m: the solve
// names no wall with tips of 25 and 12.5; with a tip of 6.25 the element
// of 50 beside it cannot follow the root's bend 6 m from the end and the
// solve names the wall there (0.12 of the flow); a node added there, in
// the middle of that element, ends it.
TEST_F(CurviTest, NodesAddedWhereTheSolveNamesAWallMakeItsFailureSmaller) {
  for (const double tip : {25.0, 12.5}) {
    reset_all();
    const std::string out = core_run(straight_string({tip, 50.0 - tip}, 50.0, "1 90", "IMPE", "1"));
    ASSERT_EQ(first_error_line(out), "") << out;
    EXPECT_EQ(named_failure(out), 0.0) << "a tip of " << tip << "\n" << out;
  }
  const std::vector<std::vector<double>> refined = {{6.25, 50.0, 43.75}, {6.25, 25.0, 25.0, 43.75}};
  double named[2] = {};
  for (size_t r = 0; r < refined.size(); ++r) {
    SCOPED_TRACE("refinement " + std::to_string(r));
    reset_all();
    const std::string out = core_run(straight_string(refined[r], 50.0, "1 90", "IMPE", "1"));
    ASSERT_EQ(first_error_line(out.substr(0, out.find("+++CURVILINEAR WALL"))), "") << out;
    named[r] = named_failure(out);
    if (r == 0) {
      EXPECT_GT(named[r], 0.05) << out;
      // Named on the element beside the tip, not on the tip.
      const size_t at = out.find("X,Y", out.find("+++CURVILINEAR WALL"));
      ASSERT_NE(at, std::string::npos) << out;
      const double x = std::fabs(std::stod(out.substr(at + 3, 15)) - kX0);
      EXPECT_GT(x, kHalf - 50.0 - 6.25) << out;
      EXPECT_LT(x, kHalf - 6.25) << out;
    }
  }
  EXPECT_EQ(named[1], 0.0);
}
