// Stand-ins for the trace modules until they are built.
#include <algorithm>
#include <cmath>

#include "aquifer/aquifer.h"
#include "command/command_line.h"
#include "density/density.h"
#include "elements/elements.h"
#include "plot/plot.h"
#include "trace/trace.h"

void trace_input(float*, int, int32_t*, int32_t*, int) { cmd_flags().illegal = true; }
void trace_resume(float*, int, int32_t*, int32_t*, int) { cmd_flags().illegal = true; }
void section_input() { cmd_flags().illegal = true; }
void trace_section_entry(float*, int, int32_t*, int32_t*, int) {}
int section_point_count() { return 20; }
float section_abscissa(int i) { return static_cast<float>(i - 1); }
float section_vfac() { return 1.0f; }
SectionState& section_state() {
  static SectionState state{};
  return state;
}
void section_state_reset() {
  SectionState& s = section_state();
  for (int32_t& c : s.counts) c = 20;
  const float settings[8] = {1.0f, -1.0f, 0.0f, 1.0f, 0.0f, 2.0f, 1.0f, 0.0f};
  for (int i = 0; i < 8; ++i) s.settings[i] = settings[i];
  s.extra = 0;
}

void trace_reset() {}
int trace_droot_count() { return 0; }
int trace_zone_count() { return 0; }
int trace_curvi_count() { return 0; }

// The stepping engine stands in as straight steps along the local pore
// velocity (exact in uniform flow), with the time stop landing exactly on
// its value.  The pathline module replaces it.
namespace {
struct StandInEngine {
  TraceStopSettings stops;
  float step = 0.0f;
} g_engine;

bool saturated(float x, float y, float z) {
  const int layer = layer_get_current();
  const PointDp p(x, y);
  const double base = zone_base(layer, p);
  const double top = std::min(zone_top(layer, p), field_head_dp(layer, p));
  return z >= base && z <= top;
}
}  // namespace

TraceStopSettings& trace_stop_settings() { return g_engine.stops; }

void trace_steps_from_window() { g_engine.step = plot_window_scaled(0.01f); }

void trace_velocity(float x, float y, float z, float& vx, float& vy, float& vz) {
  const int layer = layer_get_current();
  double k = 0.0, h = 0.0, b = 0.0, n = 0.0;
  zone_properties(layer, PointDp(x, y), k, h, b, n);
  double qx = 0.0, qy = 0.0, qz = 0.0;
  vden_discharge_3d(layer, x, y, z, qx, qy, qz);
  if (n <= 0.0) n = 1.0;
  vx = static_cast<float>(qx / n), vy = static_cast<float>(qy / n), vz = static_cast<float>(qz / n);
}

void trace_advance_first(const TracePath& path, bool& done, int& code) {
  done = false, code = 0;
  float vx, vy, vz;
  trace_velocity(path.x, path.y, path.z, vx, vy, vz);
  if (!saturated(path.x, path.y, path.z)) {
    done = true, code = 1;
  } else if (vx == 0.0f && vy == 0.0f && vz == 0.0f) {
    done = true, code = 201;
  }
}

void trace_next_step(bool, TracePath& path, float, bool& done, int& code) {
  done = false, code = 0;
  float vx, vy, vz;
  trace_velocity(path.x, path.y, path.z, vx, vy, vz);
  const float speed = std::sqrt(vx * vx + vy * vy + vz * vz);
  if (speed == 0.0f) {
    done = true, code = 201;
    return;
  }
  const float step = g_engine.step > 0.0f ? g_engine.step : plot_window_scaled(0.01f);
  float dt = step / speed;
  const TraceStopSettings& s = g_engine.stops;
  const bool last = s.time && path.travel + dt >= s.time_value;
  if (last) dt = s.time_value - path.travel;
  path.x += vx * dt, path.y += vy * dt, path.z += vz * dt;
  path.distance += speed * dt;
  path.travel = last ? s.time_value : path.travel + dt;
  path.time += dt;
  if (!saturated(path.x, path.y, path.z)) {
    done = true, code = 1;
  } else if (last) {
    done = true, code = 203;
  }
}
