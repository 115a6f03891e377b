// The TRACE command through the console: paths started from the command
// line and from the cursor, transport, and sections along a line.
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "trace/trace_fixture.h"

namespace {

// Drives the TRACE command with typed input and checks the numbers and messages it prints.
// core_run feeds the lines to the console and returns the text, from which numbers_after picks
// values. Some tests call it twice, so that the second run uses the section or the recording file
// left by the first. This model has a velocity of 0.4 along x, from which the expected values
// follow by hand.
constexpr const char* kModel =
    "AQUI\nPERM 10\nTHIC 10\nBASE 0\nPORO 0.25\nRETU\nGIVE\nUNIF 1 0\nRETU\nREFE\n-1000 0 50\nRETU\nSOLV\n";

class TraceCommandTest : public TraceTest {
 protected:
  void SetUp() override {
    TraceTest::SetUp();
    dir_ = std::filesystem::temp_directory_path() / ("tavro_trace_cmd_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    // The recording goes to TVDFLT.PTH in the current directory, so each test works in a directory
    // of its own and returns to the old one afterwards.
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    // The directory is left before it is removed, as some platforms refuse to remove the current
    // one.
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(dir_);
    TraceTest::TearDown();
  }
  // The numbers of the line after the first line that begins with `head`.
  static std::vector<double> numbers_after(const std::string& out, const std::string& head, int skip = 0) {
    const auto lines = lines_of(out);
    for (size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].rfind(head, 0) != 0) continue;
      // Passes over the first `skip` matches, so a skip of 1 gives the second.
      if (skip-- > 0) continue;
      std::vector<double> v;
      const std::string& l = lines[i + 1];
      const size_t colon = l.find(':');
      // Without a colon, npos + 1 wraps to 0 and the whole line is read.
      std::istringstream in(l.substr(colon + 1));
      for (double d; in >> d;) v.push_back(d);
      return v;
    }
    return {};
  }
  std::filesystem::path dir_, previous_;
};

TEST_F(TraceCommandTest, CursorAndCommandLineGiveTheSamePath) {
  const std::string out = core_run(std::string(kModel) +
                                   "TRAC\nSET\nTERM TIME 50\nRETU\nSTAR\nTRAC 4\n-20 5\nCURS OFF\n-20 5 TRAC 4\nCONT\nRETU\n");
  // With the cursor on, the command comes first and the point follows on the next line; after CURS
  // OFF the point precedes the command on one line. The two endpoints are printed in that order.
  const std::vector<double> cursor = numbers_after(out, "ENDPOINT OF PATHLINE", 0);
  const std::vector<double> typed = numbers_after(out, "ENDPOINT OF PATHLINE", 1);
  ASSERT_EQ(cursor.size(), 3u) << out;
  ASSERT_EQ(typed.size(), 3u) << out;
  EXPECT_EQ(cursor, typed);
  EXPECT_NEAR(cursor[0], -20.0 + 0.4 * 50.0, 1e-4);
}

TEST_F(TraceCommandTest, RetardationMultipliesTheTravelTime) {
  const std::string plain = core_run(std::string(kModel) +
                                     "TRAC\nCURS OFF\nSET\nTERM DIST 30\nRETU\nSTAR\n-20 5 TRAC 4\nCONT\nRETU\n");
  const std::string retarded = core_run(std::string(kModel) +
                                        "TRAC\nCURS OFF\nTRAN\nRETA 3\nRETU\nSET\nTERM DIST 30\nRETU\nSTAR\n-20 5 TRAC 4\n"
                                        "CONT\nRETU\n");
  // The heading is printed at the start and at the end of the path, so a skip of 1 takes the end.
  // Of the four numbers, 1 is the distance, 2 the time and 3 the concentration.
  const auto a = numbers_after(plain, " X,Y,Z               :", 1);
  const auto b = numbers_after(retarded, " X,Y,Z               :", 1);
  ASSERT_EQ(a.size(), 4u) << plain;
  ASSERT_EQ(b.size(), 4u) << retarded;
  EXPECT_NEAR(a[1], 30.0, 1e-3);
  EXPECT_NEAR(a[2], 30.0 / 0.4, 1e-3);
  // The times are 30 / 0.4 = 75 and, with the factor 3, 225.
  EXPECT_NEAR(b[2], 3.0 * a[2], 1e-5 * b[2]);
}

TEST_F(TraceCommandTest, DecayReducesTheConcentrationAlongThePath) {
  const double lambda = 0.01;
  const std::string out = core_run(std::string(kModel) +
                                   "TRAC\nCURS OFF\nTRAN\nDECA 2 0.01\nRETU\nSET\nTERM TIME 120\nRETU\nSTAR\n-20 5 TRAC 4\n"
                                   "CONT\nRETU\n");
  const auto end = numbers_after(out, " X,Y,Z               :", 1);
  ASSERT_EQ(end.size(), 4u) << out;
  const double t = end[2];
  EXPECT_NEAR(t, 120.0, 1e-3);
  // At time 120 this is 2 x exp(-1.2), about 0.6024.
  EXPECT_NEAR(end[3], 2.0 * std::exp(-lambda * t), 1e-6 * end[3]);
  EXPECT_TRUE(has_line(out, "TRACING WITH INITIAL CONCENTRATION:   2.00000E+00")) << out;
}

