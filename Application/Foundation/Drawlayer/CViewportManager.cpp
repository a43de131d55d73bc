#include "Application/Foundation/Drawlayer/CViewportManager.h"

#include "Application/Foundation/Drawlayer/CDrawingInterfaceHDC.h"
#include "Application/Foundation/Drawlayer/CGdiObjectUtil.h"

namespace {

// Output devices are layers of a window (drawing, background): a handful at most. The bound
// keeps a wild index from growing the table without end.
constexpr ULONG kMaxOutputDevices = 256;

}  // namespace

CViewportManager::Viewport::~Viewport() = default;

CViewportManager::CViewportManager() = default;

CViewportManager::~CViewportManager() {
  while (!m_viewports.empty()) m_viewports.pop_back();
  m_sharedPoints.DeleteArray();
  m_sharedRegionData.DeleteArray();
  while (!m_outputDevices.empty()) {
    UninitializeViewportOutputDevice(*m_outputDevices.back());
    m_outputDevices.pop_back();
  }
}

bool CViewportManager::InitMaximumRectangle(const RECT& rect) {
  if (m_maximumRectangleSet || rect.left < 0 || rect.top < 0 || rect.left >= rect.right || rect.top >= rect.bottom) {
    return false;
  }
  m_maximumRectangle = rect;
  m_maximumRectangleSet = true;
  return true;
}

