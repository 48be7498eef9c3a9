#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

namespace tavo {

// A list with a fixed limit. It never allocates, so a C record can point into it for as long as it stays in place.
template <typename T, int32_t kCapacity>
class BoundedList {
 public:
  BoundedList() = default;
  // Takes as many as fit.
  explicit BoundedList(std::span<const T> items) {
    for (const T& item : items) Add(item);
  }

  // False, and nothing added, when the list is full.
  bool Add(const T& item) {
    if (count_ == kCapacity) return false;
    items_[count_++] = item;
    return true;
  }
  void Clear() { count_ = 0; }
  int32_t Count() const { return count_; }

  // The standard names make it a range, and so let it convert to a span.
  T* data() { return items_.data(); }
  const T* data() const { return items_.data(); }
  size_t size() const { return static_cast<size_t>(count_); }
  bool empty() const { return count_ == 0; }
  T* begin() { return data(); }
  T* end() { return data() + count_; }
  const T* begin() const { return data(); }
  const T* end() const { return data() + count_; }
  T& operator[](int32_t index) { return items_[index]; }
  const T& operator[](int32_t index) const { return items_[index]; }

 private:
  std::array<T, kCapacity> items_{};
  int32_t count_ = 0;
};

// A C list as a span: empty when the pointer is null or the count is not positive.
template <typename T>
std::span<T> AsSpan(T* items, int32_t count) {
  return items && count > 0 ? std::span<T>(items, static_cast<size_t>(count)) : std::span<T>();
}

// The same for a list that has not been checked. A count beyond its limit is about to be refused, and says nothing
// about how much memory there is: it too gives an empty span.
template <typename T>
std::span<T> AsSpanUpTo(T* items, int32_t count, int32_t limit) {
  return AsSpan(items, count <= limit ? count : 0);
}

// A range's size as the C interfaces count.
template <typename Range>
int32_t CountOf(const Range& range) {
  return static_cast<int32_t>(std::size(range));
}

template <typename Range, typename T>
bool Contains(const Range& range, const T& item) {
  return std::find(std::begin(range), std::end(range), item) != std::end(range);
}

}  // namespace tavo
