// The surface through which the graphic components draw inside one view port. Coordinates are
// the view port's own (origin at its top-left corner); an implementation adds the view port's
// offsets before it draws, so that several view ports can share one off-screen bitmap. The
// interface owns none of what it points at: the view port manager does.
#pragma once

#include "Platform/Gdi/WinGdi.h"
#include "Platform/Mfc/Object.h"

template <class T>
class TSharedArray;
class CSharedRegionData;
struct SCompatiblePenSettings;
struct SCompatibleBrushSettings;
struct SCompatibleFontSettings;

// A framework object with a run-time class record, by which a blit recognises a peer it can
// draw from.
class CDrawingInterface : public CObject {
  DECLARE_DYNAMIC(CDrawingInterface)

 public:
  // Where an interface draws: a device context and the bitmap behind it (either may be null).
  struct UDeviceSource {
    HDC hDC = nullptr;
    HBITMAP hBitmap = nullptr;
  };
  // A fixed type: a caller may pass any number, which the blits refuse.
  enum eBlitDirection : int {
    eFromSource = 0,  // from the other device into this interface
    eToSource = 1,    // from this interface into the other device
  };

  CDrawingInterface();
  CDrawingInterface(const RECT* viewportRectangle, const POINT* viewportOffsets, const bool* viewportActive,
                    TSharedArray<POINT>* sharedPoints, CSharedRegionData* sharedRegionData);
  CDrawingInterface(const CDrawingInterface&) = delete;
  CDrawingInterface& operator=(const CDrawingInterface&) = delete;
  ~CDrawingInterface() override;

