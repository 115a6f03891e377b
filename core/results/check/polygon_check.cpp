// POLY and SUPE in CHECK: the counts and capacities of the polygon store
// and the nodes of a range of polygons; the box window of the superblocks,
// the centres of a range of boxes and the box that holds a point.
#include <algorithm>
#include <string>

#include "aquifer/aquifer.h"
#include "check/check.h"
#include "check/check_frame.h"
#include "command/command_line.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "command/readers.h"
#include "framework/core_state.h"
#include "positions/model_origin.h"
#include "solve/superblock.h"

namespace {

// Runs two command loops of CHECK, one reporting on the polygon store and one on the superblock
// grid. Each entry point notes the current layer for its banner, then hands its texts, keyword
// table, banner and run function to check_module_loop; the run function gets a word's number and
// returns false to leave. The superblock part keeps a box range between commands: RANG stores it,
// and CENT tests it again against the box count of the moment. Positions stay in model coordinates
// and are converted only for output.
std::string e13(double v) { return fmt_e(v, 13, 5, 1); }

// ---------------------------------------------------------------------------
// Polygon check
// ---------------------------------------------------------------------------

constexpr CheckModuleText kPolygonText = {"check#poly#", "+++ILLEGAL OR MISSING PARAMETERS IN POLYGON-CHECK+++",
                                          "+++ILLEGAL COMMAND IN POLYGON-CHECK++", "TvBnChck.hlp", nullptr,
                                          "SUMM POLY"};
// The order is tied to PolygonWord, which counts from 1: POLY is second here and has the value 2
// there. A word added or moved in only one of the two would send commands to the wrong case of
// polygon_run.
constexpr const char* kPolygonTable = "SUMM POLY HELP RETU $";
// A data word that is missing from the keyword table stops the build here instead of showing up at
// run time.
static_assert(check_words_in_table(kPolygonText.data_words, kPolygonTable), "the data words are words of the table");
enum PolygonWord { kPolySumm = 1, kPolyPoly, kPolyHelp, kPolyRetu };

struct PolygonCheck {
  int layer = 1;  // shown in the banner only
  int level = 2;
} g_polygon_check;

void polygon_banner() {
  msg_put(1, "\\\\\\  Module=CHECK; Layer=" + fmt_i(g_polygon_check.layer, 4) + "  Level= " +
                 fmt_i(g_polygon_check.level, 4) + " Routine=POLYG" "GON CHECK   ///");
  msg_put(2, "<SUMMARY><POLYGON>(NR1)[NR2]<HELP><RETURN>");
  msg_write(kMsgMessage, 2);
}

// Needs p between 1 and bn_polygon_count(); polygon_range sees to that before it calls. Each node
// gives two lines, its position with its label and then its angle.
void list_polygon(int p) {
  char key[kBnKeyWidth];
  // The key is a fixed-width field. The string below is built with the explicit width, so it does
  // not depend on a terminating zero.
  bn_polygon_key(kBnKeyWidth, key, p);
  const int n = bn_vertex_count(p);
  msg_text(kMsgOutput, "POLYGON NUMBER: " + fmt_i(p, 6) + " WITH " + fmt_i(n, 6) + " NODES, KEY " +
                           std::string(key, kBnKeyWidth));
  for (int i = 1; i <= n; ++i) {
    const PointDp z = position_out(bn_vertex_sp(i, p));
    msg_text(kMsgOutput, "NODE " + fmt_i(i, 6) + " X= " + e13(z.real()) + " Y= " + e13(z.imag()) + "  " +
                             check_label(bn_vertex_label(i, p)));
    // The angle is held in radians and converted in single precision: 1.5707964 prints as 90
    // degrees.
    const float angle = static_cast<float>(bn_vertex_angle(i, p));
    msg_text(kMsgOutput, "NODE " + fmt_i(i, 6) + " ALPHA " + e13(angle) + " IN DEGREES " +
                             e13(angle * 180.0f / 3.1415927f));
  }
}

// POLY (NR1)[NR2].  Polygons are numbered from 1: a first number below 1
// lists from polygon 1.
void polygon_range() {
  int nr1 = 0;
  cmd_get_int(nr1, 2);
  // Without a second number the range is the single polygon nr1.
  int nr2 = nr1;
  if (cmd_token_exists(3)) cmd_get_int(nr2, 3);
  // One test after both reads covers either number, so nothing is listed from a half-read command.
  if (check_read_failed()) return;
  const int count = bn_polygon_count();
  // Both numbers are tested against the count before anything is listed. With 8 polygons, 6 to 9
  // is refused as a whole and not cut to 6 to 8.
  if (nr1 > count) {
    msg_put(1, "+++START NUMBER OUT OF RANGE; THERE ARE ONLY ");
    msg_put(2, "   " + fmt_i(count, 6) + " POLYGONS+++");
    msg_write(kMsgError, 2);
    return;
  }
  if (nr2 > count) {
    msg_put(1, "+++END NUMBER OUT OF RANGE, THERE ARE ONLY ");
    msg_put(2, "   " + fmt_i(count, 6) + " POLYGONS+++");
    msg_write(kMsgError, 2);
    return;
  }
  // Only the first number is raised: 0 to 3 becomes 1 to 3. The order test has to come after this,
  // since raising nr1 can put it above nr2.
  nr1 = std::max(nr1, 1);
  if (nr1 > nr2) {
    msg_text(kMsgError, "+++NEGATIVE RANGE; THE SECOND NUMBER MUST BE " "LARGER THAN THE FIRST+++");
    return;
  }
  for (int p = nr1; p <= nr2; ++p) list_polygon(p);
}

// Returns false for RETU alone, which ends the loop. SUMM has no case of its own and reaches the
// summary through the default.
bool polygon_run(int word) {
  switch (word) {
    case kPolyPoly: polygon_range(); break;
    case kPolyHelp: check_help(kPolygonText.help_file); break;
    case kPolyRetu: return false;
    default: check_polygon_summary(); break;
  }
  return true;
}

}  // namespace

