// Stand-ins for the aquifer services that are not built yet.
#include "aquifer/aquifer.h"

void bn_mark_near_point(PointDp) {}
void bn_clear_near_marks() {}
void aquitard_fit_mresistance(int, int, double*, int64_t) {}
void aquitard_fit_mhead(int, int, double*, int64_t) {}
void aquifer_points_changed_set(bool) {}
void aquifer_changed_set(bool) {}
void bn_changed_set(bool) {}
void aquitard_changed_set(bool) {}
