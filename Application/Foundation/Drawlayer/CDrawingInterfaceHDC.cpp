#include "Application/Foundation/Drawlayer/CDrawingInterfaceHDC.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "Application/Foundation/Drawlayer/CCompatibleHBRUSH.h"
#include "Application/Foundation/Drawlayer/CCompatibleHFONT.h"
#include "Application/Foundation/Drawlayer/CCompatibleHPEN.h"
#include "Application/Foundation/Drawlayer/CGdiObjectUtil.h"
#include "Application/Foundation/Drawlayer/CSharedRegionData.h"
#include "Application/Foundation/Drawlayer/TSharedArray.h"
#include "Platform/Gdi/WinRect.h"

namespace {

// A peer drawing on a device context, recognised by its run-time class; null for any other.
CDrawingInterfaceHDC* PeerOf(CDrawingInterface* peer) {
  return peer && peer->IsKindOf(RUNTIME_CLASS(CDrawingInterfaceHDC)) ? static_cast<CDrawingInterfaceHDC*>(peer)
                                                                     : nullptr;
}

// Coordinates come from callers: the sum saturates instead of overflowing.
int Shift(long long value, long long by) {
  return static_cast<int>(std::clamp<long long>(value + by, INT_MIN, INT_MAX));
}

RECT Shifted(const RECT& rect, const POINT& by) {
  return RECT{Shift(rect.left, by.x), Shift(rect.top, by.y), Shift(rect.right, by.x), Shift(rect.bottom, by.y)};
}

int Extent(LONG from, LONG to) { return Shift(to, -static_cast<long long>(from)); }

bool IsDirection(CDrawingInterface::eBlitDirection direction) {
  return direction == CDrawingInterface::eFromSource || direction == CDrawingInterface::eToSource;
}

int Length(LPCTSTR text) {
  int length = 0;
  while (text[length] && length < INT_MAX) ++length;
  return length;
}

UINT DrawTextFormat(UINT flags) {
  UINT format = DT_TOP | DT_LEFT;
  if (flags & 0x01) format |= DT_BOTTOM;
  if (flags & 0x02) format |= DT_CENTER;
  if (flags & 0x04) format |= DT_NOCLIP;
  if (flags & 0x08) format |= DT_SINGLELINE;
  if (flags & 0x10) format |= DT_SINGLELINE | DT_VCENTER;
  return format;
}

}  // namespace

HRGN CDrawingInterfaceHDC::CachedRegion::For(const RECT& rect) {
  if (!region) {
    region = CreateRectRgnIndirect(&rect);
    if (region) builtFrom = rect;
  } else if (!EqualRect(&builtFrom, &rect)) {
    if (!SetRectRgn(region, rect.left, rect.top, rect.right, rect.bottom)) return nullptr;
    builtFrom = rect;
  }
  return region;
}

IMPLEMENT_DYNAMIC(CDrawingInterfaceHDC, CDrawingInterface)

CDrawingInterfaceHDC::CDrawingInterfaceHDC() = default;

CDrawingInterfaceHDC::CDrawingInterfaceHDC(const RECT* viewportRectangle, const POINT* viewportOffsets,
                                           const bool* viewportActive, TSharedArray<POINT>* sharedPoints,
                                           CSharedRegionData* sharedRegionData, CCompatibleHPENPool* penPool,
                                           CCompatibleHBRUSHPool* brushPool, CCompatibleHFONTPool* fontPool)
    : CDrawingInterface(viewportRectangle, viewportOffsets, viewportActive, sharedPoints, sharedRegionData),
      m_penPool(penPool),
      m_brushPool(brushPool),
      m_fontPool(fontPool) {}

CDrawingInterfaceHDC::~CDrawingInterfaceHDC() {
  HDC dc = GetHDC();
  UndoSelections();
  if (m_clipRegion) {
    if (dc) SelectClipRgn(dc, nullptr);
    if (m_ownsClipRegion) DeleteObject(m_clipRegion);
  }
  CGdiObjectUtil::DeleteHRGN(m_viewportRegion.region);
  CGdiObjectUtil::DeleteHRGN(m_offsetViewportRegion.region);
}

