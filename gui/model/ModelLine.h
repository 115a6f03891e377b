// The lines of the model file that carry numbers.
//
// The core reads 80 columns of a command line and a number field of at
// most 23 characters; a number is written with the shortest text that the
// core reads back as the value it keeps (str_exact_number), so that a file
// opened again gives the model it was saved from.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace aem {

// The line of core_model_line (the head as it is, the numbers, the tail;
// within the 80 columns the core reads) and its newline into the file.
void WriteModelLine(FILE* file, std::string_view head, std::span<const double> numbers, std::string_view tail = {});
inline void WriteModelLine(FILE* file, std::string_view head, std::initializer_list<double> numbers,
                           std::string_view tail = {}) {
  WriteModelLine(file, head, std::span<const double>(numbers.begin(), numbers.size()), tail);
}

}  // namespace aem
