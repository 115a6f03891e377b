// Given regional flow: tables, potential, discharge, leakage and drawing.
//
// Pond of radius R and extraction rate p at zc, r = |z - zc|:
//   r >= R  Omega = p R^2/2 ln((z - zc)/R)     W = -p R^2 / (2 (z - zc))
//   r <  R  Omega = -p (R^2 - r^2)/4 (real)    W = -(p/2) conj(z - zc)
// both zero potential at r = R, so the two forms meet at the edge.
// Uniform flow Q0 in direction alpha: Omega = -Q0 e^(-i alpha) z.
// Rain N about zc with semi-axes A, B, the A axis at angle theta:
//   Phi = -(N/2) (x'^2 B^2 + y'^2 A^2) / (A^2 + B^2),
// x', y' the coordinates along the axes; its Laplacian is -N and it is
// constant on the ellipse x'^2/A^2 + y'^2/B^2 = 1.
#include "given/given.h"

#include <cmath>

#include "command/parallel.h"
#include "command/readers.h"
#include "command/table_check.h"
#include "draw/plot_device.h"
#include "framework/flow_places.h"
#include "numeric/numeric.h"
#include "solve/solve.h"

namespace {

constexpr int kLayers = kGivenLayers;
constexpr float kDegree = 0.017453292f;

// The tables are what the solution file moves (the rain angle in radians).
using GivenTables = GivenFileState;

GivenTables fresh() {
  GivenTables t;
  for (PointSp& d : t.uniflow_dir) d = PointSp(1.0f, 0.0f);
  return t;
}

GivenTables g_given = fresh();

double distance(PointSp dz) {
  const double x = dz.real(), y = dz.imag();
  return std::sqrt(x * x + y * y);
}

bool valid(int layer) { return layer >= 1 && layer <= kLayers; }

// The rain's coordinates along its axes.
void rain_axes(PointSp z, float& xa, float& ya) {
  const GivenTables& g = g_given;
  const PointSp d = z - g.rain_centre;
  const float c = std::cos(g.rain_angle), s = std::sin(g.rain_angle);
  xa = d.real() * c + d.imag() * s;
  ya = d.imag() * c - d.real() * s;
}

}  // namespace

bool given_field_terms(int layer) {
  const GivenTables& g = g_given;
  if (!valid(layer)) return true;
  return g.uniflow[layer] != 0.0f || (layer == 1 && (g.pond_count > 0 || g.rain != 0.0f));
}

PointSp given_omega(int layer, PointSp z) {
  const GivenTables& g = g_given;
  PointSp omega{};
  if (layer == 1) {
    for (int i = 1; i <= g.pond_count; ++i) {
      const PointSp dz = z - g.pond_z[i];
      const float radius = g.pond_radius[i], rate = g.pond_rate[i];
      const double r = distance(dz);
      if (r >= radius) {
        omega += rate * (radius * radius * 0.5f) * std::log(dz / radius);
      } else {
        const float r2 = static_cast<float>(r * r);
        omega += PointSp(-rate * (radius * radius - r2) * 0.25f, 0.0f);
      }
    }
  }
  if (valid(layer)) omega -= g.uniflow[layer] * g.uniflow_dir[layer] * z;
  if (layer == 1 && g.rain != 0.0f) {
    float xa = 0.0f, ya = 0.0f;
    rain_axes(z, xa, ya);
    omega += PointSp(-(g.rain * 0.5f) * (xa * xa * g.rain_b2 + ya * ya * g.rain_a2) / (g.rain_a2 + g.rain_b2), 0.0f);
  }
  return omega;
}

