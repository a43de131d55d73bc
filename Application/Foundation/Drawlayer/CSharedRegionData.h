// A scratch buffer for region data that only grows, shared by the drawing interfaces of one view
// port manager.
#pragma once

#include <cstddef>

#include "Platform/Gdi/WinGdi.h"

class CSharedRegionData {
 public:
  CSharedRegionData();
  CSharedRegionData(const CSharedRegionData&) = delete;
  CSharedRegionData& operator=(const CSharedRegionData&) = delete;
  virtual ~CSharedRegionData();

  // A buffer of at least `bytes` bytes, null for 0 or when memory is short. A larger request
  // replaces the buffer (its content is not kept).
  LPRGNDATA GetArray(size_t bytes);
  void DeleteArray();
  size_t GetCapacity() const { return m_capacity; }

 private:
  void* m_data = nullptr;
  size_t m_capacity = 0;
};
