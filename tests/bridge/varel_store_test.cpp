// The varel store accessors: each reaches its own table of the store in the
// store's order, reads grow a table and answer its fill value, and the
// series readers evaluate a stored row as the numerical library does.
//
// The store is the program's one store, shared with the varel tests: every
// test here works past the entries any model of the suite uses.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "bridge/varel_store.h"
#include "console/ml_storage.h"
#include "numeric/numeric.h"
#include "varel/varel_store_series.h"

namespace {

using Complex = std::complex<double>;

// An index beyond every entry that the varel tests reach (models of a few
// hundred varels, nodes and sides).
constexpr int kFar = 20000;

headless::MLStorage& store() { return headless::ml_storage(); }

struct RealAccessor {
  int table;
  double (*get)(int);
  int (*set)(int, double);
};
struct ComplexAccessor {
  int table;
  void (*get)(Complex&, int);
  int (*set)(int, Complex);
};
struct RowAccessor {
  int table;
  void (*get)(Complex&, int, int);
  int (*set)(int, int, Complex);
};

const RealAccessor kReal[] = {
    {1, varel_store_get_01, varel_store_set_01},   {2, varel_store_get_02, varel_store_set_02},
    {5, varel_store_get_05, varel_store_set_05},   {10, varel_store_get_10, varel_store_set_10},
    {11, varel_store_get_11, varel_store_set_11},  {14, varel_store_get_14, varel_store_set_14},
    {15, varel_store_get_15, varel_store_set_15},  {17, varel_store_get_17, varel_store_set_17},
    {18, varel_store_get_18, varel_store_set_18},  {19, varel_store_get_19, varel_store_set_19},
    {21, varel_store_get_21, varel_store_set_21},  {22, varel_store_get_22, varel_store_set_22},
    {23, varel_store_get_23, varel_store_set_23},  {24, varel_store_get_24, varel_store_set_24},
    {25, varel_store_get_25, varel_store_set_25},  {26, varel_store_get_26, varel_store_set_26},
    {28, varel_store_get_28, varel_store_set_28},  {34, varel_store_get_34, varel_store_set_34},
    {35, varel_store_get_35, varel_store_set_35},  {36, varel_store_get_36, varel_store_set_36},
    {38, varel_store_get_38, varel_store_set_38},  {39, varel_store_get_39, varel_store_set_39},
    {40, varel_store_get_40, varel_store_set_40},  {43, varel_store_get_43, varel_store_set_43},
    {45, varel_store_get_45, varel_store_set_45},  {46, varel_store_get_46, varel_store_set_46},
};
const ComplexAccessor kComplex[] = {
    {12, varel_store_get_12, varel_store_set_12}, {13, varel_store_get_13, varel_store_set_13},
    {16, varel_store_get_16, varel_store_set_16}, {20, varel_store_get_20, varel_store_set_20},
    {27, varel_store_get_27, varel_store_set_27}, {29, varel_store_get_29, varel_store_set_29},
    {30, varel_store_get_30, varel_store_set_30}, {31, varel_store_get_31, varel_store_set_31},
    {32, varel_store_get_32, varel_store_set_32}, {37, varel_store_get_37, varel_store_set_37},
    {44, varel_store_get_44, varel_store_set_44},
};
const RowAccessor kRows[] = {
    {33, varel_store_get_33, varel_store_set_33}, {41, varel_store_get_41, varel_store_set_41},
    {42, varel_store_get_42, varel_store_set_42}, {47, varel_store_get_47, varel_store_set_47},
    {48, varel_store_get_48, varel_store_set_48},
};

// Row i of a row table from column `first` on, written through the store.
void put_row(int table, int i, int first, const std::vector<Complex>& c) {
  headless::InfArray<Complex>* row = store().rows(table)->Row(i);
  for (size_t k = 0; k < c.size(); ++k) row->At(first + static_cast<int>(k)) = c[k];
}

}  // namespace