PointSp given_discharge(int layer, PointSp z) {
  const GivenTables& g = g_given;
  PointSp w{};
  if (layer == 1) {
    for (int i = 1; i <= g.pond_count; ++i) {
      const PointSp dz = z - g.pond_z[i];
      const float radius = g.pond_radius[i], rate = g.pond_rate[i];
      if (distance(dz) >= radius)
        w -= rate * (radius * radius * 0.5f) / dz;
      else
        w -= (rate * 0.5f) * std::conj(dz);
    }
  }
  if (valid(layer)) w += g.uniflow[layer] * g.uniflow_dir[layer];
  if (layer == 1 && g.rain != 0.0f) {
    float xa = 0.0f, ya = 0.0f;
    rain_axes(z, xa, ya);
    const float c = std::cos(g.rain_angle), s = std::sin(g.rain_angle);
    const float sum = g.rain_a2 + g.rain_b2;
    const float qx = g.rain * (xa * g.rain_b2 * c - ya * g.rain_a2 * s) / sum;
    const float qy = g.rain * (xa * g.rain_b2 * s + ya * g.rain_a2 * c) / sum;
    w += PointSp(qx, -qy);
  }
  return w;
}

double given_psi_cut(int layer, PointDp za, PointDp zb, StrengthGroup group) {
  if (layer != 1 || group != StrengthGroup::given) return 0.0;
  constexpr float kPiSp = 3.14159265f;
  const GivenTables& g = g_given;
  const PointSp a0 = point_sp(za), b0 = point_sp(zb);
  double sum = 0.0;
  for (int i = 1; i <= g.pond_count; ++i) {
    // R^2/2 Im ln((z - zc)/R): the offsets as given_omega forms them.
    const float radius = g.pond_radius[i];
    const PointSp a = a0 - g.pond_z[i], b = b0 - g.pond_z[i];
    if (distance(a) < radius || distance(b) < radius) continue;
    double x = 0.0;
    const int crossing = num_bank_change(PointDp(a.real(), a.imag()), PointDp(b.real(), b.imag()), x);
    if (crossing == 0 || !(x < 0.0)) continue;
    sum -= crossing * 2.0 * static_cast<double>(g.pond_rate[i] * (radius * radius * 0.5f) * kPiSp);
  }
  return sum;
}

PointDp given_group_omega(int layer, PointDp z, StrengthGroup group) {
  if (group != StrengthGroup::given) return {};
  const PointSp v = given_omega(layer, point_sp(z));
  return PointDp(v.real(), v.imag());
}

PointDp given_group_discharge(int layer, PointDp z, StrengthGroup group) {
  if (group != StrengthGroup::given) return {};
  const PointSp v = given_discharge(layer, point_sp(z));
  return PointDp(v.real(), v.imag());
}

void given_flow_places(int layer, StrengthGroup group, FlowPlaces& places) {
  if (layer != 1 || group != StrengthGroup::given) return;
  const GivenTables& g = g_given;
  if (g.rain != 0.0f) places.add_whole();
  const double band = flow_band_sp(places.za, places.zb);
  places.single_precision();
  for (int i = 1; i <= g.pond_count; ++i)
    places.add_disc(PointDp(g.pond_z[i].real(), g.pond_z[i].imag()), g.pond_radius[i], band);
}

float given_leakage(int layer, int boundary, PointSp z) {
  if (layer != 1 || boundary != 1) return 0.0f;
  const GivenTables& g = g_given;
  float leakage = -g.rain;
  for (int i = 1; i <= g.pond_count; ++i)
    if (g.pond_radius[i] > distance(z - g.pond_z[i])) leakage += g.pond_rate[i];
  return leakage;
}

void given_draw(int layer) {
  if (layer > 1) return;
  for (int i = 1; i <= g_given.pond_count; ++i) plot_dot(g_given.pond_z[i], g_given.pond_radius[i]);
}

// Given elements take part in no equation: a change is no change of the
// solution (it acts at once), but one of the model's results all the same.
void given_reset() {
  if (par_write_refused(__func__)) return;
  g_given = fresh();
  solve_model_changed();
}

bool given_uniform_flow_set(int layer, float q0, float angle_degrees) {
  if (par_write_refused(__func__)) return false;
  if (!valid(layer)) return false;
  GivenTables& g = g_given;
  if (g.uniflow[layer] != q0 || g.uniflow_angle[layer] != angle_degrees) solve_model_changed();
  g.uniflow[layer] = q0;
  g.uniflow_angle[layer] = angle_degrees;
  g.uniflow_dir[layer] = std::exp(PointSp(0.0f, -angle_degrees * kDegree));
  return true;
}

