// Stand-ins for the curvilinear family's part of the tracer's element
// buffers until the family is built: no elements.
#include "trace/trace_engine.h"

int curvi_trace_element_count() { return 0; }
bool curvi_trace_elements(int&, TraceCurviElement*, int) { return true; }
