// Convection of density points: each active point of a layer is a parcel
// of water that carries its measured density along its pathline from t0 to
// t1.  The pathline engine steps it with the time stop as the only stop
// setting (the engine's own settings are put back afterwards).
#include "trace/density_convection.h"

#include <cmath>
#include <string>

#include "aquifer/zones.h"
#include "command/fortran_format.h"
#include "command/units.h"
#include "density/density_table.h"
#include "framework/core_state.h"
#include "positions/model_origin.h"
#include "trace/trace.h"
#include "wells/wells.h"

namespace {

// A pathline that reports no end within this many steps keeps the position
// it reached: no engine answer may step a point forever.
constexpr int kMaxSteps = 100000;

bool ends_in_sink(int code) { return code == 1 || code == 101 || code == 102 || code == 104; }

// Whether (x, y) lies at a well of the layer of elevation z: within its
// radius plus one minimum step.  The engine meets a well that its buffers
// do not hold (convection traces without filling them) in one of two ways:
// the velocity turns back across a minimum step that straddles the well
// (a stop with code 0 at the step's start, less than a step from the
// well), or the step lands inside the radius, where the well gives no
// discharge, and the path stops there for want of velocity (code 201).
bool at_well(float x, float y, float z) {
  const int layer = aquifer_layer_of_elevation(x, y, z);
  if (layer < 1) return false;
  const float reach = trace_settings().min_step;
  auto near = [&](int k) {
    const PointSp w = well_z(k);
    return std::hypot(x - w.real(), y - w.imag()) <= well_radius(k) + reach;
  };
  for (int i = 1; i <= well_count_given(layer); ++i)
    if (near(well_list_given(i, layer))) return true;
  for (int i = 1; i <= well_count_head(layer); ++i)
    if (near(well_list_head(i, layer))) return true;
  for (int i = 1; i <= well_count_maq_layer(layer); ++i)
    if (near(well_list_maq_layer(i, layer))) return true;
  for (int i = 1; i <= well_count_transient(layer); ++i)
    if (near(well_list_transient(i, layer))) return true;
  return false;
}

// A pathline stopped on its way (not at its start) that reached a sink: by
// the engine's sink codes, or at a well as at_well describes.  Other stops
// (the window, a line element, a velocity stop away from any well) keep
// the point where it stopped.
bool reached_sink(const TracePathState& path, int code) {
  if (ends_in_sink(code)) return true;
  return (code == 0 || code == 201) && at_well(path.x, path.y, path.z);
}

std::string e13(float v) { return fmt_e(v, 13, 5, 1); }

// Steps one point from its stored position; false when it leaves the
// saturated aquifer or ends in a sink (the point is switched off).
bool convect(int i, double t0, double t1, double& x, double& y, double& z, double& end_time) {
  const VdenTable& t = vden_table();
  TracePathState path;
  path.x = static_cast<float>(t.x[i]);
  path.y = static_cast<float>(t.y[i]);
  path.z = static_cast<float>(t.z[i]);
  path.time = static_cast<float>(t0);
  x = t.x[i], y = t.y[i], z = t.z[i];
  end_time = t1;
  int code = 0;
  bool done = trace_check_start_point(path.x, path.y, path.z, path.s, path.distance, path.time, code);
  if (done && ends_in_sink(code)) return false;
  if (done && code == 201) return true;
  for (int step = 0; step < kMaxSteps && !done; ++step) trace_take_step(step == 0, path, done, code);
  if (done && reached_sink(path, code)) return false;
  x = path.x, y = path.y, z = path.z;
  if (done && code == 203) end_time = path.time;
  return true;
}

void write_listing(int unit, int layer, const double* end_time) {
  const VdenTable& t = vden_table();
  unit_write_text(unit, "      TIME          X            Y            Z           DENS");
  vden_for_active(layer, [&](int i) {
    unit_write_text(unit, e13(static_cast<float>(end_time[i])) + e13(static_cast<float>(map_x(t.x[i]))) +
                              e13(static_cast<float>(map_y(t.y[i]))) + e13(static_cast<float>(t.z[i])) +
                              e13(static_cast<float>(t.density[i])));
  });
  unit_write_text(unit, " ");
}

}  // namespace

void vden_path_listing(int layer, double t0, double t1, int listing_unit) {
  VdenTable& t = vden_table();
  TraceStopSettings& stops = trace_stop_settings();
  const TraceStopSettings saved = stops;
  stops.velocity_on = stops.distance_on = stops.head_on = false;
  stops.time_on = true;
  stops.time = static_cast<float>(t1 - t0);
  trace_steps_from_window();

  // The new positions are kept apart until every point has been stepped,
  // so that each pathline sees the points as they were.
  static double new_x[kVdenMaxPoints], new_y[kVdenMaxPoints], new_z[kVdenMaxPoints], end_time[kVdenMaxPoints];
  static bool captured[kVdenMaxPoints];
  vden_for_active(layer, [&](int i) {
    captured[i] = !convect(i, t0, t1, new_x[i], new_y[i], new_z[i], end_time[i]);
  });
  vden_for_active(layer, [&](int i) {
    if (captured[i]) {
      t.off[i] = true;
      return;
    }
    t.x[i] = new_x[i], t.y[i] = new_y[i], t.z[i] = new_z[i];
  });
  if (listing_unit > 0) write_listing(listing_unit, layer, end_time);
  stops = saved;
  time_set_model_sp(static_cast<float>(t1));
  t.needs_fit[layer - 1] = true;
}
