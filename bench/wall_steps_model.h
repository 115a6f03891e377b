// The model of the benchmarks of curvilinear walls that zone sides cross:
// five impermeable strings of 12 elements (DOF 3), tips included, across
// a field of eight zone strips (30 wide, 50 apart, k 2 in k 10) in a
// uniform flow, so that most elements step once or twice between their
// nodes; or the walls alone, or the zones alone.  The commands enter the
// model; they neither solve nor grid.
#pragma once

#include <sstream>
#include <string>

inline std::string wall_steps_commands(bool zones, bool walls) {
  std::ostringstream s;
  s << "AQUI\nPERM 10\nTHIC 20\nBASE 10\nPORO 0.3\nRETU\nGIVE\nUNIF 0.5 80\nRETU\nREFE\n-3000 0 60\nRETU\n";
  if (zones)
    for (int i = 0; i < 8; ++i) {
      const int x = -200 + 50 * i;
      s << "POLY\nINPU Z" << i << "\n"
        << x << " -400\n"
        << x + 30 << " -400\n"
        << x + 30 << " 400\n"
        << x << " 400\nRETU\nAQUI\nPOLY Z" << i << "\nPERM " << x + 15 << " 0 2\nRETU\n";
    }
  if (walls)
    for (int w = 0; w < 5; ++w) {
      const double y = -200.0 + 100.0 * w;
      s << "STRING\nINPUT w" << w << "\nTIP\n-230 " << y << "\n-190 " << y + 3 << "\n";
      for (int k = 1; k < 11; ++k) {
        const double x0 = -190.0 + 37.0 * (k - 1), x1 = x0 + 37.0;
        s << "CU\n" << 0.5 * (x0 + x1) << " " << y + 3 + 2.0 * (k % 2) << "\n" << x1 << " " << y + 3 << "\n";
      }
      s << "TIP\n"
        << 200 << " " << y << "\nRETURN\nRETURN\nCURE\nSTRI w" << w << "\nDOF 3\nIMPE\nBOUNDARY\n-230 " << y
        << " 1\nRETURN\nRETURN\n";
    }
  return s.str();
}
