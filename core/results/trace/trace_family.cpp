// The tracer's entry in the family-wide dispatch.
#include "elements/family.h"
#include "trace/trace.h"

const Family kTraceFamily = {
    .name = "trace",
    .reset = trace_reset,
    .reset_settings = trace_module_reset,
    .flow = FamilyFlow::no_field(),
};
