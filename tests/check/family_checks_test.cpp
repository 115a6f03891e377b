// The level-2 checks of the element families: a range that outlives the
// elements it named is refused where it reaches past them, the poles of a
// double-root element in the model plane, the aquitard check's own-zone
// surface, the area elements' discharges, and a control check that leaves
// the solver's linearisation as it found it.
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "check/check.h"
#include "check/check_fixture.h"
#include "linesinks/linesinks.h"
#include "trace/trace.h"
#include "trace/trace_engine.h"

namespace {

class FamilyChecks : public CheckTest {
 protected:
  // Runs `commands` in the level-2 module `module` and returns the lines
  // written after the echo of `command`.
  static std::vector<std::string> in_module(const std::string& module, const std::string& commands,
                                            const std::string& command) {
    return answer(core_run("CHEC\n" + module + "\n" + commands + "\nRETU\nRETU\n"), command);
  }
  static bool has(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& line : lines)
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
};

// A listing never reads a list position past the family's present count:
// a range set while the elements existed is cut where the count ends, with
// the module's range line.
TEST_F(FamilyChecks, ARangeThatOutlivesItsElementsIsRefusedPastTheCount) {
  core_run("WELL\nGIVE\n0 0 10 0.2 [a]\n5 5 10 0.2 [b]\n10 10 10 0.2 [c]\nRETU\n"
           "LINESINK\nHEAD\n0 0 10 0 5\n0 10 10 10 5\nRETU\n");
  core_run("CHEC\nWELL\nRANG GIVE 2 3\nRETU\nLINE\nRANG HEAD 1 2\nRETU\nRETU\n");
  // The wells and line-sinks are replaced by fewer ones.
  core_run("WELL\nRESE\nYES\nGIVE\n0 0 10 0.2 [only]\nRETU\nLINESINK\nRESE\nYES\nRETU\n");
  const std::vector<std::string> wells = in_module("WELL", "INPU", "INPU");
  ASSERT_FALSE(wells.empty());
  EXPECT_EQ(wells[0], "+++START ADDRESS OUT OF RANGE, THERE ARE      1 SUCH WELLS+++");
  EXPECT_FALSE(has(wells, "[only]"));
  core_run("WELL\nGIVE\n1 1 10 0.2 [two]\nRETU\n");
  const std::vector<std::string> two = in_module("WELL", "DISC", "DISC");
  ASSERT_EQ(two.size(), 3u);
  EXPECT_EQ(two[1], "+++END ADDRESS OUT OF RANGE, THERE ARE      2 SUCH WELLS+++");
  EXPECT_NE(two[2].find("[two]"), std::string::npos);
  const std::vector<std::string> sinks = in_module("LINE", "BVAL", "BVAL");
  ASSERT_EQ(sinks.size(), 1u);
  EXPECT_EQ(sinks[0], "+++START ADDRESS OUT OF RANGE, THERE ARE      0 SUCH LINESINKS+++");
}

TEST_F(FamilyChecks, DoubleRootListingsStayWithinTheStoredElements) {
  core_run("DROO\nCANA\n0 0 100 0 17 2 [a]\n0 10 100 10 17 2 [b]\nRETU\n");
  core_run("CHEC\nDROO\nRANG CANA 1 2\nRETU\nRETU\n");
  core_run("DROO\nRESE\nYES\nCANA\n0 0 100 0 17 2 [a]\nRETU\n");
  const std::vector<std::string> lines = in_module("DROO", "ENDS", "ENDS");
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[1], "+++ ENDING ADDRESS OUT OF RANGE +++");
  EXPECT_NE(lines[2].find("[a]"), std::string::npos);
  core_run("DROO\nRESE\nYES\nRETU\n");
  const std::vector<std::string> none = in_module("DROO", "BVAL", "BVAL");
  ASSERT_EQ(none.size(), 2u);
  EXPECT_EQ(none[1], "+++ STARTING ADDRESS OUT OF RANGE +++");
}

