// The near lists of the superblock boxes, shared by the wells and the
// line-sinks.  A box's list holds the layers one after the other; the
// counts of the layers below give a layer's offset.
#include "solve/element_boxes.h"

#include "command/messages.h"
#include "solve/superblock.h"

namespace {

// With layer counts 3, 2 and 4, layer 3 gets offset 3 + 2 = 5, so its entries stand at positions 6
// to 9.
int offset_of(const NearBoxTables& t, int box, int layer) {
  int offset = 0;
  for (int l = 1; l < layer; ++l) offset += t.count[box][l];
  return offset;
}

int capacity_of(bool infinity) { return infinity ? kBoxInfinityCapacity : kBoxNearCapacity; }

int* list_of(NearBoxTables& t, int box, bool infinity) { return infinity ? t.infinity : t.list[box]; }
const int* list_of(const NearBoxTables& t, int box, bool infinity) { return infinity ? t.infinity : t.list[box]; }

// The infinity box has a row in `count` but none in `list`, so an ordinary box may go only to
// kBoxListBoxes, one less than kBoxCountBoxes.
bool box_in_range(int box, bool infinity) {
  return box >= 1 && box <= (infinity ? kBoxCountBoxes : kBoxListBoxes);
}

}  // namespace

int near_box_range(const NearBoxTables& t, int box, int layer, bool infinity, const int*& first) {
  if (!box_in_range(box, infinity) || layer < 1 || layer > kBoxLayers) return 0;
  const int n = t.count[box][layer];
  const int offset = offset_of(t, box, layer);
  // Counts of 6 and 5 in an ordinary box would put layer 2 at positions 7 to 11, past the ten, and
  // give 0. On a return of 0 `first` keeps its old value, so callers must test the number before
  // using it.
  if (n <= 0 || offset < 0 || offset + n > capacity_of(infinity)) return 0;
  first = list_of(t, box, infinity) + offset + 1;
  return n;
}

void near_box_marks(const NearBoxTables& t, int box, int layer, int count, std::vector<bool>& listed) {
  // Flag 0 stays unused, so that an entry's number is its index.
  listed.assign(static_cast<size_t>(count) + 1, false);
  const int* first = nullptr;
  const int n = near_box_range(t, box, layer, box > sblock_box_count(), first);
  for (int i = 0; i < n; ++i)
    if (first[i] >= 1 && first[i] <= count) listed[static_cast<size_t>(first[i])] = true;
}

void near_box_start(NearBoxTables& t, int box, int layer) {
  if (box < 1 || box > kBoxCountBoxes) return;
  box_counts_start(t.count[box], layer);
}

// The entry goes after the last one of the whole box, not of its layer. Layers must therefore be
// filled in ascending order: an entry added to layer 1 after layer 2 has some would shift the
// ranges that offset_of derives from the counts.
bool near_box_add(NearBoxTables& t, int box, int layer, bool infinity, int entry) {
  if (!box_in_range(box, infinity) || layer < 1 || layer > kBoxLayers) return false;
  const int position = t.count[box][0] + 1;
  if (position > capacity_of(infinity)) return false;
  list_of(t, box, infinity)[position] = entry;
  t.count[box][0] = position;
  ++t.count[box][layer];
  return true;
}

bool near_box_tables_valid(const NearBoxTables& t, int boxes, int elements, int (*layer_of)(int)) {
  if (boxes < 1 || boxes > kBoxCountBoxes) return false;
  for (int box = 1; box <= boxes; ++box) {
    const bool infinity = box == boxes;
    // Each count is bounded before it is added, so that the sum of counts
    // read from a file cannot overflow.
    int total = 0;
    for (int l = 1; l <= kBoxLayers; ++l) {
      // With 7 of 10 places taken, a count of 4 exceeds the remaining 3 and is refused.
      if (t.count[box][l] < 0 || t.count[box][l] > capacity_of(infinity) - total) return false;
      total += t.count[box][l];
    }
    if (total != t.count[box][0] || total > capacity_of(infinity)) return false;
    const int* list = list_of(t, box, infinity);
    // The position runs on across the layers, matching the offsets near_box_range computes.
    int position = 1;
    for (int l = 1; l <= kBoxLayers; ++l) {
      for (int i = 0; i < t.count[box][l]; ++i, ++position) {
        const int entry = list[position];
        // The range test comes first, so `layer_of` is never asked about a number outside
        // 1..elements.
        if (entry < 1 || entry > elements || layer_of(entry) != l) return false;
      }
    }
  }
  return true;
}

bool near_box_tables_take(NearBoxTables& into, const NearBoxTables& from, int elements, int (*layer_of)(int),
                          const char* refusal) {
  if (!near_box_tables_valid(from, sblock_box_count_all(), elements, layer_of)) {
    msg_text(kMsgError, refusal);
    return false;
  }
  into = from;
  return true;
}
