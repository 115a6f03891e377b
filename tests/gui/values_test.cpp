/*
 * Checks the change flags, default values and layer interface numbers of the values class. Setting
 * one category may also mark others that depend on it, while clearing acts on a single category.
 */
#include <gtest/gtest.h>

#include <set>

#include "gui/Values.h"

namespace {
std::set<int> Marked(const aem::Values_c& v) {
  std::set<int> marked;
  // The range runs past both ends of the codes that can be marked, 2 to 10, so a stray flag for 0,
  // 1, 11 or 12 would show up.
  for (int code = 0; code <= 12; ++code)
    if (v.IsModified(code)) marked.insert(code);
  return marked;
}
}  // namespace

TEST(ValuesChangeFlags, EachCategoryMarksTheFamiliesThatDependOnIt) {
  const struct {
    int code;
    std::set<int> marked;
  } cases[] = {{2, {2, 4, 5, 7, 8, 10}}, {3, {3, 10}}, {4, {4}}, {5, {4, 5, 10}}, {6, {6}}, {7, {7}},
               {8, {7, 8}},             {9, {9}},     {10, {10}}, {1, {}},         {11, {}}, {0, {}}};
  for (const auto& c : cases) {
    // A new object for each case keeps the marks of one code out of the next.
    aem::Values_c v;
    v.SetModified(c.code);
    EXPECT_EQ(Marked(v), c.marked) << c.code;
    EXPECT_EQ(v.AnyModified(), !c.marked.empty()) << c.code;
  }
}

TEST(ValuesChangeFlags, ClearingAnUnknownCategoryChangesNothing) {
  aem::Values_c v;
  v.SetModified(3);
  v.ClearModified(12);
  EXPECT_TRUE(v.AnyModified());
  v.ClearModified(3);
  // Setting 3 also marked 10, so both must be cleared before nothing counts as modified.
  v.ClearModified(10);
  EXPECT_FALSE(v.AnyModified());
}

TEST(ValuesDefaults, NewElementsStartFromTheDefaults) {
  aem::Values_c v;
  EXPECT_EQ(v.givenVaStrength, 0.001);
  EXPECT_EQ(v.resistanceVaResistance, 1000.0);
  EXPECT_EQ(v.leakyVaPorosity, 0.3);
  EXPECT_EQ(v.doubletOrder, 6);
  EXPECT_EQ(v.curviOverspecification, 4.0);
}

TEST(ValuesInterfaces, BoundariesLieBetweenLayersAndTheOuterFacesAreNone) {
  EXPECT_EQ(aem::MaxLayerCount(), 6);
  EXPECT_EQ(aem::InterfaceIndex(1, 1), 0);  // top of layer 1
  EXPECT_EQ(aem::InterfaceIndex(0, 6), 0);  // bottom of layer 6
  // The bottom of layer 2 and the top of layer 3 are the same boundary and share the number 2,
  // that of the layer above.
  EXPECT_EQ(aem::InterfaceIndex(0, 2), 2);
  EXPECT_EQ(aem::InterfaceIndex(1, 3), 2);
  EXPECT_EQ(aem::InterfaceIndex(0, 3), 3);  // whatever the layers in use
  EXPECT_EQ(aem::InterfaceIndex(1, 0), 0);
  EXPECT_TRUE(aem::InterfaceIsTop(2, 3));
  EXPECT_FALSE(aem::InterfaceIsTop(3, 3));
}
