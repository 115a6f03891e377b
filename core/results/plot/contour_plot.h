// The contour plot beyond the entries of plot.h: the TRACE module's form
// of the dialogue, the default rule for levels and the stored levels.
#pragma once

// The PLOT dialogue for the TRACE module; `aborted` is true when it ended
// without levels.
void plot_contour_input_trace(float* values, int* marks, bool& aborted);

// The default rule: n levels over the range [minimum, maximum] with the
// increment cut to two significant digits and the start near the middle
// of the first interval.
void contour_default_levels(float minimum, float maximum, int n, float& start, float& increment, float& end);
