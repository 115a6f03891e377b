/*
 * Writes numbers, text and logical values as right-justified fields in the manner of Fortran's I,
 * F, E, D, G, A and L editing. Numbers are built without padding and then pass through one helper,
 * which pads them or turns a field that is too narrow into asterisks. The E and D forms share one
 * routine and differ in the exponent letter, while the G form chooses between the F and E forms.
 * No state is kept between calls.
 */
#include "command/fortran_format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

std::string stars(int width) { return std::string(width > 0 ? width : 0, '*'); }

std::string right(std::string s, int width) {
  // The width is compared as a signed number first, so the unsigned subtraction below cannot wrap.
  if (static_cast<int>(s.size()) > width) return stars(width);
  return std::string(width - s.size(), ' ') + s;
}

std::string non_finite(double value, int width) {
  if (std::isnan(value)) return right("NaN", width);
  return right(value < 0 ? "-Inf" : "Inf", width);
}

// The exponent form with a scale factor k: the significant digits are
// d + 1 for k > 0 and d for k <= 0; k digits stand before the point.
std::string exponent_form(double value, int width, int d, int k, char letter) {
  if (!std::isfinite(value)) return non_finite(value, width);
  if (d < 0 || k <= -d || k > d + 1) return stars(width);
  const bool negative = value < 0;
  const int significant = k > 0 ? d + 1 : d;
  double magnitude = std::fabs(value);
  std::string digits(significant, '0');
  int exponent = 0;  // value = 0.digits * 10^exponent
  if (magnitude != 0 && significant > 0) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", significant - 1, magnitude);
    // buf holds "D.DDDDe+XX"
    std::string mant;
    const char* p = buf;
    for (; *p && *p != 'e'; ++p)
      if (*p != '.') mant += *p;
    digits = mant;
    // printf puts one digit before the point, here none, hence the 1 added: 1234 with three digits
    // gives "1.23e+03", so digits 123 and exponent 4.
    exponent = std::atoi(p + 1) + 1;
  } else if (magnitude != 0) {
    // no significant digits requested (0PE w.0): cannot be shown
    return stars(width);
  }
  std::string out;
  if (negative) out += '-';
  // Digits moved before the point come off the exponent: 1234 with d = 3 is 0.123E+04 for k = 0
  // and 1.234E+03 for k = 1.
  int shown_exponent = (magnitude == 0) ? 0 : exponent - k;
  if (k > 0) {
    out += digits.substr(0, k);
    out += '.';
    out += digits.substr(k);
  } else {
    out += "0.";
    out += std::string(-k, '0');
    out += digits;
  }
  int ae = std::abs(shown_exponent);
  char ebuf[16];
  // A three-digit exponent drops the letter, so both forms take four columns: E-05, but -119.
  if (ae <= 99)
    std::snprintf(ebuf, sizeof ebuf, "%c%c%02d", letter, shown_exponent < 0 ? '-' : '+', ae);
  else if (ae <= 999)
    std::snprintf(ebuf, sizeof ebuf, "%c%03d", shown_exponent < 0 ? '-' : '+', ae);
  else
    return stars(width);
  out += ebuf;
  if (static_cast<int>(out.size()) > width && k <= 0) {
    // the optional zero before the point goes first
    auto pos = out.find("0.");
    if (pos != std::string::npos) out.erase(pos, 1);
  }
  return right(out, width);
}

}  // namespace

std::string fmt_i(long long value, int width) {
  return right(std::to_string(value), width);
}

std::string fmt_f(double value, int width, int decimals) {
  if (!std::isfinite(value)) return non_finite(value, width);
  if (decimals < 0) return stars(width);
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, std::fabs(value));
  std::string body = buf;
  std::string out = (value < 0 ? "-" : "") + body;
  // 0.5 with two decimals in width 3 becomes ".50" instead of asterisks.
  if (static_cast<int>(out.size()) > width && body.size() > 1 && body[0] == '0' && body[1] == '.') {
    out = (value < 0 ? "-" : "") + body.substr(1);
  }
  return right(out, width);
}

std::string fmt_e(double value, int width, int decimals, int scale) {
  return exponent_form(value, width, decimals, scale, 'E');
}

std::string fmt_d(double value, int width, int decimals, int scale) {
  return exponent_form(value, width, decimals, scale, 'D');
}

std::string fmt_g(double value, int width, int decimals) {
  if (!std::isfinite(value)) return non_finite(value, width);
  double magnitude = std::fabs(value);
  if (magnitude == 0) {
    return fmt_f(0.0, width - 4, decimals > 0 ? decimals - 1 : 0) + "    ";
  }
  // Fixed form when 0.1 <= |v| < 10^d after rounding to d significant digits.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*e", decimals > 0 ? decimals - 1 : 0, magnitude);
  // The exponent is taken after rounding: with three digits 999.6 becomes 1.00e+03, exponent 4,
  // and so goes to the E form.
  int exponent = std::atoi(std::strchr(buf, 'e') + 1) + 1;  // 0.ddd * 10^exponent
  if (exponent >= 0 && exponent <= decimals) {
    // The four blanks stand where an exponent would.
    return fmt_f(value, width - 4, decimals - exponent) + "    ";
  }
  return fmt_e(value, width, decimals);
}

std::string fmt_a(std::string_view text, int width) {
  // Text too long keeps its leftmost characters, not asterisks: "ABCDE" in width 3 gives "ABC".
  if (static_cast<int>(text.size()) >= width) return std::string(text.substr(0, width));
  return std::string(width - text.size(), ' ') + std::string(text);
}

std::string fmt_l(bool value, int width) { return right(value ? "T" : "F", width); }
