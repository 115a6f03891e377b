// The superblock near lists of the wells and line-sinks in their sections
// of the solution file.
#include <algorithm>

#include "aquifer/zones.h"
#include "framework/section_io.h"
#include "solve/element_boxes.h"
#include "solve/superblock.h"

void near_box_tables_io(SectionStream& s, int elements, NearBoxTables& t, const char* module) {
  const int boxes = sblock_box_count_all();
  const int layers = aquifer_layer_count();
  if (s.reading())
    for (auto& row : t.count) std::fill(std::begin(row), std::end(row), 0);
  int32_t all[kBoxCountBoxes + 1];
  for (int b = 1; b <= boxes; ++b) all[b] = t.count[b][0];
  s.i4s("all", &all[1], boxes);
  if (s.reading() && s.ok()) {
    // The counts bound the lists that follow: an ordinary box holds at most
    // ten, the infinity box's block no more than the elements.
    for (int b = 1; b <= boxes; ++b) {
      const int capacity = b == boxes ? elements : kBoxNearCapacity;
      if (all[b] < 0 || all[b] > capacity) {
        section_inconsistent(s, module);
        return;
      }
      t.count[b][0] = all[b];
    }
  }
  static int32_t filler[kBoxInfinityCapacity + 1];
  for (int b = 1; b < boxes; ++b) s.i4s("list", &t.list[b][1], t.count[b][0]);
  std::fill(filler, filler + t.count[boxes][0], 0);
  s.i4s("filler", filler, t.count[boxes][0]);
  s.i4s("infinity", &t.infinity[1], elements);
  for (int l = 1; l <= layers; ++l) {
    int32_t column[kBoxCountBoxes + 1];
    for (int b = 1; b <= boxes; ++b) column[b] = t.count[b][l];
    s.i4s("column", &column[1], boxes);
    if (s.reading())
      for (int b = 1; b <= boxes; ++b) t.count[b][l] = column[b];
  }
}