TEST_F(FamilyChecks, AquitardAndAreaElementListingsStayWithinTheirLists) {
  core_run("POLY\nINPU Z\n0 0\n10 0\n10 10\n0 10\nRETURN\nATAR\nPOLY Z\nRRES\n2 5 100\n8 5 300\nRETU\n"
           "AREL\nGIVE\n0 0 10 0 10 10 0 10 0.1\n20 0 30 0 30 10 20 10 0.1\nRETU\n");
  core_run("CHEC\nATAR\nTOP\nRANG RRES 1 2\nRETU\nAREL\nTOP\nRANG GIVE 1 2\nRETU\nRETU\n");
  // BOTT: the other side's lists are empty; the ranges are not refitted.
  const std::vector<std::string> points = in_module("ATAR", "BOTT\nSTRE", "STRE");
  ASSERT_EQ(points.size(), 3u);
  EXPECT_EQ(points[2], "+++START ADDRESS OUT OF RANGE, THERE ARE      0 SUCH DATA POINTS+++");
  const std::vector<std::string> arels = in_module("AREL", "BOTT\nCORN", "CORN");
  ASSERT_EQ(arels.size(), 2u);
  EXPECT_EQ(arels[1], "+++START ADDRESS OUT OF RANGE, THERE ARE      0 SUCH AREASINKS+++");
  core_run("CHEC\nAREL\nTOP\nRETU\nRETU\n");
}

// A pole p of n in the circle plane, d = rp exp(i (p - 1) pi / (n - 1)),
// lies in the model plane at (z1 + z2)/2 + (z2 - z1)/2 (d/R + R/d)/2.
TEST_F(FamilyChecks, PolesAreListedWhereTheMappingPutsThem) {
  core_run("DROO\nPOLE 3 2\nDRAI\n-50 20 50 20 10 [drain]\nRETU\n");
  const std::vector<std::string> lines = in_module("DROO", "RANG DRAI 1\nPOLE", "POLE");
  ASSERT_EQ(lines.size(), 9u);
  const double R = 2.0;
  const std::vector<double> distance = numbers(lines[2]);
  ASSERT_EQ(distance.size(), 1u);
  const double rp = R * (1.0 - distance[0]);
  EXPECT_GT(rp, 0.0);
  EXPECT_LT(rp, R);
  const std::complex<double> z1(-50, 20), z2(50, 20);
  const double pi = 3.14159265358979323846;
  for (int p = 1; p <= 3; ++p) {
    const std::vector<double> at = numbers(lines[3 + 2 * (p - 1)]);
    const std::vector<double> d = numbers(lines[4 + 2 * (p - 1)]);
    ASSERT_EQ(at.size(), 3u) << lines[3 + 2 * (p - 1)];
    ASSERT_EQ(d.size(), 2u) << lines[4 + 2 * (p - 1)];
    EXPECT_EQ(at[0], p);
    const std::complex<double> delta = std::polar(rp, (p - 1) * pi / 2);
    EXPECT_NEAR(d[0], delta.real(), 1e-5);
    EXPECT_NEAR(d[1], delta.imag(), 1e-5);
    const std::complex<double> z = (z1 + z2) / 2.0 + (z2 - z1) / 2.0 * (delta / R + R / delta) / 2.0;
    EXPECT_NEAR(at[1], z.real(), 1e-4 * std::abs(z));
    EXPECT_NEAR(at[2], z.imag(), 1e-4 * std::abs(z));
  }
}

// A data point outside its own zone's polygon: the look-up finds no zone
// there (0), the zone's own surface is the point's value.
TEST_F(FamilyChecks, OutsideSwitchEvaluatesTheOwnZoneSurface) {
  core_run("POLY\nINPU Z\n0 0\n10 0\n10 10\n0 10\nRETURN\nATAR\nPOLY Z\nRRES\n2 5 100\n20 5 300\nRETU\n");
  const std::vector<std::string> off = in_module("ATAR", "TOP\nRANG RRES 2\nOUTS OFF\nCONT", "CONT");
  ASSERT_EQ(off.size(), 4u);
  EXPECT_EQ(numbers(off[3]), (std::vector<double>{20.0, 5.0, 300.0, 0.0}));
  const std::vector<std::string> on = in_module("ATAR", "TOP\nRANG RRES 2\nOUTS ON\nCONT\nOUTS OFF", "CONT");
  ASSERT_EQ(on.size(), 4u);
  const std::vector<double> v = numbers(on[3]);
  ASSERT_EQ(v.size(), 4u);
  EXPECT_EQ(v[2], 300.0);
  EXPECT_NEAR(v[3], 300.0, 1e-3);
}

