// The curvilinear store: how its arrays grow, what reads and writes of the
// core's accessors answer, and which array each accessor reaches.
#include <gtest/gtest.h>

#include <complex>

#include "bridge/cu_store.h"
#include "gui/curvi/CUStorage.h"

using aem::CUStorage_c;

namespace {

class CurviStore : public ::testing::Test {
 protected:
  // A fresh store of step 10 for the test; the program's store comes back
  // afterwards.
  void SetUp() override {
    saved_ = cu_storage;
    cu_storage = new CUStorage_c(10);
  }
  void TearDown() override {
    delete cu_storage;
    cu_storage = saved_;
  }
  static CUStorage_c& Store() { return *cu_storage; }

 private:
  CUStorage_c* saved_ = nullptr;
};

}  // namespace

TEST_F(CurviStore, AWriteFarOutGrowsByWholeStepsAndFillsTheEntriesBelowWithZero) {
  ASSERT_EQ(Store().slope.Capacity(), 0);
  EXPECT_TRUE(fe_cu_set_slope(25, 3.5));
  EXPECT_EQ(Store().slope.Capacity(), 30);
  EXPECT_EQ(Store().slope.Used(), 26);
  for (int i = 0; i < 25; ++i) EXPECT_EQ(fe_cu_get_slope(i), 0.0) << i;
  EXPECT_EQ(fe_cu_get_slope(25), 3.5);
  // A lower index needs no growth.
  EXPECT_TRUE(fe_cu_set_slope(0, -1.0));
  EXPECT_EQ(Store().slope.Capacity(), 30);
  EXPECT_EQ(fe_cu_get_slope(0), -1.0);
}

// Reads run on the core's field threads: they never grow an array.
TEST_F(CurviStore, AReadOfAnEntryNeverWrittenGivesZeroAndLeavesTheArrayAsItWas) {
  EXPECT_EQ(fe_cu_get_chord_length(40), 0.0);
  EXPECT_EQ(fe_cu_get_gamma(7), std::complex<double>(0.0, 0.0));
  EXPECT_EQ(fe_cu_get_rcoef_a(12, 1, 3), 0.0);
  EXPECT_EQ(Store().chord_length.Capacity(), 0);
  EXPECT_EQ(Store().gamma.Capacity(), 0);
  EXPECT_EQ(Store().rcoef_a1.Capacity(), 0);
}

TEST_F(CurviStore, ATableGrowsItsRowsByTenWhateverTheStoresStep) {
  delete cu_storage;
  cu_storage = new CUStorage_c(4);
  EXPECT_TRUE(fe_cu_set_cseries_b(12, 2, 5, {1.0, -2.0}));
  EXPECT_EQ(Store().cseries_b2.Capacity(), 20);
  EXPECT_EQ(Store().cseries_b2.Used(), 13);
  // Every row is an empty row of step 10 except the one written.
  EXPECT_EQ(Store().cseries_b2.At(11).Capacity(), 0);
  EXPECT_EQ(Store().cseries_b2.At(12).Capacity(), 10);
  EXPECT_EQ(Store().cseries_b2.At(12).GrowthStep(), 10);
  EXPECT_EQ(fe_cu_get_cseries_b(12, 2, 5), std::complex<double>(1.0, -2.0));
  EXPECT_EQ(fe_cu_get_cseries_b(12, 2, 4), std::complex<double>(0.0, 0.0));
  EXPECT_EQ(fe_cu_get_cseries_b(3, 2, 5), std::complex<double>(0.0, 0.0));
  // One-index arrays take the store's step.
  EXPECT_TRUE(fe_cu_set_node_z(1, {2.0, 3.0}));
  EXPECT_EQ(Store().node_z.Capacity(), 4);
}