void check_polygon_summary() {
  msg_text(kMsgOutput, "NUMBER OF POLYGONS ENTERED             : " + fmt_i(bn_polygon_count(), 6));
  msg_text(kMsgOutput, "TOTAL NUMBER OF SIDES ENTERED          : " + fmt_i(bn_point_total(), 6));
  msg_text(kMsgOutput, "MAXIMUM NUMBER OF POLYGONS SUPPORTED   : " + fmt_i(kBnMaxPolygons, 6));
  msg_text(kMsgOutput, "MAXIMUM NUMBER OF SIDES SUPPORTED      : " + fmt_i(kBnMaxPoints, 6));
  msg_text(kMsgOutput, "MAXIMUM NUMBER OF SIDES PER POLYGON    : " + fmt_i(kBnMaxVertices, 6));
}

void check_polygon(int level) {
  g_polygon_check.layer = layer_get_current();
  g_polygon_check.level = level;
  check_module_loop(kPolygonText, nullptr, kPolygonTable, polygon_banner, polygon_run);
}

// ---------------------------------------------------------------------------
// Superblock check
// ---------------------------------------------------------------------------

namespace {

constexpr CheckModuleText kSuperblockText = {nullptr, "+++ILLEGAL OR MISSING PARAMETERS IN SUPERBLOCK-CHECK+++",
                                             "+++ILLEGAL COMMAND IN SUPERBLOCK-CHECK++", nullptr, nullptr,
                                             "SUMM CENT BOX AQUI"};
// SuperblockWord numbers these words from 1 in the same order, so the two must be changed
// together.
constexpr const char* kSuperblockTable = "SUMM RANG CENT BOX AQUI LAYE RETU $";
static_assert(check_words_in_table(kSuperblockText.data_words, kSuperblockTable),
              "the data words are words of the table");
enum SuperblockWord { kSupSumm = 1, kSupRang, kSupCent, kSupBox, kSupAqui, kSupLaye, kSupRetu };

struct SuperblockCheck {
  int layer = 1;  // shown in the banner only
  CheckRange range;
} g_superblock_check;

// The banner goes to the output unit, not as a message.
void superblock_banner() {
  msg_put(1, "\\\\\\  Module=CHECK; Layer=" + fmt_i(g_superblock_check.layer, 4) +
                 " Level=2 Routine=SUPERBLOCK-CHECK       ///");
  msg_put(2, "<SUMMARY><RANGE>(START BOX NR)[END BOX NR]<CENTERS><BOX>(X,Y)<LAYER>(N)");
  msg_put(3, "<AQUIFER><RETURN>");
  msg_write(kMsgOutput, 3);
}

// Only reports; the caller decides what follows. superblock_range still stores its range after
// either message, while centres gives up after the start message.
void box_range_line(const char* head, int count) {
  msg_text(kMsgError, std::string(head) + fmt_i(count, 6) + " BLOCKS");
}

// RANG (NR1)[NR2]: boxes NR1..NR2 of the boxes and the box at infinity.
void superblock_range() {
  CheckRange& r = g_superblock_check.range;
  const int nr1 = cmd_token_int(2);
  const int nr2 = cmd_token_exists(3) ? cmd_token_int(3) : nr1;
  if (check_read_failed()) return;
  // A first number of zero or less starts at box 1, so 0 to 5 is stored as 1 to 5.
  r.start = nr1 > 0 ? nr1 : 1;
  r.set = true;
  const int count = sblock_box_count_all();
  if (r.start > count)
    box_range_line("+++START ADDRESS OUT OF RANGE, THERE ARE ", count);
  else if (nr2 > count)
    box_range_line("+++END ADDRESS OUT OF RANGE, THERE ARE ", count);
  // The end is cut to the boxes there are. With 20 boxes, 3 to 50 is stored as 3 to 20, and 30
  // alone as 30 to 20, an empty range for which centres prints no box.
  r.end = std::min(nr2, count);
}

// CENT: the centres of the boxes of the range that the present grid holds.
void centres() {
  CheckRange& r = g_superblock_check.range;
  if (!check_range_deferred(r)) return;
  const int count = sblock_box_count_all();
  // The grid may have changed since RANG, hence the second test. A range of 5 to 8 is refused once
  // only 4 boxes are left. A range stored empty skips this message, as RANG has already reported
  // it.
  if (r.start <= r.end && r.start > count) {
    box_range_line("+++START ADDRESS OUT OF RANGE, THERE ARE ", count);
    return;
  }
  if (r.end > count) box_range_line("+++END ADDRESS OUT OF RANGE, THERE ARE ", count);
  // The limit is applied in the loop and not written back, so the stored range is whole again if
  // the grid grows.
  for (int b = r.start; b <= std::min(r.end, count); ++b) {
    const PointDp c = position_out(sblock_box_centre(b));
    msg_text(kMsgOutput, "BOX NUMBER: " + fmt_i(b, 4) + " CENTER COORDINATES: " + e13(c.real()) + e13(c.imag()));
  }
}

void box_of_point() {
  PointSp z;
  cmd_get_query_point(z, 2);
  if (check_read_failed()) return;
  // The search takes the point in model coordinates; the converted copy m serves only for the
  // printed line.
  const int box = sblock_box_of_point(z);
  const PointDp m = position_out(z);
  msg_text(kMsgOutput, "X= " + e13(m.real()) + " Y= " + e13(m.imag()) + " BOX NUMBER= " + fmt_i(box, 6));
}

bool superblock_run(int word) {
  SuperblockCheck& c = g_superblock_check;
  switch (word) {
    case kSupRang: superblock_range(); break;
    case kSupCent: centres(); break;
    case kSupBox: box_of_point(); break;
    case kSupAqui: break;
    case kSupLaye: check_layer_command(c.layer, false, nullptr, nullptr); break;
    case kSupRetu: return false;
    default: check_superblock_summary(); break;
  }
  return true;
}

}  // namespace

