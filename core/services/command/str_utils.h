// Small character routines of the core.
//
// Texts are fixed-length, blank-padded character fields.  Labels are held
// packed: four characters in one 32-bit integer, character 1 in the lowest
// byte, so a 16-character label is four integers.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

bool str_is_letter(char c);
// One of "-+.0123456789".
bool str_is_number_char(char c);
char str_to_upper(char c);
// Position (1-based) of the last non-blank among the first n characters.
int str_trim_len(int n, const char* text);
int str_trim_len2(int n, const char* text);
// The k-th run of non-blank characters among the first n.
bool str_nth_word(int n, const char* text, int& word_length, char* word, int k);
int32_t str_pack4(const char* four);
void str_unpack4(char* four, int32_t packed);
void str_to_ints(const char* text, int32_t* ints, int n);

// `text` without trailing blanks.
std::string_view str_trimmed(std::string_view text);

// A label as a command line carries it, for the lines written for the core
// to read again: the text without the blanks that pad it, each blank inside
// it written "_" (the label reader takes "_" for a blank, and a blank
// would split the label into words that lose it).  "[pump two]      "
// gives "[pump_two]".
std::string str_label_written(std::string_view label);

// The widest number field that a command line reads (characters).
inline constexpr int kStrNumberField = 23;
// The shortest text of `value` that a command line reads back as the same
// value, for the model lines written for the core to read again.  A value
// that a single holds exactly is written as the single's shortest text
// ("0.35" for 0.35f, not "0.3499999940395355"): the core keeps such values
// in single precision, and the text gives back that single.  At most
// kStrNumberField characters; a value that needs more (a double beyond
// 1e100 with 17 digits) keeps as many digits as fit.
std::string str_exact_number(double value);
// The columns of a command line that the core reads.
inline constexpr int kStrLineWidth = 80;
// A model line for the core to read again: `head` as it is, each number
// (str_exact_number) after one blank, then `tail` (a label, say) after one
// blank when it is not empty.  A line that would pass kStrLineWidth has its
// numbers written with fewer digits (nine, which keep a single whole, then
// less) until it fits.
std::string str_model_line(std::string_view head, std::span<const double> numbers, std::string_view tail = {});
