// The drawing interface over GDI: it draws on the device context its owner points it at, with
// pens, brushes and fonts of the owner's pools.
#pragma once

#include <vector>

#include "Application/Foundation/Drawlayer/CCompatibleObjectPool.h"
#include "Application/Foundation/Drawlayer/CDrawingInterface.h"

class CDrawingInterfaceHDC : public CDrawingInterface {
  DECLARE_DYNAMIC(CDrawingInterfaceHDC)

 public:
  CDrawingInterfaceHDC();
  CDrawingInterfaceHDC(const RECT* viewportRectangle, const POINT* viewportOffsets, const bool* viewportActive,
                       TSharedArray<POINT>* sharedPoints, CSharedRegionData* sharedRegionData,
                       CCompatibleHPENPool* penPool, CCompatibleHBRUSHPool* brushPool,
                       CCompatibleHFONTPool* fontPool);
  // Leaves the device context as the interface found it: selections made through it are undone
  // and an open drawing block's clipping is removed.
  ~CDrawingInterfaceHDC() override;

  UDeviceSource GetSource() override;
  bool DIBeginDraw(HRGN* region) override;
  bool DIEndDraw() override;
  bool DIDrawPixel(const POINT& point) override;
  bool DIDrawPixel(int x, int y) override;
  bool DIDrawPixel(const POINT& point, COLORREF color) override;
  bool DIDrawPixel(int x, int y, COLORREF color) override;
  bool DIDrawLine(const POINT& from, const POINT& to) override;
  bool DIDrawLine(int x1, int y1, int x2, int y2) override;
  bool DIDrawPolygon(const POINT* points, int count) override;
  bool DIDrawPolyline(const POINT* points, int count) override;
  bool DIDrawRectangle(int left, int top, int right, int bottom) override;
  bool DIDrawRectangle(const POINT& topLeft, const POINT& bottomRight) override;
  bool DIDrawRectangle(const RECT& rect) override;
  bool DIDrawRoundRectangle(int left, int top, int right, int bottom, int width, int height) override;
  bool DIDrawRoundRectangle(const POINT& topLeft, const POINT& bottomRight, int width, int height) override;
  bool DIDrawRoundRectangle(const RECT& rect, int width, int height) override;
  bool DIFillRectangle(int left, int top, int right, int bottom) override;
  bool DIFillRectangle(const POINT& topLeft, const POINT& bottomRight) override;
  bool DIFillRectangle(const RECT& rect) override;
  bool DIDrawEllipse(int left, int top, int right, int bottom) override;
  bool DIDrawEllipse(const POINT& topLeft, const POINT& bottomRight) override;
  bool DIDrawEllipse(const RECT& rect) override;
  // Without a device context the pooled font is measured on a borrowed one.
  bool DIGetTextPixelSize(ULONG fontId, LPCTSTR text, SIZE& size) override;
  bool DIGetTextPixelSize(LPCTSTR text, SIZE& size) override;
  bool DIDrawText(LPCTSTR text, const RECT& rect, UINT flags) override;
  bool DIBlit(CDrawingInterface* peer, const RECT& peerRect, const RECT& ownRect, eBlitDirection direction,
              COLORREF transparent) override;
  bool DIBlit(const UDeviceSource& source, const RECT& sourceRect, const RECT& ownRect, eBlitDirection direction,
              COLORREF transparent) override;
  bool DIBlit(CDrawingInterface* peer, HRGN region, const POINT& offset, eBlitDirection direction) override;
  bool DIBlit(const UDeviceSource& source, HRGN region, const POINT& offset, eBlitDirection direction) override;
  bool DIBlit(CDrawingInterface* peer, const RECT& peerRect, const RECT& ownRect, eBlitDirection direction) override;
  bool DIBlit(const UDeviceSource& source, const RECT& sourceRect, const RECT& ownRect,
              eBlitDirection direction) override;
  bool DISetBackgroundColor(COLORREF color) override;
  bool DISetBackgroundTransparentMode(bool transparent, bool* wasTransparent = nullptr) override;
  bool DISetTextColor(COLORREF color) override;
  bool GetCompatibleSource(UDeviceSource& source) override;
  bool ReleaseSource(UDeviceSource& source) override;
  ULONG DIGetPen(const SCompatiblePenSettings& settings) override;
  bool DIGetPenSettings(ULONG id, SCompatiblePenSettings& settings) override;
  bool DIReleasePen(ULONG id) override;
  bool DISelectPen(ULONG id) override;
  ULONG DIGetBrush(const SCompatibleBrushSettings& settings) override;
  bool DIGetBrushSettings(ULONG id, SCompatibleBrushSettings& settings) override;
  bool DIReleaseBrush(ULONG id) override;
  bool DISelectBrush(ULONG id) override;
  ULONG DIGetFont(const SCompatibleFontSettings& settings) override;
  bool DIGetFontSettings(ULONG id, SCompatibleFontSettings& settings) override;
  bool DIReleaseFont(ULONG id) override;
  bool DISelectFont(ULONG id) override;
  // Also needs a device context.
  bool CanDraw() override;

