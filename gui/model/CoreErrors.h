// The core's error lines as the front end received them: a mark (the
// number of lines so far) and the lines since a mark, one per line (the
// last 200 lines are held).  NoteCoreErrorLine takes each line; any thread
// may call these.
#pragma once

#include <cstddef>
#include <string>

namespace aem {

void NoteCoreErrorLine(const std::string& text);
std::size_t CoreErrorMark();
std::string CoreErrorsSince(std::size_t mark);

}  // namespace aem
