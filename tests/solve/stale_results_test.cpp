// Results after the model changed: every result of a solved model (a head,
// the grid and its file, the contours, a pathline, the superblock sums,
// CONT and the check of every family), after each kind of change (an element added, moved, edited or deleted;
// aquifer data; the reference point; the window; READ; a module reset; an
// aborted solve), is what a fresh evaluation of the model as it now stands
// gives, or is refused or warned about with a message: none comes from an
// expansion, a grid, a window or a file that belongs to another state.
// The changes include settings that change what results depend on (a
// varel setting, the model time, the zone constants' switch, the measured
// heads), entries that drop solved values (a reference point entered again)
// and solves that are refused; values that enter no head (porosity, a
// value typed again as it was) keep every head.  The superblock settings
// change what the field functions give, not the model: a new grid, number
// of terms or tolerance takes effect as SUPERBLOCK is left, and every
// build of the expansions (BOXS), ON and OFF leave a grid made before
// warned about; the settings typed as they were change nothing.  After
// every change the expansions in use are those that BOXS builds.
// Every command module entered and left without a change leaves every
// result as it was, the superblock expansions built and no change of the
// model recorded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "command/main_menu.h"
#include "console/canvas.h"
#include "console/headless_console.h"
#include "framework/field.h"
#include "solve/superblock.h"
#include "support/core_session.h"
#include "support/scratch_files.h"

