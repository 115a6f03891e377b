// The changed marks of the aquifer, polygon and aquitard stores that the
// front end reads: the mark with the store's count beside it, set for every
// store by the family-wide dispatch after a solution file was read.
#include "aquifer/aquitards.h"
#include "aquifer/polygons.h"
#include "aquifer/zones.h"
#include "aquifer_fixture.h"
#include "registry/dispatch.h"

namespace {

using ChangedMarks = AquiferTest;

// Two polygons, three property entries and two aquitard data points.
void fill_stores(int first, int second) {
  ASSERT_GT(aquifer_add_entry(kConductivity, 1, first, 2.0, {1, 1}), 0);
  ASSERT_GT(aquifer_add_entry(kThickness, 1, first, 5.0, {2, 1}), 0);
  ASSERT_GT(aquifer_add_entry(kConductivity, 1, second, 3.0, {21, 1}), 0);
  const int zone = aquitard_add_zone(1, second);
  int32_t label[16];
  for (int32_t& c : label) c = ' ';
  ASSERT_TRUE(aquitard_put_point(kRres, 1, 1, 0, zone, {21, 2}, 0.0, 40.0, nullptr, nullptr, 0, label));
  ASSERT_TRUE(aquitard_put_point(kRres, 1, 1, 0, zone, {22, 3}, 0.0, 50.0, nullptr, nullptr, 0, label));
}

TEST_F(ChangedMarks, TheDispatchSetsEveryMarkWithTheCountOfItsStore) {
  fill_stores(square(0, 0, 10, "A"), square(20, 0, 10, "B"));

  field_set_changed_all(false);
  EXPECT_EQ(aquifer_points_get_layer(), 0);
  EXPECT_EQ(aquifer_get_layer(), 0);
  EXPECT_EQ(bn_layer(), 0);
  EXPECT_EQ(aquitard_get_layer(), 0);

  field_set_changed_all(true);
  EXPECT_NE(aquifer_points_get_layer(), 0);
  EXPECT_NE(aquifer_get_layer(), 0);
  EXPECT_NE(bn_layer(), 0);
  EXPECT_NE(aquitard_get_layer(), 0);
  EXPECT_EQ(aquifer_points_changed_count(), 3);
  EXPECT_EQ(bn_changed_count(), 2);
  EXPECT_EQ(aquitard_changed_count(), 2);
}

// The count is the one of the moment the mark was set: a store that grows
// afterwards keeps the old count until its mark is set again, as the front
// end's read-back relies on.
TEST_F(ChangedMarks, TheCountIsTakenWhenTheMarkIsSet) {
  const int first = square(0, 0, 10, "A");
  aquifer_points_changed_set(true);
  bn_changed_set(true);
  aquitard_changed_set(true);
  EXPECT_EQ(aquifer_points_changed_count(), 0);
  EXPECT_EQ(bn_changed_count(), 1);
  EXPECT_EQ(aquitard_changed_count(), 0);

  fill_stores(first, square(20, 0, 10, "B"));
  EXPECT_EQ(bn_changed_count(), 1);
  aquifer_points_set_layer(0);
  bn_set_layer(0);
  aquitard_set_layer(0);
  EXPECT_EQ(aquifer_points_changed_count(), 3);
  EXPECT_EQ(bn_changed_count(), 2);
  EXPECT_EQ(aquitard_changed_count(), 2);

  // The resets empty the stores and put the marks back to -1.
  core_reset();
  EXPECT_EQ(aquifer_points_get_layer(), -1);
  EXPECT_EQ(bn_layer(), -1);
  EXPECT_EQ(aquitard_get_layer(), -1);
  EXPECT_EQ(aquifer_points_changed_count(), 0);
  EXPECT_EQ(bn_changed_count(), 0);
  EXPECT_EQ(aquitard_changed_count(), 0);
}

}  // namespace
