// The invariants of a generated case (1 to 17, 6b), each checked on the
// outputs of tavro-core runs (invariants.cpp says how each tolerance is derived).
#pragma once

#include <string>
#include <vector>

#include "model.h"
#include "runner.h"
#include "vocabulary.h"

namespace modelgen {

struct Failure {
  // "0" (the program ended abnormally or hung), "1" ... "17", "6b" (a result
  // before SOLV neither current nor warned nor refused).
  std::string invariant;
  std::string detail;
  // The probe that shows it, as a word without blanks: a known fault of
  // the CI set is marked on its probe (ci_seeds.txt).  Empty: the first
  // CHECK line quoted in the detail.
  std::string probe = {};
};

// The mark of a failure: "INV@PROBE".
std::string failure_mark(const Failure& f);

struct Options {
  std::string core;        // tavro-core
  std::string desktop;     // tavro-desktop-file (invariant 14; none: not checked)
  std::string work = "/tmp";
  int seconds = 300;       // per run
  bool keep = false;       // keep the case's folder
  bool verbose = false;
  std::string only;        // check this invariant alone ("" = all)
  // The words of the core's tables that the main runs reach are added here
  // (vocabulary.h); none are recorded when it is null.
  Coverage* coverage = nullptr;
};

// The command file of the main run (run A) of a case.
std::vector<std::string> main_file(const Case& c);
// The file of "the final model entered once" (invariant 6), and of the
// fresh process that reads the saved solution (invariant 5).
std::vector<std::string> once_file(const Case& c);
std::vector<std::string> read_file_lines(const Case& c);

// Checks a case; the failures found (empty: all invariants hold).
std::vector<Failure> check_case(const Case& c, const Options& o);

}  // namespace modelgen