namespace {

// A solved model with a zone, given and head-specified elements, uniform
// flow and superblocks over the window, and a head grid of 10 increments.
constexpr const char* kModel =
    "AQUI\nPERM 10\nTHIC 10\nBASE 0\nPOLY\nINPU LENS\n0 400\n0 700\n400 700\n400 400\nRETURN\n"
    "PERM 200 550 2\nRETU\n"
    "GIVE\nUNIF 0.5 0\nRETU\n"
    "REFE\n-2000 0 25\nRETU\n"
    "WELL\nGIVE\n300 -300 200 0.3\nHEAD\n-300 300 24 0.3\nRETU\n"
    "LINE\nHEAD\n600 -200 600 200 22\nRETU\n"
    "WIND -1000 -1000 1000 1000\nSUPE\nXBOX 4\nRETU\n"
    "SOLV\nGRID\nHEAD\nGRID 10\n";

constexpr const char* kHeads = "CHECK\nHEAD -200 -200\nHEAD 200 550\nHEAD 500 10\nHEAD -100 25\nRETU\n";
constexpr const char* kPathline = "TRAC\nCURS OFF\nSTAR\n-400 0 TRAC 10\nCONT\nRETU\n";
constexpr const char* kContours = "PLOT\nD 5\n";
constexpr const char* kRefusal = "+++THE MODEL HAS NO VALID SOLUTION: ITS LAST SOLVE WAS ABORTED+++";
// The warning of a model that changed since its last solve (solved values
// that were dropped are named, and the lines break where the names make
// them).
const std::regex kWarning(R"(\+\+\+WARNING: THE [A-Z -]+(, THE [A-Z -]+)*\s+CHANGED SINCE THE LAST SOLVE;[^+]*SOLVE AGAIN\+\+\+)");
constexpr const char* kGridWarning =
    "+++WARNING: THE MODEL CHANGED AFTER THIS GRID WAS MADE; THE GRID IS THAT OF\n"
    "   THE MODEL BEFORE THE CHANGE: GRID AGAIN+++";
constexpr const char* kNoGrid = "+++NO GRID TO WRITE; THE FILE HAS NOT BEEN WRITTEN+++";
constexpr const char* kNoContours = "+++ MISSING GRID PARAMETERS +++";

// Looked at in this order: the contours come before the grid file, whose
// writer reads the grid's values back from the default grid file first.
// Then CONT and the check of each family: the commands of its module that
// show values of the solution, and last the checks that list the model's
// data alone (summaries, input, geometry, properties).
enum Result {
  kHead, kContour, kGridFile, kPath, kSums,
  kCheckCont, kCheckWell, kCheckLine, kCheckArel, kCheckDroot, kCheckDoublet, kCheckCurvi, kCheckVarel,
  kCheckWarel, kCheckAquitard, kCheckDensity, kCheckReference, kCheckTrace, kCheckData,
  kResults
};
constexpr int kFirstCheck = kCheckCont;
const char* const kResultNames[kResults] = {
    "head", "contours", "grid file", "pathline", "superblock sums", "CONT", "WELL check", "LINE check",
    "AREL check", "DROO check", "DOUB check", "CURE check", "VARE check", "WARE check", "ATAR check",
    "VDEN check", "REFE check", "TRAC check", "data checks"};

// The commands of each check column, and how many of them show values of
// the solution (each asks the solution's state: one warning or refusal
// apiece).
struct CheckRun {
  const char* commands;
  int results;
};
const CheckRun kCheckRuns[kResults - kFirstCheck] = {
    {"CHECK\nCONT\nRETU\n", 1},
    {"CHECK\nWELL\nRANG HEAD 1 1\nCONT\nDISC\nRETU\nRETU\n", 2},
    {"CHECK\nLINE\nRANG HEAD 1 1\nCONT\nDISC\nRETU\nRETU\n", 2},
    {"CHECK\nAREL\nRANG GIVE 1 1\nCONT\nDISC\nRETU\nRETU\n", 2},
    {"CHECK\nDROO\nRANG IMPE 1 1\nCONT\n0VAR\nPVAR\nRETU\nRETU\n", 3},
    {"CHECK\nDOUB\nRANG 1 24\nCONT\nRETU\nRETU\n", 1},
    {"CHECK\nCURE\nCONT\nSTRE\nFUNC -200 -200\nRETU\nRETU\n", 3},
    {"CHECK\nVARE\nCONT\nDISC\nSTRE\nCDIS 1 1\nPLEA LENS\nRETU\nRETU\n", 5},
    {"CHECK\nWARE\nWELL 0 0\nRETU\nRETU\n", 1},
    {"CHECK\nATAR\nCONT\nRETU\nRETU\n", 1},
    {"CHECK\nVDEN\nSDIS -200 -200 5\nRETU\nRETU\n", 1},
    {"CHECK\nREFE\nCONT\nCONS\nRETU\nRETU\n", 2},
    {"CHECK\nTRAC\nFUNC -200 -200 5\nRETU\nRETU\n", 1},
    {"CHECK\nSUMM\nPERM 200 550\nAQUI\nGLOB\nPOLY LENS\nRETU\nGIVE\nUNIF\nRETU\n"
     "WELL\nRANG HEAD 1 1\nINPU\nRETU\nLINE\nRANG HEAD 1 1\nENDS\nBVAL\nRETU\n"
     "DOUB\nRANG 1 24\nNODE\nPROP\nRETU\nPOLY\nSUMM\nRETU\nSUPE\nSUMM\nRETU\nSTRI\nSUMM\nRETU\n"
     "VDEN\nSUMM\nRETU\nATAR\nSUMM\nRETU\nRETU\n",
     0},
};

// What a result must be after a change.
enum class Expect {
  fresh,      // what the model as it now stands gives: the direct sums
  unchanged,  // the result before the change (which is also the fresh one)
  warned,     // fresh, with the warning that the model was not solved since
              // it changed (naming the solved values dropped, if any)
  outdated,   // the grid as it was made, with the warning that the model
              // changed since (once per command)
  refused,    // the refusal of a model without a valid solution
  missing,    // no grid: the user is told, no file, no contours
};

using E = Expect;

struct Change {
  // The expectations of the results up to the superblock sums; every check
  // that shows values of the solution expects what the heads expect
  // (unchanged, warned or refused), the trace check (velocities) what the
  // pathline expects, and the checks of data alone show the data as they
  // stand, never warned about or refused.
  Change(const char* name, std::string commands, std::initializer_list<Expect> results, bool expansions_kept)
      : name(name), commands(std::move(commands)), expansions_kept(expansions_kept) {
    std::copy(results.begin(), results.end(), expect);
    for (int r = kFirstCheck; r < kCheckData; ++r) expect[r] = expect[kHead];
    expect[kCheckTrace] = expect[kPath];
    expect[kCheckData] = E::fresh;
  }
  // A setting of what the checks show (the wells' discharge factor): their
  // values are those of the model as it stands, shown anew.
  Change& shown_anew() {
    for (int r = kFirstCheck; r < kResults; ++r)
      if (expect[r] == E::unchanged) expect[r] = E::fresh;
    return *this;
  }
  const char* name;
  std::string commands;
  Expect expect[kResults] = {};
  // The superblock expansions still hold the model (else the field
  // functions sum directly until the next build).
  bool expansions_kept;
};

// Failures name the change.
void PrintTo(const Change& c, std::ostream* os) { *os << c.name; }

// Leaving a module without a change: every result as it was.
Change kept(const char* name, const std::string& commands) {
  return {name, commands, {E::unchanged, E::unchanged, E::unchanged, E::unchanged, E::fresh}, true};
}
// A value that enters no head but the velocities: every head and grid as
// it was, the pathline (and the trace check) of the model as it stands.
Change moved_in_time(const char* name, const std::string& commands) {
  return {name, commands, {E::unchanged, E::unchanged, E::unchanged, E::fresh, E::fresh}, true};
}
// A change of the model after its solve: heads, pathlines and checks of
// the model as it stands, with the warning that it was not solved since,
// the grid of the model before.
Change changed(const char* name, const std::string& commands, bool expansions_kept = false) {
  return {name, commands, {E::warned, E::outdated, E::outdated, E::warned, E::fresh}, expansions_kept};
}

// What the field functions give changed, not the model (the superblock
// expansions built again on other settings, or given up): the heads,
// pathlines and checks of the sums as they now stand, no warning (the
// model's solution stands), the grid of the sums before.
Change sums_changed(const char* name, const std::string& commands, bool expansions_kept = true) {
  return {name, commands, {E::fresh, E::outdated, E::outdated, E::fresh, E::fresh}, expansions_kept};
}
// The same expansions built again: every value as it was, the grid warned
// about as every build of the expansions is.
Change superblocks_rebuilt_as_they_were(const char* name, const std::string& commands) {
  return {name, commands, {E::unchanged, E::outdated, E::outdated, E::unchanged, E::fresh}, true};
}

// A geometry string for the curvilinear rows.
const std::string kRiverString = "STRI\nINPU riv\nCU\n-600 -700\n-500 -650\n-400 -700\nRETURN\nRETU\n";

const Change kChanges[] = {
    kept("nothing", ""),
    // Each command module entered and left, with settings that apply to
    // later entries only or values as they were.
    kept("WELL left unchanged", "WELL\nFACT 2\nSBFA 3\nSYIE 0.1\nRETU\n").shown_anew(),
    kept("LINE left unchanged", "LINE\nSBFA 3\nRETU\n"),
    kept("GIVEN left unchanged", "GIVE\nUNIF 0.5 0\nRETU\n"),
    kept("AREL left unchanged", "AREL\nTHIC 5\nRETU\n"),
    kept("DOUBLET left unchanged", "DOUB\nTOLE\nRETU\n"),
    kept("DROOT left unchanged", "DROO\nRETU\n"),
    kept("STRING left unchanged", "STRI\nSTOL 0.1\nRETU\n"),
    kept("a geometry string added", kRiverString),
    kept("CURE left unchanged", "CURE\nDOF 4\nSBFA 3\nRETU\n"),
    kept("POLYGON left unchanged", "POLY\nRETU\n"),
    kept("ATAR left unchanged", "ATAR\nRETU\n"),
    kept("VAREL left unchanged", "VARE\nRETU\n"),
    kept("REFERENCE left unchanged", "REFE\nRETU\n"),
    kept("SUPERBLOCK left unchanged", "SUPE\nRETU\n"),
    kept("VDEN left unchanged", "VDEN\nRETU\n"),
    kept("CHECK left", "CHEC\nRETU\n"),
    kept("TRACE left", "TRAC\nRETU\n"),
    kept("MAP left", "MAP\nRETU\n"),
    kept("the coincidence check", "COIN 0.001 CHEC\n"),
    kept("AQUIFER left unchanged", "AQUI\nRETU\n"),
    kept("WARE reset answered no", "WARE\nRESE\nNO\nRETU\n"),
    kept("DROOT settings as they were", "DROO\nRAD 2\nTOL 0.001\nRETU\n"),
    kept("the model time as it was", "TIME 0\n"),
    // Real changes.
    changed("a given well added", "WELL\nGIVE\n-100 20 500\nRETU\n"),
    changed("a line-sink moved", "LINE\nFCHA 1\n500 -200 500 200 22\nRETU\n"),
    changed("a line-sink's head edited", "LINE\nFCHA 1\n600 -200 600 200 21\nRETU\n"),
    changed("the wells deleted", "WELL\nRESE\nYES\nRETU\n"),
    changed("the uniform flow", "GIVE\nUNIF 0.6 0\nRETU\n", true),
    changed("an area element added", "AREL\nGIVE\n-900 -900 -800 -900 -800 -800 -900 -800 0.001\nRETU\n"),
    changed("a double-root element added", "DROO\nIMPE\n-700 700 -600 800\nRETU\n"),
    changed("a curvilinear string added",
            kRiverString + "CURE\nSTRI riv\nHEAD\nBOUNDARY\n-600 -700 24 1\n-400 -700 24 1\nRETURN\nRETU\n"),
    changed("the geometry strings reset", kRiverString + "STRI\nRESE\nYES\nRETU\n"),
    changed("a doublet setting", "DOUB\nTOLE 0.002\nRETU\n"),
    // A strength set in CHECK is no longer the solve's.
    changed("a doublet's strength set in CHECK", "CHECK\nDOUB\nTEST 1 0.5\nRETU\nRETU\n"),
    // The zones' constants taken out of the potential, or put back: every
    // head in the lens changes.
    changed("the zone constants switched off", "AQUI\nSOLV OFF\nRETU\n", true),
    changed("the zone constants switched off and on", "AQUI\nSOLV OFF\nRETU\nAQUI\nSOLV ON\nRETU\n", true),
    kept("the zone constants' switch as it is", "AQUI\nSOLV ON\nRETU\n"),
    // Values that enter no head: the solved zone doublets stay.  Porosity
    // moves a pathline in time, so its end is the fresh one.
    moved_in_time("the layer's porosity", "AQUI\nGLOB\nPORO 0.25\nRETU\n"),
    moved_in_time("a porosity of the zone", "AQUI\nPOLY LENS\nPORO 200 550 0.2\nRETU\n"),
    kept("a zone's value typed again as it was", "AQUI\nPOLY LENS\nPERM 200 550 2\nGLOB\nPERM 10\nRETU\n"),
    // Measured heads enter no head: the grid of heads stays current (a grid
    // of measured heads does not: the script test measured_heads_grid).
    kept("a measured head added", "AQUI\nPOLY LENS\nMHEA\n100 500 20\nRETU\n"),
    // The density points dropped: a module reset.
    changed("the density points reset", "VDEN\nRESE\nYES\nRETU\n"),
    changed("a density fitted, then reset",
            "VDEN\nINPUT\n0 0 5 1010\n100 0 5 1020\n0 100 5 1015\nRETURN\nVDEN\nRESE\nYES\nRETU\n"),
    // Fits of data between their points: values of the model's grids.
    changed("an aquitard fitted", "ATAR\nPOLY LENS\nRRES\n100 500 50\n300 600 60\nRETU\n", true),
    changed("a density fitted", "VDEN\nINPUT\n0 0 5 1010\n100 0 5 1020\n0 100 5 1015\nRETURN\n", true),
    {"a zone's conductivity",
     "AQUI\nPOLY LENS\nPERM 200 550 3\nRETU\n",
     {E::warned, E::outdated, E::outdated, E::warned, E::fresh},
     false},
    // A reference point entered sets its layer's constant to 0 until the
    // next solve, the same point too.
    {"the reference point",
     "REFE\n-2000 0 30\nRETU\n",
     {E::warned, E::outdated, E::outdated, E::warned, E::fresh},
     false},
    {"the reference point entered again",
     "REFE\n-2000 0 25\nRETU\n",
     {E::warned, E::outdated, E::outdated, E::warned, E::fresh},
     false},
    changed("a varel setting", "VARE\nFTER 30\nRETU\n"),
    changed("the varels reset", "VARE\nRESE\nYES\nRETU\n"),
    // The model time moves the transient elements (none here): the results
    // of another time are those of another model.
    changed("the model time", "TIME 10\n", true),
    changed("the time of TRACE", "TRAC\nTIME 10\nRETU\n", true),
    {"the window",
     "WIND -1500 -1500 1500 1500\n",
     {E::unchanged, E::unchanged, E::unchanged, E::fresh, E::fresh},
     true},
    {"READ of the saved solution",
     "SAVE\nS\nstale_results.sol\nREAD\nS\nstale_results.sol\n",
     {E::unchanged, E::missing, E::missing, E::fresh, E::fresh},
     true},
    // The model and the grid are put back as they were.
    kept("READ of a file that is refused", "READ\nS\nstale_results_refused.sol\n"),
    // A module reset is a change, though the module held nothing.
    {"a module reset",
     "ATAR\nRESE\nYES\nRETU\n",
     {E::warned, E::outdated, E::outdated, E::warned, E::fresh},
     false},
    {"an aborted solve",
     "LINE\nHEAD\n0 -50 0 50 15\n0 -50 0 50 16\nRETU\nSOLV\n",
     {E::refused, E::missing, E::refused, E::refused, E::fresh},
     true},
    // A second layer put in use with its start geometry, which overlaps
    // the first: the solve is refused by the layer check.  The grid stays,
    // as that of the model before the change.
    {"a solve refused by the layer check",
     "AQUI\nGLOB\nBASE -100\nRETU\nREFE\nLAYE 2\n-2000 0 25\nRETU\nSOLV\n",
     {E::refused, E::outdated, E::outdated, E::refused, E::fresh},
     false},
    // The superblock settings.  A new grid, number of terms or tolerance
    // takes effect as SUPERBLOCK is left: the expansions are built again on
    // it, and the results are those of the new expansions at once; a grid
    // made before is of the expansions before.
    sums_changed("the superblock terms", "SUPE\nTERM 12\nRETU\n"),
    sums_changed("the superblock columns", "SUPE\nXBOX 5\nRETU\n"),
    sums_changed("the superblock window", "SUPE\nBWIN -1200 -1200 1200 1200\nRETU\n"),
    sums_changed("the superblock tolerance", "SUPE\nTOL 0.5\nRETU\n"),
    sums_changed("every superblock setting",
                 "SUPE\nBWIN -1200 -1200 1200 1200\nXBOX 6\nTERM 30\nTOL 0.5\nRETU\n"),
    // Built again as they were: the same expansions.
    superblocks_rebuilt_as_they_were("BOXS", "BOXS\n"),
    superblocks_rebuilt_as_they_were("the superblocks' SOLVE", "SUPE\nSOLV\nRETU\n"),
    superblocks_rebuilt_as_they_were("the superblock terms changed and put back", "SUPE\nTERM 12\nTERM 20\nRETU\n"),
    superblocks_rebuilt_as_they_were("the superblocks off and on", "SUPE\nOFF\nRETU\nSUPE\nON\nRETU\n"),
    // Off: the direct sums.
    sums_changed("the superblocks off", "SUPE\nOFF\nRETU\n", false),
    // The expansions given up by a setting, and the superblocks switched
    // off before they were built again.
    sums_changed("the superblock terms changed, then off", "SUPE\nTERM 12\nOFF\nRETU\n", false),
    // A grid that passes the tables is refused and emptied; the columns
    // before lay out the same grid again.
    superblocks_rebuilt_as_they_were("a superblock grid refused, then the grid before",
                                     "SUPE\nXBOX 11\nRETU\nXBOX 4\nRETU\n"),
    // A setting changed while the superblocks are off takes effect when
    // they are switched on.
    sums_changed("the superblock terms changed while off", "SUPE\nOFF\nTERM 12\nRETU\nSUPE\nON\nRETU\n"),
    // BOXS after a change of the model: the expansions of the model as it
    // stands, which was not solved since.
    changed("BOXS after a given well added", "WELL\nGIVE\n-100 20 500\nRETU\nBOXS\n", true),
    kept("the superblock settings typed as they were",
         "SUPE\nBWIN -1000 -1000 1000 1000\nXBOX 4\nTERM 20\nTOL 1E-5\nON\nRETU\n"),
    kept("the plot window taken again as the box window", "SUPE\nBWIN WIND\nRETU\n"),
    // Drawing the boxes changes no result.
    kept("the superblocks drawn", "SUPE\nDRAW ON\nRETU\n"),
    {"an aborted solve, then a module reset",
     "LINE\nHEAD\n0 -50 0 50 15\n0 -50 0 50 16\nRETU\nSOLV\nDROO\nRESE\nYES\nRETU\n",
     {E::refused, E::missing, E::refused, E::refused, E::fresh},
     false},
};

bool contains(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

// The values of CHECK's value lines (layer, x, y, value).
std::vector<double> check_values(const std::string& out) {
  static const std::regex line(R"(\n +\d+ +(\S+) +(\S+) +(\S+)(?=\n))");
  std::vector<double> v;
  for (auto m = std::sregex_iterator(out.begin(), out.end(), line); m != std::sregex_iterator(); ++m)
    v.push_back(std::stod((*m)[3].str()));
  return v;
}

// The end point of the pathline (x, y), empty when none was traced.
std::vector<double> pathline_end(const std::string& out) {
  static const std::regex line(R"(ENDPOINT OF PATHLINE[^\n]*\n X,Y,Z +: +(\S+) +(\S+))");
  std::smatch m;
  if (!std::regex_search(out, m, line)) return {};
  return {std::stod(m[1].str()), std::stod(m[2].str())};
}

std::string file_bytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool file_exists(const std::string& name) { return std::ifstream(name).good(); }

std::string write_esri(const std::string& name) {
  std::remove(name.c_str());
  return core_run("GRID\nAWRI\nGRID\n" + name + "\nRETU\nRETU\n");
}

std::vector<CanvasLine> draw_contours(std::string& out) {
  console_canvas().batches[0].clear();
  out = core_run(kContours);
  return console_canvas().batches[0];
}

// `run` once with the superblocks as they are set and once with them off
// (the direct sums), without building anything in between; the switch is
// left as it was.
template <typename Run, typename Value>
void on_and_off(Run run, Value& on, Value& off) {
  const bool was_on = sblock_get_on();
  on = run();
  sblock_set_on(false);
  off = run();
  sblock_set_on(was_on);
}

// The potentials at points inside boxes and outside the box window.
const PointDp kSumPoints[] = {PointDp(-200, -200), PointDp(-90, 30), PointDp(520, 10), PointDp(1500, -900)};
std::vector<double> potentials() {
  std::vector<double> v;
  for (PointDp z : kSumPoints) v.push_back(field_omega_dp(1, z).real());
  return v;
}

void expect_close(const std::vector<double>& a, const std::vector<double>& b, double tolerance,
                  const std::string& what, bool may_be_empty = false) {
  ASSERT_EQ(a.size(), b.size()) << what;
  if (!may_be_empty) {
    ASSERT_FALSE(a.empty()) << what;
  }
  for (size_t i = 0; i < a.size(); ++i)
    EXPECT_NEAR(a[i], b[i], tolerance * std::max(1.0, std::fabs(b[i]))) << what << ", value " << i;
}

// The numbers of a check's output lines (E and D fields), leaving out the
// banners, the echoed commands and the "+++" lines.
std::vector<double> check_numbers(const std::string& out) {
  static const std::regex number(R"(-?\d\.\d+[ED][-+]\d+)");
  std::vector<double> v;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("\\\\\\") || line.starts_with("<") || line.starts_with("+++")) continue;
    for (auto m = std::sregex_iterator(line.begin(), line.end(), number); m != std::sregex_iterator(); ++m) {
      std::string text = m->str();
      std::replace(text.begin(), text.end(), 'D', 'E');
      v.push_back(std::stod(text));
    }
  }
  return v;
}

