/*
 * Keeps the first broken table rule, words it as one line, and holds the process-wide switch for
 * the checks.
 */
#include "command/table_check.h"

#include <cstdlib>

bool TableCheck::fail(const char* table, long long layer, long long entry, const char* rule) {
  // Later failures return false too but leave the first fault as it was.
  if (!failed_) {
    failed_ = true;
    fault_ = TableFault{family_, table, layer, entry, rule};
  }
  return false;
}

std::string table_fault_text(const TableFault& f) {
  std::string text = "the " + f.family + " tables break the rule \"" + f.rule + "\" at " + f.table;
  if (f.layer != 0) text += " of layer " + std::to_string(f.layer);
  return text + ", entry " + std::to_string(f.entry);
}

namespace {

bool default_on() {
  // Only exactly "0" turns the checks off; "00" or an empty value turns them on.
  if (const char* text = std::getenv("TAVRO_TABLE_CHECKS")) return !(text[0] == '0' && text[1] == '\0');
#ifdef TAVRO_TABLE_CHECKS_DEFAULT
  return true;
#else
  return false;
#endif
}

int g_on = -1;  // -1: not yet read from the environment

}  // namespace

bool table_checks_on() {
  // The environment is read at most once, and not at all if table_checks_set ran first.
  if (g_on < 0) g_on = default_on() ? 1 : 0;
  return g_on == 1;
}

void table_checks_set(bool on) { g_on = on ? 1 : 0; }
