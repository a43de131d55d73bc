// PackedArray: a growable array of plain elements in thirteen bytes (a 32-bit count, its room as a
// power of two and a pointer, byte-aligned so that its owner fits it into the room its bases
// leave) where a std::vector takes twenty-four. A setup document holds a few of them for each of
// its lists. Growth is only by reserve: an insertion beyond the room throws std::bad_alloc with
// nothing changed, so that callers make room first and then change nothing that can fail.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

#pragma pack(push, 1)
template <typename T>
class PackedArray {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

 public:
  PackedArray() = default;
  PackedArray(const PackedArray&) = delete;
  PackedArray& operator=(const PackedArray&) = delete;
  ~PackedArray() { ::operator delete(m_data); }

  uint32_t size() const { return m_size; }
  uint32_t capacity() const { return m_data ? uint32_t{1} << m_roomLog : 0; }
  bool empty() const { return m_size == 0; }
  T* data() const { return m_data; }
  T* begin() const { return m_data; }
  T* end() const { return m_data + m_size; }
  T& operator[](size_t at) const { return m_data[at]; }
  T& front() const { return m_data[0]; }
  T& back() const { return m_data[m_size - 1]; }

  // Room for `count` elements; throws std::bad_alloc, keeping what it holds, when it cannot.
  void reserve(size_t count) {
    if (count <= capacity()) return;
    if (count > kLargest) throw std::bad_alloc();
    const uint32_t room = RoomFor(static_cast<uint32_t>(count));
    T* grown = static_cast<T*>(::operator new(size_t{room} * sizeof(T)));
    if (m_size) std::memcpy(grown, m_data, size_t{m_size} * sizeof(T));
    ::operator delete(m_data);
    m_data = grown;
    m_roomLog = static_cast<uint8_t>(std::countr_zero(room));
  }
  void push_back(const T& value) {
    if (m_size == capacity()) throw std::bad_alloc();
    m_data[m_size] = value;
    ++m_size;
  }
  // Puts `value` before position `at` (at most the size), within the room made.
  void insert(uint32_t at, const T& value) {
    if (m_size == capacity()) throw std::bad_alloc();
    if (at < m_size) std::memmove(m_data + at + 1, m_data + at, size_t{m_size - at} * sizeof(T));
    m_data[at] = value;
    ++m_size;
  }
  void erase(uint32_t at) {
    if (at + 1 < m_size) std::memmove(m_data + at, m_data + at + 1, size_t{m_size - at - 1} * sizeof(T));
    --m_size;
  }
  void pop_back() { --m_size; }
  // Empties the array and gives its room back.
  void reset() noexcept {
    ::operator delete(m_data);
    m_data = nullptr;
    m_size = 0;
    m_roomLog = 0;
  }
  // By value: a packed member is never bound to a reference.
  void swap(PackedArray& other) noexcept {
    T* const data = m_data;
    const uint32_t size = m_size;
    const uint8_t roomLog = m_roomLog;
    m_data = other.m_data;
    m_size = other.m_size;
    m_roomLog = other.m_roomLog;
    other.m_data = data;
    other.m_size = size;
    other.m_roomLog = roomLog;
  }

 private:
  static constexpr uint32_t kLargest = uint32_t{1} << 31;
  // The room made for `count` elements: two, then the next power of two.
  static uint32_t RoomFor(uint32_t count) { return count <= 2 ? 2 : std::bit_ceil(count); }

  uint32_t m_size = 0;
  uint8_t m_roomLog = 0;  // of the room made, when there is one
  T* m_data = nullptr;
};
#pragma pack(pop)
