// The contour tracer.
#include "plot/contour_tracer.h"

#include <algorithm>

#include "plot/plot.h"

namespace {

// A node of the grid, 1-based.
struct Node {
  int i, j;
};

bool operator==(Node a, Node b) { return a.i == b.i && a.j == b.j; }

struct Tracer {
  const float* values;
  int leading, nx, ny;
  float x1, y1, dx, dy, level;
  int32_t* marks;

  float z(Node p) const { return values[static_cast<long long>(p.j - 1) * leading + (p.i - 1)]; }
  bool high(Node p) const { return z(p) > level; }
  bool inside(Node p) const { return p.i >= 1 && p.i <= nx && p.j >= 1 && p.j <= ny; }

  // Tests the mark of node p and sets it; true when it was set already.
  bool marked(Node p) {
    const long long n = static_cast<long long>(p.i - 1) + static_cast<long long>(nx) * (p.j - 1);
    return contour_bit_test_set(marks[n / 31], static_cast<int>(n % 31));
  }
  bool is_marked(Node p) const {
    const long long n = static_cast<long long>(p.i - 1) + static_cast<long long>(nx) * (p.j - 1);
    return contour_bit_test(marks[n / 31], static_cast<int>(n % 31));
  }

  // A point where the field is sampled: offsets from node (1, 1) and value.
  struct Sample {
    float ox, oy, v;
  };
  Sample sample(Node p) const { return {static_cast<float>(p.i - 1) * dx, static_cast<float>(p.j - 1) * dy, z(p)}; }

  // The crossing between a high sample a and a low sample b:
  // t = (Za - L) / (Za - Zb), the divisor 1e-37 when it is zero.
  void crossing(Sample a, Sample b, int& pen) const {
    float d = a.v - b.v;
    if (d == 0.0f) d = 1.0e-37f;
    const float t = (a.v - level) / d;
    plot_move_draw(PointSp(x1 + a.ox - t * (a.ox - b.ox), y1 + a.oy - t * (a.oy - b.oy)), pen);
    pen = 1;
  }

  // Follows one line from the pair (p1 high, p2 low), neighbours along a
  // row or a column.  Every step moves to a new pair of the cell ahead; a
  // closed line comes back to a marked crossing, an open one leaves the
  // grid.  The step bound is a guard only: each marked crossing is passed
  // once and every cycle passes one.
  void follow(Node p1, Node p2) {
    int pen = 0;
    const long long max_steps = 4LL * nx * ny + 4;
    for (long long step = 0; step < max_steps; ++step) {
      crossing(sample(p1), sample(p2), pen);
      const Node d{p1.i - p2.i, p1.j - p2.j};
      const Node p3{p2.i - d.j, p2.j + d.i};
      if (!inside(p3)) return;
      if (p1 == Node{p2.i + 1, p2.j} && marked(p1)) return;
      const Node p4{p3.i + d.i, p3.j + d.j};
      const Sample s1 = sample(p1), s2 = sample(p2), s3 = sample(p3), s4 = sample(p4);
      const Sample c{(s1.ox + s3.ox) / 2.0f, (s1.oy + s3.oy) / 2.0f, (s1.v + s2.v + s3.v + s4.v) / 4.0f};
      if (c.v > level) {
        crossing(c, s2, pen);
        if (high(p3)) {
          p1 = p3;
          continue;
        }
        crossing(c, s3, pen);
        if (high(p4)) {
          p1 = p4;
          p2 = p3;
          continue;
        }
        crossing(c, s4, pen);
        p2 = p4;
      } else {
        crossing(s1, c, pen);
        if (!high(p4)) {
          p2 = p4;
          continue;
        }
        crossing(s4, c, pen);
        if (!high(p3)) {
          p1 = p4;
          p2 = p3;
          continue;
        }
        crossing(s3, c, pen);
        p1 = p3;
      }
    }
  }

  void trace() {
    for (int j = ny - 1; j >= 1; --j)
      if (high({1, j}) && !high({1, j + 1})) follow({1, j}, {1, j + 1});
    for (int i = 2; i <= nx; ++i)
      if (high({i, 1}) && !high({i - 1, 1})) follow({i, 1}, {i - 1, 1});
    for (int j = 2; j <= ny; ++j)
      if (high({nx, j}) && !high({nx, j - 1})) follow({nx, j}, {nx, j - 1});
    for (int i = nx - 1; i >= 1; --i)
      if (high({i, ny}) && !high({i + 1, ny})) follow({i, ny}, {i + 1, ny});
    // The scan runs to the last column: a closed line about a low region
    // that reaches column nx - 1 in every row it crosses starts only on
    // the edges between columns nx - 1 and nx.
    for (int j = 2; j <= ny - 1; ++j)
      for (int i = 2; i <= nx; ++i)
        if (high({i, j}) && !high({i - 1, j}) && !is_marked({i, j})) follow({i, j}, {i - 1, j});
  }
};

}  // namespace

long long contour_mark_words(int nx, int ny) {
  const long long nodes = static_cast<long long>(std::max(nx, 0)) * std::max(ny, 0);
  return nodes > 0 ? (nodes - 1) / 31 + 1 : 1;
}

bool contour_bit_test(int32_t word, int b) { return ((word >> b) & 1) != 0; }

bool contour_bit_test_set(int32_t& word, int b) {
  const bool set = contour_bit_test(word, b);
  word |= static_cast<int32_t>(1) << b;
  return set;
}

void contour_trace_level(const float* values, int leading, int nx, int ny, float x1, float y1, float dx,
                         float dy, float level, int32_t* marks, long long mark_words) {
  if (nx < 2 || ny < 2 || leading < nx || contour_mark_words(nx, ny) > mark_words) return;
  std::fill_n(marks, contour_mark_words(nx, ny), 0);
  Tracer t{values, leading, nx, ny, x1, y1, dx, dy, level, marks};
  t.trace();
}
