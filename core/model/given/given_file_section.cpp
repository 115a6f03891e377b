// The given-flow sections of the solution file and the layout file.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "aquifer/zones.h"
#include "command/fortran_format.h"
#include "framework/section_io.h"
#include "given/given.h"

namespace {

constexpr float kDegree = 0.017453292f;

GivenFileState& image() {
  static GivenFileState state;
  return state;
}

}  // namespace

void given_restart_io(IoMode mode, int unit, int& error) {
  SectionStream s{mode, unit, error};
  GivenFileState& g = image();
  if (!s.reading()) given_file_state_get(g);
  const int layers = aquifer_layer_count();

  int32_t ponds = g.pond_count;
  s.i4("ponds", ponds);
  if (!section_count_ok(s, ponds, kGivenMaxPonds,
                        "+++NUMBER OF PONDS READ FROM RESTART FILE IS " + fmt_i(ponds, 5),
                        "AND EXCEEDS MACIMUM ALLOWABLE NUMBER (" + fmt_i(kGivenMaxPonds, 5) + "); I/O ABORTED+++", kIoRefused))
    return;
  g.pond_count = ponds;
  s.r4("rain", g.rain);
  s.pt("rain_centre", g.rain_centre);
  // The rain's shape, then the angles of the uniform flow: the file keeps
  // those of the first four layers only.
  for (auto [name, v] : {named("rain_a2", &g.rain_a2), named("rain_b2", &g.rain_b2), named("rain_angle", &g.rain_angle),
                         named("uniflow_angle1", &g.uniflow_angle[1]), named("uniflow_angle2", &g.uniflow_angle[2]),
                         named("uniflow_angle3", &g.uniflow_angle[3]), named("uniflow_angle4", &g.uniflow_angle[4])})
    s.r4(name, *v);
  s.pts("uniflow_dir", &g.uniflow_dir[1], layers);
  s.r4s("uniflow", &g.uniflow[1], layers);
  s.pts("pond_z", &g.pond_z[1], ponds);
  s.r4s("pond_radius", &g.pond_radius[1], ponds);
  s.r4s("pond_rate", &g.pond_rate[1], ponds);
  if (!s.reading() || !s.ok()) return;

  // The angles of layers 5 and 6 follow from their directions, e^(-i angle),
  // which the file does hold: without this they would keep whatever the
  // model had before the read.
  for (int l = 5; l <= layers; ++l) {
    const PointSp d = g.uniflow_dir[l];
    g.uniflow_angle[l] = -std::atan2(d.imag(), d.real()) / kDegree;
  }
  // The layers the file does not hold have no uniform flow: a file of more
  // layers read before (a refused one, undone from a file of fewer) leaves
  // none of its flow behind them.
  for (int l = std::max(layers, 0) + 1; l < static_cast<int>(std::size(g.uniflow)); ++l) {
    g.uniflow[l] = 0.0f;
    g.uniflow_angle[l] = 0.0f;
    g.uniflow_dir[l] = PointSp(1.0f, 0.0f);
  }
  if (!given_file_state_set(g)) section_inconsistent(s, "GIVEN");
}

void given_layout_io(IoMode mode, int unit, int& error, int layer) {
  if (layer != 1) return;
  SectionStream s{mode, unit, error};
  for (int i = 1; i <= given_pond_count(); ++i) {
    PointDp centre;
    double radius = 0.0, rate = 0.0;
    given_pond_get(i, centre, radius, rate);
    layout_record(s, -2, PointSp(static_cast<float>(centre.real()), static_cast<float>(centre.imag())));
    float r = static_cast<float>(radius);
    s.r4("pond_radius", r);
  }
}
