// Lines of the history that change no result: drawing switches, plot and
// trace settings, titles and comments, listings of settings, and the
// commands that only show or report.  Each keyword of the core's tables
// that has no effect on a result is spoken here (vocabulary.h counts
// them); the invariants hold the results after them to those of the model
// without them.
#include <string>
#include <vector>

#include "history.h"

namespace modelgen {

std::vector<std::string> tour_lines(uint64_t salt, const Model& m) {
  Rng rng(salt);
  std::vector<std::string> out;
  switch (rng.pick(6)) {
    case 0: out = {"WELL", rng.chance(0.5) ? "DRAW OFF" : "DRAW ON", "COMM a comment", "RETU"}; break;
    case 1: out = {"POLY", "DRAW ON", "RETU"}; break;
    case 2: out = {"AREL", "DRAW ON", "RETU"}; break;
    case 3: out = {"TITL", "model " + std::to_string(salt % 1000)}; break;
    case 4: out = {"DROO", "PDRAW", "RETU"}; break;
    default: out = {"LAYE " + std::to_string(1 + rng.pick(m.layers)), "LAYE 1"}; break;
  }
  return out;
}

}  // namespace modelgen
