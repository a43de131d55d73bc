// PackedArray: a growable array of plain elements with 32-bit counts, sixteen bytes where a
// std::vector takes twenty-four. A setup document holds a few of them for each of its lists.
// Growth is only by reserve: an insertion beyond the room throws std::bad_alloc with nothing
// changed, so that callers make room first and then change nothing that can fail.
#pragma once

#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

template <typename T>
class PackedArray {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

 public:
  PackedArray() = default;
  PackedArray(const PackedArray&) = delete;
  PackedArray& operator=(const PackedArray&) = delete;
  ~PackedArray() { ::operator delete(m_data); }

  uint32_t size() const { return m_size; }
  uint32_t capacity() const { return m_capacity; }
  bool empty() const { return m_size == 0; }
  T* data() const { return m_data; }
  T* begin() const { return m_data; }
  T* end() const { return m_data + m_size; }
  T& operator[](size_t at) const { return m_data[at]; }
  T& front() const { return m_data[0]; }
  T& back() const { return m_data[m_size - 1]; }

  // Room for `count` elements; throws std::bad_alloc, keeping what it holds, when it cannot.
  void reserve(size_t count) {
    if (count <= m_capacity) return;
    if (count > UINT32_MAX) throw std::bad_alloc();
    T* grown = static_cast<T*>(::operator new(count * sizeof(T)));
    if (m_size) std::memcpy(grown, m_data, m_size * sizeof(T));
    ::operator delete(m_data);
    m_data = grown;
    m_capacity = static_cast<uint32_t>(count);
  }
  void push_back(const T& value) { insert(m_size, value); }
  // Puts `value` before position `at` (at most the size), within the room made.
  void insert(uint32_t at, const T& value) {
    if (m_size == m_capacity) throw std::bad_alloc();
    std::memmove(m_data + at + 1, m_data + at, (m_size - at) * sizeof(T));
    m_data[at] = value;
    ++m_size;
  }
  void erase(uint32_t at) {
    std::memmove(m_data + at, m_data + at + 1, (m_size - at - 1) * sizeof(T));
    --m_size;
  }
  void pop_back() { --m_size; }
  // Empties the array and gives its room back.
  void reset() noexcept {
    ::operator delete(m_data);
    m_data = nullptr;
    m_size = m_capacity = 0;
  }
  void swap(PackedArray& other) noexcept {
    std::swap(m_data, other.m_data);
    std::swap(m_size, other.m_size);
    std::swap(m_capacity, other.m_capacity);
  }

 private:
  T* m_data = nullptr;
  uint32_t m_size = 0;
  uint32_t m_capacity = 0;
};
