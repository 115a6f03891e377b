/*
 * Checks an array that grows in whole steps as indexes are touched or items appended, keeping a
 * used count apart from its capacity. Slots beyond the count hold the fill value, also after a
 * removal. A pointer wrapper creates such an array on first access.
 */
#include <gtest/gtest.h>

#include "gui/model/InfArray.h"

using aem::InfArray;
using aem::InfArrayPtr;

TEST(InfArrayGrowth, ReadingAnIndexGrowsByWholeStepsAndFillsTheNewSlots) {
  InfArray<int> a(10);
  a.SetFill(-7);
  ASSERT_TRUE(a.Ensure(0));
  EXPECT_EQ(a.Capacity(), 10);
  EXPECT_EQ(a.Used(), 1);
  // Index 25 needs 26 slots, and the next whole step of 10 is 30.
  ASSERT_TRUE(a.Ensure(25));
  EXPECT_EQ(a.Capacity(), 30);
  EXPECT_EQ(a.Used(), 26);
  for (int i = 1; i <= 25; ++i) EXPECT_EQ(a[i], -7) << i;
  // An index below the count changes nothing.
  a[3] = 4;
  ASSERT_TRUE(a.Ensure(3));
  EXPECT_EQ(a.Used(), 26);
  EXPECT_EQ(a.Capacity(), 30);
  EXPECT_EQ(a[3], 4);
  EXPECT_FALSE(a.Ensure(-1));
}

TEST(InfArrayLists, AppendingToAFullListAddsAStepAndRemovingKeepsTheOrder) {
  InfArray<int*> list(10);
  int values[11] = {};
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(list.Append(&values[i]));
  EXPECT_EQ(list.Capacity(), 10);
  ASSERT_TRUE(list.Append(&values[10]));
  EXPECT_EQ(list.Capacity(), 20);
  EXPECT_EQ(list.Used(), 11);
  // Later items move down one place: values[5] to index 4, values[10] to index 9.
  ASSERT_TRUE(list.Remove(&values[4]));
  EXPECT_EQ(list.Used(), 10);
  EXPECT_EQ(list[4], &values[5]);
  EXPECT_EQ(list[9], &values[10]);
  EXPECT_EQ(list.Data()[10], nullptr);  // the freed slot holds the fill value
  EXPECT_FALSE(list.Remove(&values[4]));

  InfArray<int*> one(10);
  one.Append(&values[0]);
  one.Remove(&values[0]);
  EXPECT_EQ(one.Used(), 0);
  EXPECT_EQ(one.Data()[0], nullptr);
}

TEST(InfArrayCopy, ACopyHasTheSameSlotsCountAndCapacity) {
  InfArray<double> a(10);
  for (int i = 0; i < 7; ++i) a.Append(i * 1.5);
  a.Ensure(15);  // capacity 20, used 16
  a.RemoveAt(15);
  // Removing from the end leaves the seven appended values in place; the count falls to 7 while
  // the capacity stays 20.
  for (int i = 14; i >= 7; --i) a.RemoveAt(i);
  ASSERT_EQ(a.Capacity(), 20);
  ASSERT_EQ(a.Used(), 7);
  // Starts with another step, to show that assignment takes over the step as well.
  InfArray<double> b(3);
  b = a;
  EXPECT_EQ(b.Capacity(), 20);
  EXPECT_EQ(b.Used(), 7);
  EXPECT_EQ(b.GrowthStep(), 10);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(b.Data()[i], a.Data()[i]) << i;
}

TEST(InfArrayPtr, TheFirstAccessCreatesTheArrayGrownToTheIndex) {
  InfArrayPtr<double> p;
  EXPECT_FALSE(p.Exists());
  double* slot = p.At(3);
  ASSERT_NE(slot, nullptr);
  *slot = 2.5;
  ASSERT_TRUE(p.Exists());
  EXPECT_EQ(p.Array()->Capacity(), 10);
  EXPECT_EQ(p.Array()->Used(), 4);
  EXPECT_EQ(p.Get(3), 2.5);
  EXPECT_EQ(p.Get(0), 0.0);
}