int warnings(const std::string& out) {
  const auto first = std::sregex_iterator(out.begin(), out.end(), kWarning);
  return static_cast<int>(std::distance(first, std::sregex_iterator()));
}

class StaleResults : public ::testing::TestWithParam<Change> {
 protected:
  // The files of a run (the grid files, the solution file, "tvdflt.ra")
  // go to a scratch folder of the test's own.
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(std::filesystem::path(files_.path("")));
    headless_console().reset_session();
    // A file that no solution file starts as, for the READ that is refused.
    std::ofstream(kRefusedFile) << "not a solution file\n";
    core_reset();
    core_output_take();
    core_run(kModel);
    before_heads_ = check_values(core_run(kHeads));
    before_path_ = pathline_end(core_run(kPathline));
    write_esri(kReference);
    std::string out;
    before_contours_ = draw_contours(out);
    // Each run twice: the ranges its modules keep are then those every
    // later run starts from.
    for (int r = kFirstCheck; r < kResults; ++r) {
      core_run(kCheckRuns[r - kFirstCheck].commands);
      before_checks_[r - kFirstCheck] = core_run(kCheckRuns[r - kFirstCheck].commands);
      ASSERT_EQ(warnings(before_checks_[r - kFirstCheck]), 0) << kResultNames[r];
    }
    ASSERT_EQ(before_heads_.size(), 4u);
    ASSERT_EQ(before_path_.size(), 2u);
    ASSERT_TRUE(file_exists(kReference));
    ASSERT_FALSE(before_contours_.empty());
    ASSERT_TRUE(sblock_in_use());
  }
  void TearDown() override {
    core_reset();
    headless_console().reset_session();
    core_output_take();
    std::filesystem::current_path(previous_);
  }

  static constexpr const char* kRefusedFile = "stale_results_refused.sol";
  static constexpr const char* kReference = "stale_results_before.asc";
  static constexpr const char* kAfter = "stale_results_after.asc";
  std::vector<double> before_heads_, before_path_;
  std::string before_checks_[kResults - kFirstCheck];
  std::vector<CanvasLine> before_contours_;
  ScratchFiles files_{"tavro_stale_results_"};
  std::filesystem::path previous_;
};