// Selector 1 picks the first of a pair, any other value the second; the
// selector stands first for the node strengths, second for the
// resistances and between row and entry in the tables.
TEST_F(CurviStore, ThePairsTakeTheSelectorInTheirOwnPlace) {
  struct Pair {
    const char* name;
    bool (*set)(int selector, double value);
    double (*get)(int selector);
    aem::InfArray<double>* first;
    aem::InfArray<double>* second;
  };
  const Pair pairs[] = {
      {"node strength", [](int s, double v) { return fe_cu_set_node_strength(s, 3, v); },
       [](int s) { return fe_cu_get_node_strength(s, 3); }, &Store().node_strength1, &Store().node_strength2},
      {"sd resistance", [](int s, double v) { return fe_cu_set_sd_resistance(3, s, v); },
       [](int s) { return fe_cu_get_sd_resistance(3, s); }, &Store().sd_resistance1, &Store().sd_resistance2},
      {"cp resistance", [](int s, double v) { return fe_cu_set_cp_resistance(3, s, v); },
       [](int s) { return fe_cu_get_cp_resistance(3, s); }, &Store().cp_resistance1, &Store().cp_resistance2},
  };
  for (const Pair& p : pairs) {
    EXPECT_TRUE(p.set(1, 11.0)) << p.name;
    EXPECT_EQ(p.first->At(3), 11.0) << p.name;
    EXPECT_EQ(p.second->At(3), 0.0) << p.name;
    for (const int other : {2, 0, 7}) {
      EXPECT_TRUE(p.set(other, 20.0 + other)) << p.name;
      EXPECT_EQ(p.second->At(3), 20.0 + other) << p.name;
      EXPECT_EQ(p.get(other), 20.0 + other) << p.name;
    }
    EXPECT_EQ(p.get(1), 11.0) << p.name;
  }
  EXPECT_TRUE(fe_cu_set_rcoef_b(4, 1, 9, 1.25));
  EXPECT_TRUE(fe_cu_set_rcoef_b(4, 7, 9, -1.25));
  EXPECT_EQ(Store().rcoef_b1.At(4).At(9), 1.25);
  EXPECT_EQ(Store().rcoef_b2.At(4).At(9), -1.25);
  EXPECT_EQ(Store().rcoef_b1.At(9).At(4), 0.0);
}

TEST_F(CurviStore, EachAccessorReachesItsOwnArray) {
  EXPECT_TRUE(fe_cu_set_sd_head(2, 20.0));
  EXPECT_TRUE(fe_cu_set_cp_head(2, 21.0));
  EXPECT_TRUE(fe_cu_set_sd_separating_head(2, 9.0));
  EXPECT_TRUE(fe_cu_set_cp_computed_head(2, 19.5));
  EXPECT_TRUE(fe_cu_set_strength_table(12, 2, 0.75));
  EXPECT_TRUE(fe_cu_set_complex_param(100, {0.5, 0.25}));
  EXPECT_TRUE(fe_cu_set_arc_point(2, {6.0, 7.0}));
  EXPECT_EQ(Store().sd_head.At(2), 20.0);
  EXPECT_EQ(Store().cp_head.At(2), 21.0);
  EXPECT_EQ(Store().sd_separating_head.At(2), 9.0);
  EXPECT_EQ(Store().cp_computed_head.At(2), 19.5);
  EXPECT_EQ(Store().strength_table.At(12).At(2), 0.75);
  EXPECT_EQ(Store().complex_param.At(100), std::complex<double>(0.5, 0.25));
  EXPECT_EQ(Store().arc_point.At(2), std::complex<double>(6.0, 7.0));
  EXPECT_EQ(Store().node_z.Capacity(), 0);
  // Writing twice keeps the last value; index 0 is an entry like any.
  EXPECT_TRUE(fe_cu_set_sd_head(2, 22.0));
  EXPECT_EQ(fe_cu_get_sd_head(2), 22.0);
  EXPECT_TRUE(fe_cu_set_sd_width(0, 4.0));
  EXPECT_EQ(fe_cu_get_sd_width(0), 4.0);
}

TEST_F(CurviStore, ANegativeIndexIsRefusedAndChangesNothing) {
  EXPECT_FALSE(fe_cu_set_sd_width(-1, 4.0));
  EXPECT_FALSE(fe_cu_set_rcoef_a(-2, 1, 3, 1.0));
  EXPECT_FALSE(fe_cu_set_rcoef_a(2, 1, -3, 1.0));
  EXPECT_EQ(fe_cu_get_sd_width(-1), 0.0);
  EXPECT_EQ(Store().sd_width.Capacity(), 0);
  EXPECT_EQ(Store().rcoef_a1.Capacity(), 0);
  EXPECT_EQ(Store().sd_width.Error(), 0);
}

TEST_F(CurviStore, WithoutAStoreReadsGiveZeroAndWritesAreRefused) {
  CUStorage_c* store = cu_storage;
  cu_storage = nullptr;
  EXPECT_FALSE(fe_cu_set_slope(1, 2.0));
  EXPECT_EQ(fe_cu_get_slope(1), 0.0);
  EXPECT_EQ(fe_cu_get_cseries_d(1, 1, 1), std::complex<double>(0.0, 0.0));
  cu_storage = store;
}
