#include "command/table_pages.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

constexpr std::size_t kPage = 4096;

bool zero_bytes(const unsigned char* p, std::size_t n) {
  static const unsigned char zero[kPage] = {};
  return std::memcmp(p, zero, n) == 0;
}

}  // namespace

void table_copy_bytes(void* to, const void* from, std::size_t bytes) {
  auto* d = static_cast<unsigned char*>(to);
  const auto* s = static_cast<const unsigned char*>(from);
  // Pieces end at the image's page boundaries, so that a piece left out is
  // a whole page of it, or the part of one that the image holds.
  std::size_t done = 0;
  while (done < bytes) {
    const std::size_t to_boundary = kPage - reinterpret_cast<std::uintptr_t>(d + done) % kPage;
    const std::size_t n = std::min(bytes - done, to_boundary);
    if (!zero_bytes(s + done, n) || !zero_bytes(d + done, n)) std::memcpy(d + done, s + done, n);
    done += n;
  }
}

void* table_pages_map(std::size_t bytes) {
  void* p = mmap(nullptr, std::max<std::size_t>(bytes, 1), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  return p;
}

void table_pages_unmap(void* pages, std::size_t bytes) { munmap(pages, std::max<std::size_t>(bytes, 1)); }
