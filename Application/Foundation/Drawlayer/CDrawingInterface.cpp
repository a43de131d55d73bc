#include "Application/Foundation/Drawlayer/CDrawingInterface.h"

IMPLEMENT_DYNAMIC(CDrawingInterface, CObject)

CDrawingInterface::CDrawingInterface() = default;

CDrawingInterface::CDrawingInterface(const RECT* viewportRectangle, const POINT* viewportOffsets,
                                     const bool* viewportActive, TSharedArray<POINT>* sharedPoints,
                                     CSharedRegionData* sharedRegionData)
    : m_viewportRectangle(viewportRectangle),
      m_viewportOffsets(viewportOffsets),
      m_viewportActive(viewportActive),
      m_sharedPoints(sharedPoints),
      m_sharedRegionData(sharedRegionData) {}

CDrawingInterface::~CDrawingInterface() = default;

bool CDrawingInterface::CanDraw() { return IsActive(); }

bool CDrawingInterface::SetViewportRectanglePointer(const RECT* rectangle) {
  if (!rectangle) return false;
  m_viewportRectangle = rectangle;
  return true;
}

bool CDrawingInterface::SetViewportOffsetsPointer(const POINT* offsets) {
  if (!offsets) return false;
  m_viewportOffsets = offsets;
  return true;
}

bool CDrawingInterface::SetViewportActivePointer(const bool* active) {
  if (!active) return false;
  m_viewportActive = active;
  return true;
}

bool CDrawingInterface::SetSharedPointPointer(TSharedArray<POINT>* points) {
  if (!points) return false;
  m_sharedPoints = points;
  return true;
}

bool CDrawingInterface::SetSharedRgnDataPointer(CSharedRegionData* regionData) {
  if (!regionData) return false;
  m_sharedRegionData = regionData;
  return true;
}

bool CDrawingInterface::GetViewportRect(RECT& rect) const {
  if (!m_viewportRectangle) return false;
  rect = *m_viewportRectangle;
  return true;
}

bool CDrawingInterface::GetViewportClientRect(RECT& rect) const {
  if (!m_viewportRectangle) return false;
  SIZE size = GetRectangleSize(*m_viewportRectangle);
  rect = RECT{0, 0, size.cx, size.cy};
  return true;
}

bool CDrawingInterface::GetViewportOffsets(POINT& offsets) const {
  if (!m_viewportOffsets) return false;
  offsets = *m_viewportOffsets;
  return true;
}

bool CDrawingInterface::IsActive() const { return m_viewportActive && *m_viewportActive; }

SIZE CDrawingInterface::GetRectangleSize(const RECT& rect) {
  return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

bool CDrawingInterface::IsRectangleSizeEqual(const RECT& a, const RECT& b) {
  SIZE first = GetRectangleSize(a), second = GetRectangleSize(b);
  return first.cx == second.cx && first.cy == second.cy;
}

void CDrawingInterface::OffsetPointsArray(POINT* points, int count, const POINT& offset) {
  for (int i = 0; i < count; ++i) {
    points[i].x += offset.x;
    points[i].y += offset.y;
  }
}