TEST_F(TraceCommandTest, SectionHeadAlongUniformFlowIsLinear) {
  // Confined: Phi = k H (h - H/2) = 4500 - (x + 1000) at the reference, so
  // h(x) = 50 - (x + 1000) / 100.
  core_run(std::string(kModel) + "SEC\nSECT -100 0 100 0\nCOMP 41\n");
  // 41 points divide the length of 200 into 40 intervals of 5. The head falls from 41 to 39, above
  // the layer's top at 10 throughout, so the confined formula holds.
  ASSERT_EQ(section_point_count(), 41);
  for (int i = 1; i <= 41; ++i) {
    const double x = -100.0 + 5.0 * (i - 1);
    EXPECT_NEAR(section_abscissa(i), 5.0 * (i - 1), 1e-4);
    EXPECT_NEAR(section_curve(i, 1), 50.0 - (x + 1000.0) / 100.0, 1e-4);
  }
}

TEST_F(TraceCommandTest, SectionVfacRescalesFromTheKeptWindow) {
  core_run(std::string(kModel) + "SEC\nSECT -100 0 100 0\nCOMP 5\n");
  float x1, y1, x2, y2;
  plot_window_get(x1, y1, x2, y2);
  // A repeated VFAC 2 W must not double the window again: y is scaled from the kept window, to 2
  // and not 4 times the original. VFAC 3 without W changes the factor alone.
  core_run("SEC\nVFAC 2 W\nVFAC 2 W\nVFAC 3\n");
  float a1, b1, a2, b2;
  plot_window_get(a1, b1, a2, b2);
  EXPECT_EQ(b1, 2.0f * y1);
  EXPECT_EQ(b2, 2.0f * y2);
  EXPECT_EQ(a2, x2);
  EXPECT_EQ(section_vfac(), 3.0f);
}

TEST_F(TraceCommandTest, RecordingIsClosedAndReplayedFromAFile) {
  core_run(std::string(kModel) + "TRAC\nCURS OFF\nSET\nTERM TIME 20\nRETU\nSTAR\n-20 5 TRAC 4\n-20 -5 TRAC 4\nCONT\nRETU\n");
  ASSERT_TRUE(std::filesystem::exists("TVDFLT.PTH"));
  EXPECT_EQ(std::filesystem::file_size("TVDFLT.PTH") % (kIoRecordBytes + 8), 0u);
  const std::string out = core_run(std::string("TRAC\nREAD TVDFLT.PTH\nSTAR\nCONT\nRETU\n"));
  EXPECT_EQ(out.find("+++ERROR"), std::string::npos) << out;
}

TEST_F(TraceCommandTest, EndOfInputInTheCursorModeEndsTheRun) {
  // The input stops inside STAR, without CONT or RETU, so the command itself has to finish the
  // recording.
  const std::string out = core_run(std::string(kModel) + "TRAC\nCURS OFF\nSTAR\n-20 5 TRAC 4\n");
  EXPECT_TRUE(has_line(out, "STARTING POINT OF PATHLINE:"));
  // The recording was finished: it replays without an error.
  const std::string replay = core_run("TRAC\nREAD TVDFLT.PTH\nSTAR\nCONT\nRETU\n");
  EXPECT_EQ(replay.find("+++ERROR"), std::string::npos) << replay;
}

TEST_F(TraceCommandTest, WellGenerateTracesRingsBackwardOnly) {
  const std::string model =
      "AQUI\nPERM 10\nTHIC 10\nBASE 0\nPORO 0.25\nRETU\nWELL\nGIVE\n0 0 100 0.3\nRETU\nREFE\n1000 0 50\nRETU\n"
      "SOLV\n";
  // The first three WGEN commands are refused: one has no count, one is given while tracing
  // forward and one is away from the well. Only the last, after BACK ON, traces a ring.
  const std::string out = core_run(model +
                                   "TRAC\nCURS OFF\nSET\nTERM DIST 20\nRETU\nSTAR\n0 0 WGEN\n0 0 WGEN 8 5\n"
                                   "50 50 WGEN 8 5\nCONT\nSET\nBACK ON\nRETU\nSTAR\n0 0 WGEN 8 5\nCONT\nRETU\n");
  EXPECT_TRUE(has_line(out, "+++PATHLINE NOT GENERATED AROUND WELL: NUMBER OF LINES IS NOT SPECIFIED+++")) << out;
  EXPECT_TRUE(has_line(out, "+++YOU MUST SET BACKWARD TRACING TO ON PRIOR TO ISSUING THIS' COMMAND+++")) << out;
  EXPECT_TRUE(has_line(out, "+++PATHLINE NOT GENERATED AROUND WELL: STARTING POINT IS NOT AT ANY WELL+++")) << out;
  int ended = 0;
  for (const std::string& l : lines_of(out))
    if (l == "DISTANCE TRAVELED ALONG TRAVELED REACHED GIVEN VALUE") ++ended;
  // Each path of the ring ends by the distance rule, so eight lines mean that the refused commands
  // traced nothing.
  EXPECT_EQ(ended, 8);
  // The direction set by BACK ON is still in force after the ring.
  EXPECT_TRUE(trace_forward_get() == false);
}

}  // namespace
