#include "Platform/Gdi/Surface.h"

#include <algorithm>
#include <cstring>

#include "Platform/Gdi/FrameLock.h"
#include "Platform/Gdi/Rgb565.h"

namespace platform {
namespace {

RGBQUAD Quad(BYTE r, BYTE g, BYTE b) { return RGBQUAD{b, g, r, 0}; }

// The 16 colours of the standard palette, in the order of the 4-bit index.
const RGBQUAD kVga[16] = {
    Quad(0, 0, 0),       Quad(128, 0, 0),   Quad(0, 128, 0),   Quad(128, 128, 0),
    Quad(0, 0, 128),     Quad(128, 0, 128), Quad(0, 128, 128), Quad(192, 192, 192),
    Quad(128, 128, 128), Quad(255, 0, 0),   Quad(0, 255, 0),   Quad(255, 255, 0),
    Quad(0, 0, 255),     Quad(255, 0, 255), Quad(0, 255, 255), Quad(255, 255, 255)};

// The 20 static colours: ten at each end of a 256-entry palette.
const RGBQUAD kStaticLow[10] = {Quad(0, 0, 0),       Quad(128, 0, 0),     Quad(0, 128, 0),
                                Quad(128, 128, 0),   Quad(0, 0, 128),     Quad(128, 0, 128),
                                Quad(0, 128, 128),   Quad(192, 192, 192), Quad(192, 220, 192),
                                Quad(166, 202, 240)};
const RGBQUAD kStaticHigh[10] = {Quad(255, 251, 240), Quad(160, 160, 164), Quad(128, 128, 128),
                                 Quad(255, 0, 0),     Quad(0, 255, 0),     Quad(255, 255, 0),
                                 Quad(0, 0, 255),     Quad(255, 0, 255),   Quad(0, 255, 255),
                                 Quad(255, 255, 255)};

}  // namespace

int BitsPerPixel(PixelFormat format) {
  switch (format) {
    case PixelFormat::Mono1:
      return 1;
    case PixelFormat::Index4:
      return 4;
    case PixelFormat::Index8:
      return 8;
    case PixelFormat::Rgb555:
    case PixelFormat::Rgb565:
      return 16;
    case PixelFormat::Rgb888:
      return 24;
    case PixelFormat::Rgb8888:
      return 32;
  }
  return 0;
}

bool IsIndexed(PixelFormat format) { return BitsPerPixel(format) <= 8; }

std::vector<RGBQUAD> DefaultColorTable(PixelFormat format) {
  switch (format) {
    case PixelFormat::Mono1:
      return {Quad(0, 0, 0), Quad(255, 255, 255)};
    case PixelFormat::Index4:
      return std::vector<RGBQUAD>(kVga, kVga + 16);
    case PixelFormat::Index8: {
      std::vector<RGBQUAD> table(kStaticLow, kStaticLow + 10);
      static const BYTE kLevels[6] = {0, 51, 102, 153, 204, 255};
      for (BYTE r : kLevels)
        for (BYTE g : kLevels)
          for (BYTE b : kLevels) table.push_back(Quad(r, g, b));
      for (int i = 1; i <= 20; ++i) {
        auto level = static_cast<BYTE>(i * 255 / 21);
        table.push_back(Quad(level, level, level));
      }
      table.insert(table.end(), kStaticHigh, kStaticHigh + 10);
      return table;
    }
    default:
      return {};
  }
}

Surface::Surface(int width, int height, PixelFormat format)
    : m_width(width), m_height(height), m_format(format), m_bpp(BitsPerPixel(format)) {
  switch (format) {
    case PixelFormat::Rgb555:
      m_mask = 0x7FFF;
      break;
    case PixelFormat::Rgb565:
      m_mask = 0xFFFF;
      break;
    case PixelFormat::Rgb888:
    case PixelFormat::Rgb8888:
      m_mask = 0xFFFFFF;
      break;
    default:
      m_mask = (1u << m_bpp) - 1;
      break;
  }
  m_colors = DefaultColorTable(format);
}

std::shared_ptr<Surface> Surface::Create(int width, int height, PixelFormat format, bool bottomUp) {
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) return nullptr;
  size_t stride = ((static_cast<size_t>(width) * BitsPerPixel(format) + 31) / 32) * 4;
  size_t bytes = stride * static_cast<size_t>(height);
  if (bytes > kMaxBytes) return nullptr;
  std::shared_ptr<Surface> surface(new Surface(width, height, format));
  surface->m_storage.assign(bytes, 0);
  auto pitch = static_cast<ptrdiff_t>(stride);
  if (bottomUp) {
    surface->m_top = surface->m_storage.data() + (height - 1) * pitch;
    surface->m_pitch = -pitch;
  } else {
    surface->m_top = surface->m_storage.data();
    surface->m_pitch = pitch;
  }
  return surface;
}

