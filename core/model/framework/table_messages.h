// The guarded setters of the families' index tables: a value above 32767
// is reported as "+++Maximum size for variable "name" exceeded+++" through
// the fatal-error call (no legal entry reaches it) and stored all the same.
#pragma once

// Largest value of an index table.
inline constexpr int kTableIndexGuard = 32767;

void table_size_message(const char* name);
inline int table_index_guard(int value, const char* name) {
  if (value > kTableIndexGuard) table_size_message(name);
  return value;
}