// Q is the strength times the area; QSUM runs over the listed elements.
TEST_F(FamilyChecks, AreaElementDischargesAddUp) {
  core_run("AREL\nTOP\nGIVE\n0 0 10 0 10 10 0 10 0.5\n20 0 50 0 50 20 20 20 0.25\n0 30 40 30 40 45 0 45 0.1\nRETU\n");
  const std::vector<std::string> lines = in_module("AREL", "TOP\nRANG GIVE 1 3\nDISC", "DISC");
  ASSERT_EQ(lines.size(), 4u);
  const double q[] = {0.5 * 100, 0.25 * 600, 0.1 * 600};
  double sum = 0.0;
  for (int i = 0; i < 3; ++i) {
    const std::vector<double> v = numbers(lines[1 + i]);
    ASSERT_EQ(v.size(), 3u) << lines[1 + i];
    sum += q[i];
    EXPECT_EQ(v[0], i + 1);
    EXPECT_NEAR(v[1], q[i], 1e-5 * q[i]);
    EXPECT_NEAR(v[2], sum, 1e-5 * sum);
  }
}

// The resistance rows evaluate the conductance factor as the equations
// would, which moves the line-sink's linearisation head to the specified
// one where the aquifer is dry (here: no flow at all); the check puts it
// back.
TEST_F(FamilyChecks, LinesinkControlLeavesTheLinearisationHead) {
  core_run("AQUI\nBASE 0\nTHIC 10\nPERM 5\nRETU\nLINESINK\nRESI\n0 -50 0 50 3 9 2 [r]\nRETU\n");
  linesink_extra_value_set(1, 4.5f);
  core_run("CHEC\nCONT\nRETU\n");
  EXPECT_EQ(linesink_extra_value(1), 4.5f);
}

// Mode 4 restricts the well check as mode 2 does; mode 0 lifts it.
TEST_F(FamilyChecks, WellControlModes) {
  core_run("WELL\nHEAD\n0 0 10 0.2 [h1]\n50 0 11 0.2 [h2]\nRETU\n");
  core_run("CHEC\nWELL\nRANG HEAD 2\nCONT\nRETU\nRETU\n");
  EXPECT_EQ(check_error_count(kCheckWells), 1);
  int mode = 0;
  check_well_control(mode);
  EXPECT_EQ(check_error_count(kCheckWells), 2);
  mode = 4;
  check_well_control(mode);
  EXPECT_EQ(check_error_count(kCheckWells), 1);
  mode = 7;  // keeps the last call's choice
  check_well_control(mode);
  EXPECT_EQ(check_error_count(kCheckWells), 1);
  mode = 0;
  check_well_control(mode);
  core_output_take();
}

}  // namespace

