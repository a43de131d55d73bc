// A drawing surface over one rectangle (the layout) of the video library's current buffer:
// pixels, lines clipped to the layout, clears, scrolls, colour replacement, image copies, the
// merging of video into a 24-bit image, captured video read as RGB, and calibration marks.
// Coordinates are layout-relative; each layout has its own re-entrant lock.
#pragma once

#include <cstddef>

#include "Platform/Kernel/CriticalSection.h"
#include "Platform/Kernel/WinTypes.h"

class CGxLayout {
 public:
  // Colours 0x00BBGGRR: the one to find, then the one that replaces it.
  struct SReplaceColor {
    DWORD find;
    DWORD replace;
  };

  CGxLayout();
  virtual ~CGxLayout();
  CGxLayout(const CGxLayout&) = delete;
  CGxLayout& operator=(const CGxLayout&) = delete;

  // False when the rectangle starts left of or above the buffer, is empty, or passes the right or
  // bottom edge of the video rectangle; the layout is then left as it was.
  BOOL SetPosition(const RECT& rect);
  BOOL IsCreated() const { return m_created; }
  RECT GetLayoutRect() const { return m_rect; }
  WORD GetColor() const { return m_color; }
  void SetColor(const WORD& color);

  void SetPixel(const int& x, const int& y);
  void SetPixels(const int& x, DWORD count, const int& y, WORD color);
  // `count` pixels of their own colours on one line, clipped as SetPixels clips its run.
  void SetPixelRow(const int& x, DWORD count, const int& y, const WORD* colors);
  // `lines` such rows from line y down under one hold, line y + i's colours at colors + i * stride.
  void SetPixelRows(const int& x, DWORD count, const int& y, DWORD lines, const WORD* colors, size_t stride);
  // The layout's own pixels of a block, `count` columns from column x on `lines` lines from line y,
  // lent under the layout's hold while the object lives, so that a picture is written where it
  // shows. Lent only when the whole block lies inside the layout and the buffer; else the object
  // is false and holds nothing.
  class CLentPixels {
   public:
    CLentPixels(CGxLayout& layout, int x, DWORD count, int y, DWORD lines);
    ~CLentPixels();
    CLentPixels(const CLentPixels&) = delete;
    CLentPixels& operator=(const CLentPixels&) = delete;
    explicit operator bool() const { return m_first != nullptr; }
    // Line i's first pixel of the block, its `count` pixels after it.
    WORD* Line(DWORD i) const { return m_first + size_t{i} * m_pitch; }

   private:
    CGxLayout& m_layout;
    WORD* m_first = nullptr;
    size_t m_pitch = 0;
  };
  void Line(const int& x0, const int& y0, const int& x1, const int& y1);
  BOOL ClipLineToViewport(int& x0, int& y0, int& x1, int& y1);
  void Polyline(const POINT* points, WORD count);
  void Rectangle(const RECT& rect);
  void Fill();

  // −1 in both bounds of a pair is the whole extent; the range operations stop one short of the
  // layout's last line and column.
  void Clear(DWORD color);
  void Clear(int firstLine, int lastLine, int firstColumn, int lastColumn, DWORD color);
  void ClearLines(int first, int last, DWORD color);
  void ClearColumns(int first, int last, DWORD color);
  void ScrollLines(int firstLine, int lastLine, int shift);
  void ScrollLines(int firstLine, int lastLine, int firstColumn, int lastColumn, int shift);
  void ScrollColumns(int firstColumn, int lastColumn, int shift);
  void ScrollColumns(int firstColumn, int lastColumn, int firstLine, int lastLine, int shift);
  void ReplaceColor(int firstLine, int lastLine, int firstColumn, int lastColumn,
                    const SReplaceColor* table, DWORD count);

  // `image` holds height rows of width values without padding: pixels, or palette indices
  // (bytes) with usePalette. x and y may be negative: what falls outside the layout is skipped.
  BOOL BitBlt(const void* image, short x, short y, WORD width, WORD height, BOOL usePalette);
  // Replaces the magenta pixels of a 24-bit image inside `rect` by the layout's video.
  BOOL VIPBlt(BYTE* image, const SIZE& size, const RECT& rect, BOOL bottomUp);
  // Captured video (YUYV) from the input port's capture area to a 24-bit image, every source line
  // giving two output rows.
  BOOL GetVideoPixels(BYTE* image, WORD x, WORD y, WORD width, WORD height);
  BOOL SetPalette(const DWORD* table, WORD count);
  BOOL DuplicateLine(const int& x, DWORD length, const int& y, const int& count);
  BOOL SetCalibrationState(bool flag);

  static int Width(const RECT& rect) { return rect.right - rect.left + 1; }
  static int Height(const RECT& rect) { return rect.bottom - rect.top + 1; }

 protected:
  bool ValidAndAdjustLineAndColumn(int& firstLine, int& lastLine, int& firstColumn, int& lastColumn);
  bool ValidAndAdjustLineAndColumn(int& firstLine, int& lastLine, int& firstColumn, int& lastColumn,
                                   int lineShift, int columnShift);
  // The current buffer from the layout's origin (null while it is not mapped), its line size,
  // and the bytes of the buffer from the origin on.
  BYTE* GetCurrentBuffer(WORD& lineSize, size_t& bytesFromOrigin);
  void DrawCalibrationLines();

 private:
  class Lock;
  // Writes `color` at buffer position (x, y) when it lies inside the buffer.
  static void PutPixel(int x, int y, WORD color);
  // Where a run of `count` pixels from layout pixel (x, y) starts in the buffer once clipped to
  // the layout and the buffer (null: nothing left), its length and the pixels cut on its left.
  // The caller holds the lock.
  WORD* ClippedRun(int x, DWORD count, int y, size_t& length, size_t& skipped);

  CRITICAL_SECTION m_lock;
  DWORD m_calibration = 0;
  DWORD m_created = 0;
  RECT m_rect{};
  WORD m_color = 0;
  WORD* m_palette = nullptr;
  WORD m_paletteSize = 0;
  DWORD m_origin = 0;
};