bool given_rain_set(float rate, PointSp centre, float a, float b, float angle_degrees) {
  if (par_write_refused(__func__)) return false;
  // Both semi-axes zero leave the paraboloid without a shape (a zero
  // denominator); axes whose squares pass the single-precision range give
  // it none either (and no solution file holds such a square).
  if (!(a * a + b * b > 0.0f) || !std::isfinite(a * a) || !std::isfinite(b * b)) return false;
  GivenTables& g = g_given;
  if (g.rain != rate || g.rain_centre != centre || g.rain_a2 != a * a || g.rain_b2 != b * b ||
      g.rain_angle != angle_degrees * kDegree)
    solve_model_changed();
  g.rain = rate;
  g.rain_centre = centre;
  g.rain_a2 = a * a;
  g.rain_b2 = b * b;
  g.rain_angle = angle_degrees * kDegree;
  return true;
}

bool given_pond_add(PointSp centre, float radius, float rate) {
  if (par_write_refused(__func__)) return false;
  GivenTables& g = g_given;
  if (!cmd_positive_parameter(radius) || g.pond_count >= kGivenMaxPonds) return false;
  const int n = ++g.pond_count;
  g.pond_z[n] = centre;
  g.pond_radius[n] = radius;
  g.pond_rate[n] = rate;
  solve_model_changed();
  return true;
}

void given_rain_get(double& rate, PointDp& centre, double& a, double& b, double& angle) {
  const GivenTables& g = g_given;
  rate = g.rain;
  centre = PointDp(g.rain_centre.real(), g.rain_centre.imag());
  a = std::sqrt(static_cast<double>(g.rain_a2));
  b = std::sqrt(static_cast<double>(g.rain_b2));
  angle = g.rain_angle / kDegree;
}

int given_pond_count() { return g_given.pond_count; }

bool given_pond_get(int n, PointDp& centre, double& radius, double& rate) {
  const GivenTables& g = g_given;
  if (n < 1 || n > g.pond_count) return false;
  centre = PointDp(g.pond_z[n].real(), g.pond_z[n].imag());
  radius = g.pond_radius[n];
  rate = g.pond_rate[n];
  return true;
}

void given_uniform_flow_get(int layer, double& q0, double& angle) {
  q0 = valid(layer) ? g_given.uniflow[layer] : 0.0;
  angle = valid(layer) ? g_given.uniflow_angle[layer] : 0.0;
}

void given_file_state_get(GivenFileState& s) { s = g_given; }

namespace {

// The rules of given.h, of the tables and of a solution file's alike.
bool tables_sound(const GivenFileState& s, TableCheck& c) {
  if (!c.rule(table_finite(s.rain) && table_finite(s.rain_centre) && table_finite(s.rain_angle), "rain", 0,
              "finite") ||
      !c.rule(s.rain_a2 >= 0.0f && s.rain_b2 >= 0.0f && std::isfinite(s.rain_a2) && std::isfinite(s.rain_b2) &&
                  s.rain_a2 + s.rain_b2 > 0.0f,
              "rain_a2", 0, "squared semi-axes of an ellipse with a shape"))
    return false;
  for (int l = 1; l <= kLayers; ++l)
    if (!c.rule(table_finite(s.uniflow[l]) && table_finite(s.uniflow_angle[l]) && table_finite(s.uniflow_dir[l]),
                "uniflow", l, "finite"))
      return false;
  if (!c.rule(table_count_fits(s.pond_count, kGivenMaxPonds), "pond_count", s.pond_count, "within the table"))
    return false;
  for (int i = 1; i <= s.pond_count; ++i)
    if (!c.rule(s.pond_radius[i] > 0.0f && std::isfinite(s.pond_radius[i]) && table_finite(s.pond_z[i]) &&
                    table_finite(s.pond_rate[i]),
                "pond_radius", i, "a finite pond of positive radius"))
      return false;
  return true;
}

}  // namespace

// Added for the solution file, which restores the tables as they were
// saved (the setters above would recompute the squares and directions).
bool given_file_state_set(const GivenFileState& s) {
  if (par_write_refused(__func__)) return false;
  TableCheck check;
  if (!tables_sound(s, check)) return false;
  g_given = s;
  return true;
}

void given_tables_check(TableCheck& check) { tables_sound(g_given, check); }