namespace {

// The trace check lists the tracing buffers as the filler left them and
// finds the elements that hold a point.
TEST_F(FamilyChecks, TraceCheckListsTheBuffersAndFindsTheElements) {
  core_run("AQUI\nBASE 0\nTHIC 10\nPERM 10\nRETU\nREFE\n-500 0 20\nRETU\nGIVE\nUNIF 1\nRETU\n"
           "WELL\nGIVE\n10 20 5 0.5 [w]\nRETU\nLINESINK\nGIVE\n-50 0 50 0 0.1\nRETU\nSOLV\n");
  ASSERT_EQ(TRFILL(), 0);
  const std::vector<std::string> lines = in_module("TRAC", "ELEM", "ELEM");
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[0], "POINT #   1 X,Y,Z:         1.00000E+01  2.00000E+01  1.00000E+01");
  const std::string x9(9, ' ');
  EXPECT_EQ(lines[1], "POINT #   1 TYP,LAY,RAD: " + x9 + "   2" + x9 + "   1  5.00000E-01");
  EXPECT_EQ(lines[2], "LINE #   1 X1,Y1,Z:      -5.00000E+01  0.00000E+00  1.00000E+01");
  EXPECT_EQ(lines[3], "LINE #   1 X2,Y2,Z:       5.00000E+01  0.00000E+00  1.00000E+01");
  EXPECT_EQ(lines[4], "LINE #   1 TYP,LAY:     " + x9 + "   1" + x9 + "   1");
  EXPECT_EQ(lines[5], "LINE #   1 LEN,ARG:       1.00000E+02  0.00000E+00");
  EXPECT_EQ(lines[6], "LINE #   1 WIDTH,PORO:    0.00000E+00  0.00000E+00");
  EXPECT_EQ(lines[7], "NO CURVILINEAR ELEMENTS HAVE BEEN SPECIFIED");
  // Inside the well's radius, and on the line-sink.
  const std::vector<std::string> well = in_module("TRAC", "FUNC 10.2 20 5", "FUNC 10.2 20 5");
  EXPECT_TRUE(has(well, "(X,Y,Z) IS AT IPOINT =    1 , LTERM =     T"));
  EXPECT_TRUE(has(well, "(X,Y,Z) IS NOT AT ANY LINE ELEMENT"));
  const std::vector<std::string> sink = in_module("TRAC", "FUNC 0 0 5", "FUNC 0 0 5");
  EXPECT_TRUE(has(sink, "(X,Y,Z) IS NOT AT ANY POINT ELEMENT"));
  EXPECT_TRUE(has(sink, "(X,Y,Z) IS AT ILINE  =    1 , LTERM = "));
}

// In the lowest of six layers nothing lies below: the leakage through the
// bottom is 0, not read from a seventh layer.  With retardation on, the
// layer's factor is listed and divides the velocity.
TEST_F(FamilyChecks, TraceCheckInTheLowestLayerWithRetardation) {
  std::string aquifer = "AQUI\n";
  for (int layer = 1; layer <= 6; ++layer)
    aquifer += "LAYE " + std::to_string(layer) + "\nBASE " + std::to_string(50 - 20 * layer) +
               "\nTHIC 10\nPERM 10\n";
  std::string reference = "REFE\n";
  for (int layer = 1; layer <= 6; ++layer) reference += "-500 0 100\n";
  core_run(aquifer + "RETU\nLAYE 6\nGIVE\nUNIF 2\nRETU\n" + reference + "RETU\nSOLV\nLAYE 1\n");
  TraceSettings& t = trace_settings();
  t.retardation_on = true;
  t.retardation_layer[6] = 4.0f;
  // Layer 6 lies between -70 and -60.
  const std::vector<std::string> lines = in_module("TRAC", "FUNC 0 0 -65", "FUNC 0 0 -65");
  ASSERT_GE(lines.size(), 12u);
  EXPECT_EQ(lines[1], "LAYER NUMBER:                  6");
  // q = Q/H = 0.2, v = q/(n R) with the default porosity 0.3.
  const std::vector<double> q = numbers(lines[2]);
  const std::vector<double> v = numbers(lines[3]);
  ASSERT_EQ(q.size(), 3u);
  ASSERT_EQ(v.size(), 3u);
  EXPECT_NEAR(q[0], 0.2, 1e-6);
  EXPECT_NEAR(v[0], 0.2 / (0.3 * 4.0), 1e-5);
  EXPECT_TRUE(has(lines, "RNTOP,RNBOT:                  0.00000E+00  0.00000E+00"));
  EXPECT_TRUE(has(lines, "RETARDATION:                  4.00000E+00"));
  // Retardation off: no such line.
  t.retardation_on = false;
  EXPECT_FALSE(has(in_module("TRAC", "FUNC 0 0 -65", "FUNC 0 0 -65"), "RETARDATION:"));
}

}  // namespace
