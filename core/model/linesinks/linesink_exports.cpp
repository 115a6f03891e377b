// The line-sinks' model-file block and their exports to the front end and
// the tracer.
#include <cmath>
#include <string>

#include "aquifer/zones.h"
#include "bridge/gui.h"
#include "command/fortran_format.h"
#include "command/str_utils.h"
#include "linesinks/linesinks.h"
#include "numeric/numeric.h"
#include "positions/model_origin.h"

namespace {

constexpr int kKinds = 4;
constexpr int kLayers = kLinesinkLayers;
constexpr const char* kKindLine[] = {"", "  given", "  head", "  resistance", "  mresistance"};

// Each number after a blank, with the digits the table keeps: an end at
// y = 6,000,000 written with six digits would move by up to 5 m.
std::string numbers(std::initializer_list<float> values) {
  std::string line;
  for (float v : values) line += " " + str_exact_number(v);
  return line;
}

std::string with_label(float value, int n) { return numbers({value}) + " " + str_label_written(linesink_label(n)); }

// An end at map coordinates, with the digits the table keeps.
std::string end_point(PointSp z) { return " " + position_text(z.real(), true) + " " + position_text(z.imag(), false); }

template <class Line>
void model_lines(Line line) {
  if (linesink_count_get() == 0) return;
  line(std::string("linesink"));
  // The far factor of the superblocks (SBFA takes twice the factor kept):
  // its value at the start of a run and after a reset differ, so it is
  // always written.
  line("  sbfa" + numbers({2.0f * linesink_sbfar()}));
  for (int kind = 1; kind <= kKinds; ++kind) {
    for (int layer = 1; layer <= kLayers; ++layer) {
      const int count = linesink_count_of(kind, layer);
      if (count == 0) continue;
      line("  layer" + fmt_i(layer, 3));
      for (int i = 1; i <= count; ++i) {
        const int n = linesink_list_of(kind, i, layer);
        line(std::string(kKindLine[kind]));
        line(end_point(linesink_z1(n)));
        line(end_point(linesink_z2(n)));
        switch (kind) {
          case kLinesinkGiven: line(with_label(linesink_strength(n), n)); break;
          case kLinesinkHead: line(with_label(linesink_head(n), n)); break;
          case kLinesinkResistance:
            line(numbers({linesink_resistance(n), linesink_head(n)}));
            line(with_label(linesink_width(n), n));
            break;
          default:
            line(numbers({linesink_resistance(n), linesink_resistance2(n)}));
            line(numbers({linesink_sep_head(n), linesink_head(n)}));
            line(with_label(linesink_width(n), n));
            break;
        }
      }
    }
  }
  line(std::string("  return"));
}

}  // namespace

void linesink_model_block() {
  model_lines([](const std::string& text) { gui_write_model_line(text); });
}

bool linesink_trace_ends(int& n, const TraceLineBuffers& b) {
  if (linesink_count_get() == 0) return true;
  for (int layer = 1; layer <= kLayers; ++layer) {
    for (int kind = 1; kind <= kKinds; ++kind) {
      for (int i = 1; i <= linesink_count_of(kind, layer); ++i) {
        if (n < 0 || n >= b.capacity) return false;
        const int k = linesink_list_of(kind, i, layer);
        const PointSp z1 = linesink_z1(k), z2 = linesink_z2(k);
        b.x1[n] = z1.real();
        b.y1[n] = z1.imag();
        b.x2[n] = z2.real();
        b.y2[n] = z2.imag();
        b.top[n] = zone_top_sp(layer, linesink_zmid(k));
        b.flag[n] = 1;
        b.layer[n] = layer;
        const float dx = z2.real() - z1.real(), dy = z2.imag() - z1.imag();
        b.length[n] = static_cast<float>(std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy));
        b.angle[n] = std::atan2(dy, dx);
        b.width[n] = linesink_width(k);
        b.extra[n] = 0;
        ++n;
      }
    }
  }
  return true;
}

bool linesink_point_near_segment(PointDp p, PointDp q, PointDp r, PointDp& foot, double& distance, double tolerance) {
  const double length = std::abs(r - q);
  if (gui_reals_equal5(static_cast<float>(length), 0.0f)) {
    distance = std::abs(p - q);
    if (distance >= tolerance) return false;
    foot = q;
    return true;
  }
  const PointDp Z = num_line_local(p, q, r);
  if (std::abs(Z.real()) >= 1.0) return false;
  distance = length * std::abs(Z.imag()) / 2.0;
  if (distance >= tolerance) return false;
  foot = (q + r + Z.real() * (r - q)) / 2.0;
  return true;
}
