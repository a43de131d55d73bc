#include "Application/Foundation/Drawlayer/CSharedRegionData.h"

#include <new>

CSharedRegionData::CSharedRegionData() = default;

CSharedRegionData::~CSharedRegionData() { DeleteArray(); }

LPRGNDATA CSharedRegionData::GetArray(size_t bytes) {
  if (bytes == 0) return nullptr;
  if (bytes > m_capacity) {
    DeleteArray();
    m_data = ::operator new(bytes, std::nothrow);
    if (!m_data) return nullptr;
    m_capacity = bytes;
  }
  return static_cast<LPRGNDATA>(m_data);
}

void CSharedRegionData::DeleteArray() {
  ::operator delete(m_data);
  m_data = nullptr;
  m_capacity = 0;
}
