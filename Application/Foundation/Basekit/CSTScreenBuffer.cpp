#include "Application/Foundation/Basekit/CSTScreenBuffer.h"

#include <cstring>

namespace {

// Larger sides than a surface may have are refused before any arithmetic on them.
constexpr int kMaxSide = 32767;

int RowBytes(int width) { return (width * 3 + 3) & ~3; }

}  // namespace

CSTScreenBuffer::CSTScreenBuffer() = default;

CSTScreenBuffer::CSTScreenBuffer(const CSTScreenBuffer& other) { *this = other; }

// Copying the handles would have two buffers delete one bitmap: a copy gets pixels of its own.
CSTScreenBuffer& CSTScreenBuffer::operator=(const CSTScreenBuffer& other) {
  if (this == &other) return *this;
  ReleaseDC();
  DeleteBitmap();
  if (!other.m_bitmap) return *this;
  if (other.m_referenced) {
    Reference(other.m_bitmap);
    return *this;
  }
  if (CreateBitmap(other.m_width, other.m_height)) {
    std::memcpy(m_pixels, other.m_pixels, static_cast<size_t>(m_correctedWidth) * 3 * static_cast<size_t>(m_height));
  }
  return *this;
}

CSTScreenBuffer::~CSTScreenBuffer() {
  ReleaseDC();
  DeleteBitmap();
}

int CSTScreenBuffer::CorrectedWidth(int width) { return (width + 3) & ~3; }

BOOL CSTScreenBuffer::CreateBitmap(int width, int height) {
  DeleteBitmap();
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return FALSE;
  const int corrected = CorrectedWidth(width);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = corrected;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  info.bmiHeader.biSizeImage = static_cast<DWORD>(corrected) * static_cast<DWORD>(height) * 3;
  info.bmiHeader.biXPelsPerMeter = 3780;
  info.bmiHeader.biYPelsPerMeter = 3780;
  void* pixels = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
  if (!bitmap || !pixels) {
    if (bitmap) DeleteObject(bitmap);
    return FALSE;
  }
  m_bitmap = bitmap;
  m_pixels = static_cast<BYTE*>(pixels);
  m_width = width;
  m_height = height;
  m_correctedWidth = corrected;
  m_stride = static_cast<ptrdiff_t>(corrected) * 3;
  return TRUE;
}

void CSTScreenBuffer::DeleteBitmap() {
  // A bitmap still selected into the buffer's own context could not be deleted.
  ReleaseDC();
  if (m_bitmap && !m_referenced) DeleteObject(m_bitmap);
  Clear();
}

void CSTScreenBuffer::Clear() {
  m_bitmap = nullptr;
  m_pixels = nullptr;
  m_referenced = false;
  m_width = m_height = m_correctedWidth = 0;
  m_stride = 0;
}

void CSTScreenBuffer::Create(int width, int height) { CreateBitmap(width, height); }

void CSTScreenBuffer::Create(int width, int height, DWORD color) {
  if (!CreateBitmap(width, height)) return;
  const BGRColor pixel{static_cast<BYTE>(color), static_cast<BYTE>(color >> 8), static_cast<BYTE>(color >> 16)};
  for (int row = 0; row < m_height; ++row) {
    BYTE* line = m_pixels + row * m_stride;
    for (int x = 0; x < m_correctedWidth; ++x) std::memcpy(line + x * 3, &pixel, 3);
  }
}

BOOL CSTScreenBuffer::Create(HBITMAP bitmap) {
  BITMAP record{};
  if (!bitmap || GetObject(bitmap, sizeof record, &record) == 0) return FALSE;
  if (!CreateBitmap(record.bmWidth, record.bmHeight)) return FALSE;
  HDC from = CreateCompatibleDC(nullptr);
  HDC to = CreateCompatibleDC(nullptr);
  BOOL copied = FALSE;
  if (from && to) {
    HGDIOBJ oldFrom = SelectObject(from, bitmap);
    HGDIOBJ oldTo = SelectObject(to, m_bitmap);
    if (oldFrom && oldTo) copied = BitBlt(to, 0, 0, m_width, m_height, from, 0, 0, SRCCOPY);
    if (oldFrom) SelectObject(from, oldFrom);
    if (oldTo) SelectObject(to, oldTo);
  }
  if (from) DeleteDC(from);
  if (to) DeleteDC(to);
  return copied;
}

void CSTScreenBuffer::Create(HDC& source, const RECT& region) {
  const long long width = static_cast<long long>(region.right) - region.left;
  const long long height = static_cast<long long>(region.bottom) - region.top;
  if (width > kMaxSide || height > kMaxSide || !CreateBitmap(static_cast<int>(width), static_cast<int>(height))) {
    return;
  }
  HDC dc = nullptr;
  GetDC(dc);
  if (dc) BitBlt(dc, 0, 0, m_width, m_height, source, region.left, region.top, SRCCOPY);
}

