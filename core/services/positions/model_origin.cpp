// The model origin and the conversions of positions at the core's edges.
#include "positions/model_origin.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include "command/command_line.h"
#include "command/fortran_format.h"
#include "command/messages.h"
#include "draw/plot_blocks.h"
#include "records/record_layer.h"

namespace {

struct OriginState {
  PointDp origin{0.0, 0.0};
  bool fixed = false;
  // The largest step of single precision named in a warning since the
  // origin was fixed: a position held in that step or a finer one has been
  // said already.
  double warned_step = 0.0;
  // Fixed by a reference point alone (position_in_provisional): the next
  // position that fixes an origin chooses it anew.
  bool provisional = false;
};

OriginState g_origin;

// The mark before the origin at the end of a file ("ORGN").
constexpr int32_t kOriginMark = 0x4E47524F;

// The nearest multiple of the grain, a tie going towards zero; 0 near the
// origin of the map and beyond the limit.
double grain_of(double c) {
  if (!(std::fabs(c) >= kOriginNear && std::fabs(c) <= kOriginLimit)) return 0.0;
  const double q = c / kOriginGrain;
  double n = std::trunc(q);
  if (std::fabs(q - n) > 0.5) n += q > 0.0 ? 1.0 : -1.0;
  return n * kOriginGrain;
}

void fix_from(PointDp map) {
  if (g_origin.fixed && !g_origin.provisional) return;
  // The origin before: (0, 0) while none was fixed, else the provisional
  // one a reference point chose.
  const PointDp before = g_origin.origin;
  const PointDp chosen(grain_of(map.real()), grain_of(map.imag()));
  const bool was_fixed = g_origin.fixed;
  g_origin.provisional = false;
  g_origin.fixed = true;
  if (was_fixed && chosen == before) return;
  g_origin.origin = chosen;
  g_origin.warned_step = 0.0;
  // A plot window placed (and a grid made) before counted from the origin
  // before; now they count from the new one and keep their place on the
  // map.  The default window stays around the origin, where the model is.
  // They are no positions of the model: a step lost there is not said.
  if (chosen != before) grid_positions_from(before, plot_window_placed(), false);
}

// The decimals of the shortest text of `value`, at most
// kOriginCheckedDecimals.
int typed_decimals(double value) {
  if (value == 0.0) return 0;
  char text[40];
  const std::to_chars_result r = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific);
  const std::string_view s(text, r.ptr - text);
  const std::size_t e = s.find('e');
  int digits = 0;
  for (std::size_t i = 0; i < e; ++i)
    if (s[i] >= '0' && s[i] <= '9') ++digits;
  const int exponent = std::atoi(std::string(s.substr(e + 1)).c_str());
  const int decimals = digits - 1 - exponent;
  return decimals < 0 ? 0 : (decimals > kOriginCheckedDecimals ? kOriginCheckedDecimals : decimals);
}

// The spacing of single-precision numbers at `f`.
double single_step(float f) {
  const float up = std::nextafter(std::fabs(f), std::numeric_limits<float>::infinity());
  return static_cast<double>(up) - std::fabs(static_cast<double>(f));
}

// Whether the single `f` holds the model coordinate `model` (the map
// coordinate `map` less the origin) to the typed digits of `map`.
bool holds_typed_digits(double map, double model, float f) {
  const double tolerance = 0.5 * std::pow(10.0, -typed_decimals(map));
  return std::fabs(static_cast<double>(f) - model) <= tolerance * (1.0 + 1.0e-9);
}

void warn_step(double step, double distance) {
  if (step <= g_origin.warned_step) return;
  g_origin.warned_step = step;
  msg_text(kMsgMessage, "+++POSITIONS" + fmt_e(distance, 11, 3, 1) + " FROM THE ORIGIN ARE HELD IN STEPS OF" +
                            fmt_e(step, 10, 3, 1) + "+++");
}

