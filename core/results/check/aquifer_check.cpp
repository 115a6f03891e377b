// AQUI in CHECK: the layer defaults, the property entries of a zone
// polygon and the relation between two polygons.
#include <string>

#include "aquifer/aquifer.h"
#include "check/check.h"
#include "check/check_frame.h"
#include "command/command_line.h"
#include "command/fortran_format.h"
#include "command/messages.h"

namespace {

constexpr CheckModuleText kText = {"check#aqui#", "+++illegal or missing parameters in aquifer-check+++",
                                   "+++illegal command in aquifer-check++", nullptr, nullptr, "SUMM POLY GLOB TEST"};
constexpr const char* kTable = "SUMM POLY LAYE GLOB TEST RETU $";
static_assert(check_words_in_table(kText.data_words, kTable), "the data words are words of the table");
enum AquiferWord { kSumm = 1, kPoly, kLaye, kGlob, kTest, kRetu };
static_assert(cmd_keyword_count(kTable) == kRetu, "the keyword table and its words agree");

struct AquiferCheck {
  int layer = 1;
} g_aquifer_check;

void banner() {
  msg_put(1, "\\\\\\  MODULE=CHECK; LAYER=" + fmt_i(g_aquifer_check.layer, 4) +
                 "   LEVEL=2    ROUTINE=AQUIFER CHECK     ///");
  msg_put(2, "<SUMMARY><LAYER>(NR)<POLYGON>(KEY)<GLOBAL><AVTHICK><RETURN>");
  msg_write(kMsgMessage, 2);
}

void global_properties() {
  const int layer = g_aquifer_check.layer;
  msg_put(1, "GLOBAL PROPERTIES FOR LAYER " + fmt_i(layer, 4));
  msg_put(2, "  HYDR.COND    THICKNESS   BASE ELEVATION  POROSITY");
  std::string values;
  for (int kind : {kConductivity, kThickness, kBase, kPorosity})
    values += fmt_e(aquifer_layer_default(kind, layer), 13, 5, 1);
  msg_put(3, values);
  msg_write(kMsgOutput, 3);
}

// The key at token n cut or padded to 32 characters.
std::string key_text(int n) {
  std::string key(cmd_token(n));
  key.resize(32, ' ');
  return key;
}

void key_not_found(int n) { msg_text(kMsgError, "+++POLYGON WITH KEY " + key_text(n) + " NOT FOUND+++"); }

// The polygon named at token n: its number, 0 for the infinite domain, -1
// when the key names nothing.  A missing token leaves the reader's flags.
bool read_key(int n, int& polygon) {
  if (!cmd_token_exists(n)) {
    cmd_flags().missing = cmd_flags().illegal = true;
    return false;
  }
  bn_read_polygon_key(n, polygon);
  return true;
}

void zone_entries() {
  int p = -1;
  if (!read_key(2, p)) return;
  if (p < 0) {
    key_not_found(2);
    cmd_flags().missing = true;
    return;
  }
  // The key of the infinite domain is a valid answer, not an error.
  cmd_clear_flags();
  const int zone = p > 0 ? zone_of_polygon(p) : 0;
  if (zone == 0) {
    global_properties();
    return;
  }
  for (int e = 1; e <= aquifer_entry_total(); ++e) {
    if (aquifer_get_entry_zone(e) != zone) continue;
    int kind = 0, layer = 0, polygon = 0;
    double value = 0.0;
    PointDp point;
    aquifer_get_entry(kind, layer, polygon, e, value, point);
    const char* label = nullptr;
    switch (kind) {
      case kConductivity: label = " HYDR. COND. "; break;
      case kThickness: label = " THICKNESS   "; break;
      case kBase: label = " BASE ELEV.  "; break;
      case kPorosity: label = " POROSITY    "; break;
      default: continue;
    }
    msg_text(kMsgOutput, "POLY NR " + fmt_i(zone, 4) + label + fmt_d(value, 13, 5, 1));
  }
}

// TEST (KEY1,KEY2).  The relation is defined between stored polygons only:
// a key of the infinite domain is reported as one that names no polygon.
void polygon_relation() {
  int p1 = -1, p2 = -1;
  if (!read_key(2, p1) || !read_key(3, p2)) return;
  const bool found1 = p1 > 0, found2 = p2 > 0;
  if (!found1) key_not_found(2);
  if (!found2) key_not_found(3);
  if (!found1 || !found2) {
    cmd_flags().missing = true;
    return;
  }
  cmd_clear_flags();
  bool crossing = false;
  const bool inside = bn_polygon_within(p1, p2, crossing);
  std::string line;
  if (inside)
    line = "polygon " + fmt_i(p1, 6) + " inside polygon " + fmt_i(p2, 6);
  else if (crossing)
    line = "polygon " + fmt_i(p1, 6) + " intersects with polygon " + fmt_i(p2, 6);
  else
    line = "polygons " + fmt_i(p1, 6) + " and " + fmt_i(p2, 6) + " have no common points";
  msg_text(kMsgOutput, line);
}

}  // namespace

void check_aquifer_summary() {
  msg_put(1, "AQUIFER SUMMARY:");
  msg_put(2, "GLOBAL PROPERTIES:");
  msg_put(3, "LAYER BASE ELEV.   THICKNESS    HYDR. COND.  POROSITY");
  msg_write(kMsgOutput, 3);
  for (int layer = 1; layer <= aquifer_layer_count(); ++layer) {
    std::string line = fmt_i(layer, 4);
    for (int kind : {kBase, kThickness, kConductivity, kPorosity})
      line += fmt_d(aquifer_layer_default(kind, layer), 13, 5, 1);
    msg_text(kMsgOutput, line);
  }
  // The domains with a property defined: the entries of each kind, over
  // all layers.
  int domains[5] = {};
  for (int kind = 1; kind <= 4; ++kind)
    for (int layer = 1; layer <= aquifer_max_layers(); ++layer) domains[kind] += aquifer_kind_layer_count(kind, layer);
  msg_put(1, "TOTAL NUMBER OF POLYGONS: " + fmt_i(zone_count(), 6));
  msg_put(2, "NR OF DOMAINS WITH HYDRAULIC CONDUCTIVITY DEFINED: " + fmt_i(domains[kConductivity], 6));
  msg_put(3, "NR OF DOMAINS WITH THICKNESS DEFINED:              " + fmt_i(domains[kThickness], 6));
  msg_put(4, "NR OF DOMAINS WITH BASE ELEVATION DEFINED:         " + fmt_i(domains[kBase], 6));
  msg_put(5, "NR OF DOMAINS WITH POROSITY DEFINED:               " + fmt_i(domains[kPorosity], 6));
  msg_write(kMsgOutput, 5);
}

namespace {

bool run(int word) {
  switch (word) {
    case kPoly: zone_entries(); break;
    case kLaye: check_layer_command(g_aquifer_check.layer, false, nullptr, nullptr); break;
    case kGlob: global_properties(); break;
    case kTest: polygon_relation(); break;
    case kRetu: return false;
    default: check_aquifer_summary(); break;
  }
  return true;
}

}  // namespace

// The module layer starts at the lowest layer in use, whatever the current
// layer.
void check_aquifer() {
  g_aquifer_check.layer = aquifer_layer_count();
  check_module_loop(kText, nullptr, kTable, banner, run);
}

void check_aquifer_reset() { g_aquifer_check = AquiferCheck{}; }
