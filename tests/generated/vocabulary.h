// The generator's vocabulary measured against the core's own keyword
// tables.  The tables are read from the core's sources when the generator
// is built (keyword_tables.cmake); a run of tavro-core with
// TAVRO_KEYWORD_LOG records the words its look-ups matched.  Every word of
// every table is either reached by the command files of the generated
// cases, or left out with its reason (the list in vocabulary.cpp), or
// neither: a word the generator does not yet speak.
#pragma once

#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace modelgen {

// The words matched by some runs: each table as its words up to its "$",
// with the number of the word in it.
class Coverage {
 public:
  // Adds the lines of a keyword record (TAB-separated, as the core writes).
  void add_record(const std::string& text);
  void add(const Coverage& other);
  bool read(const std::string& path);
  void write(const std::string& path) const;
  bool reached(const std::string& table, int word) const { return hits_.count({table, word}) > 0; }
  size_t size() const { return hits_.size(); }

 private:
  std::set<std::pair<std::string, int>> hits_;
};

struct CoverageReport {
  int tables = 0;
  int words = 0;      // table words, each table counted once
  int reached = 0;    // by the runs
  int left_out = 0;   // not reached, left out with a reason
  std::vector<std::string> neither;        // "module: WORD (table ...)"
  std::vector<std::string> left_out_list;  // "WORD (modules): reason"
  std::vector<std::string> reached_but_left_out;
  // Distinct words over all tables, and of them reached.
  int distinct = 0, distinct_reached = 0;
};

CoverageReport coverage_report(const Coverage& c);
void print_coverage(const CoverageReport& r, std::FILE* out, bool list_left_out);
// The number of tables the sources gave (a check that the list is not empty).
int core_table_count();

}  // namespace modelgen
