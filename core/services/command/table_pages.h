// Copies of the model's tables for the file sections, sized by what the
// model holds.
//
// A table is sized by its capacity, and a model fills a part of it; a page
// of memory never written is the system's shared zero page and costs
// nothing.  The file sections write the tables from a copy of them, an
// image: TablePages gives the image pages mapped for it and given back when
// it goes, and table_copy fills it page by page, leaving out the pages
// whose bytes are zero in both the table and the image.  The image holds
// the same bytes as an assignment would give it, at the memory of the part
// of the tables in use.
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>

// to = from, byte for byte, over `bytes`; the pages whose bytes are zero in
// both are not touched.
void table_copy_bytes(void* to, const void* from, std::size_t bytes);

// `to` is a whole T, or a base of a table whose own members are set after
// the copy: the bytes behind a base's members may hold those of the table
// it is a base of.
template <typename T>
void table_copy(T& to, const T& from) {
  static_assert(std::is_trivially_copyable_v<T>, "a table copied byte for byte");
  table_copy_bytes(&to, &from, sizeof(T));
}

// Zero bytes for `bytes`, on pages of their own (std::bad_alloc when none
// are to be had), and their return.
void* table_pages_map(std::size_t bytes);
void table_pages_unmap(void* pages, std::size_t bytes);

// An image of T on zero pages of its own for as long as it lives.  T is a
// table of plain values (trivially copyable, no destructor to run): its
// zero bytes are the image until table_copy or a file read fills it; the
// values its declaration gives its members are not set.
template <typename T>
class TablePages {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>, "a table of plain values");

 public:
  TablePages() : table_(std::launder(static_cast<T*>(table_pages_map(sizeof(T))))) {}
  ~TablePages() { table_pages_unmap(table_, sizeof(T)); }
  TablePages(const TablePages&) = delete;
  TablePages& operator=(const TablePages&) = delete;
  T& operator*() const { return *table_; }
  T* operator->() const { return table_; }

 private:
  T* table_;
};