TEST_P(StaleResults, EveryResultIsFreshRefusedOrWarned) {
  const Change& c = GetParam();
  const std::string changed_out = core_run(c.commands);
  // A change recorded shows in the grid's warning (outdated) and in the
  // expansions given up.
  EXPECT_EQ(sblock_in_use(), c.expansions_kept) << changed_out;
  for (int r = 0; r < kResults; ++r) {
    const Expect e = c.expect[r];
    const std::string what = std::string(c.name) + ": " + kResultNames[r];
    switch (r) {
      case kHead:
      case kPath: {
        std::string on, off;
        on_and_off([&] { return core_run(r == kHead ? kHeads : kPathline); }, on, off);
        const auto values = [&](const std::string& out) { return r == kHead ? check_values(out) : pathline_end(out); };
        if (e == E::refused) {
          EXPECT_TRUE(contains(on, kRefusal)) << what << "\n" << on;
          EXPECT_TRUE(values(on).empty()) << what;
          break;
        }
        EXPECT_EQ(std::regex_search(on, kWarning), e == E::warned) << what << "\n" << on;
        EXPECT_FALSE(contains(on, kRefusal)) << what;
        // Superblock expansions sum the far elements to about 1e-5; a path
        // integrates them over its length.
        const double tolerance = r == kHead ? 1.0e-4 : 2.0e-3;
        expect_close(values(on), values(off), tolerance, what + " (superblocks on and off)");
        if (e == E::unchanged) expect_close(values(on), r == kHead ? before_heads_ : before_path_, tolerance, what);
        break;
      }
      case kGridFile: {
        const std::string out = write_esri(kAfter);
        if (e == E::unchanged || e == E::outdated) {
          EXPECT_EQ(file_bytes(kAfter), file_bytes(kReference)) << what;
          EXPECT_EQ(count(out, kGridWarning), e == E::outdated ? 1 : 0) << what << "\n" << out;
          break;
        }
        EXPECT_FALSE(file_exists(kAfter)) << what;
        EXPECT_TRUE(contains(out, kNoGrid)) << what << "\n" << out;
        EXPECT_EQ(contains(out, kRefusal), e == E::refused) << what << "\n" << out;
        break;
      }
      case kContour: {
        std::string out;
        const std::vector<CanvasLine> lines = draw_contours(out);
        if (e == E::unchanged || e == E::outdated) {
          EXPECT_TRUE(same_lines(lines, before_contours_)) << what;
          EXPECT_EQ(count(out, kGridWarning), e == E::outdated ? 1 : 0) << what << "\n" << out;
        } else {
          EXPECT_TRUE(lines.empty()) << what;
          EXPECT_TRUE(contains(out, kNoContours)) << what << "\n" << out;
        }
        break;
      }
      case kSums: {
        // The field functions themselves, superblocks on and off, at points
        // inside boxes and outside the box window.
        std::vector<double> on, off;
        on_and_off(potentials, on, off);
        expect_close(on, off, 1.0e-5, what);
        break;
      }
      default: {
        // A check: its solved values warn or are refused as the heads are;
        // the checks of data alone are never asked about.
        const CheckRun& run = kCheckRuns[r - kFirstCheck];
        std::string on, off;
        on_and_off([&] { return core_run(run.commands); }, on, off);
        if (e == E::unchanged) {
          EXPECT_EQ(on, before_checks_[r - kFirstCheck]) << what;
          break;
        }
        const int asked = e == E::fresh ? 0 : run.results;
        EXPECT_EQ(count(on, kRefusal), e == E::refused ? asked : 0) << what << "\n" << on;
        EXPECT_EQ(warnings(on), e == E::warned ? asked : 0) << what << "\n" << on;
        if (e == E::refused) {
          EXPECT_TRUE(check_numbers(on).empty()) << what << "\n" << on;
          break;
        }
        expect_close(check_numbers(on), check_numbers(off), 1.0e-4, what + " (superblocks on and off)", true);
        break;
      }
    }
  }
  // The expansions in use are those that a build now gives: no setting
  // waits for a later build to take effect.
  if (sblock_in_use()) {
    const std::vector<double> in_use = potentials();
    core_run("BOXS\n");
    EXPECT_EQ(potentials(), in_use) << c.name << ": the superblock sums against BOXS";
  }
}

INSTANTIATE_TEST_SUITE_P(Changes, StaleResults, ::testing::ValuesIn(kChanges), [](const auto& info) {
  std::string name;
  for (const char* p = info.param.name; *p; ++p)
    if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
  return name;
});

}  // namespace
