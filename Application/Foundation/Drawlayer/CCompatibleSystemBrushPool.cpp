#include "Application/Foundation/Drawlayer/CCompatibleSystemBrushPool.h"

#include "Application/Foundation/Drawlayer/CCompatibleSystemBrush.h"

CCompatibleSystemBrushPool::CCompatibleSystemBrushPool() = default;

CCompatibleSystemBrushPool::~CCompatibleSystemBrushPool() = default;

void CCompatibleSystemBrushPool::OnSysColorChange() {
  for (Entry& entry : m_entries) {
    if (entry.references >= 0) entry.object->OnSysColorChange();
  }
}
