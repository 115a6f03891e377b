// The file sections' images: a copy page by page gives the bytes of an
// assignment, and touches only the pages where the table holds something,
// so that a SAVE of a model that fills a corner of its tables takes the
// memory of that corner (the system's account of the mapping shows it).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "command/table_pages.h"

namespace {

constexpr std::size_t kPage = 4096;

// A table of 8 MB, as the families' tables are sized by their capacities.
struct Table {
  int32_t count = 0;
  double values[1 << 20];
};

// The pages of the mapping that holds p that have memory of their own: its
// resident size in /proc/self/smaps, which leaves out the system's shared
// zero page that a page only read maps.  (Mappings side by side may be one
// mapping there: the test counts what a copy adds.)
std::size_t resident_pages(const void* p) {
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  bool ours = false;
  while (std::getline(smaps, line)) {
    unsigned long start = 0, end = 0;
    if (std::sscanf(line.c_str(), "%lx-%lx ", &start, &end) == 2 && line.find(' ') > line.find('-')) {
      const auto at = reinterpret_cast<std::uintptr_t>(p);
      ours = start <= at && at < end;
      continue;
    }
    unsigned long kb = 0;
    if (ours && std::sscanf(line.c_str(), "Rss: %lu kB", &kb) == 1) return kb * 1024 / kPage;
  }
  return SIZE_MAX;
}

TEST(TablePages, ImageTakesThePagesTheTableFills) {
  const TablePages<Table> table;
  // A model's corner: the count and the first 3000 values, and one value
  // far out.
  table->count = 3000;
  for (int i = 0; i < 3000; ++i) table->values[i] = 0.5 + i;
  table->values[900000] = -2.0;
  const TablePages<Table> image;
  const std::size_t before = resident_pages(&*image);
  table_copy(*image, *table);
  EXPECT_EQ(std::memcmp(&*image, &*table, sizeof(Table)), 0);
  // 3000 values and the count fill 6 pages, the far value one more.
  EXPECT_EQ(resident_pages(&*image) - before, 7u);
}

// Into an image that held another table's values: the pages that held
// anything are rewritten, zeros included, as an assignment rewrites them;
// on any alignment of the two.
TEST(TablePages, CopyIsAnAssignmentWhateverTheImageHeld) {
  std::mt19937 gen(7u);
  for (const std::size_t offset : {0u, 1u, 8u, 4095u}) {
    const std::size_t bytes = 9 * kPage + 123;
    std::vector<unsigned char> from(bytes + offset, 0), to(bytes + offset, 0);
    for (std::size_t i = 0; i < bytes; i += 1 + gen() % 3000) from[offset + i] = static_cast<unsigned char>(gen());
    for (std::size_t i = 0; i < bytes; i += 1 + gen() % 2000) to[i] = static_cast<unsigned char>(1 + gen() % 255);
    table_copy_bytes(to.data(), from.data() + offset, bytes);
    EXPECT_EQ(std::memcmp(to.data(), from.data() + offset, bytes), 0) << offset;
  }
}

}  // namespace
