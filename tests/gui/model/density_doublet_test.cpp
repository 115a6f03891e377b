// Density points and doublets: read-back against the core's counts, the
// send steps, their blocks and the check of manual doublets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bridge/core_calls.h"
#include "bridge/core_entry.h"
#include "gui/model/Aquifer.h"
#include "gui/model/Density.h"
#include "gui/model/Doublet.h"
#include "gui/model/Polygon.h"
#include "gui/model/Segment.h"
#include "model_fixture.h"

using namespace aem;

namespace {

// A doublet of the container between the two points.
Doublet_c* AddDoublet(WorldPoint a, WorldPoint b, int layer = 1) {
  Doublet_c* d = model_container->NewDoublet();
  // The segment holds the two ends; NewDoublet takes no points.
  d->segment = new Segment_c(a, b);
  d->layer = layer;
  return d;
}

}  // namespace

class DensityPoints : public ModelTest {};

TEST_F(DensityPoints, AReadBackOverwritesInOrderAndDeletesTheSurplus) {
  // The pointers are kept to prove that the read refills the existing objects instead of making
  // new ones.
  std::vector<Density_c*> before;
  for (int i = 0; i < 5; ++i) before.push_back(Container().NewDensityPoint());
  // The fourth point is beyond the three the core holds, so it is deleted while selected and the
  // selection count must follow.
  before[3]->ToggleSelected();
  for (int i = 1; i <= 3; ++i) ASSERT_TRUE(core_vden_add_point(1, {10.0 * i, 0}, 1000.0 + i, -5.0 * i, false));
  // Without the module's mark nothing is read.
  core_vden_set_layer(0);
  Container().DensityFromTavro();
  EXPECT_EQ(Container().DensityCount(), 5);
  core_vden_set_layer(1);
  Container().DensityFromTavro();
  ASSERT_EQ(Container().DensityCount(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Container().DensityAt(i), before[static_cast<std::size_t>(i)]);
    // Core point 1 lands at index 0 with density 1001 and elevation -5, point 2 at index 1 with
    // 1002 and -10.
    EXPECT_EQ(Container().DensityAt(i)->density, 1001.0 + i);
    EXPECT_EQ(Container().DensityAt(i)->z, -5.0 * (i + 1));
  }
  EXPECT_EQ(Container().SelectedDensityCount(), 0);
}

TEST_F(DensityPoints, TheBlockOfALayerListsXYElevationAndDensity) {
  EXPECT_EQ(Written([](FILE* f) { Container().WriteDensity(f, 1); }), "");
  Density_c* d = Container().NewDensityPoint();
  d->SetPoint(1.5, 2.5);
  d->z = -10;
  d->density = 1025;
  // A point of layer 2 must not show up in the block of layer 1.
  Density_c* other = Container().NewDensityPoint();
  other->layer = 2;
  EXPECT_EQ(Written([](FILE* f) { Container().WriteDensity(f, 1); }),
            "vdens\n"
            "  layer 1\n"
            "  input\n"
            "  1.5 2.5 -10 1025\n"
            "  return\n");
  EXPECT_EQ(Written([](FILE* f) { Container().WriteSelectedDensity(f, 1); }), "");
  EXPECT_EQ(Container().DensityInLayer(2), 1);
  EXPECT_EQ(Container().DensityInLayer(3), 0);
}

TEST_F(DensityPoints, ThePointsNotUnderEditReachTheCoreWhenMarked) {
  const double heights[3] = {-1, -2, -3};
  for (double z : heights) {
    Density_c* d = Container().NewDensityPoint();
    d->SetPoint(z * 10, 5);
    d->z = z;
    // Density is tied to elevation, 1001 for -1 up to 1003 for -3, so each point can be checked
    // whatever its place in the core.
    d->density = 1000 - z;
  }
  Container().BeginEdit(Container().DensityAt(1));  // under edit: not sent
  ModelValues().SetModified(kCategoryDensity);
  Container().DensityToTavro();
  EXPECT_FALSE(ModelValues().IsModified(kCategoryDensity));
  // Three points less the one under edit.
  ASSERT_EQ(core_vden_point_count(), 2);
  std::vector<double> elevations;
  for (int n = 1; n <= 2; ++n) {
    int layer = 0;
    PointDp p;
    double density = 0, z = 0;
    // Starts as true so that the false expected below must come from the call.
    bool off = true;
    ASSERT_TRUE(core_vden_get_point(n, layer, p, density, z, off));
    EXPECT_EQ(density, 1000 - z);
    EXPECT_FALSE(off);
    elevations.push_back(z);
  }
  // Sorting keeps the test free of the order in the core; -2, the point under edit, is the one
  // missing.
  std::sort(elevations.begin(), elevations.end());
  EXPECT_EQ(elevations, (std::vector<double>{-3, -1}));
}

class Doublets : public ModelTest {};

TEST_F(Doublets, TheLinesGiveTheOrderTheOverspecificationAndTheEnds) {
  Doublet_c* d = AddDoublet({1, 2}, {3, 4});
  EXPECT_EQ(d->order, 6);
  EXPECT_EQ(d->overspec, 4);
  EXPECT_EQ(Written([d](FILE* f) { d->WriteInput(f); }),
            "  order 6\n"
            "  overspec 4\n"
            "  element\n"
            "    1 2\n"
            "    3 4\n");
  // While the core makes the doublets, none is written.
  EXPECT_EQ(Written([](FILE* f) { Container().WriteDoublets(f, 1); }), "");
  // With manual doublets the same call writes the block.
  SetAutoDoublets(false);
  EXPECT_EQ(Written([](FILE* f) { Container().WriteDoublets(f, 1); }).rfind("doublet\n  layer 1\n  order 6\n", 0), 0u);
  EXPECT_EQ(Written([](FILE* f) { Container().WriteDoublets(f, 2); }), "");
}