  virtual UDeviceSource GetSource() = 0;
  // Drawing blocks clip to the view port, or to a region of it. They nest: only the outermost
  // pair selects and removes the clipping.
  virtual bool DIBeginDraw(HRGN* region) = 0;
  virtual bool DIEndDraw() = 0;
  // Without a colour, the colour of the current pen.
  virtual bool DIDrawPixel(const POINT& point) = 0;
  virtual bool DIDrawPixel(int x, int y) = 0;
  virtual bool DIDrawPixel(const POINT& point, COLORREF color) = 0;
  virtual bool DIDrawPixel(int x, int y, COLORREF color) = 0;
  virtual bool DIDrawLine(const POINT& from, const POINT& to) = 0;
  virtual bool DIDrawLine(int x1, int y1, int x2, int y2) = 0;
  // At least two points; the caller's points are left as they are.
  virtual bool DIDrawPolygon(const POINT* points, int count) = 0;
  virtual bool DIDrawPolyline(const POINT* points, int count) = 0;
  virtual bool DIDrawRectangle(int left, int top, int right, int bottom) = 0;
  virtual bool DIDrawRectangle(const POINT& topLeft, const POINT& bottomRight) = 0;
  virtual bool DIDrawRectangle(const RECT& rect) = 0;
  virtual bool DIDrawRoundRectangle(int left, int top, int right, int bottom, int width, int height) = 0;
  virtual bool DIDrawRoundRectangle(const POINT& topLeft, const POINT& bottomRight, int width, int height) = 0;
  virtual bool DIDrawRoundRectangle(const RECT& rect, int width, int height) = 0;
  // With the current fill brush (the one selected last).
  virtual bool DIFillRectangle(int left, int top, int right, int bottom) = 0;
  virtual bool DIFillRectangle(const POINT& topLeft, const POINT& bottomRight) = 0;
  virtual bool DIFillRectangle(const RECT& rect) = 0;
  virtual bool DIDrawEllipse(int left, int top, int right, int bottom) = 0;
  virtual bool DIDrawEllipse(const POINT& topLeft, const POINT& bottomRight) = 0;
  virtual bool DIDrawEllipse(const RECT& rect) = 0;
  // The extent of a text in a pooled font, or in the font selected now.
  virtual bool DIGetTextPixelSize(ULONG fontId, LPCTSTR text, SIZE& size) = 0;
  virtual bool DIGetTextPixelSize(LPCTSTR text, SIZE& size) = 0;
  // Flags: 1 bottom, 2 centred horizontally, 4 no clipping, 8 single line, 0x10 single line
  // centred vertically; none: top-left, clipped, multi-line.
  virtual bool DIDrawText(LPCTSTR text, const RECT& rect, UINT flags) = 0;
  // Copies between a rectangle of another device and one of this view port; a peer's rectangle
  // is in its own view port's coordinates. The forms with a colour leave that colour out.
  virtual bool DIBlit(CDrawingInterface* peer, const RECT& peerRect, const RECT& ownRect, eBlitDirection direction,
                      COLORREF transparent) = 0;
  virtual bool DIBlit(const UDeviceSource& source, const RECT& sourceRect, const RECT& ownRect,
                      eBlitDirection direction, COLORREF transparent) = 0;
  // Copies each rectangle of a region (in the source's coordinates) to the same place plus
  // `offset` in this view port. Only from the source into this interface.
  virtual bool DIBlit(CDrawingInterface* peer, HRGN region, const POINT& offset, eBlitDirection direction) = 0;
  virtual bool DIBlit(const UDeviceSource& source, HRGN region, const POINT& offset, eBlitDirection direction) = 0;
  virtual bool DIBlit(CDrawingInterface* peer, const RECT& peerRect, const RECT& ownRect,
                      eBlitDirection direction) = 0;
  virtual bool DIBlit(const UDeviceSource& source, const RECT& sourceRect, const RECT& ownRect,
                      eBlitDirection direction) = 0;
  virtual bool DISetBackgroundColor(COLORREF color) = 0;
  virtual bool DISetBackgroundTransparentMode(bool transparent, bool* wasTransparent = nullptr) = 0;
  virtual bool DISetTextColor(COLORREF color) = 0;
  // A new memory device context like this interface's, without a bitmap; ReleaseSource deletes
  // what a source holds.
  virtual bool GetCompatibleSource(UDeviceSource& source) = 0;
  virtual bool ReleaseSource(UDeviceSource& source) = 0;
  // Pooled pens, brushes and fonts: ids are kNoPooledObject (CCompatibleObjectPool.h) on
  // failure. Selecting kNoPooledObject brings back what the last selection replaced.
  virtual ULONG DIGetPen(const SCompatiblePenSettings& settings) = 0;
  virtual bool DIGetPenSettings(ULONG id, SCompatiblePenSettings& settings) = 0;
  virtual bool DIReleasePen(ULONG id) = 0;
  virtual bool DISelectPen(ULONG id) = 0;
  virtual ULONG DIGetBrush(const SCompatibleBrushSettings& settings) = 0;
  virtual bool DIGetBrushSettings(ULONG id, SCompatibleBrushSettings& settings) = 0;
  virtual bool DIReleaseBrush(ULONG id) = 0;
  virtual bool DISelectBrush(ULONG id) = 0;
  virtual ULONG DIGetFont(const SCompatibleFontSettings& settings) = 0;
  virtual bool DIGetFontSettings(ULONG id, SCompatibleFontSettings& settings) = 0;
  virtual bool DIReleaseFont(ULONG id) = 0;
  virtual bool DISelectFont(ULONG id) = 0;
  // Whether the view port is active.
  virtual bool CanDraw();

  // Each answers false and changes nothing for a null pointer.
  bool SetViewportRectanglePointer(const RECT* rectangle);
  bool SetViewportOffsetsPointer(const POINT* offsets);
  bool SetViewportActivePointer(const bool* active);
  bool SetSharedPointPointer(TSharedArray<POINT>* points);
  bool SetSharedRgnDataPointer(CSharedRegionData* regionData);

  bool GetViewportRect(RECT& rect) const;
  // (0, 0, width, height) of the view port.
  bool GetViewportClientRect(RECT& rect) const;
  bool GetViewportOffsets(POINT& offsets) const;
  bool IsActive() const;

 protected:
  static SIZE GetRectangleSize(const RECT& rect);
  static bool IsRectangleSizeEqual(const RECT& a, const RECT& b);
  static void OffsetPointsArray(POINT* points, int count, const POINT& offset);
  // The offsets, (0, 0) without them.
  POINT Offsets() const { return m_viewportOffsets ? *m_viewportOffsets : POINT{0, 0}; }

  const RECT* m_viewportRectangle = nullptr;
  const POINT* m_viewportOffsets = nullptr;
  const bool* m_viewportActive = nullptr;
  TSharedArray<POINT>* m_sharedPoints = nullptr;
  CSharedRegionData* m_sharedRegionData = nullptr;
};
