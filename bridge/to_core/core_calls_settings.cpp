// The module settings that change results and that no element's line of
// the model file carries: written as blocks of their own ahead of the
// elements, when they differ from the modules' own start values (as a run
// begins and as their resets leave them; or, where a reset gives other
// values than the start, whenever the module has elements).
#include <cmath>
#include <string>
#include <vector>

#include "aquifer/polygons.h"
#include "arel/arel_tables.h"
#include "bridge/core_calls.h"
#include "command/str_utils.h"
#include "curvi/curvi.h"
#include "curvi/strings.h"
#include "doublets/doublets.h"
#include "model_text.h"
#include "varel/varel_tables.h"
#include "warel/warel.h"
#include "wells/wells.h"

namespace {

void setting(std::vector<std::string>& block, const char* word, double value) {
  block.push_back(std::string("  ") + word + " " + str_exact_number(value));
}

void add_block(std::vector<std::string>& lines, const char* module, const std::vector<std::string>& block) {
  if (block.empty()) return;
  lines.emplace_back(module);
  lines.insert(lines.end(), block.begin(), block.end());
  lines.emplace_back("  return");
}

}  // namespace

std::vector<std::string> core_module_settings_lines(bool doublets, bool varels, bool aquitards) {
  std::vector<std::string> lines;
  // POLYGON and STRING: the tolerances of the polygons' intersections and
  // of the strings' straight segments (read as doubles).
  std::vector<std::string> polygon;
  if (bn_tolerance() != kBnToleranceStart) polygon.push_back("  tol " + model_double_text(bn_tolerance()));
  if (bn_node_factor() != kBnNodeFactorStart) polygon.push_back("  tnod " + model_double_text(bn_node_factor()));
  if (bn_side_factor() != kBnSideFactorStart) polygon.push_back("  tsid " + model_double_text(bn_side_factor()));
  add_block(lines, "polygon", polygon);
  std::vector<std::string> string;
  if (std::fabs(string_tolerance()) != kStringToleranceStart)
    string.push_back("  stol " + model_double_text(std::fabs(string_tolerance())));
  add_block(lines, "string", string);
  // WELL: SBFA the superblocks' far radius of the wells.  (FACT multiplies
  // the discharges entered after it: it comes after the wells, which are
  // written with the discharges the core holds.)
  std::vector<std::string> well;
  if (well_sbfar() != kWellSbfarStart && well_sbfar_scale() > 0.0f)
    setting(well, "sbfa", 2.0 * well_sbfar() / well_sbfar_scale());
  add_block(lines, "well", well);
  // AREL: the far factor of the elements' series and the superblocks' far
  // factor (SBFA takes twice the factor kept).
  ArelFileState arel;
  arel_file_state_get(arel);
  std::vector<std::string> area;
  if (arel.far_factor != kArelFarFactorStart) setting(area, "rarf", arel.far_factor);
  if (arel.sbfar != kArelSbfarStart) setting(area, "sbfa", 2.0 * arel.sbfar);
  add_block(lines, "arel", area);
  // DOUB: the tolerance and the far field of the doublets (a run starts
  // with other values than a reset leaves).
  std::vector<std::string> doublet;
  if (doublets) {
    setting(doublet, "tole", doublet_tolerance());
    setting(doublet, "far", doublet_far_distance());
    setting(doublet, "term", doublet_far_term_count());
    setting(doublet, "mint", doublet_min_terms());
  }
  add_block(lines, "doublet", doublet);
  // ATAR: the block's RETURN fits the resistivities of the aquitard data
  // (a session that took the file's lines with SUPPRESS on would not).
  std::vector<std::string> aquitard;
  if (aquitards) aquitard.emplace_back("  supp off");
  add_block(lines, "atard", aquitard);
  // CUREL: the curvilinear elements' superblock far factor (SBFA takes
  // twice the factor kept) and their superblock factor.
  std::vector<std::string> curvi;
  if (curvi_sbfar() != kCurviSbfarStart) setting(curvi, "sbfa", 2.0 * curvi_sbfar());
  if (curvi_factor() != kCurviFactorStart) setting(curvi, "sbtr", curvi_factor());
  add_block(lines, "curel", curvi);
  // VARE: the accuracy of the varels' fits and series, their mode and the
  // superblocks' far factor (the module's reset leaves other values than a
  // run starts with).
  std::vector<std::string> varel;
  if (varels) {
    const VarelSettings& v = vt().settings;
    setting(varel, "rmlt", v.tolerance);
    setting(varel, "far", v.far_radius);
    varel.push_back("  root " + str_exact_number(v.root_low) + " " + str_exact_number(v.root_high));
    setting(varel, "node", v.node_tolerance);
    setting(varel, "fter", v.far_terms);
    setting(varel, "fzmt", v.far_zm_terms);
    setting(varel, "term", v.max_terms);
    setting(varel, "zmfa", v.zm_far_radius);
    setting(varel, "fcte", v.contour_far_terms);
    setting(varel, "cfar", v.contour_far_radius);
    // APTE n keeps n - 1 terms (and 1 for n = 1).
    setting(varel, "apte", v.approx_degree + 1);
    varel.emplace_back(v.approx_mode ? "  appr" : "  exac");
    setting(varel, "sbfa", 2.0 * v.sbfa_half);
  }
  add_block(lines, "vare", varel);
  return lines;
}

std::vector<std::string> core_module_final_lines() {
  std::vector<std::string> lines;
  // WELL: the discharge factor and the yield of transient wells entered
  // without one, for the wells entered after the file.
  std::vector<std::string> well;
  if (well_factor() != kWellFactorStart) setting(well, "fact", well_factor());
  if (well_default_storage() != 0.0) well.push_back("  syie " + model_double_text(well_default_storage()));
  add_block(lines, "well", well);
  return lines;
}

float core_well_factor() { return well_factor(); }

std::vector<std::string> core_warel_settings_lines() { return warel_settings_lines(); }

int core_varel_storage_series_count() { return vt().storage_records; }