void CDrawingInterfaceHDC::UndoSelections() {
  // A pooled object left selected could never be deleted by its pool.
  HDC dc = GetHDC();
  for (auto* stack : {&m_replacedPens, &m_replacedBrushes, &m_replacedFonts}) {
    if (dc && !stack->empty()) SelectObject(dc, stack->front().handle);
    stack->clear();
  }
}

bool CDrawingInterfaceHDC::CanDraw() { return CDrawingInterface::CanDraw() && GetHDC(); }

CDrawingInterface::UDeviceSource CDrawingInterfaceHDC::GetSource() { return UDeviceSource{GetHDC(), GetHBITMAP()}; }

// ---------------------------------------------------------------------------------------------
// Drawing blocks.

bool CDrawingInterfaceHDC::DIBeginDraw(HRGN* region) {
  if (!CanDraw()) return false;
  if (m_beginDrawCount > 0) {
    if (m_beginDrawCount == UCHAR_MAX) return false;
    ++m_beginDrawCount;
    return true;
  }
  RECT client;
  if (m_clipRegion || !GetViewportClientRect(client)) return false;
  const POINT offsets = Offsets();
  HRGN clip = nullptr;
  bool owned = false;
  if (region) {
    // A null region clips everything away: the block opens and nothing is drawn.
    clip = CreateRectRgn(0, 0, 0, 0);
    if (!clip) return false;
    owned = true;
    if (*region) {
      HRGN viewport = m_viewportRegion.For(client);
      if (!viewport || CombineRgn(clip, *region, viewport, RGN_AND) == ERROR ||
          OffsetRgn(clip, offsets.x, offsets.y) == ERROR) {
        DeleteObject(clip);
        return false;
      }
    }
  } else {
    clip = m_offsetViewportRegion.For(Shifted(client, offsets));
    if (!clip) return false;
  }
  if (SelectClipRgn(GetHDC(), clip) == ERROR) {
    if (owned) DeleteObject(clip);
    return false;
  }
  m_clipRegion = clip;
  m_ownsClipRegion = owned;
  m_beginDrawCount = 1;
  return true;
}

bool CDrawingInterfaceHDC::DIEndDraw() {
  if (m_beginDrawCount > 0 && --m_beginDrawCount > 0) return true;
  if (!m_clipRegion) return false;
  if (m_ownsClipRegion) DeleteObject(m_clipRegion);
  m_clipRegion = nullptr;
  m_ownsClipRegion = false;
  // Ending must work even when the view port went inactive inside the block.
  HDC dc = GetHDC();
  return dc && SelectClipRgn(dc, nullptr) != ERROR;
}

// ---------------------------------------------------------------------------------------------
// Figures.

bool CDrawingInterfaceHDC::DIDrawPixel(const POINT& point) { return DIDrawPixel(point.x, point.y); }

bool CDrawingInterfaceHDC::DIDrawPixel(int x, int y) {
  if (!CanDraw()) return false;
  SCompatiblePenSettings pen;
  if (m_currentPen == kNoPooledObject || !m_penPool || !m_penPool->GetSettings(m_currentPen, pen)) return false;
  return DIDrawPixel(x, y, pen.color);
}

bool CDrawingInterfaceHDC::DIDrawPixel(const POINT& point, COLORREF color) {
  return DIDrawPixel(point.x, point.y, color);
}

bool CDrawingInterfaceHDC::DIDrawPixel(int x, int y, COLORREF color) {
  if (!CanDraw()) return false;
  const POINT offsets = Offsets();
  return SetPixel(GetHDC(), Shift(x, offsets.x), Shift(y, offsets.y), color) != static_cast<COLORREF>(-1);
}

bool CDrawingInterfaceHDC::DIDrawLine(const POINT& from, const POINT& to) {
  return DIDrawLine(from.x, from.y, to.x, to.y);
}

