// Shared set-up of the curvilinear tests: the core-wide reset before and
// after each test (the element tests'), geometry strings and curvilinear
// strings built through the entries the front end uses.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "curvi/curvi.h"
#include "curvi/curvi_construction.h"
#include "curvi/curvi_elements.h"
#include "curvi/curvi_tables.h"
#include "curvi/strings.h"
#include "framework/elements_fixture.h"

// One segment of a geometry string: TIP or CU with its middle point.
struct Segment {
  bool tip;
  PointDp end;
  PointDp middle;
};

class CurviTest : public ElementsTest {
 public:
  // A geometry string from `start` through the segments; its number.
  static int geometry(const std::string& key, PointDp start, const std::vector<Segment>& segments, bool open = true) {
    std::vector<int32_t> codes(key.begin(), key.end());
    EXPECT_TRUE(string_create(codes.data(), static_cast<int>(codes.size()), open));
    for (const Segment& s : segments) {
      PointDp a = start, m = s.middle;
      EXPECT_TRUE(string_add_segment(s.tip, a, s.end, m));
      start = s.end;
    }
    return string_get_count();
  }
  // A curvilinear string of `kind` over geometry string g, set up, without
  // data points or control points; its number.
  static int build(int g, int kind, int dof = 0, double discharge = 0.0, int layer = 1) {
    EXPECT_TRUE(curvi_new_string(g, kind, layer, discharge));
    curvi_build_elements(dof, 2.0);
    EXPECT_TRUE(curvi_string_setup());
    return curvi_get_string_count();
  }
};

inline double rel_diff(PointDp a, PointDp b) { return std::abs(a - b) / std::max(std::abs(b), 1e-300); }