// The shortest map text of the single model coordinate `f` with the
// origin part `o`: the single's shortest text with the origin added in
// decimal, so that it reads back as `f` and shows no digit the single does
// not hold.  Empty when the origin part is not a whole number of a size
// this can add exactly.
std::string clean_text(float f, double o) {
  char text[40];
  if (o == 0.0) {
    const std::to_chars_result r = std::to_chars(text, text + sizeof text, f);
    return std::string(text, r.ptr);
  }
  if (o != std::trunc(o) || std::fabs(o) > kOriginLimit || !std::isfinite(f)) return {};
  // The single's shortest digits and exponent: f = m * 10^e.
  const std::to_chars_result r = std::to_chars(text, text + sizeof text, f, std::chars_format::scientific);
  const std::string_view s(text, r.ptr - text);
  const std::size_t epos = s.find('e');
  long long m = 0;
  int digits = 0;
  for (std::size_t i = 0; i < epos; ++i) {
    if (s[i] < '0' || s[i] > '9') continue;
    m = m * 10 + (s[i] - '0');
    ++digits;
  }
  if (s[0] == '-') m = -m;
  const int e = std::atoi(std::string(s.substr(epos + 1)).c_str()) - (digits - 1);
  // Beyond this the whole numbers below would not fit 64 bits (|o| is at
  // most 1e9, m has at most nine digits).
  if (e > 9 || e < -9) return {};
  // f + o = (m + o * 10^-e) * 10^e, in whole numbers while e <= 0.
  long long scale = 1;
  for (int k = 0; k < -e; ++k) scale *= 10;
  if (e > 0) {
    long long whole = m;
    for (int k = 0; k < e; ++k) whole *= 10;
    return std::to_string(whole + static_cast<long long>(o));
  }
  const long long n = m + static_cast<long long>(o) * scale;
  const bool negative = n < 0;
  std::string digits_text = std::to_string(negative ? -n : n);
  const int decimals = -e;
  if (decimals > 0) {
    if (static_cast<int>(digits_text.size()) <= decimals)
      digits_text.insert(0, static_cast<std::size_t>(decimals + 1 - static_cast<int>(digits_text.size())), '0');
    digits_text.insert(digits_text.size() - static_cast<std::size_t>(decimals), 1, '.');
    while (digits_text.back() == '0') digits_text.pop_back();
    if (digits_text.back() == '.') digits_text.pop_back();
  }
  return negative ? "-" + digits_text : digits_text;
}

double clean_value(float f, double o) {
  const std::string text = clean_text(f, o);
  if (text.empty()) return o + static_cast<double>(f);
  return std::strtod(text.c_str(), nullptr);
}

bool read_clear() { return !cmd_flags().missing && !cmd_flags().illegal; }

}  // namespace

PointDp model_origin() { return g_origin.origin; }
bool model_origin_fixed() { return g_origin.fixed; }

void model_origin_clear() { g_origin = OriginState{}; }

void model_origin_set(PointDp origin) {
  g_origin = OriginState{};
  g_origin.origin = origin;
  g_origin.fixed = true;
}

PointSp position_in(PointDp map, bool& held) {
  // Beyond the limit a position is none the model can hold (nor one that
  // chooses the origin).
  held = position_within_limit(map);
  if (!held) return PointSp(0.0f, 0.0f);
  fix_from(map);
  const PointDp model = map - g_origin.origin;
  const float x = static_cast<float>(model.real());
  const float y = static_cast<float>(model.imag());
  held = std::isfinite(x) && std::isfinite(y);
  if (!held) return PointSp(0.0f, 0.0f);
  double step = 0.0;
  if (!holds_typed_digits(map.real(), model.real(), x)) step = single_step(x);
  if (!holds_typed_digits(map.imag(), model.imag(), y)) step = std::fmax(step, single_step(y));
  if (step > 0.0) warn_step(step, std::abs(model));
  return PointSp(x, y);
}

PointSp position_in(PointDp map) {
  bool held = false;
  return position_in(map, held);
}

PointSp position_in_provisional(PointDp map, bool& held) {
  // None fixed: this point fixes one, provisionally.  One fixed
  // provisionally (by another layer's reference point) stays as it is and
  // stays provisional.
  const bool provisional = !g_origin.fixed || g_origin.provisional;
  g_origin.provisional = false;
  const PointSp point = position_in(map, held);
  if (provisional && g_origin.fixed) g_origin.provisional = true;
  return point;
}

bool model_origin_provisional() { return g_origin.fixed && g_origin.provisional; }

void model_origin_settle() { g_origin.provisional = false; }

PointDp position_in_dp(PointDp map) {
  fix_from(map);
  return map - g_origin.origin;
}

bool position_within_limit(PointDp map) {
  return std::fabs(map.real()) <= kOriginLimit && std::fabs(map.imag()) <= kOriginLimit;
}

PointDp position_query(PointDp map) { return map - g_origin.origin; }

PointDp position_out(PointDp model) { return model + g_origin.origin; }

PointDp position_out(PointSp model) {
  return PointDp(clean_value(model.real(), g_origin.origin.real()), clean_value(model.imag(), g_origin.origin.imag()));
}

double map_x(double x) { return x + g_origin.origin.real(); }
double map_y(double y) { return y + g_origin.origin.imag(); }

std::string position_text(float model, bool is_x) {
  const double o = is_x ? g_origin.origin.real() : g_origin.origin.imag();
  std::string text = clean_text(model, o);
  if (!text.empty()) return text;
  char buffer[40];
  const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, o + static_cast<double>(model));
  return std::string(buffer, r.ptr);
}

// ---------------------------------------------------------------------------
// Readers