void CSTScreenBuffer::CreateRGB(void* rgb, int width, int height) {
  if (!CreateBitmap(width, height) || !rgb) return;
  const BYTE* source = static_cast<const BYTE*>(rgb);
  for (int i = 0; i < m_height; ++i) {
    BYTE* line = m_pixels + (m_height - 1 - i) * m_stride;
    const BYTE* from = source + static_cast<size_t>(i) * static_cast<size_t>(m_width) * 3;
    for (int x = 0; x < m_width; ++x) {
      line[x * 3] = from[x * 3 + 2];
      line[x * 3 + 1] = from[x * 3 + 1];
      line[x * 3 + 2] = from[x * 3];
    }
  }
}

HBITMAP CSTScreenBuffer::CreateBitmapByRGBArray(void* rgb, int width, int height) {
  CSTScreenBuffer buffer;
  buffer.CreateRGB(rgb, width, height);
  HBITMAP bitmap = buffer.m_bitmap;
  buffer.Clear();  // handed to the caller
  return bitmap;
}

BOOL CSTScreenBuffer::Reference(HBITMAP bitmap) {
  DIBSECTION section{};
  if (!bitmap || GetObject(bitmap, sizeof section, &section) != static_cast<int>(sizeof section)) return FALSE;
  if (bitmap == m_bitmap && !m_referenced) return FALSE;  // releasing it would free the pixels
  // Only 24-bit pixels can be addressed as this buffer addresses them.
  if (!section.dsBm.bmBits || section.dsBm.bmBitsPixel != 24) return FALSE;
  if (section.dsBm.bmWidth <= 0 || section.dsBm.bmHeight <= 0 || section.dsBm.bmWidth > kMaxSide ||
      section.dsBm.bmHeight > kMaxSide) {
    return FALSE;
  }
  ReleaseDC();
  DeleteBitmap();
  m_bitmap = bitmap;
  m_referenced = true;
  m_width = section.dsBm.bmWidth;
  m_height = section.dsBm.bmHeight;
  m_correctedWidth = RowBytes(m_width);
  m_pixels = static_cast<BYTE*>(section.dsBm.bmBits);
  m_stride = m_correctedWidth;
  // A top-down section keeps its top row first: walk it from the bottom row backwards.
  if (section.dsBmih.biHeight < 0) {
    m_pixels += static_cast<ptrdiff_t>(m_height - 1) * m_stride;
    m_stride = -m_stride;
  }
  return TRUE;
}

BYTE* CSTScreenBuffer::GetPointAddress(int x, int y) {
  if (!m_pixels || x < 0 || y < 0 || x >= m_width || y >= m_height) return nullptr;
  const ptrdiff_t row = m_height - 1 - y;  // counted from the bottom
  return m_pixels + row * m_stride + static_cast<ptrdiff_t>(x) * 3;
}

void CSTScreenBuffer::SetPoint(int x, int y, BYTE red, BYTE green, BYTE blue) {
  BYTE* pixel = GetPointAddress(x, y);
  if (!pixel) return;
  pixel[0] = blue;
  pixel[1] = green;
  pixel[2] = red;
}

BGRColor CSTScreenBuffer::GetPoint(int x, int y) {
  BGRColor color{0, 0, 0};
  if (const BYTE* pixel = GetPointAddress(x, y)) std::memcpy(&color, pixel, sizeof color);
  return color;
}

BGRColor* CSTScreenBuffer::GetPointsArray() { return reinterpret_cast<BGRColor*>(m_pixels); }

void CSTScreenBuffer::GetDC(HDC& dc) {
  dc = nullptr;
  if (m_memoryDC || !m_bitmap) return;
  HDC memory = CreateCompatibleDC(nullptr);
  if (!memory) return;
  HGDIOBJ previous = SelectObject(memory, m_bitmap);
  if (!previous || previous == HGDI_ERROR) {
    DeleteDC(memory);
    return;
  }
  m_memoryDC = memory;
  m_previousObject = previous;
  dc = memory;
}

void CSTScreenBuffer::ReleaseDC() {
  if (!m_memoryDC) return;
  SelectObject(m_memoryDC, m_previousObject);
  DeleteDC(m_memoryDC);
  m_memoryDC = nullptr;
  m_previousObject = nullptr;
}

BOOL CSTScreenBuffer::Draw(HDC& destination, const POINT& position) {
  ReleaseDC();
  if (!m_bitmap) return FALSE;
  HDC memory = CreateCompatibleDC(destination);
  if (!memory) return FALSE;
  HGDIOBJ previous = SelectObject(memory, m_bitmap);
  BOOL drawn = FALSE;
  if (previous && previous != HGDI_ERROR) {
    drawn = BitBlt(destination, position.x, position.y, m_width, m_height, memory, 0, 0, SRCCOPY);
    SelectObject(memory, previous);
  }
  DeleteDC(memory);
  return drawn;
}