bool CDrawingInterfaceHDC::DIDrawLine(int x1, int y1, int x2, int y2) {
  if (!CanDraw()) return false;
  const POINT offsets = Offsets();
  HDC dc = GetHDC();
  return MoveToEx(dc, Shift(x1, offsets.x), Shift(y1, offsets.y), nullptr) &&
         LineTo(dc, Shift(x2, offsets.x), Shift(y2, offsets.y));
}

bool CDrawingInterfaceHDC::StagePoints(const POINT* points, int count, POINT*& staged) {
  if (!points || count < 2 || !m_sharedPoints) return false;
  staged = m_sharedPoints->GetArray(static_cast<size_t>(count));
  if (!staged) return false;
  std::memcpy(staged, points, sizeof(POINT) * static_cast<size_t>(count));
  OffsetPointsArray(staged, count, Offsets());
  return true;
}

bool CDrawingInterfaceHDC::DIDrawPolygon(const POINT* points, int count) {
  POINT* staged = nullptr;
  if (!CanDraw() || !StagePoints(points, count, staged)) return false;
  return Polygon(GetHDC(), staged, count);
}

bool CDrawingInterfaceHDC::DIDrawPolyline(const POINT* points, int count) {
  POINT* staged = nullptr;
  if (!CanDraw() || !StagePoints(points, count, staged)) return false;
  return Polyline(GetHDC(), staged, count);
}

bool CDrawingInterfaceHDC::DIDrawRectangle(int left, int top, int right, int bottom) {
  if (!CanDraw()) return false;
  RECT r = Shifted(RECT{left, top, right, bottom}, Offsets());
  return Rectangle(GetHDC(), r.left, r.top, r.right, r.bottom);
}

