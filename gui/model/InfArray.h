// The front end's growable arrays.
//
// InfArray<T> keeps `used` elements in a buffer of `capacity` slots that
// grows by whole steps of `growthStep` slots and never shrinks.  A read
// never fails: reading past the end grows the array up to that index, every
// new slot holding the fill value, so that callers index freely and take the
// fill value (null, zero, a node at the origin) for "no element".  Every
// list owner reads below `used` only, so its lists do not grow by reading.
//
// When memory runs out (or an index lies beyond what a 32-bit count can
// hold) the growth fails: "No memory available to complete action." goes
// through the fatal stop, `error` becomes 1, the buffer and its elements
// stay as they were, reads answer the fill value and writes are dropped.
// The fill value itself is never written through an index.
//
// InfArrayPtr<T> owns one InfArray<T>, created on first use.
//
// Everything here runs on the user-interface thread.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <new>
#include <utility>

namespace aem {

// Reports a failed growth through the fatal stop of the front end.
void InfArrayReportFailure(const char* text);

inline constexpr const char* kNoMemoryText = "No memory available to complete action.";
inline constexpr const char* kCopyFailureText = "Memory error in InfArray operator=.";

template <class T>
class InfArray {
 public:
  explicit InfArray(int32_t growthStep = 10) : growthStep_(growthStep > 0 ? growthStep : 1) {}
  virtual ~InfArray() { delete[] data_; }

  InfArray(const InfArray& other) : growthStep_(other.growthStep_) { *this = other; }

  // Makes this array an element-by-element copy of `other`: the same fill
  // value, growth step, used count and capacity, every slot copied.  A
  // growth that fails on the way reports "Memory error in InfArray
  // operator=." and keeps what was copied so far.
  InfArray& operator=(const InfArray& other) {
    if (&other == this) return *this;
    error_ = other.error_;
    growthStep_ = other.growthStep_;
    fill_ = other.fill_;
    if (other.capacity_ > 0 && !Reserve(other.capacity_ - 1)) {
      InfArrayReportFailure(kCopyFailureText);
      error_ = 1;
      return *this;
    }
    for (int32_t i = 0; i < other.capacity_; ++i) data_[i] = other.data_[i];
    for (int32_t i = other.capacity_; i < capacity_; ++i) data_[i] = fill_;
    used_ = other.used_;
    return *this;
  }

  // Makes slot `index` valid: grows the buffer to hold it and raises `used`
  // to index + 1 (new slots hold the fill value).  False when the buffer
  // cannot grow, or for a negative index; nothing changes then.
  bool Ensure(int32_t index) {
    if (index < 0) return false;
    if (!Reserve(index)) return false;
    for (; used_ <= index; ++used_) data_[used_] = fill_;
    return true;
  }

  // Adds one growth step of slots; false when that fails.
  bool Grow() { return Reserve(capacity_); }

  // Element i (the array grows to it); the fill value when it cannot.
  T Get(int32_t i) { return Ensure(i) ? data_[i] : fill_; }
  // Element i for writing (the array grows to it); null when it cannot.
  T* Slot(int32_t i) { return Ensure(i) ? &data_[i] : nullptr; }
  bool Set(int32_t i, const T& value) {
    if (!Ensure(i)) return false;
    data_[i] = value;
    return true;
  }
  // Element i below `used`; the fill value otherwise (no growth).
  const T& At(int32_t i) const { return i >= 0 && i < used_ ? data_[i] : fill_; }
  T& operator[](int32_t i) { return data_[i]; }  // 0 <= i < Used()

