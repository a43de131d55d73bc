// A bitmap placed at an axis position (centred on it) or stretched over the container, drawn
// opaque or with one colour left out.
#pragma once

#include <cstdint>

#include "Application/Foundation/Drawlayer/CDrawingInterface.h"
#include "Application/Plotcore/GDynObject.h"
#include "Platform/Mfc/GdiObject.h"

class CGRuler;

class CGBitmapCtrl : public CGDynObject {
 public:
  explicit CGBitmapCtrl(CDrawingInterface* drawing);
  ~CGBitmapCtrl() override;

  PLOTCORE_STATUS Update() override;
  PLOTCORE_STATUS Draw(CDrawingInterface& drawing) override;

  // From the resource module; the object owns what it loads.
  PLOTCORE_STATUS SetBitmap(UINT resourceId, bool update);
  // The giver's bitmap: the object only uses it.
  PLOTCORE_STATUS SetBitmap(HBITMAP bitmap, bool update);
  PLOTCORE_STATUS SetRulers(CGRuler* x, CGRuler* y);
  void SetResourceHandle(HINSTANCE module) { m_module = module; }
  void SetCDCTransparentColor(COLORREF color) { m_bitmapTransparent = color; }
  PLOTCORE_STATUS SetPos(const OBJ_POINT& position, bool update);
  PLOTCORE_STATUS SetPixPos(const POINT& position, bool update);
  POINT GetPixelPos() const { return m_pixel; }
  PLOTCORE_STATUS GetRulerPos(OBJ_POINT& position);
  PLOTCORE_STATUS StretchToDataRect(bool stretch);
  bool IsUnder(const POINT& point) const;
  long GetBitmapWidth() const { return m_description.bmWidth; }
  long GetBitmapHeight() const { return m_description.bmHeight; }
  POINT GetFullBitmapMinPixelPos() const;
  POINT GetFullBitmapMaxPixelPos() const;

 private:
  void ReleaseBitmap();
  void ReleaseMemoryContext();

  bool m_stretch = false;
  CGRuler* m_xRuler = nullptr;
  CGRuler* m_yRuler = nullptr;
  POINT m_pixel{0, 0};
  BITMAP m_description{};
  CBitmap m_bitmap;
  bool m_owned = false;
  COLORREF m_bitmapTransparent = 0xFFFFFFFF;
  CDrawingInterface::UDeviceSource m_memory;
  CDrawingInterface* m_memoryOwner = nullptr;
  HGDIOBJ m_previousBitmap = nullptr;
  HINSTANCE m_module = nullptr;
};
