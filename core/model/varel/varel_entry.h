// One element line of a VARE element loop turned into table entries.
#pragma once

// What the element loop hands the entry.
struct VarelEntryContext {
  int layer = 1;            // L
  int boundary = 1;         // B: 1 top, 2 bottom (1 for storage)
  int leaky_boundary = 1;   // S: separating boundary of leaky entries
  int kind = 1;             // K: 1 given, -1 constant given, 2..5
  int* entry_mode;          // M: 1 points of the current contour, 2 keyed lines (may change)
  bool extra = false;       // X: EXTR given (a switched-off point)
  bool estimation = false;  // E: parameter-estimation mode
  int estimation_layer = 1; // LE
};

// The current (tokenized) line as one element: a varel of the loop's kind
// on the current contour (a keyed line in entry mode 2 may open a
// contour), a constant entry, a storage varel with its time series read
// from the following lines, or a parameter-estimation point.  A comment
// line does nothing.  Refusals write their messages and leave the tables
// as before the line; `error` is set for those that end the loop (the
// polygon, side and resistivity refusals).
void varel_input_element(const VarelEntryContext& context, bool& error);