  // The list owners' append: slot `used` when there is room or the array
  // grows by a step; false (nothing stored) otherwise.
  bool Append(const T& value) {
    if (used_ >= capacity_ && !Grow()) return false;
    data_[used_++] = value;
    return true;
  }
  // The list owners' remove: the first element equal to `value` leaves,
  // later elements move one place down and the freed last slot takes the
  // fill value.  False when no element is equal.
  bool Remove(const T& value) {
    for (int32_t i = 0; i < used_; ++i)
      if (data_[i] == value) {
        RemoveAt(i);
        return true;
      }
    return false;
  }
  void RemoveAt(int32_t i) {
    if (i < 0 || i >= used_) return;
    for (int32_t k = i; k + 1 < used_; ++k) data_[k] = data_[k + 1];
    --used_;
    data_[used_] = fill_;
  }
  int32_t IndexOf(const T& value) const {
    for (int32_t i = 0; i < used_; ++i)
      if (data_[i] == value) return i;
    return -1;
  }
  // Forgets every element (the buffer stays).
  void Clear() {
    for (int32_t i = 0; i < used_; ++i) data_[i] = fill_;
    used_ = 0;
  }

  int32_t Used() const { return used_; }
  int32_t Capacity() const { return capacity_; }
  int32_t Error() const { return error_; }
  int32_t GrowthStep() const { return growthStep_; }
  const T& Fill() const { return fill_; }
  void SetFill(const T& value) { fill_ = value; }
  T* Data() { return data_; }
  const T* Data() const { return data_; }

 private:
  // Grows the buffer by whole steps until slot `index` exists.
  bool Reserve(int32_t index) {
    if (index < capacity_) return true;
    const int64_t steps = (static_cast<int64_t>(index) - capacity_) / growthStep_ + 1;
    const int64_t wanted = capacity_ + steps * growthStep_;
    T* grown = nullptr;
    if (wanted <= std::numeric_limits<int32_t>::max() &&
        static_cast<uint64_t>(wanted) <= std::numeric_limits<std::size_t>::max() / sizeof(T) / 2)
      grown = new (std::nothrow) T[static_cast<std::size_t>(wanted)];
    if (grown == nullptr) {
      InfArrayReportFailure(kNoMemoryText);
      error_ = 1;
      return false;
    }
    // Moved, not copied: an element that owns a block (a row handle) keeps
    // it, so growth neither copies nor frees what the elements hold.
    for (int32_t i = 0; i < used_; ++i) grown[i] = std::move(data_[i]);
    for (int64_t i = used_; i < wanted; ++i) grown[i] = fill_;
    delete[] data_;
    data_ = grown;
    capacity_ = static_cast<int32_t>(wanted);
    error_ = 0;
    return true;
  }

  T* data_ = nullptr;
  T fill_{};
  int32_t used_ = 0;
  int32_t capacity_ = 0;
  int32_t error_ = 0;
  int32_t growthStep_;
};

// An owning pointer to an InfArray<T> (growth step 10, fill zero), created
// at the first access.
template <class T>
class InfArrayPtr {
 public:
  InfArrayPtr() = default;
  virtual ~InfArrayPtr() { delete array_; }
  InfArrayPtr(const InfArrayPtr& other) { *this = other; }
  // A move hands the owned array over (the arrays of rows grow this way).
  InfArrayPtr(InfArrayPtr&& other) noexcept : array_(std::exchange(other.array_, nullptr)) {}
  InfArrayPtr& operator=(InfArrayPtr&& other) noexcept {
    if (&other != this) {
      delete array_;
      array_ = std::exchange(other.array_, nullptr);
    }
    return *this;
  }
  InfArrayPtr& operator=(const InfArrayPtr& other) {
    if (&other == this) return *this;
    if (other.array_ == nullptr) {
      delete array_;
      array_ = nullptr;
    } else if (Array() != nullptr) {
      *array_ = *other.array_;
    }
    return *this;
  }

  // The address of element i, the array created and grown to it; null when
  // memory ran out.
  T* At(int32_t i) {
    InfArray<T>* a = Array();
    return a != nullptr ? a->Slot(i) : nullptr;
  }
  T Get(int32_t i) {
    const T* p = At(i);
    return p != nullptr ? *p : T{};
  }
  // The owned array (created when missing; null when that failed).
  InfArray<T>* Array() {
    if (array_ == nullptr) {
      array_ = new (std::nothrow) InfArray<T>(10);
      if (array_ == nullptr) InfArrayReportFailure(kNoMemoryText);
    }
    return array_;
  }
  bool Exists() const { return array_ != nullptr; }

 private:
  InfArray<T>* array_ = nullptr;
};

}  // namespace aem
