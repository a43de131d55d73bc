// A 24-bit device-independent bitmap whose pixels the program addresses directly: filled from a
// device context, another bitmap, packed RGB bytes or one colour, read and written pixel by
// pixel, and drawn onto a device context. Rows are stored bottom-up, blue, green, red.
#pragma once

#include "Platform/Gdi/WinGdi.h"

#pragma pack(push, 1)
struct BGRColor {
  BYTE blue;
  BYTE green;
  BYTE red;
};
#pragma pack(pop)
static_assert(sizeof(BGRColor) == 3);

class CSTScreenBuffer {
 public:
  CSTScreenBuffer();
  // A copy holds pixels of its own (or references the same bitmap as a referencing buffer).
  CSTScreenBuffer(const CSTScreenBuffer& other);
  CSTScreenBuffer& operator=(const CSTScreenBuffer& other);
  virtual ~CSTScreenBuffer();

  // A new bitmap, its pixels not set.
  void Create(int width, int height);
  // A new bitmap of one colour, read as 0x00RRGGBB.
  void Create(int width, int height, DWORD color);
  // A new bitmap with a copy of another's picture.
  BOOL Create(HBITMAP bitmap);
  // A new bitmap with the region of a device context copied in. The buffer's own memory device
  // context stays selected until ReleaseDC.
  void Create(HDC& source, const RECT& region);
  // A new bitmap from rows of red, green, blue bytes, top row first, without padding.
  void CreateRGB(void* rgb, int width, int height);
  // The bitmap of CreateRGB, for the caller to delete.
  static HBITMAP CreateBitmapByRGBArray(void* rgb, int width, int height);
  // Uses the pixels of a 24-bit DIB section in place, without owning it.
  BOOL Reference(HBITMAP bitmap);

  // Pixels outside the bitmap are not written, read as black and have no address.
  void SetPoint(int x, int y, BYTE red, BYTE green, BYTE blue);
  BGRColor GetPoint(int x, int y);
  BYTE* GetPointAddress(int x, int y);
  // The first byte of the bottom row.
  BGRColor* GetPointsArray();

  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  // Pixels per row of an own bitmap (the width rounded up to a multiple of 4); bytes per row of
  // a referenced one.
  int GetCorrectedWidth() const { return m_correctedWidth; }
  HBITMAP GetHBitmap() const { return m_bitmap; }
  static int CorrectedWidth(int width);

  // A memory device context with the bitmap selected; none while one is already handed out.
  void GetDC(HDC& dc);
  void ReleaseDC();
  BOOL Draw(HDC& destination, const POINT& position);

 protected:
  BOOL CreateBitmap(int width, int height);
  void DeleteBitmap();

 private:
  void Clear();

  int m_width = 0;
  int m_height = 0;
  int m_correctedWidth = 0;
  bool m_referenced = false;
  BYTE* m_pixels = nullptr;
  HBITMAP m_bitmap = nullptr;
  HDC m_memoryDC = nullptr;
  HGDIOBJ m_previousObject = nullptr;
  ptrdiff_t m_stride = 0;  // bytes from a row to the row above it
};
