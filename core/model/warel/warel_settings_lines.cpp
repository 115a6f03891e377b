// The WARE module's settings that shape the well-area elements (their
// orders, far field, overspecification, cut-off and powers), as the
// module's command lines.
#include <string>
#include <vector>

#include "command/str_utils.h"
#include "warel/warel.h"
#include "warel/warel_tables.h"

std::vector<std::string> warel_settings_lines() {
  const WarelTables& t = warel_tables();
  const BesselShape shape;
  std::vector<std::string> lines;
  const auto add = [&lines](const char* word, double value) {
    lines.push_back(std::string("  ") + word + " " + str_exact_number(value));
  };
  // TERM n keeps n - 1 terms (and 1 for n = 1).
  if (t.terms != kWarelTermsStart) add("term", t.terms + 1);
  if (t.far_terms != kWarelFarTermsStart) add("fter", t.far_terms);
  if (t.far_radius != kWarelFarRadiusStart) add("far", t.far_radius);
  if (t.overspec != kWarelOverspecStart) add("over", t.overspec);
  if (t.shape.cutoff != shape.cutoff) add("r0", t.shape.cutoff);
  if (t.shape.m != shape.m || t.shape.n != shape.n)
    lines.push_back("  powe " + std::to_string(t.shape.m) + " " + std::to_string(t.shape.n));
  return lines;
}
