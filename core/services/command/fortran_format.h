// Fortran-style edit descriptors for the core's message lines.
//
// Every number that appears in a message line is formatted here, so that the
// whole core writes numbers one way: right-justified in a field of fixed
// width, a field of asterisks when the value does not fit.
//
//   fmt_i(v, w)           Iw      integer
//   fmt_f(v, w, d)        Fw.d    fixed point; the leading zero of 0.xx is
//                                 dropped when the field is one short
//   fmt_e(v, w, d, k)     kPEw.d  exponent form; k = 0 gives 0.ddddE+xx,
//                                 k = 1 gives d.ddddE+xx (one digit before
//                                 the point, d after it)
//   fmt_d(v, w, d, k)     kPDw.d  as fmt_e with the letter D
//   fmt_g(v, w, d)        Gw.d    fixed or exponent form by magnitude
//   fmt_a(text, w)        Aw      text cut or left-padded to w
//   fmt_l(v, w)           Lw      T or F right-justified
//
// Exponents of three digits drop the letter ("0.1E+100" is written
// "0.1+100"), as Fortran does.  Values that are not finite are written as
// "NaN", "Inf" or "-Inf" right-justified.
#pragma once

#include <string>
#include <string_view>

std::string fmt_i(long long value, int width);
std::string fmt_f(double value, int width, int decimals);
std::string fmt_e(double value, int width, int decimals, int scale = 0);
std::string fmt_d(double value, int width, int decimals, int scale = 0);
std::string fmt_g(double value, int width, int decimals);
std::string fmt_a(std::string_view text, int width);
std::string fmt_l(bool value, int width);
