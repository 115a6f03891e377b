// The single-entry accessors of the curvilinear elements' coefficient tables
// and pools against the bulk readers and writers that the construction and
// the solution file use: an entry written one way reads back the other way,
// in its own table, under its own flag, and nowhere else.
#include <complex>
#include <vector>

#include "curvi_fixture.h"

namespace {

constexpr int kElement = 7;

// One complex series table: its single-entry reader and writer, and the
// bulk reader and writer of the same table.
struct SeriesTable {
  const char* name;
  PointDp (*get)(int term, int flag, int e);
  bool (*set_one)(int term, int flag, int e, PointDp v);
  bool (*fill)(int n, int flag, int e, PointDp* dest, int capacity);
  bool (*store)(int n, int flag, int e, const PointDp* values);
};

const SeriesTable kSeries[] = {
    {"cseries_a", curvi_get_cseries_a, curvi_set_cseries_a_one, curvi_fill_cseries_a, curvi_store_cseries_a},
    {"cseries_b", curvi_get_cseries_b, curvi_set_cseries_b_one, curvi_fill_cseries_b, curvi_store_cseries_b},
    {"cseries_c", curvi_get_cseries_c, curvi_set_cseries_c_one, curvi_fill_cseries_c, curvi_store_cseries_c},
    {"cseries_d", curvi_get_cseries_d, curvi_set_cseries_d_one, curvi_fill_cseries_d, curvi_store_cseries_d},
};

struct RealTable {
  const char* name;
  double (*get)(int row, int flag, int e);
  bool (*set)(int row, int flag, int e, double v);
  bool (*fill)(int n, int flag, int e, double* dest, int capacity);
  bool (*store)(int n, int flag, int e, const double* values);
};

const RealTable kReal[] = {
    {"rcoef_a", curvi_get_rcoef_a, curvi_set_rcoef_a, curvi_fill_rcoef_a, curvi_store_rcoef_a},
    {"rcoef_b", curvi_get_rcoef_b, curvi_set_rcoef_b, curvi_fill_rcoef_b, curvi_store_rcoef_b},
};

// The store is the front end's and outlives the model's reset: whatever an
// earlier test left in the element's first entries is cleared first.
void clear_element() {
  const PointDp series_zeros[6];
  const double real_zeros[6] = {};
  for (int flag = 1; flag <= 2; ++flag) {
    for (const SeriesTable& s : kSeries) ASSERT_TRUE(s.store(6, flag, kElement, series_zeros));
    for (const RealTable& r : kReal) ASSERT_TRUE(r.store(4, flag, kElement, real_zeros));
  }
}

void clear_pools() {
  const double reals[12] = {};
  const PointDp complexes[12];
  ASSERT_TRUE(curvi_store_real_param(12, 10, reals));
  ASSERT_TRUE(curvi_store_complex_param(12, 10, complexes));
}

TEST_F(CurviTest, SeriesEntriesWrittenOneByOneReadInBulkInTheirOwnTableAndFlag) {
  clear_element();
  for (size_t t = 0; t < std::size(kSeries); ++t) {
    const SeriesTable& s = kSeries[t];
    SCOPED_TRACE(s.name);
    const PointDp v(10.0 * (t + 1) + 0.25, -3.5 - t);
    ASSERT_TRUE(s.set_one(3, 2, kElement, v));
    std::vector<PointDp> back(6);
    ASSERT_TRUE(s.fill(6, 2, kElement, back.data(), 6));
    EXPECT_EQ(back[2], v);
    EXPECT_EQ(back[0], PointDp());
    // The other member of the pair and the other tables hold nothing there.
    EXPECT_EQ(s.get(3, 1, kElement), PointDp());
    for (size_t o = 0; o < std::size(kSeries); ++o) {
      if (o != t) EXPECT_EQ(kSeries[o].get(3, 2, kElement), PointDp()) << kSeries[o].name;
    }
    ASSERT_TRUE(s.set_one(3, 2, kElement, PointDp()));
  }
}

TEST_F(CurviTest, SeriesAndCoefficientsStoredInBulkReadOneByOne) {
  clear_element();
  for (const SeriesTable& s : kSeries) {
    SCOPED_TRACE(s.name);
    const PointDp values[] = {{1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 10}, {11, 12}};
    ASSERT_TRUE(s.store(6, 1, kElement, values));
    for (int term = 1; term <= 6; ++term) EXPECT_EQ(s.get(term, 1, kElement), values[term - 1]);
    EXPECT_EQ(s.get(1, 2, kElement), PointDp());
    const PointDp zeros[6];
    ASSERT_TRUE(s.store(6, 1, kElement, zeros));
  }
  for (const RealTable& r : kReal) {
    SCOPED_TRACE(r.name);
    const double values[] = {0.5, -0.75, 0.0, 0.25};
    ASSERT_TRUE(r.store(4, 2, kElement, values));
    for (int row = 1; row <= 4; ++row) EXPECT_EQ(r.get(row, 2, kElement), values[row - 1]);
    ASSERT_TRUE(r.set(2, 2, kElement, 1.5));
    double back[4] = {};
    ASSERT_TRUE(r.fill(4, 2, kElement, back, 4));
    EXPECT_EQ(back[1], 1.5);
    EXPECT_EQ(r.get(2, 1, kElement), 0.0);
    const double zeros[4] = {};
    ASSERT_TRUE(r.store(4, 2, kElement, zeros));
  }
}

TEST_F(CurviTest, PoolEntriesReadBackWhereTheRangesOfTheBulkAccessorsPutThem) {
  clear_pools();
  ASSERT_TRUE(curvi_set_real_param(12, 2.5));
  ASSERT_TRUE(curvi_set_complex_param(12, PointDp(-1.0, 4.0)));
  double reals[3] = {};
  PointDp complexes[3];
  ASSERT_TRUE(curvi_fill_real_param(3, 11, reals, 3));
  ASSERT_TRUE(curvi_fill_complex_param(3, 11, complexes, 3));
  EXPECT_EQ(reals[1], 2.5);
  EXPECT_EQ(complexes[1], PointDp(-1.0, 4.0));
  const double more[] = {7.0, 8.0};
  ASSERT_TRUE(curvi_store_real_param(2, 20, more));
  EXPECT_EQ(curvi_get_real_param(21), 8.0);
  EXPECT_EQ(curvi_get_complex_param(21), PointDp());
  // The store outlives the model's reset: the entries go back to zero.
  const double zeros[2] = {};
  ASSERT_TRUE(curvi_store_real_param(2, 20, zeros));
  ASSERT_TRUE(curvi_set_real_param(12, 0.0));
  ASSERT_TRUE(curvi_set_complex_param(12, PointDp()));
}

}  // namespace