// Every table of the 48 is reached by exactly one accessor (the pairs by
// their component), in the store's order: a value written through an
// accessor stands at that position of the store and nowhere else.
TEST(VarelStoreAccessors, EachAccessorReachesItsOwnTableInTheStoresOrder) {
  const int i = kFar + 1;
  std::vector<bool> reached(49, false);
  for (const RealAccessor& a : kReal) {
    EXPECT_EQ(a.set(i, 100.0 + a.table), 1) << a.table;
    reached[a.table] = true;
  }
  struct Pair {
    int first;
    double (*get)(int, int);
    int (*set)(int, int, double);
  };
  for (const Pair& p : {Pair{3, varel_store_get_03_04, varel_store_set_03_04},
                        Pair{6, varel_store_get_06_07, varel_store_set_06_07},
                        Pair{8, varel_store_get_08_09, varel_store_set_08_09}}) {
    EXPECT_EQ(p.set(i, 1, 100.0 + p.first), 1);
    EXPECT_EQ(p.set(i, 2, 101.0 + p.first), 1);
    reached[p.first] = reached[p.first + 1] = true;
    EXPECT_EQ(p.get(i, 1), 100.0 + p.first);
    // Any component but 1 is the second table.
    EXPECT_EQ(p.get(i, 2), 101.0 + p.first);
    EXPECT_EQ(p.get(i, 7), 101.0 + p.first);
    EXPECT_EQ(p.get(i, 0), 101.0 + p.first);
    EXPECT_EQ(p.set(i, 7, 201.0 + p.first), 1);
    EXPECT_EQ(store().real(p.first + 1)->At(i), 201.0 + p.first);
    EXPECT_EQ(store().real(p.first)->At(i), 100.0 + p.first);
    p.set(i, 2, 101.0 + p.first);
  }
  for (const ComplexAccessor& a : kComplex) {
    EXPECT_EQ(a.set(i, Complex(a.table, -a.table)), 1) << a.table;
    reached[a.table] = true;
  }
  for (const RowAccessor& a : kRows) {
    EXPECT_EQ(a.set(3, i, Complex(a.table, 0.5)), 1) << a.table;
    reached[a.table] = true;
  }
  for (int t = 1; t <= 48; ++t) EXPECT_TRUE(reached[t]) << "no accessor for table " << t;

  // Each value stands at its own position of the store and is read back.
  for (const RealAccessor& a : kReal) {
    EXPECT_EQ(store().real(a.table)->At(i), 100.0 + a.table);
    EXPECT_EQ(a.get(i), 100.0 + a.table);
  }
  for (int t : {3, 4, 6, 7, 8, 9}) EXPECT_EQ(store().real(t)->At(i), 100.0 + t) << t;
  for (const ComplexAccessor& a : kComplex) {
    EXPECT_EQ(store().complex(a.table)->At(i), Complex(a.table, -a.table));
    Complex c;
    a.get(c, i);
    EXPECT_EQ(c, Complex(a.table, -a.table));
  }
  for (const RowAccessor& a : kRows) {
    EXPECT_EQ(store().rows(a.table)->Row(i)->At(3), Complex(a.table, 0.5));
    Complex c;
    a.get(c, 3, i);
    EXPECT_EQ(c, Complex(a.table, 0.5));
  }
}

// A read past the end grows the table in steps and answers the fill
// value; a write past the end fills the entries before it.
TEST(VarelStoreAccessors, ReadsAndWritesPastTheEndGrowTheTableWithTheFillValue) {
  headless::InfArray<double>* spare = store().real(28);
  const int base = std::max(spare->used(), kFar + 100);
  varel_store_set_28(base, 1.0);  // the table now ends at `base`
  EXPECT_EQ(spare->used(), base + 1);
  EXPECT_EQ(varel_store_get_28(base + 50), 0.0);
  EXPECT_EQ(spare->used(), base + 51);
  EXPECT_EQ(spare->capacity() % 10, 0);  // grown in the store's steps of 10
  EXPECT_GE(spare->capacity(), base + 51);

  headless::InfArray<Complex>* complex = store().complex(27);
  const int end = std::max(complex->used(), kFar + 100);
  varel_store_set_27(end - 1, Complex(9.0, 9.0));
  ASSERT_EQ(complex->used(), end);
  EXPECT_EQ(varel_store_set_27(end + 3, Complex(1.0, 2.0)), 1);
  for (int k = end; k < end + 3; ++k) EXPECT_EQ(complex->At(k), Complex()) << k;
  Complex c;
  varel_store_get_27(c, end + 3);
  EXPECT_EQ(c, Complex(1.0, 2.0));

  // A row read makes the rows up to its row exist, created empty, and its
  // own row up to the column read.
  headless::RowTable* rows = store().rows(42);
  const int row = std::max(rows->used(), kFar + 100) + 4;
  varel_store_get_42(c, 6, row);
  EXPECT_EQ(c, Complex());
  EXPECT_EQ(rows->used(), row + 1);
  EXPECT_EQ(rows->row_used(row), 7);
  EXPECT_EQ(rows->row_used(row - 1), -1);
  EXPECT_EQ(rows->row_used(row - 4), -1);
}