  HDC GetHDC() const { return m_hDC ? *m_hDC : nullptr; }
  HBITMAP GetHBITMAP() const { return m_hBitmap ? *m_hBitmap : nullptr; }
  // These accept null (to detach).
  void SetHDCPointer(const HDC* dc) { m_hDC = dc; }
  void SetHBITMAPPointer(const HBITMAP* bitmap) { m_hBitmap = bitmap; }
  void SetHPENPoolPointer(CCompatibleHPENPool* pool) { m_penPool = pool; }
  void SetHBRUSHPoolPointer(CCompatibleHBRUSHPool* pool) { m_brushPool = pool; }
  void SetHFONTPoolPointer(CCompatibleHFONTPool* pool) { m_fontPool = pool; }

 private:
  // A replaced selection: the handle to select back and the pooled id that was current.
  struct Replaced {
    HGDIOBJ handle;
    ULONG id;
  };
  // Cached region of a rectangle, rebuilt only when the rectangle changes.
  struct CachedRegion {
    HRGN region = nullptr;
    RECT builtFrom{0, 0, 0, 0};
    HRGN For(const RECT& rect);
  };

  bool Select(HGDIOBJ handle, ULONG id, ULONG& current, std::vector<Replaced>& stack);
  bool Restore(ULONG& current, std::vector<Replaced>& stack);
  bool StagePoints(const POINT* points, int count, POINT*& staged);
  bool RegionBlit(HDC source, HRGN region, const POINT& sourceShift, const POINT& offset, eBlitDirection direction);
  bool Measure(HDC dc, HFONT font, LPCTSTR text, SIZE& size);
  void UndoSelections();

  const HDC* m_hDC = nullptr;
  const HBITMAP* m_hBitmap = nullptr;
  ULONG m_currentPen = kNoPooledObject;
  ULONG m_currentBrushId = kNoPooledObject;
  ULONG m_currentFontId = kNoPooledObject;
  HBRUSH m_currentBrush = nullptr;  // the fill brush
  HRGN m_clipRegion = nullptr;
  bool m_ownsClipRegion = false;
  BYTE m_beginDrawCount = 0;
  CCompatibleHPENPool* m_penPool = nullptr;
  CCompatibleHBRUSHPool* m_brushPool = nullptr;
  CCompatibleHFONTPool* m_fontPool = nullptr;
  std::vector<Replaced> m_replacedPens;
  std::vector<Replaced> m_replacedBrushes;
  std::vector<Replaced> m_replacedFonts;
  CachedRegion m_viewportRegion;        // the client rectangle
  CachedRegion m_offsetViewportRegion;  // the client rectangle moved by the offsets
};
