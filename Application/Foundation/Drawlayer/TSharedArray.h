// A scratch buffer that only grows, shared by the drawing interfaces of one view port manager.
#pragma once

#include <cstddef>

template <class T>
class TSharedArray {
 public:
  TSharedArray();
  TSharedArray(const TSharedArray&) = delete;
  TSharedArray& operator=(const TSharedArray&) = delete;
  virtual ~TSharedArray();

  // A buffer of at least `count` elements, null for 0 or when memory is short. A larger request
  // replaces the buffer (its content is not kept).
  T* GetArray(size_t count);
  void DeleteArray();
  size_t GetCapacity() const { return m_capacity; }

 private:
  T* m_array = nullptr;
  size_t m_capacity = 0;
};