// Series over a stored row: c(p) + c(p+1) z + ... and the derivative of
// c(p)/z + c(p+1)/z^2 + ..., as the numerical library evaluates them and
// against the polynomial written out.
TEST(VarelStoreAccessors, SeriesReadersEvaluateTheStoredRow) {
  const int i = kFar + 2, p = 4;
  const std::vector<Complex> c = {{1.0, 0.5}, {-2.0, 0.0}, {0.0, 3.0}};
  const Complex z(0.3, -0.7);
  const Complex poly = c[0] + c[1] * z + c[2] * z * z;
  const Complex recip = -c[0] / (z * z) - 2.0 * c[1] / (z * z * z) - 3.0 * c[2] / (z * z * z * z);
  using Reader = void (*)(Complex&, int, int, int, Complex);
  struct Case {
    int table;
    Reader read;
    bool reciprocal;
  };
  const Case cases[] = {{33, varel_store_horner_33, false},      {41, varel_store_horner_41, false},
                        {42, varel_store_horner_42, false},      {48, varel_store_horner_48, false},
                        {33, varel_store_horner_recip_33, true}, {48, varel_store_horner_recip_48, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.table);
    put_row(k.table, i, p, c);
    Complex result(9.0, 9.0);
    k.read(result, 3, p, i, z);
    const Complex library = k.reciprocal ? num_horner_z_recip_dz(3, c.data(), z) : num_horner_z(3, c.data(), z);
    EXPECT_EQ(result, library);
    EXPECT_NEAR(std::abs(result - (k.reciprocal ? recip : poly)), 0.0, 1e-13);
  }
  // A row never written reads zeros: the row grows to the last column read.
  Complex result(9.0, 9.0);
  varel_store_horner_41(result, 5, 2, kFar + 3, z);
  EXPECT_EQ(result, Complex());
  EXPECT_EQ(store().rows(41)->row_used(kFar + 3), 2 + 5);
}

// The far-field expansion into rows 47 and 48 and the transforms of tables
// 38 to 40 give what the numerical library gives for the same entries.
TEST(VarelStoreAccessors, FarExpansionAndTransformsWriteTheLibrarysValuesIntoTheStore) {
  const int i = kFar + 5, k0 = 3, np = 3, nf = 12;
  const std::vector<Complex> a = {{0.5, 0.0}, {0.25, -0.1}, {0.0, 0.3}};
  put_row(47, i, k0, a);
  const Complex c(1.5, 0.0), zc(10.0, 5.0), z1(8.0, 4.0), z2(12.0, 6.5);
  const double radius = 4.0;
  std::vector<Complex> w(nf + np), w2(nf + np), expected(nf);
  EXPECT_EQ(varel_store_far_expansion_47_48(k0, i, nf, np, c, zc, z1, z2, radius, w.data()), 1);
  num_line_far_expansion(nf, np, a.data(), c, zc, z1, z2, expected.data(), radius, w2.data());
  for (int k = 0; k < nf; ++k) {
    Complex got;
    varel_store_get_48(got, k0 + k, i);
    EXPECT_EQ(got, expected[k]) << k;
  }

  // (1 + t)^(1/2) = 1 + t/2 - t^2/8 + t^3/16 - ...
  const double series[3] = {1.0, 1.0, 0.0};
  EXPECT_EQ(varel_store_transform_38(0.5, 4, 2, series), 1);
  const double binomial[4] = {1.0, 0.5, -0.125, 0.0625};
  for (int k = 1; k <= 4; ++k) EXPECT_NEAR(varel_store_get_38(k), binomial[k - 1], 1e-15) << k;
  std::vector<double> power(4);
  num_series_power(0.5, 4, 2, series, power.data());
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(varel_store_get_38(k), power[k - 1]);

  // log(1 + t) = t - t^2/2 + t^3/3 - ...
  for (int k = 1; k <= 5; ++k) varel_store_set_39(k, k <= 2 ? 1.0 : 0.0);
  EXPECT_EQ(varel_store_transform_39_40(5), 1);
  const double logarithm[5] = {0.0, 1.0, -0.5, 1.0 / 3.0, -0.25};
  for (int k = 1; k <= 5; ++k) EXPECT_NEAR(varel_store_get_40(k), logarithm[k - 1], 1e-15) << k;
}