// The first eight lines are collected by msg_put and written as one block, then the tolerance
// follows by itself. The corners go through map_x and map_y because they are positions; the box
// width is a length and is printed as it is.
void check_superblock_summary() {
  float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f;
  sblock_window_get(x1, y1, x2, y2);
  msg_put(1, "BOX COORDINATES; LOWER LEFT CORNER : ");
  msg_put(2, "X= " + e13(map_x(x1)) + " Y= " + e13(map_y(y1)));
  msg_put(3, "UPPER RIGHT CORNER :");
  msg_put(4, "X= " + e13(map_x(x2)) + " Y= " + e13(map_y(y2)));
  msg_put(5, "NUMBER OF BOXES IN X-DIRECTION                = " + fmt_i(sblock_columns(), 8));
  msg_put(6, "NUMBER OF BOXES IN Y-DIRECTION                = " + fmt_i(sblock_rows(), 8));
  msg_put(7, "TOTAL NUMBER OF BOXES (INCLUDING INFINITY BOX)= " + fmt_i(sblock_box_count_all(), 8));
  msg_put(8, "BOX WIDTH                                     = " + e13(sblock_box_size()));
  msg_write(kMsgOutput, 8);
  msg_text(kMsgOutput, "TOLERANCE                                     = " + e13(sblock_tolerance()));
}

// Assigning a fresh struct brings back the member defaults, layer 1 and level 2.
void check_polygon_reset() { g_polygon_check = PolygonCheck{}; }
void check_superblock_reset() { g_superblock_check = SuperblockCheck{}; }

// The loop is given the address of the same range that RANG and CENT use, so both sides work on
// one copy.
void check_superblock() {
  g_superblock_check.layer = layer_get_current();
  check_module_loop(kSuperblockText, &g_superblock_check.range, kSuperblockTable, superblock_banner, superblock_run);
}
