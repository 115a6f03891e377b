// The checks of the curvilinear strings and of the geometry strings: the
// control-point check and the summary of the curvilinear strings, for the
// module and for the sweeps of CONT and SUMM, and the string summary.
#pragma once

// Lists, at every control point of every curvilinear string, the condition
// of the string's kind beside what the solved model gives there, one block
// per string.  Mode 0: every string; mode 2: the strings of the selection
// of the curvilinear check module (kind, ordinals first..last, layer); any
// other mode repeats the previous call's choice.  Changes no model datum.
void check_curvi_control(int& mode);
// check_largest_error(kCheckCurvis) covers every row it lists: each row
// compares the two values of its kind's condition.
// The number of curvilinear strings, and per layer of each kind.
void check_curvi_summary();
// The restricted switch of check_curvi_control back to its start value.
void check_curvi_control_reset();

// The number of geometry strings (SUMM of the string check).
void check_string_summary();
