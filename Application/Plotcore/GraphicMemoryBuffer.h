// An off-screen bitmap with its own memory device context: a bitmap compatible with a given
// device context, or a 24-bit device-independent section whose pixels the caller can address.
#pragma once

#include "Application/Plotcore/PlotcoreTypes.h"
#include "Platform/Gdi/WinGdi.h"
#include "Platform/Mfc/Geometry.h"

class CGraphicMemoryBuffer {
 public:
  enum eAllocationType : int32_t {
    eCompatibleBitmap = 0,
    eDIBSection = 1,
    eNoAllocation = 2,  // also a buffer the caller supplied
  };

  CGraphicMemoryBuffer();
  virtual ~CGraphicMemoryBuffer();
  CGraphicMemoryBuffer(const CGraphicMemoryBuffer&) = delete;
  CGraphicMemoryBuffer& operator=(const CGraphicMemoryBuffer&) = delete;

  PLOTCORE_STATUS InitBuffer(const HDC& reference, const bool& clear, const CRect& rect,
                             const eAllocationType& allocation);
  // Copies `rect` (the whole buffer when null) to the same place on `target`, reading the
  // buffer at the rectangle moved by (dx, dy).
  PLOTCORE_STATUS BitBltRect(const HDC& target, const CRect* rect, long dx, long dy);
  // Drawing into the buffer touches only `region` until BitBltUpdateRegion; the region stays
  // the caller's.
  PLOTCORE_STATUS SetUpdateRegion(HRGN region);
  PLOTCORE_STATUS BitBltUpdateRegion(HDC target, long dx, long dy);

  RECT GetBufferSize() const { return m_rect; }
  HDC GetHDC() const { return m_memoryDC; }
  HBITMAP GetHBITMAP() const { return m_bitmap; }
  void* GetBits() const { return m_bits; }

 protected:
  PLOTCORE_STATUS DeleteGraphicBuffer();

 private:
  HBITMAP m_bitmap = nullptr;
  HGDIOBJ m_previousBitmap = nullptr;
  HDC m_memoryDC = nullptr;
  RECT m_rect{0, 0, 0, 0};
  HRGN m_updateRegion = nullptr;
  BITMAPINFOHEADER m_description{};
  void* m_bits = nullptr;
};
