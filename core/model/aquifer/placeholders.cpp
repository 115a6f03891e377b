// Stand-ins for the parts of the aquifer modules that are not built yet.
#include "aquifer/aquifer.h"

void bn_mark_near_point(PointDp) {}
void bn_clear_near_marks() {}
