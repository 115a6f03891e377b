// The tracer's entry in the family-wide dispatch.
#include "check/check.h"
#include "elements/family.h"
#include "trace/trace.h"
#include "trace/trace_engine.h"

const Family kTraceFamily = {
    .name = "trace",
    .reset = trace_reset,
    .reset_settings = trace_module_reset,
    .flow = FamilyFlow::no_field(),
    .check = check_trace,
    .tables_check = trace_tables_check,
};
