// The palette indicator: a colour bar showing the 256 entries of a scan's palette, bottom entry
// first, stretched over the window inside a one-pixel frame.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Application/Plotcore/GWndObject.h"

class CGBitmapCtrl;
class CPalette;

class CGPaletteInd : public CGWndObject {
 public:
  static constexpr int kBarWidth = 4;
  static constexpr int kBarHeight = 256;

  CGPaletteInd();
  ~CGPaletteInd() override;

  using CGWndObject::Create;
  PLOTCORE_STATUS Create(const RECT& rect, CWnd* parent, const UINT& id, const eWindowType& type,
                         CViewportManager* manager) override;
  PLOTCORE_STATUS SizeChanged() override;
  PLOTCORE_STATUS SetPalette(CPalette* palette);
  CGBitmapCtrl* GetBitmapObj() const { return m_bitmap.get(); }
  HBITMAP GetBarBitmap() const { return m_section; }

 protected:
  PLOTCORE_STATUS Draw(CDrawingInterface& drawing) override;
  PLOTCORE_STATUS DrawBkgnd(CDrawingInterface& drawing) override;

 private:
  std::unique_ptr<CGBitmapCtrl> m_bitmap;
  HBITMAP m_section = nullptr;
  std::vector<unsigned char> m_info;  // BITMAPINFO: the header and 256 colours
  BYTE* m_pixels = nullptr;
  uint16_t m_entries = 0;
};