namespace {

// A map coordinate the model can hold: within kOriginLimit, whatever the
// precision of the table it goes to (a polygon's corner at 1e308, or a
// doublet's end, left the solve without a number).
bool within_limit(double c) { return position_within_limit(PointDp(c, 0.0)); }

// A coordinate beyond the limit counts as a number the commands do not
// take (command_line.h): missing and illegal.
void refuse_beyond_limit(double c) {
  if (!cmd_flags().illegal && !within_limit(c)) cmd_flags().illegal = cmd_flags().missing = true;
}

// Tokens n and n + 1 as a map point; true when both read.
bool read_map_point(PointDp& map, int n) {
  const double x = cmd_token_double(n);
  const double y = cmd_token_double(n + 1);
  map = PointDp(x, y);
  refuse_beyond_limit(x);
  refuse_beyond_limit(y);
  return read_clear();
}

void store_single(PointSp& point, PointDp map, bool query) {
  bool held = true;
  if (query) {
    const PointDp model = position_query(map);
    point = PointSp(static_cast<float>(model.real()), static_cast<float>(model.imag()));
    held = std::isfinite(point.real()) && std::isfinite(point.imag());
  } else {
    point = position_in(map, held);
  }
  if (!held) {
    point = PointSp(0.0f, 0.0f);
    cmd_flags().illegal = true;
  }
}

}  // namespace

void cmd_get_position(PointSp& point, int n) {
  point = PointSp(0.0f, 0.0f);
  PointDp map;
  const bool read = read_map_point(map, n);
  if (read) {
    store_single(point, map, false);
  } else if (!cmd_flags().missing) {
    // A token that is not a number: the point as the reader leaves it.
    point = PointSp(static_cast<float>(map.real()), static_cast<float>(map.imag()));
  }
}

void cmd_next_position(PointSp& point, int& p) {
  cmd_get_position(point, p);
  p += 2;
}

void cmd_get_position_dp(PointDp& point, int n) {
  point = PointDp(0.0, 0.0);
  cmd_get_position_keep(point, n);
}

void cmd_next_position_dp(PointDp& point, int& p) {
  cmd_get_position_dp(point, p);
  p += 2;
}

void cmd_get_position_keep(PointDp& point, int n) {
  PointDp map;
  const bool read = read_map_point(map, n);
  if (read)
    point = position_in_dp(map);
  else if (!cmd_flags().missing)
    point = map;
}

void cmd_get_window(float* window, int n, bool fixes) {
  double v[4];
  for (int i = 0; i < 4; ++i) v[i] = cmd_token_double(n + i);
  for (const double c : v) refuse_beyond_limit(c);
  if (!read_clear()) return;
  PointSp corner[2];
  for (int k = 0; k < 2; ++k) {
    store_single(corner[k], PointDp(v[2 * k], v[2 * k + 1]), !fixes);
    if (!read_clear()) return;
  }
  window[0] = corner[0].real();
  window[1] = corner[0].imag();
  window[2] = corner[1].real();
  window[3] = corner[1].imag();
}

void cmd_get_query_point(PointSp& point, int n) {
  point = PointSp(0.0f, 0.0f);
  PointDp map;
  const bool read = read_map_point(map, n);
  if (read)
    store_single(point, map, true);
  else if (!cmd_flags().missing)
    point = PointSp(static_cast<float>(map.real()), static_cast<float>(map.imag()));
}

void cmd_get_query_point_dp(PointDp& point, int n) {
  PointDp map;
  const bool read = read_map_point(map, n);
  if (read)
    point = position_query(map);
  else if (!cmd_flags().missing)
    point = map;
}

// ---------------------------------------------------------------------------
// Files

bool model_origin_adopt(PointDp saved) {
  if (!g_origin.fixed) {
    model_origin_set(saved);
    return true;
  }
  // Data brought over to the origin in force stay with it.
  g_origin.provisional = false;
  return saved == g_origin.origin;
}

PointSp position_from(PointSp model, PointDp saved, bool warn) {
  // The map point the file's single stands for: its shortest text with the
  // file's origin added (the digits it was entered with, at most those the
  // single holds), not the binary sum, whose trailing digits nobody typed.
  const PointDp map(clean_value(model.real(), saved.real()), clean_value(model.imag(), saved.imag()));
  const PointDp z = map - g_origin.origin;
  const PointSp single(static_cast<float>(z.real()), static_cast<float>(z.imag()));
  if (!std::isfinite(single.real()) || !std::isfinite(single.imag())) return model;
  double step = 0.0;
  if (!holds_typed_digits(map.real(), z.real(), single.real())) step = single_step(single.real());
  if (!holds_typed_digits(map.imag(), z.imag(), single.imag())) step = std::fmax(step, single_step(single.imag()));
  if (warn && step > 0.0) warn_step(step, std::abs(z));
  return single;
}

void model_origin_transfer(PointDp& origin, IoMode mode, int unit, int& error) {
  if (error != 0) return;
  int32_t mark = kOriginMark;
  double parts[2] = {origin.real(), origin.imag()};
  if (mode == kIoWrite) {
    io_rec_xfer4b(mark, unit, mode, error);
    io_rec_xfer8(parts, 2, unit, mode, error);
    return;
  }
  mark = 0;
  io_rec_xfer4b(mark, unit, mode, error);
  // A file that ends here, or whose last record is padded here, holds none.
  if (error == kIoEndOfFile || (error == kIoOk && mark != kOriginMark)) {
    error = 0;
    origin = PointDp(0.0, 0.0);
    return;
  }
  io_rec_xfer8(parts, 2, unit, mode, error);
  if (error == 0) origin = PointDp(parts[0], parts[1]);
}
