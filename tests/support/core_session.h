// Running the core in a unit test: the headless console feeds it lines from
// a string and keeps what it writes.
#pragma once

#include <string>
#include <vector>

#include "console/canvas.h"

// Initialises the core once (mode 1); called by the test main.
void core_session_start();
// Runs `commands` (lines separated by "\n") through the command loop as
// standard input would be, and returns the console's output.
std::string core_run(const std::string& commands);
// The output written since the last call of core_output_take.
std::string core_output_take();

// The same strokes, end for end, in the same order.
bool same_lines(const std::vector<CanvasLine>& a, const std::vector<CanvasLine>& b);
