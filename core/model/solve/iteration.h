// The iteration driver over a given table of equation groups (solve.h's
// solve_run and solve_iterate use the families' table).
#pragma once

#include "command/work_storage.h"
#include "framework/equation_group.h"

void solve_run_with(const EqGroupTable& groups, CoreWork& work);
void solve_iterate_with(const EqGroupTable& groups, CoreWork& work, bool first_solve);
