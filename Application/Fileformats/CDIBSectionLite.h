// One device-independent bitmap: a DIB section with its header and colour table, built from raw
// pixels, from another bitmap or from a bitmap resource, drawn 1:1 or stretched, and loaded from
// and saved to a bitmap file (never over an existing one).
#pragma once

#include <cstdint>

#include "Application/Fileformats/BitmapFile.h"
#include "Platform/Mfc/GdiObject.h"
#include "Platform/Mfc/Geometry.h"
#include "Platform/Mfc/Object.h"

class CDC;

class CDIBSectionLite : public CObject {
 public:
  // 256 entries: the halftone table.
  static const RGBQUAD* const ms_StdColors;

  CDIBSectionLite();
  ~CDIBSectionLite() override;
  // The object owns a GDI handle and a DC that a member-wise copy would release twice; Copy makes
  // a real duplicate.
  CDIBSectionLite(const CDIBSectionLite&) = delete;
  CDIBSectionLite& operator=(const CDIBSectionLite&) = delete;

  void DeleteObject();
  BOOL SetBitmap(const BITMAPINFO* info, const void* pixels);
  BOOL SetBitmap(HBITMAP bitmap, CPalette* palette = nullptr);
  BOOL SetBitmap(UINT resourceId);
  BOOL SetBitmap(LPCTSTR resourceName);
  BOOL Load(LPCTSTR path);
  BOOL Save(LPCTSTR path);
  BOOL Copy(CDIBSectionLite& other);
  BOOL Draw(CDC* dc, CPoint point, BOOL forceBackground = FALSE);
  BOOL Stretch(CDC* dc, CPoint point, CSize size, BOOL forceBackground = FALSE);
  CDC* GetMemoryDC(CDC* dc = nullptr, BOOL selectPalette = TRUE);
  // The force argument has no effect; the DC is released either way.
  BOOL ReleaseMemoryDC(BOOL force = FALSE);
  BOOL SetColorTable(UINT count, const RGBQUAD* colors);
  BOOL SetPalette(CPalette* palette);
  BOOL SetLogPalette(LOGPALETTE* palette);
  static BOOL CreateHalftonePalette(CPalette& palette, int colorCount);
  static BOOL UsesPalette(CDC* dc);
  // compression does not influence the result.
  static int NumColorEntries(int bitsPerPixel, int compression, DWORD colorsUsed = 0);
  static int BytesPerLine(int width, int bitsPerPixel);

  HBITMAP GetSafeHandle() const { return m_bitmap; }
  // Lets the object be passed where GDI expects a bitmap; the handle stays owned here and must not
  // be deleted by the receiver.
  operator HBITMAP() const { return m_bitmap; }
  // The height keeps its sign, so it is negative for a top-down picture.
  CSize GetSize() const { return CSize(GetWidth(), GetHeight()); }
  int GetWidth() const { return m_info.header.biWidth; }
  int GetHeight() const { return m_info.header.biHeight; }
  int GetPlanes() const { return m_info.header.biPlanes; }
  int GetBitCount() const { return m_info.header.biBitCount; }
  // Valid only until the picture is replaced or deleted.
  void* GetDIBits() { return m_pixels; }
  BITMAPINFO* GetBitmapInfo() { return reinterpret_cast<BITMAPINFO*>(&m_info); }
  BITMAPINFOHEADER* GetBitmapInfoHeader() { return &m_info.header; }
  DWORD GetImageSize() const { return m_info.header.biSizeImage; }
  RGBQUAD* GetColorTable() { return m_info.colors; }
  int GetColorTableSize() const { return m_colorTableSize; }
  CPalette* GetPalette() { return &m_palette; }
  // Why the last Load refused its file.
  bitmapfile::EFault GetLoadFault() const { return m_loadFault; }

 protected:
  BOOL CreatePalette();
  BOOL GetColorTableEntries(HDC dc, HBITMAP bitmap);
  BOOL FillDIBColorTable(UINT count, const RGBQUAD* colors);

 private:
  // Laid out like BITMAPINFO with room for the largest table, which is what makes the cast in
  // GetBitmapInfo work. The header must stay first with the colours directly behind it.
  struct SInfo {
    BITMAPINFOHEADER header;
    RGBQUAD colors[256];
  };

  HBITMAP m_bitmap = nullptr;
  SInfo m_info{};
  // Points into the memory of m_bitmap and is never freed by itself.
  void* m_pixels = nullptr;
  UINT m_colorDataType = DIB_RGB_COLORS;
  // Entries of m_info.colors in use: up to 256 colours, 3 masks at 16 and 32 bits, 0 at 24 bits.
  int m_colorTableSize = 0;
  // Owned, and null except between GetMemoryDC and ReleaseMemoryDC.
  CDC* m_memoryDC = nullptr;
  CPalette m_palette;
  // What m_memoryDC held before, kept only to be selected back; neither pointer is owned.
  CPalette* m_previousPalette = nullptr;
  CBitmap* m_previousBitmap = nullptr;
  bitmapfile::EFault m_loadFault = bitmapfile::EFault::eNone;
};
