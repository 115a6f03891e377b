// The varel field functions on several threads: after the set-up and the
// solve an evaluation reads the tables only (no table of the front end's
// store grows, which would be a write), and evaluations on four threads at
// once give the values of one thread.
#include <chrono>
#include <thread>
#include <vector>

#include "console/ml_storage.h"
#include "support/core_session.h"
#include "varel_fixture.h"

namespace {

// Points inside, outside, far away, on and near every vertex and side.
std::vector<PointDp> probes() {
  std::vector<PointDp> points;
  const std::vector<std::vector<PointDp>> polygons = {{{0, 0}, {100, 0}, {100, 100}, {0, 100}},
                                                      {{200, 0}, {300, 0}, {250, 80}},
                                                      {{-200, 200}, {-100, 200}, {-100, 300}, {-200, 300}},
                                                      {{-100, -100}, {-20, -100}, {-20, -20}, {-100, -20}},
                                                      {{400, 400}, {500, 400}, {500, 500}}};
  for (const auto& p : polygons)
    for (size_t i = 0; i < p.size(); ++i) {
      const PointDp a = p[i], b = p[(i + 1) % p.size()];
      for (double t : {0.0, 1e-9, 1e-4, 0.25, 0.5, 0.999}) points.push_back(a + t * (b - a));
      points.push_back(a + PointDp(1e-3, 1e-3));
      points.push_back(a - PointDp(2e-3, -1e-3));
    }
  for (int i = 0; i <= 20; ++i)
    for (int j = 0; j <= 20; ++j) points.emplace_back(-300 + 37.3 * i, -200 + 31.7 * j);
  for (double r : {1e3, 1e4, 1e6}) points.emplace_back(r, 0.3 * r);
  return points;
}

struct Values {
  std::vector<PointDp> values;
  bool operator==(const Values&) const = default;
};

Values evaluate(const std::vector<PointDp>& points) {
  Values v;
  for (PointDp z : points)
    for (int layer = 1; layer <= 2; ++layer) {
      v.values.push_back(varel_potential_given(layer, z));
      v.values.push_back(varel_potential_resist(layer, z));
      v.values.push_back(varel_discharge_given(layer, z));
      v.values.push_back(varel_discharge_resist(layer, z));
      const PointSp zs(static_cast<float>(z.real()), static_cast<float>(z.imag()));
      v.values.push_back(widen(varel_potential_given_r4(layer, zs)));
      v.values.push_back(widen(varel_discharge_resist_r4(layer, zs)));
      for (int b = layer; b <= layer + 1; ++b)
        v.values.emplace_back(varel_leakage_given(layer, b, z, 0.0), varel_leakage_resist(layer, b, z, 0.0));
      v.values.emplace_back(varel_boundary_porosity_sp(-1, zs), 0.0);
    }
  // The unit functions of the equation rows.
  for (PointDp z : points) {
    for (int j = 1; j <= vt().count; ++j) {
      v.values.push_back(varel_unit_potential(z, j));
      v.values.push_back(varel_unit_discharge(z, j));
    }
    for (int c = 1; c <= vt().contour_total; ++c) {
      v.values.push_back(varel_unit_contour_potential(z, c));
      v.values.push_back(varel_unit_contour_discharge(z, c));
    }
  }
  return v;
}

// The used counts of every table of the store and of every row.
std::vector<int> store_extent() {
  headless::MLStorage& store = headless::ml_storage();
  std::vector<int> extent;
  for (int t = 1; t <= headless::MLStorage::kTables; ++t) {
    if (auto* r = store.real(t)) extent.push_back(r->used());
    if (auto* c = store.complex(t)) extent.push_back(c->used());
    if (auto* rows = store.rows(t)) {
      extent.push_back(rows->used());
      for (int i = 0; i < rows->used(); ++i) extent.push_back(rows->row_used(i));
    }
  }
  return extent;
}

class VarelThreadsTest : public VarelTest, public ::testing::WithParamInterface<bool> {};

TEST_P(VarelThreadsTest, EvaluationsReadOnlyAndAgreeAcrossThreads) {
  const std::string out = core_run(varel_full_model(GetParam()) + "SOLV\n");
  ASSERT_EQ(vt().count, 8) << out;
  ASSERT_TRUE(vstate().derived_valid);
  const std::vector<PointDp> points = probes();
  const std::vector<int> extent = store_extent();
  const Values serial = evaluate(points);
  // The cost of the potential and of the discharge (both groups, layer 1).
  auto time = [&](auto f) {
    const auto start = std::chrono::steady_clock::now();
    PointDp sum;
    for (int k = 0; k < 10; ++k)
      for (PointDp z : points) sum += f(z);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_TRUE(std::isfinite(sum.real()));
    return varel_figure(1e6 * s / (10.0 * static_cast<double>(points.size())));
  };
  RecordProperty("potential_microseconds",
                 time([](PointDp z) { return varel_potential_given(1, z) + varel_potential_resist(1, z); }));
  RecordProperty("discharge_microseconds",
                 time([](PointDp z) { return varel_discharge_given(1, z) + varel_discharge_resist(1, z); }));
  EXPECT_TRUE(store_extent() == extent) << "an evaluation grew a table of the store";
  for (const PointDp& v : serial.values) ASSERT_TRUE(std::isfinite(v.real()) && std::isfinite(v.imag()));

  std::vector<Values> results(4);
  std::vector<std::thread> threads;
  for (int k = 0; k < 4; ++k) threads.emplace_back([&, k] { results[k] = evaluate(points); });
  for (std::thread& t : threads) t.join();
  for (int k = 0; k < 4; ++k) EXPECT_TRUE(results[k] == serial) << k;
  // And once more on one thread: no evaluation changed another.
  EXPECT_TRUE(evaluate(points) == serial);
}

INSTANTIATE_TEST_SUITE_P(BothModes, VarelThreadsTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("approximate") : std::string("exact");
                         });

}  // namespace