TEST_F(Doublets, SnappingPrefersTheFirstEnd) {
  Doublet_c* d = AddDoublet({0, 0}, {1, 0});
  WorldPoint p(0.5, 0);
  // Both ends are 0.5 away and within 0.6, so the first one wins the tie.
  ASSERT_TRUE(d->SnapToEnd(p, 0.6));
  EXPECT_EQ(p, WorldPoint(0, 0));
  p = {0.9, 0};
  // The first end is now 0.9 away, beyond 0.2, which leaves the second at 0.1.
  ASSERT_TRUE(d->SnapToEnd(p, 0.2));
  EXPECT_EQ(p, WorldPoint(1, 0));
  // The point is set to (5, 5) inside the call and keeps that value for the last check.
  EXPECT_FALSE(d->SnapToEnd(p = {5, 5}, 0.2));
  Doublet_c bare;
  EXPECT_EQ(bare.End2(), WorldPoint(0, 0));
  // Without a segment the ends read as (0, 0), but that is no real end: it is about 7.1 away,
  // within the tolerance of 10, and still there is no snap.
  EXPECT_FALSE(bare.SnapToEnd(p, 10.0));
}

TEST_F(Doublets, ManualDoubletsOffEveryInhomogeneityArePutUnderEditAndCounted) {
  Doublet_c* on = AddDoublet({0, 0}, {100, 0});
  Doublet_c* otherLayer = AddDoublet({0, 0}, {0, 100}, 2);
  Doublet_c* off = AddDoublet({30, 30}, {60, 60});
  // Automatic doublets: no check at all.
  EXPECT_TRUE(Messages([] { EXPECT_EQ(Container().CheckManualDoublets(1), 0); }).empty());
  SetAutoDoublets(false);
  // No aquifer polygon exists yet, so all three count as off, even the one that will lie on a side
  // later.
  std::string messages = Messages([] { EXPECT_EQ(Container().CheckManualDoublets(1), 3); });
  EXPECT_NE(messages.find("3 doublet elements are not on any aquifer polygons - please check your model"),
            std::string::npos);
  Polygon_c* p = AddPolygon(Square(0, 0, 100), "P");
  // The polygon needs an aquifer as a member to be an inhomogeneity. The first doublet then lies
  // on its lower side, the second on its left side but in layer 2, and the third runs inside it.
  PolyAquifer_c* a = Container().NewPolyAquifer();
  a->SetPolygon(p);
  // An argument of 0 gives the count without the message.
  messages = Messages([] { EXPECT_EQ(Container().CheckManualDoublets(0), 2); });
  EXPECT_TRUE(messages.empty());
  // The first check counted this doublet too; now that it lies on a side it must not be under
  // edit.
  EXPECT_FALSE(Container().IsEditing(on));
  EXPECT_TRUE(Container().IsEditing(otherLayer));
  EXPECT_TRUE(Container().IsEditing(off));
  EXPECT_EQ(Container().EditCount(), 2);
}

TEST_F(Doublets, AReadBackKeepsTheFirstObjectsAndDeletesTheRest) {
  std::vector<Doublet_c*> before;
  for (int i = 0; i < 4; ++i) before.push_back(AddDoublet({0, 10.0 * i}, {5, 10.0 * i}));
  // The object survives the read, but its edit must end, as the final edit count of 0 shows.
  Container().BeginEdit(before[0]);
  ASSERT_TRUE(core_doublet_add(1, {0, 0}, {10, 0}, 3, 2));
  ASSERT_TRUE(core_doublet_add(1, {0, 50}, {10, 50}, 5, 3));
  // Raises the core's change mark for the read that follows.
  core_doublet_changed_set(1);
  Container().DoubletsFromTavro();
  ASSERT_EQ(Container().DoubletCount(), 2);
  EXPECT_EQ(Container().DoubletAt(0), before[0]);
  EXPECT_EQ(Container().DoubletAt(1)->End2(), WorldPoint(10, 50));
  EXPECT_EQ(Container().DoubletAt(1)->order, 5);
  EXPECT_EQ(Container().DoubletAt(1)->overspec, 3);
  EXPECT_EQ(Container().EditCount(), 0);
}

TEST_F(Doublets, ManualDoubletsAreSentWhenMarkedAndTheAutomaticOnesNever) {
  AddDoublet({0, 0}, {10, 0});
  AddDoublet({0, 5}, {10, 5});
  // With automatic doublets the mark is cleared although nothing is sent.
  ModelValues().SetModified(kCategoryDoublet);
  Container().DoubletsToTavro();
  EXPECT_EQ(core_doublet_count(), 0);
  EXPECT_FALSE(ModelValues().IsModified(kCategoryDoublet));
  SetAutoDoublets(false);
  // The first send cleared the mark, so it is set again for the manual case.
  ModelValues().SetModified(kCategoryDoublet);
  Container().DoubletsToTavro();
  EXPECT_EQ(core_doublet_count(), 2);
  // Sending leaves the core's change mark down, so the doublets just sent do not count as a change
  // made by the core.
  EXPECT_EQ(core_doublet_changed(), 0);
  EXPECT_FALSE(ModelValues().IsModified(kCategoryDoublet));
}
