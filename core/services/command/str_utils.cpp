/*
 * Handles blank-padded character fields and writes numbers and lines as text for the core to read
 * again. The field routines work on caller-owned memory with explicit lengths and count only the
 * space as a blank, not a tab. str_model_line builds its line through joined_line, which takes
 * each number from str_exact_number until the line proves too wide. No state is kept between
 * calls.
 */
#include "command/str_utils.h"

#include <charconv>
#include <cstdio>

bool str_is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool str_is_number_char(char c) {
  return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.';
}

char str_to_upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

int str_trim_len(int n, const char* text) {
  while (n > 0 && text[n - 1] == ' ') --n;
  // A negative n comes back as 0, as an all-blank field does.
  return n > 0 ? n : 0;
}

int str_trim_len2(int n, const char* text) { return str_trim_len(n, text); }

// A word starts at a non-blank that is first or follows a blank: in "ab  cd", k = 2 stops at index
// 4 with length 2. `word` gets no terminator and needs room for the whole run; it is untouched
// when false is returned.
bool str_nth_word(int n, const char* text, int& word_length, char* word, int k) {
  int count = 0;
  for (int i = 0; i < n; ++i) {
    if (text[i] == ' ' || (i > 0 && text[i - 1] != ' ')) continue;
    if (++count == k) {
      int len = 0;
      while (i + len < n && text[i + len] != ' ') {
        word[len] = text[i + len];
        ++len;
      }
      word_length = len;
      return true;
    }
  }
  word_length = 0;
  return false;
}

int32_t str_pack4(const char* four) {
  uint32_t v = 0;
  // Without the unsigned char step, a byte above 127 could sign-extend over the higher characters.
  // "ABCD" gives 0x44434241.
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<unsigned char>(four[i])) << (8 * i);
  return static_cast<int32_t>(v);
}

void str_unpack4(char* four, int32_t packed) {
  const uint32_t v = static_cast<uint32_t>(packed);
  for (int i = 0; i < 4; ++i) four[i] = static_cast<char>((v >> (8 * i)) & 0xff);
}

void str_to_ints(const char* text, int32_t* ints, int n) {
  for (int i = 0; i < n; ++i) ints[i] = static_cast<unsigned char>(text[i]);
}

std::string_view str_trimmed(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

std::string str_exact_number(double value) {
  if (value == 0.0) return "0";  // -0 too
  char text[64];
  const float single = static_cast<float>(value);
  const bool fits_single = static_cast<double>(single) == value;
  const std::to_chars_result r =
      fits_single ? std::to_chars(text, text + sizeof text, single) : std::to_chars(text, text + sizeof text, value);
  // to_chars writes no terminator, so r.ptr marks the end.
  std::string shortest(text, r.ptr);
  if (static_cast<int>(shortest.size()) <= kStrNumberField) return shortest;
  // A negative 17-digit value with exponent e-100 takes 1+17+1+5 = 24 characters; 16 digits bring
  // it to 23.
  for (int digits = 16; digits >= 1; --digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    if (static_cast<int>(std::string_view(text).size()) <= kStrNumberField) return text;
  }
  return text;
}

namespace {

// The line with each number written exactly (digits 0) or with `digits`
// significant digits.
std::string joined_line(std::string_view head, std::span<const double> numbers, std::string_view tail, int digits) {
  std::string line(head);
  for (const double v : numbers) {
    line += ' ';
    if (digits == 0) {
      line += str_exact_number(v);
    } else {
      char text[64];
      std::snprintf(text, sizeof text, "%.*g", digits, v);
      line += text;
    }
  }
  if (!tail.empty()) {
    line += ' ';
    line += tail;
  }
  return line;
}

}  // namespace

std::string str_model_line(std::string_view head, std::span<const double> numbers, std::string_view tail) {
  std::string line = joined_line(head, numbers, tail, 0);
  // Each pass starts again from the doubles, so roundings don't add up. A head and tail too long
  // by themselves still return an overlong line.
  for (int digits = 9; static_cast<int>(line.size()) > kStrLineWidth && digits >= 1; --digits)
    line = joined_line(head, numbers, tail, digits);
  return line;
}

std::string str_label_written(std::string_view label) {
  // Trimming comes first, or the padding would turn into underscores.
  std::string text(str_trimmed(label));
  for (char& c : text)
    if (c == ' ') c = '_';
  return text;
}
