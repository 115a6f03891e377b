// The element model's calls into the core.
//
// They are the bridge's calls (bridge/core_calls.h for the calls that send
// and read elements, bridge/core_entry.h for the entries that run a piece
// of the core): each reaches exactly one routine of the core with that
// routine's arguments, and the bridge says how each adapts its answer.  The
// few calls the model needs that the bridge does not carry yet are here, in
// namespace aem and in the same form: one routine of the core each.
#pragma once

#include <cstddef>
#include <string>

#include "bridge/core_calls.h"
#include "bridge/core_entry.h"

namespace aem {

// Label codes of an element (the core's label field).
inline constexpr int kCoreLabelCodes = 16;

// The drawing of the Bessel wells of the layer, a family the front end
// does not hold as elements.
void core_bessel_draw(int layer);
// The number of Bessel wells.
int core_bessel_well_count();

// The core's error lines as the front end received them: a mark (the
// number of lines so far) and the lines since a mark, one per line (the
// last 200 lines are held).  NoteCoreErrorLine takes each line; any thread
// may call these.
void NoteCoreErrorLine(const std::string& text);
std::size_t CoreErrorMark();
std::string CoreErrorsSince(std::size_t mark);

}  // namespace aem