bool CDrawingInterfaceHDC::DIDrawRectangle(const POINT& topLeft, const POINT& bottomRight) {
  return DIDrawRectangle(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
}

bool CDrawingInterfaceHDC::DIDrawRectangle(const RECT& rect) {
  return DIDrawRectangle(rect.left, rect.top, rect.right, rect.bottom);
}

bool CDrawingInterfaceHDC::DIDrawRoundRectangle(int left, int top, int right, int bottom, int width, int height) {
  if (!CanDraw()) return false;
  RECT r = Shifted(RECT{left, top, right, bottom}, Offsets());
  return RoundRect(GetHDC(), r.left, r.top, r.right, r.bottom, width, height);
}

bool CDrawingInterfaceHDC::DIDrawRoundRectangle(const POINT& topLeft, const POINT& bottomRight, int width,
                                                int height) {
  return DIDrawRoundRectangle(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y, width, height);
}

bool CDrawingInterfaceHDC::DIDrawRoundRectangle(const RECT& rect, int width, int height) {
  return DIDrawRoundRectangle(rect.left, rect.top, rect.right, rect.bottom, width, height);
}

bool CDrawingInterfaceHDC::DIFillRectangle(int left, int top, int right, int bottom) {
  if (!CanDraw() || !m_currentBrush) return false;
  RECT r = Shifted(RECT{left, top, right, bottom}, Offsets());
  return FillRect(GetHDC(), &r, m_currentBrush) != 0;
}

bool CDrawingInterfaceHDC::DIFillRectangle(const POINT& topLeft, const POINT& bottomRight) {
  return DIFillRectangle(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
}

bool CDrawingInterfaceHDC::DIFillRectangle(const RECT& rect) {
  return DIFillRectangle(rect.left, rect.top, rect.right, rect.bottom);
}

bool CDrawingInterfaceHDC::DIDrawEllipse(int left, int top, int right, int bottom) {
  if (!CanDraw()) return false;
  RECT r = Shifted(RECT{left, top, right, bottom}, Offsets());
  return Ellipse(GetHDC(), r.left, r.top, r.right, r.bottom);
}

bool CDrawingInterfaceHDC::DIDrawEllipse(const POINT& topLeft, const POINT& bottomRight) {
  return DIDrawEllipse(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
}

bool CDrawingInterfaceHDC::DIDrawEllipse(const RECT& rect) {
  return DIDrawEllipse(rect.left, rect.top, rect.right, rect.bottom);
}

// ---------------------------------------------------------------------------------------------
// Text.

bool CDrawingInterfaceHDC::Measure(HDC dc, HFONT font, LPCTSTR text, SIZE& size) {
  HGDIOBJ previous = SelectObject(dc, font);
  if (!previous || previous == HGDI_ERROR) return false;
  LPCTSTR measured = text ? text : u"";
  bool measuredOk = GetTextExtentPoint32(dc, measured, Length(measured), &size);
  SelectObject(dc, previous);
  return measuredOk;
}

bool CDrawingInterfaceHDC::DIGetTextPixelSize(ULONG fontId, LPCTSTR text, SIZE& size) {
  HFONT font = nullptr;
  if (!m_fontPool || !m_fontPool->GetHandle(fontId, font) || !font) return false;
  if (CanDraw()) return Measure(GetHDC(), font, text, size);
  if (GetHDC()) return false;
  // Components measure their labels before they ever paint: a context of the screen's kind
  // measures as well as their own would.
  HDC borrowed = CreateCompatibleDC(nullptr);
  if (!borrowed) return false;
  bool measured = Measure(borrowed, font, text, size);
  DeleteDC(borrowed);
  return measured;
}

bool CDrawingInterfaceHDC::DIGetTextPixelSize(LPCTSTR text, SIZE& size) {
  if (!CanDraw()) return false;
  LPCTSTR measured = text ? text : u"";
  return GetTextExtentPoint32(GetHDC(), measured, Length(measured), &size);
}

bool CDrawingInterfaceHDC::DIDrawText(LPCTSTR text, const RECT& rect, UINT flags) {
  if (!CanDraw()) return false;
  if (!text || !text[0]) return true;
  RECT r = Shifted(rect, Offsets());
  return DrawText(GetHDC(), text, Length(text), &r, DrawTextFormat(flags)) != 0;
}

bool CDrawingInterfaceHDC::DISetBackgroundColor(COLORREF color) {
  return CanDraw() && SetBkColor(GetHDC(), color) != CLR_INVALID;
}

bool CDrawingInterfaceHDC::DISetBackgroundTransparentMode(bool transparent, bool* wasTransparent) {
  if (!CanDraw()) return false;
  int previous = SetBkMode(GetHDC(), transparent ? TRANSPARENT : OPAQUE);
  if (previous == 0) return false;
  if (wasTransparent) *wasTransparent = previous == TRANSPARENT;
  return true;
}

bool CDrawingInterfaceHDC::DISetTextColor(COLORREF color) {
  return CanDraw() && SetTextColor(GetHDC(), color) != CLR_INVALID;
}

// ---------------------------------------------------------------------------------------------
// Copies.

bool CDrawingInterfaceHDC::DIBlit(const UDeviceSource& source, const RECT& sourceRect, const RECT& ownRect,
                                  eBlitDirection direction) {
  if (!CanDraw() || !IsDirection(direction) || !source.hDC) return false;
  const RECT own = Shifted(ownRect, Offsets());
  const bool inward = direction == eFromSource;
  HDC to = inward ? GetHDC() : source.hDC;
  HDC from = inward ? source.hDC : GetHDC();
  const RECT& target = inward ? own : sourceRect;
  const RECT& origin = inward ? sourceRect : own;
  int width = Extent(target.left, target.right), height = Extent(target.top, target.bottom);
  if (IsRectangleSizeEqual(target, origin)) {
    return BitBlt(to, target.left, target.top, width, height, from, origin.left, origin.top, SRCCOPY);
  }
  return StretchBlt(to, target.left, target.top, width, height, from, origin.left, origin.top,
                    Extent(origin.left, origin.right), Extent(origin.top, origin.bottom), SRCCOPY);
}

bool CDrawingInterfaceHDC::DIBlit(const UDeviceSource& source, const RECT& sourceRect, const RECT& ownRect,
                                  eBlitDirection direction, COLORREF transparent) {
  if (!CanDraw() || !IsDirection(direction)) return false;
  const RECT own = Shifted(ownRect, Offsets());
  HDC to = nullptr;
  HANDLE from = nullptr;
  if (direction == eFromSource) {
    to = GetHDC();
    from = source.hDC ? static_cast<HANDLE>(source.hDC) : static_cast<HANDLE>(source.hBitmap);
  } else {
    to = source.hDC;
    from = GetHDC() ? static_cast<HANDLE>(GetHDC()) : static_cast<HANDLE>(GetHBITMAP());
  }
  if (!to || !from) return false;
  const RECT& target = direction == eFromSource ? own : sourceRect;
  const RECT& origin = direction == eFromSource ? sourceRect : own;
  return TransparentImage(to, target.left, target.top, Extent(target.left, target.right),
                          Extent(target.top, target.bottom), from, origin.left, origin.top,
                          Extent(origin.left, origin.right), Extent(origin.top, origin.bottom), transparent);
}

bool CDrawingInterfaceHDC::DIBlit(CDrawingInterface* peer, const RECT& peerRect, const RECT& ownRect,
                                  eBlitDirection direction) {
  auto* other = PeerOf(peer);
  if (!other) return false;
  return DIBlit(other->GetSource(), Shifted(peerRect, other->Offsets()), ownRect, direction);
}

bool CDrawingInterfaceHDC::DIBlit(CDrawingInterface* peer, const RECT& peerRect, const RECT& ownRect,
                                  eBlitDirection direction, COLORREF transparent) {
  auto* other = PeerOf(peer);
  if (!other) return false;
  return DIBlit(other->GetSource(), Shifted(peerRect, other->Offsets()), ownRect, direction, transparent);
}

bool CDrawingInterfaceHDC::DIBlit(const UDeviceSource& source, HRGN region, const POINT& offset,
                                  eBlitDirection direction) {
  return RegionBlit(source.hDC, region, POINT{0, 0}, offset, direction);
}

bool CDrawingInterfaceHDC::DIBlit(CDrawingInterface* peer, HRGN region, const POINT& offset,
                                  eBlitDirection direction) {
  auto* other = PeerOf(peer);
  if (!other) return false;
  // The region is in the peer's view port: its rectangles lie at the peer's offsets on the
  // peer's device, and land at the same view port place (plus offset) here.
  return RegionBlit(other->GetHDC(), region, other->Offsets(), offset, direction);
}

bool CDrawingInterfaceHDC::RegionBlit(HDC source, HRGN region, const POINT& sourceShift, const POINT& offset,
                                      eBlitDirection direction) {
  if (!CanDraw() || direction != eFromSource || !source || !region || !m_sharedRegionData) return false;
  DWORD bytes = GetRegionData(region, 0, nullptr);
  if (bytes < sizeof(RGNDATAHEADER)) return false;
  LPRGNDATA data = m_sharedRegionData->GetArray(bytes);
  if (!data || GetRegionData(region, bytes, data) == 0) return false;
  const DWORD count = std::min<DWORD>(data->rdh.nCount, (bytes - sizeof(RGNDATAHEADER)) / sizeof(RECT));
  const POINT own = Offsets();
  HDC dc = GetHDC();
  for (DWORD i = 0; i < count; ++i) {
    RECT r;
    std::memcpy(&r, data->Buffer + i * sizeof(RECT), sizeof r);
    if (!BitBlt(dc, Shift(Shift(r.left, offset.x), own.x), Shift(Shift(r.top, offset.y), own.y),
                Extent(r.left, r.right), Extent(r.top, r.bottom), source, Shift(r.left, sourceShift.x),
                Shift(r.top, sourceShift.y), SRCCOPY)) {
      return false;
    }
  }
  return true;
}

bool CDrawingInterfaceHDC::GetCompatibleSource(UDeviceSource& source) {
  HDC dc = GetHDC();
  if (!dc) return false;
  source.hDC = CreateCompatibleDC(dc);
  source.hBitmap = nullptr;
  return source.hDC != nullptr;
}

bool CDrawingInterfaceHDC::ReleaseSource(UDeviceSource& source) {
  // The context goes first, so that a bitmap still selected into it can be deleted too.
  bool dc = CGdiObjectUtil::DeleteHDC(source.hDC);
  bool bitmap = CGdiObjectUtil::DeleteHBITMAP(source.hBitmap);
  return dc && bitmap;
}

// ---------------------------------------------------------------------------------------------
// Pooled pens, brushes and fonts.

bool CDrawingInterfaceHDC::Select(HGDIOBJ handle, ULONG id, ULONG& current, std::vector<Replaced>& stack) {
  if (!handle) return false;
  HGDIOBJ previous = SelectObject(GetHDC(), handle);
  if (!previous || previous == HGDI_ERROR) return false;
  stack.push_back(Replaced{previous, current});
  current = id;
  return true;
}

bool CDrawingInterfaceHDC::Restore(ULONG& current, std::vector<Replaced>& stack) {
  if (stack.empty()) return false;
  HGDIOBJ previous = SelectObject(GetHDC(), stack.back().handle);
  if (!previous || previous == HGDI_ERROR) return false;
  current = stack.back().id;
  stack.pop_back();
  return true;
}

ULONG CDrawingInterfaceHDC::DIGetPen(const SCompatiblePenSettings& settings) {
  return m_penPool ? m_penPool->Get(settings) : kNoPooledObject;
}

bool CDrawingInterfaceHDC::DIGetPenSettings(ULONG id, SCompatiblePenSettings& settings) {
  return m_penPool && m_penPool->GetSettings(id, settings);
}

bool CDrawingInterfaceHDC::DIReleasePen(ULONG id) { return m_penPool && m_penPool->Release(id); }

bool CDrawingInterfaceHDC::DISelectPen(ULONG id) {
  if (!CanDraw()) return false;
  if (id == kNoPooledObject) return Restore(m_currentPen, m_replacedPens);
  HPEN pen = nullptr;
  return m_penPool && m_penPool->GetHandle(id, pen) && Select(pen, id, m_currentPen, m_replacedPens);
}

ULONG CDrawingInterfaceHDC::DIGetBrush(const SCompatibleBrushSettings& settings) {
  return m_brushPool ? m_brushPool->Get(settings) : kNoPooledObject;
}

bool CDrawingInterfaceHDC::DIGetBrushSettings(ULONG id, SCompatibleBrushSettings& settings) {
  return m_brushPool && m_brushPool->GetSettings(id, settings);
}

bool CDrawingInterfaceHDC::DIReleaseBrush(ULONG id) { return m_brushPool && m_brushPool->Release(id); }

bool CDrawingInterfaceHDC::DISelectBrush(ULONG id) {
  if (!CanDraw()) return false;
  if (id == kNoPooledObject) {
    HGDIOBJ back = m_replacedBrushes.empty() ? nullptr : m_replacedBrushes.back().handle;
    if (!Restore(m_currentBrushId, m_replacedBrushes)) return false;
    m_currentBrush = static_cast<HBRUSH>(back);
    return true;
  }
  HBRUSH brush = nullptr;
  if (!m_brushPool || !m_brushPool->GetHandle(id, brush) || !Select(brush, id, m_currentBrushId, m_replacedBrushes)) {
    return false;
  }
  m_currentBrush = brush;
  return true;
}

ULONG CDrawingInterfaceHDC::DIGetFont(const SCompatibleFontSettings& settings) {
  return m_fontPool ? m_fontPool->Get(settings) : kNoPooledObject;
}

bool CDrawingInterfaceHDC::DIGetFontSettings(ULONG id, SCompatibleFontSettings& settings) {
  return m_fontPool && m_fontPool->GetSettings(id, settings);
}

bool CDrawingInterfaceHDC::DIReleaseFont(ULONG id) { return m_fontPool && m_fontPool->Release(id); }

bool CDrawingInterfaceHDC::DISelectFont(ULONG id) {
  if (!CanDraw()) return false;
  if (id == kNoPooledObject) return Restore(m_currentFontId, m_replacedFonts);
  HFONT font = nullptr;
  return m_fontPool && m_fontPool->GetHandle(id, font) && Select(font, id, m_currentFontId, m_replacedFonts);
}
