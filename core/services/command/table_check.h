// The check of a module's tables against the rules its header lists: a walk
// over every entry in use that states each rule, as Lua's lua_checkmemory
// walks every object against the collector's rules in its test build.
//
// A check states its rules one by one with TableCheck::rule; the first rule
// that fails is the fault, kept with the table, the entry and the rule, and
// the check returns there (its later rules may index by what failed).  The
// same walk serves a solution file's staged tables, which a read refuses
// when they break a rule, and the live tables, which the test builds check
// after every command (framework/family.h, Family::tables_check): there a
// fault is an internal one that no input can reach.
#pragma once

#include <cmath>
#include <complex>
#include <string>

struct TableFault {
  std::string family;
  std::string table;
  long long layer = 0;  // 0: the table is not one of a layer's
  long long entry = 0;
  std::string rule;
};

class TableCheck {
 public:
  // True when `holds`.  Otherwise the fault, unless one is kept already, is
  // entry `entry` of `table` (of layer `layer` for a per-layer table)
  // breaking `rule`; false.
  bool rule(bool holds, const char* table, long long entry, const char* rule) {
    return holds || fail(table, 0, entry, rule);
  }
  bool rule(bool holds, const char* table, long long layer, long long entry, const char* rule) {
    return holds || fail(table, layer, entry, rule);
  }
  bool ok() const { return !failed_; }
  const TableFault& fault() const { return fault_; }
  // The family whose tables the rules that follow are about.
  void family(const char* name) { family_ = name; }

 private:
  bool fail(const char* table, long long layer, long long entry, const char* rule);

  bool failed_ = false;
  const char* family_ = "";
  TableFault fault_;
};

// The fault as one line: family, table, entry and rule.
std::string table_fault_text(const TableFault& fault);

// A value a table may hold as a number: finite (no NaN, no infinity).
inline bool table_finite(double v) { return std::isfinite(v); }
inline bool table_finite(std::complex<float> v) { return std::isfinite(v.real()) && std::isfinite(v.imag()); }
inline bool table_finite(std::complex<double> v) { return std::isfinite(v.real()) && std::isfinite(v.imag()); }
// Whether count entries 1..count fit a table of `capacity` entries.
inline bool table_count_fits(long long count, long long capacity) { return count >= 0 && count <= capacity; }

// Whether the tables are checked after every command: TAVRO_TABLE_CHECKS in
// the environment ("0" off, any other value on), else the build's default
// (on where TAVRO_TABLE_CHECKS_DEFAULT is defined: the sanitizer build).
bool table_checks_on();
void table_checks_set(bool on);
