// The pieces shared by the command modules (POLYGON, AQUIFER, AQUITARD and,
// through their own wrappers, the element modules): the flag report and the
// read of a main-loop pass.
#pragma once

#include <functional>
#include <string_view>

// A reader flag (missing, illegal, no command) is set.
bool module_any_flag();
// The line holds no command: blank, or a comment.
bool module_blank_line();
// Reports the flags left by the previous pass (the missing-parameter text
// before the illegal-command text) and clears them.
void module_report_flags(std::string_view missing, std::string_view illegal);
// One pass of a module's main loop up to its keyword: the re-entry text
// while the front end feeds the user's lines, the flag report, the banner,
// then the next line, tokenized.  False when the module must return to its
// caller instead: the front end runs one command per call and this is not
// the module's first pass.
bool module_next_line(std::string_view reentry, std::string_view missing, std::string_view illegal,
                      const std::function<void()>& banner, bool& first_pass);
