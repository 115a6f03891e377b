// The limits checked before a varel is added: the lists' capacity, the
// core's varels, contours and sides, the given-varel contours, and the
// allocators' refusals.
#include <gtest/gtest.h>

#include <string>

#include "gui/model/Polygon.h"
#include "varel_fixture.h"

using namespace aem;

class VarelLimits : public VarelModel {
 protected:
  // `n` resistance varels without a polygon.
  static void Fill(VarelLists& lists, int n) {
    for (int i = 0; i < n; ++i) lists.all.Append(new MLRes_c);
  }
  // The answer of the check and the text of its "Error" box.
  static std::string Refusal(const char* kindName, Polygon_c* polygon) {
    return Messages([&] { EXPECT_EQ(Container().CheckVarelLimits(kindName, polygon, 1), 0); });
  }
};

TEST_F(VarelLimits, TheCoresTwoThousandVarelsAndTheListsFourThousandAndOne) {
  Fill(Container().resVarels, 1999);
  EXPECT_EQ(Container().CheckVarelLimits(kind::kResistanceVA, nullptr, 1), 1);
  Fill(Container().resVarels, 1);
  std::string text = Refusal(kind::kResistanceVA, nullptr);
  EXPECT_NE(text.find("The maximum number of varels is 2000."), std::string::npos) << text;
  // Area elements do not count against the core's varels.
  for (int i = 0; i < 2001; ++i) Container().mresVarels.all.Append(new MLMRes_c);
  Polygon_c* arel = AddPolygon(Square(0, 0, 10), "AREL");
  for (int i = 0; i < 2001; ++i) Container().mresVarels.all.items[i]->polygon = arel;
  EXPECT_EQ(Container().ArelCount(), 2001);
  text = Refusal(kind::kResistanceVA, nullptr);
  EXPECT_NE(text.find("The maximum number of varels is 4001."), std::string::npos) << text;
  for (int i = 0; i < 2001; ++i) Container().mresVarels.all.items[i]->polygon = nullptr;
}

TEST_F(VarelLimits, ANewVarelOnAnAreaElementPolygonCountsAsAnAreaElement) {
  Polygon_c* arel = AddPolygon(Square(0, 0, 10), "AREL");
  EXPECT_EQ(Container().CheckVarelLimits(kind::kGivenVA, arel, 1), 1);
  // Beyond the core's varels a new area element still fits.
  Fill(Container().resVarels, 2000);
  EXPECT_EQ(Container().CheckVarelLimits(kind::kResistanceVA, arel, 1), 1);
  EXPECT_NE(Refusal(kind::kResistanceVA, nullptr).find("2000"), std::string::npos);
}

TEST_F(VarelLimits, ANewContourBeyondThreeHundredIsRefusedButAVarelOfAnExistingOneFits) {
  Polygon_c* first = nullptr;
  for (int i = 0; i < 300; ++i) {
    Polygon_c* p = AddPolygon(Square(20.0 * i, 0, 10), "P" + std::to_string(i));
    Add<MLRes_c>(Container().resVarels, p, 20.0 * i + 5, 5);
    if (first == nullptr) first = p;
  }
  Polygon_c* fresh = AddPolygon(Square(0, 100, 10), "FRESH");
  std::string text = Refusal(kind::kResistanceVA, fresh);
  EXPECT_NE(text.find("The maximum number of polygons that can be associated with varels is 300."), std::string::npos)
      << text;
  EXPECT_EQ(Container().CheckVarelLimits(kind::kResistanceVA, first, 1), 1);
  // A given varel on a polygon without one needs a contour too.
  text = Refusal(kind::kGivenVA, fresh);
  EXPECT_NE(text.find("The maximum number of given varels is 300."), std::string::npos) << text;
  text = Messages([] { EXPECT_EQ(Container().CheckGivenVarelLimits(nullptr, 1), 0); });
  EXPECT_NE(text.find("The maximum number given varel polygons is 300."), std::string::npos) << text;
}

TEST_F(VarelLimits, TheSidesOfTheContoursCountAgainstTheCoresTotal) {
  // 45 contours of 100 sides: 4500 sides; a 46th is refused.
  std::vector<WorldPoint> circle;
  for (int k = 0; k < 100; ++k)
    circle.push_back(WorldPoint(10.0 * std::cos(k * 0.0628318530718), 10.0 * std::sin(k * 0.0628318530718)));
  for (int i = 0; i < 45; ++i) {
    std::vector<WorldPoint> nodes = circle;
    for (WorldPoint& n : nodes) n += WorldPoint(30.0 * i, 0);
    Polygon_c* p = AddPolygon(nodes, "C" + std::to_string(i));
    Add<MLRes_c>(Container().resVarels, p, 30.0 * i, 0);
  }
  std::vector<WorldPoint> nodes = circle;
  for (WorldPoint& n : nodes) n += WorldPoint(0, 100);
  Polygon_c* next = AddPolygon(nodes, "NEXT");
  const std::string text = Refusal(kind::kResistanceVA, next);
  EXPECT_NE(text.find("The maximum total number of varel polygon sides is 4500."), std::string::npos) << text;
}

TEST_F(VarelLimits, TheAllocatorsRefuseWhatTheListsCannotTake) {
  Fill(Container().leakyVarels, 4000);
  std::string text = Messages([] { EXPECT_FALSE(Container().AllocResVarels(0, 1)); });
  EXPECT_NE(text.find("The maximum number of varels has been exceeded."), std::string::npos) << text;
  text = Messages([] { EXPECT_FALSE(Container().AllocGivenVarels(0, 1)); });
  EXPECT_TRUE(text.empty()) << text;
  EXPECT_EQ(Container().givenVarels.all.items[0], nullptr);
  EXPECT_TRUE(Container().AllocGivenVarels(0, 0));
  ASSERT_NE(Container().givenVarels.all.items[0], nullptr);
  EXPECT_EQ(Container().givenVarels.all.count, 0);  // the caller counts it in
  EXPECT_TRUE(Container().AllocMResVarels(3, 2));   // an empty range
}