bool CViewportManager::UninitMaximumRectangle() {
  if (!m_maximumRectangleSet) return false;
  m_maximumRectangleSet = false;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Creation and deletion.

ULONG CViewportManager::CreateViewport(eViewportType type, const UDeviceSource& source, ULONG deviceIndex,
                                       const RECT& rect) {
  if (!m_maximumRectangleSet || type != eDeviceContextViewport || !IsRectangleIntoMaximumRectangle(rect) ||
      !ValidateSourceUnion(type, source) || deviceIndex >= kMaxOutputDevices) {
    return kNoViewport;
  }
  const ULONG id = GetNextViewportID();
  if (id == kNoViewport) return kNoViewport;

  auto viewport = std::make_unique<Viewport>();
  viewport->type = type;
  viewport->id = id;
  viewport->position = rect;
  viewport->deviceIndex = deviceIndex;
  viewport->drawingInterface = std::make_unique<CDrawingInterfaceHDC>(
      &viewport->position, &viewport->offsets, &viewport->active, &m_sharedPoints, &m_sharedRegionData, &m_penPool,
      &m_brushPool, &m_fontPool);
  viewport->output.drawingInterface = viewport->drawingInterface.get();
  m_viewports.push_back(std::move(viewport));
  const ULONG index = GetViewportQuantity() - 1;

  if (!AugmentHDCOutputDeviceArray(deviceIndex) || !InitialiseHDCOutputDevice(deviceIndex, *source.pHDC) ||
      !UpdateAllViewportPointers() || !UpdateViewportOffsetsByIndex(index)) {
    DeleteViewportByIndex(index);
    return kNoViewport;
  }
  return id;
}

void CViewportManager::DeleteViewport(ULONG id) { DeleteViewportByIndex(FindViewportIndex(id)); }

void CViewportManager::DeleteViewportByIndex(ULONG index) {
  if (index >= GetViewportQuantity()) return;
  Viewport& viewport = *m_viewports[index];
  // The interface goes while it can still see its device context, which it leaves clean.
  viewport.drawingInterface.reset();
  viewport.output = UOutputInformations{};
  m_viewports.erase(m_viewports.begin() + index);
  UpdateAllViewportPointers();
}

ULONG CViewportManager::GetNextViewportID() const {
  ULONG highest = 0;
  for (const auto& viewport : m_viewports) {
    if (viewport->id > highest) highest = viewport->id;
  }
  // The id after the highest must not be the value that means none.
  return highest >= kNoViewport - 1 ? kNoViewport : highest + 1;
}

bool CViewportManager::ValidateSourceUnion(eViewportType type, const UDeviceSource& source) {
  return type == eDeviceContextViewport && source.pHDC && *source.pHDC;
}

// ---------------------------------------------------------------------------------------------
// Look-ups.

ULONG CViewportManager::FindViewportIndex(ULONG id) const {
  for (size_t i = 0; i < m_viewports.size(); ++i) {
    if (m_viewports[i]->id == id) return static_cast<ULONG>(i);
  }
  return kNoViewport;
}

CDrawingInterface* CViewportManager::GetDrawingInterface(ULONG id) {
  return GetDrawingInterfaceByIndex(FindViewportIndex(id));
}

CDrawingInterface* CViewportManager::GetDrawingInterfaceByIndex(ULONG index) {
  if (index >= GetViewportQuantity() || m_viewports[index]->type != eDeviceContextViewport) return nullptr;
  return m_viewports[index]->output.drawingInterface;
}

bool CViewportManager::IsViewportActive(ULONG id) { return IsViewportActiveByIndex(FindViewportIndex(id)); }

bool CViewportManager::IsViewportActiveByIndex(ULONG index) const {
  return index < GetViewportQuantity() && m_viewports[index]->active;
}

bool CViewportManager::GetViewportPosition(ULONG id, RECT& rect) {
  return GetViewportPositionByIndex(FindViewportIndex(id), rect);
}

bool CViewportManager::GetViewportPositionByIndex(ULONG index, RECT& rect) const {
  if (index >= GetViewportQuantity()) return false;
  rect = m_viewports[index]->position;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Activation and position. Active view ports may overlap: the components place them without
// relying on a refusal.

bool CViewportManager::ActivateViewport(ULONG id, bool activate) {
  return ActivateViewportByIndex(FindViewportIndex(id), activate);
}

bool CViewportManager::ActivateViewportByIndex(ULONG index, bool activate) {
  if (index >= GetViewportQuantity()) return false;
  Viewport& viewport = *m_viewports[index];
  if (viewport.active == activate) return false;
  if (activate && !IsRectangleIntoMaximumRectangle(viewport.position)) return false;
  viewport.active = activate;
  return true;
}

bool CViewportManager::SetViewportPosition(ULONG id, const RECT& rect) {
  return SetViewportPositionByIndex(FindViewportIndex(id), rect);
}

bool CViewportManager::SetViewportPositionByIndex(ULONG index, const RECT& rect) {
  if (index >= GetViewportQuantity()) return false;
  Viewport& viewport = *m_viewports[index];
  if (IsRECTEqual(viewport.position, rect)) return true;
  if (viewport.active && !IsRectangleIntoMaximumRectangle(rect)) return false;
  const RECT previous = viewport.position;
  viewport.position = rect;
  if (!UpdateViewportOffsetsByIndex(index)) {
    viewport.position = previous;
    UpdateViewportOffsetsByIndex(index);
    return false;
  }
  return true;
}

bool CViewportManager::IsRectangleIntoMaximumRectangle(const RECT& rect) const {
  const RECT& largest = m_maximumRectangle;
  return rect.left < rect.right && rect.top < rect.bottom && rect.left >= largest.left && rect.top >= largest.top &&
         rect.right <= largest.right && rect.bottom <= largest.bottom;
}

bool CViewportManager::IsRECTEqual(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool CViewportManager::UpdateViewportOffsetsByIndex(ULONG index) {
  if (index >= GetViewportQuantity()) return false;
  Viewport& viewport = *m_viewports[index];
  // An inactive view port may lie anywhere: an offset that does not fit is refused.
  long long x = static_cast<long long>(viewport.position.left) - m_maximumRectangle.left;
  long long y = static_cast<long long>(viewport.position.top) - m_maximumRectangle.top;
  if (x != static_cast<LONG>(x) || y != static_cast<LONG>(y)) return false;
  viewport.offsets = POINT{static_cast<LONG>(x), static_cast<LONG>(y)};
  return true;
}

// ---------------------------------------------------------------------------------------------
// Output devices and the pointers into the tables.

bool CViewportManager::AugmentHDCOutputDeviceArray(ULONG deviceIndex) {
  while (m_outputDevices.size() <= deviceIndex) m_outputDevices.push_back(std::make_unique<OutputDevice>());
  return true;
}

bool CViewportManager::InitialiseHDCOutputDevice(ULONG deviceIndex, HDC like) {
  if (deviceIndex >= m_outputDevices.size()) return false;
  OutputDevice& device = *m_outputDevices[deviceIndex];
  if (device.hDC && device.hBitmap && device.previousBitmap) return true;
  UninitializeViewportOutputDevice(device);
  device.hDC = CreateCompatibleDC(like);
  device.hBitmap = CreateCompatibleBitmap(like, m_maximumRectangle.right - m_maximumRectangle.left,
                                          m_maximumRectangle.bottom - m_maximumRectangle.top);
  if (device.hDC && device.hBitmap) device.previousBitmap = SelectObject(device.hDC, device.hBitmap);
  if (!device.previousBitmap || device.previousBitmap == HGDI_ERROR) {
    device.previousBitmap = nullptr;
    UninitializeViewportOutputDevice(device);
    return false;
  }
  return true;
}

void CViewportManager::UninitializeViewportOutputDevice(OutputDevice& device) {
  if (device.hDC && device.previousBitmap) SelectObject(device.hDC, device.previousBitmap);
  device.previousBitmap = nullptr;
  CGdiObjectUtil::DeleteHBITMAP(device.hBitmap);
  CGdiObjectUtil::DeleteHDC(device.hDC);
}

bool CViewportManager::InitializeViewportDevicePointers(Viewport& viewport) {
  if (viewport.deviceIndex >= m_outputDevices.size()) return false;
  OutputDevice& device = *m_outputDevices[viewport.deviceIndex];
  viewport.output.pHDC = &device.hDC;
  viewport.output.pHBITMAP = &device.hBitmap;
  return true;
}

bool CViewportManager::InitializeDrawingInterface(Viewport& viewport) {
  CDrawingInterfaceHDC* drawing = viewport.output.drawingInterface;
  if (!drawing) return false;
  drawing->SetViewportRectanglePointer(&viewport.position);
  drawing->SetViewportOffsetsPointer(&viewport.offsets);
  drawing->SetViewportActivePointer(&viewport.active);
  drawing->SetSharedPointPointer(&m_sharedPoints);
  drawing->SetSharedRgnDataPointer(&m_sharedRegionData);
  drawing->SetHDCPointer(viewport.output.pHDC);
  drawing->SetHBITMAPPointer(viewport.output.pHBITMAP);
  drawing->SetHPENPoolPointer(&m_penPool);
  drawing->SetHBRUSHPoolPointer(&m_brushPool);
  drawing->SetHFONTPoolPointer(&m_fontPool);
  return true;
}

bool CViewportManager::UpdateAllViewportPointers() {
  for (auto& viewport : m_viewports) {
    if (!InitializeViewportDevicePointers(*viewport) || !InitializeDrawingInterface(*viewport)) return false;
  }
  return true;
}