std::shared_ptr<Surface> Surface::Wrap(void* pixels, int width, int height, ptrdiff_t pitch,
                                       PixelFormat format) {
  if (!pixels || width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) return nullptr;
  size_t rowBytes = (static_cast<size_t>(width) * BitsPerPixel(format) + 7) / 8;
  size_t magnitude = pitch < 0 ? static_cast<size_t>(-pitch) : static_cast<size_t>(pitch);
  if (magnitude < rowBytes) return nullptr;
  std::shared_ptr<Surface> surface(new Surface(width, height, format));
  surface->m_top = static_cast<BYTE*>(pixels);
  surface->m_pitch = pitch;
  return surface;
}

size_t Surface::ByteSize() const {
  size_t magnitude = m_pitch < 0 ? static_cast<size_t>(-m_pitch) : static_cast<size_t>(m_pitch);
  return magnitude * static_cast<size_t>(m_height);
}

void Surface::EnableFrameLock() {
  if (!m_frameLock) m_frameLock = std::make_shared<FrameLock>();
}

void Surface::SetColors(int start, int count, const RGBQUAD* colors) {
  if (start < 0 || !colors) return;
  for (int i = 0; i < count && start + i < ColorCount(); ++i) m_colors[start + i] = colors[i];
}

DWORD Surface::Value(int x, int y) const { return RowValue(Row(y), x, m_bpp); }

void Surface::SetValue(int x, int y, DWORD value) {
  BYTE* row = Row(y);
  switch (m_bpp) {
    case 1: {
      BYTE bit = static_cast<BYTE>(0x80 >> (x & 7));
      row[x >> 3] = static_cast<BYTE>((value & 1) ? (row[x >> 3] | bit) : (row[x >> 3] & ~bit));
      break;
    }
    case 4: {
      BYTE& b = row[x >> 1];
      b = (x & 1) ? static_cast<BYTE>((b & 0xF0) | (value & 15))
                  : static_cast<BYTE>((b & 0x0F) | ((value & 15) << 4));
      break;
    }
    case 8:
      row[x] = static_cast<BYTE>(value);
      break;
    case 16: {
      auto v = static_cast<uint16_t>(value);
      std::memcpy(row + 2 * x, &v, 2);
      break;
    }
    case 24: {
      BYTE* p = row + 3 * x;
      p[0] = static_cast<BYTE>(value);
      p[1] = static_cast<BYTE>(value >> 8);
      p[2] = static_cast<BYTE>(value >> 16);
      break;
    }
    default: {
      uint32_t v = value & 0xFFFFFF;
      std::memcpy(row + 4 * x, &v, 4);
      break;
    }
  }
}

COLORREF Surface::ColorOf(DWORD value) const {
  switch (m_format) {
    case PixelFormat::Mono1:
    case PixelFormat::Index4:
    case PixelFormat::Index8: {
      if (value >= m_colors.size()) return 0;
      const RGBQUAD& q = m_colors[value];
      return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
    }
    case PixelFormat::Rgb555:
      return RGB(((value >> 10) & 31) << 3, ((value >> 5) & 31) << 3, (value & 31) << 3);
    case PixelFormat::Rgb565:
      return RGB(((value >> 11) & 31) << 3, ((value >> 5) & 63) << 2, (value & 31) << 3);
    default:
      return RGB((value >> 16) & 255, (value >> 8) & 255, value & 255);
  }
}

DWORD Surface::ValueOf(COLORREF rgb) const {
  DWORD r = GetRValue(rgb), g = GetGValue(rgb), b = GetBValue(rgb);
  switch (m_format) {
    case PixelFormat::Rgb555:
      return ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
    case PixelFormat::Rgb565:
      return Rgb565(r, g, b);
    case PixelFormat::Rgb888:
    case PixelFormat::Rgb8888:
      return (r << 16) | (g << 8) | b;
    default: {
      // Nearest entry by squared distance; the first of equals wins.
      DWORD best = 0;
      long bestDistance = 0x7FFFFFFF;
      for (size_t i = 0; i < m_colors.size(); ++i) {
        long dr = static_cast<long>(m_colors[i].rgbRed) - static_cast<long>(r);
        long dg = static_cast<long>(m_colors[i].rgbGreen) - static_cast<long>(g);
        long db = static_cast<long>(m_colors[i].rgbBlue) - static_cast<long>(b);
        long distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
          bestDistance = distance;
          best = static_cast<DWORD>(i);
          if (distance == 0) break;
        }
      }
      return best;
    }
  }
}

}  // namespace platform
