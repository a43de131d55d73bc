// Bitmaps: device-dependent ones, DIB sections, and the transfers to and from DIB memory.
#include <algorithm>
#include <cstring>
#include <optional>

#include "Platform/Gdi/Blit.h"
#include "Platform/Gdi/DibRecord.h"
#include "Platform/Gdi/SurfaceDC.h"
#include "Platform/Kernel/WinError.h"

namespace platform::gdi {
namespace {

constexpr DWORD kMask565[3] = {0xF800, 0x07E0, 0x001F};
constexpr DWORD kMask555[3] = {0x7C00, 0x03E0, 0x001F};
constexpr DWORD kMask888[3] = {0xFF0000, 0x00FF00, 0x0000FF};

// A device-independent bitmap's memory as its header describes it. Every field is checked:
// headers come from files and callers.
struct DibLayout {
  int width = 0;
  int height = 0;  // rows, positive
  bool topDown = false;
  PixelFormat format = PixelFormat::Rgb888;
  size_t stride = 0;
  std::vector<RGBQUAD> colors;
  DWORD masks[3] = {0, 0, 0};
};

bool SameMasks(const DWORD* a, const DWORD* b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }

bool Fail(DWORD error) {
  SetLastError(error);
  return false;
}

// Reads a header; with `colors`, also its colour table (RGB quads, or palette indexes through
// the DC's palette for DIB_PAL_COLORS). `available` bounds the bytes of header, masks and table
// when the record comes with a size; `tableEnd` receives where they end.
bool ParseDib(const BITMAPINFO* info, UINT usage, DeviceContext* dc, bool colors, DibLayout& out,
              size_t available = SIZE_MAX, size_t* tableEnd = nullptr) {
  if (!info || available < sizeof(BITMAPINFOHEADER)) return Fail(ERROR_INVALID_PARAMETER);
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > 124 || h.biSize > available || h.biPlanes != 1) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  bool bitFields = h.biCompression == BI_BITFIELDS;
  size_t masksEnd = bitFields ? std::max<size_t>(h.biSize, 52) : h.biSize;
  if (masksEnd > available) return Fail(ERROR_INVALID_PARAMETER);
  long long height = h.biHeight;
  if (h.biWidth < 1 || h.biWidth > Surface::kMaxSide || height == 0 || height < -Surface::kMaxSide ||
      height > Surface::kMaxSide) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  if (usage != DIB_RGB_COLORS && usage != DIB_PAL_COLORS) return Fail(ERROR_INVALID_PARAMETER);
  out.width = h.biWidth;
  out.height = static_cast<int>(height < 0 ? -height : height);
  out.topDown = height < 0;
  // Bit-field masks sit right behind the first 40 bytes, inside a larger header or after a small one.
  const auto* masks = reinterpret_cast<const DWORD*>(reinterpret_cast<const BYTE*>(info) + 40);
  switch (h.biBitCount) {
    case 1:
      out.format = PixelFormat::Mono1;
      break;
    case 4:
      out.format = PixelFormat::Index4;
      break;
    case 8:
      out.format = PixelFormat::Index8;
      break;
    case 16:
      out.format = PixelFormat::Rgb555;
      if (h.biCompression == BI_BITFIELDS) {
        if (SameMasks(masks, kMask565)) {
          out.format = PixelFormat::Rgb565;
        } else if (!SameMasks(masks, kMask555)) {
          return Fail(ERROR_INVALID_PARAMETER);
        }
      }
      break;
    case 24:
      out.format = PixelFormat::Rgb888;
      break;
    case 32:
      out.format = PixelFormat::Rgb8888;
      if (h.biCompression == BI_BITFIELDS && !SameMasks(masks, kMask888)) return Fail(ERROR_INVALID_PARAMETER);
      break;
    default:
      return Fail(ERROR_INVALID_PARAMETER);
  }
  if (h.biCompression != BI_RGB && !(bitFields && (h.biBitCount == 16 || h.biBitCount == 32))) {
    return Fail(ERROR_NOT_SUPPORTED);
  }
  if (bitFields) std::memcpy(out.masks, masks, sizeof out.masks);
  out.stride = ((static_cast<size_t>(out.width) * h.biBitCount + 31) / 32) * 4;
  if (out.stride * static_cast<size_t>(out.height) > Surface::kMaxBytes) return Fail(ERROR_NOT_ENOUGH_MEMORY);
  size_t full = h.biBitCount <= 8 ? size_t{1} << h.biBitCount : 0;
  size_t count = h.biBitCount <= 8 ? (h.biClrUsed ? h.biClrUsed : full) : 0;
  if (count > full) return Fail(ERROR_INVALID_PARAMETER);
  size_t end = masksEnd + count * (usage == DIB_RGB_COLORS ? sizeof(RGBQUAD) : sizeof(WORD));
  if (end > available) return Fail(ERROR_INVALID_PARAMETER);
  if (tableEnd) *tableEnd = end;
  if (!colors || h.biBitCount > 8) return true;

  const BYTE* table = reinterpret_cast<const BYTE*>(info) + masksEnd;
  out.colors.assign(full, RGBQUAD{0, 0, 0, 0});
  if (usage == DIB_RGB_COLORS) {
    std::memcpy(out.colors.data(), table, count * sizeof(RGBQUAD));
  } else {
    for (size_t i = 0; i < count; ++i) {
      WORD index;
      std::memcpy(&index, table + 2 * i, 2);
      COLORREF c = dc ? dc->Resolve(PALETTEINDEX(index)) : 0;
      out.colors[i] = RGBQUAD{GetBValue(c), GetGValue(c), GetRValue(c), 0};
    }
  }
  for (auto& q : out.colors) q.rgbReserved = 0;
  return true;
}

// A surface over `lines` rows of DIB memory, starting at scan `start` (scans count from the
// bottom of a bottom-up DIB), addressed top-down. `first` receives the top-down row of the
// whole DIB that the band's first row is.
SurfacePtr WrapBand(const DibLayout& dib, const void* bits, int start, int lines, int& first) {
  if (lines <= 0 || start < 0 || start >= dib.height) return nullptr;
  lines = std::min(lines, dib.height - start);
  auto* base = static_cast<BYTE*>(const_cast<void*>(bits));
  auto pitch = static_cast<ptrdiff_t>(dib.stride);
  SurfacePtr band;
  if (dib.topDown) {
    first = start;
    band = Surface::Wrap(base, dib.width, lines, pitch, dib.format);
  } else {
    first = dib.height - start - lines;
    band = Surface::Wrap(base + (lines - 1) * pitch, dib.width, lines, -pitch, dib.format);
  }
  if (band && !dib.colors.empty()) band->SetColors(0, static_cast<int>(dib.colors.size()), dib.colors.data());
  return band;
}

void CopyRow(const Surface& from, int fromRow, Surface& to, int toRow, int width, const ValueConverter& convert) {
  if (convert.IsIdentity() && from.Format() == to.Format() && from.Bpp() >= 8) {
    std::memcpy(to.Row(toRow), from.Row(fromRow), static_cast<size_t>(width) * (from.Bpp() / 8));
    return;
  }
  for (int x = 0; x < width; ++x) to.SetValue(x, toRow, convert(from.Value(x, fromRow)));
}

std::shared_ptr<Bitmap> MakeBitmap(SurfacePtr surface) {
  auto bitmap = std::make_shared<Bitmap>();
  bitmap->surface = std::move(surface);
  return bitmap;
}

HBITMAP Insert(std::shared_ptr<Bitmap> bitmap) { return static_cast<HBITMAP>(InsertObject(std::move(bitmap))); }

PixelFormat FormatOfDepth(UINT bits) {
  switch (bits) {
    case 1:
      return PixelFormat::Mono1;
    case 4:
      return PixelFormat::Index4;
    case 8:
      return PixelFormat::Index8;
    case 16:
      return PixelFormat::Rgb565;
    case 24:
      return PixelFormat::Rgb888;
    default:
      return PixelFormat::Rgb8888;
  }
}

}  // namespace
}  // namespace platform::gdi

namespace platform {

bool MeasureDib(const void* record, size_t size, DibExtent& extent) {
  gdi::DibLayout dib;
  size_t end = 0;
  if (!record || !gdi::ParseDib(static_cast<const BITMAPINFO*>(record), DIB_RGB_COLORS, nullptr, false, dib, size, &end)) {
    return false;
  }
  extent.headerBytes = end;
  extent.pixelBytes = dib.stride * static_cast<size_t>(dib.height);
  return true;
}

}  // namespace platform

using namespace platform;
using namespace platform::gdi;

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  if (width < 0 || height < 0 || planes != 1 ||
      (bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8 && bitsPerPixel != 16 && bitsPerPixel != 24 &&
       bitsPerPixel != 32)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (width == 0 || height == 0) return static_cast<HBITMAP>(DefaultBitmap()->handle);
  SurfacePtr surface = Surface::Create(width, height, FormatOfDepth(bitsPerPixel));
  if (!surface) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (bits) {
    // Rows of device-dependent bitmap bits are WORD aligned.
    size_t stride = ((surface->RowBytes() + 1) / 2) * 2;
    for (int y = 0; y < height; ++y) {
      std::memcpy(surface->Row(y), static_cast<const BYTE*>(bits) + stride * static_cast<size_t>(y), surface->RowBytes());
    }
  }
  return Insert(MakeBitmap(std::move(surface)));
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
  SurfacePtr like;
  {
    DcLock dc(hdc);
    if (!dc) return nullptr;
    like = dc->surface;
  }
  if (width < 0 || height < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (width == 0 || height == 0) return static_cast<HBITMAP>(DefaultBitmap()->handle);
  SurfacePtr surface = Surface::Create(width, height, like->Format());
  if (!surface) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  surface->SetColors(0, like->ColorCount(), like->Colors());
  return Insert(MakeBitmap(std::move(surface)));
}

HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset) {
  if (bits) *bits = nullptr;
  if (section) {
    SetLastError(ERROR_NOT_SUPPORTED);  // sections of file mappings are not used by the system
    return nullptr;
  }
  DibLayout dib;
  {
    std::shared_ptr<DeviceContext> dc = hdc ? Lookup<DeviceContext>(hdc) : nullptr;
    std::unique_lock<std::mutex> guard;
    if (dc) guard = std::unique_lock(dc->lock);
    if (!ParseDib(info, usage, dc.get(), true, dib)) return nullptr;
  }
  SurfacePtr surface = Surface::Create(dib.width, dib.height, dib.format, !dib.topDown);
  if (!surface) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (!dib.colors.empty()) surface->SetColors(0, static_cast<int>(dib.colors.size()), dib.colors.data());
  auto bitmap = MakeBitmap(surface);
  bitmap->dibSection = true;
  bitmap->header = info->bmiHeader;
  bitmap->header.biSize = sizeof(BITMAPINFOHEADER);
  std::memcpy(bitmap->masks, dib.masks, sizeof dib.masks);
  HBITMAP handle = Insert(std::move(bitmap));
  if (handle && bits) *bits = surface->Bits();
  return handle;
}

namespace {

// The header GetDIBits fills in when asked only for the bitmap's format.
void DescribeBitmap(const Bitmap& bitmap, BITMAPINFOHEADER& h) {
  const Surface& s = *bitmap.surface;
  h.biWidth = s.Width();
  h.biHeight = s.Height();
  h.biPlanes = 1;
  h.biBitCount = static_cast<WORD>(s.Bpp());
  h.biCompression = s.Format() == PixelFormat::Rgb565 ? BI_BITFIELDS : BI_RGB;
  h.biSizeImage = static_cast<DWORD>(((static_cast<size_t>(s.Width()) * s.Bpp() + 31) / 32) * 4 * s.Height());
  h.biXPelsPerMeter = h.biYPelsPerMeter = 3780;  // 96 pixels per inch
  h.biClrUsed = 0;
  h.biClrImportant = 0;
}

}  // namespace

int GetDIBits(HDC hdc, HBITMAP handle, UINT start, UINT lines, LPVOID bits, LPBITMAPINFO info, UINT usage) {
  std::shared_ptr<Bitmap> bitmap = Lookup<Bitmap>(handle);
  std::shared_ptr<DeviceContext> dc = Lookup<DeviceContext>(hdc);
  if (!bitmap || !dc) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  if (!info || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  BITMAPINFOHEADER& h = info->bmiHeader;
  const Surface& source = *bitmap->surface;
  if (!bits && h.biBitCount == 0) {
    DescribeBitmap(*bitmap, h);
    return 1;
  }
  // Bit fields are filled in for the caller when it names none we know.
  auto* masks = reinterpret_cast<DWORD*>(reinterpret_cast<BYTE*>(info) + 40);
  if (h.biCompression == BI_BITFIELDS && h.biBitCount == 16 && !SameMasks(masks, kMask565) && !SameMasks(masks, kMask555)) {
    std::memcpy(masks, kMask565, sizeof kMask565);
  }
  if (h.biCompression == BI_BITFIELDS && h.biBitCount == 32) std::memcpy(masks, kMask888, sizeof kMask888);
  DibLayout dib;
  if (!ParseDib(info, DIB_RGB_COLORS, nullptr, false, dib)) return 0;
  // The target colour table: the bitmap's own at its own depth, else the default one. The caller's
  // header says how large its table is (biClrUsed, else the full table of the depth): never more
  // entries than that are written, and biClrUsed then tells how many were.
  if (IsIndexed(dib.format)) {
    dib.colors = dib.format == source.Format() ? std::vector<RGBQUAD>(source.Colors(), source.Colors() + source.ColorCount())
                                               : DefaultColorTable(dib.format);
    size_t full = size_t{1} << h.biBitCount;
    size_t room = h.biClrUsed ? h.biClrUsed : full;  // ParseDib refused more than the depth holds
    size_t written = std::min(room, dib.colors.size());
    h.biClrUsed = written == full ? 0 : static_cast<DWORD>(written);
    // The table follows the header, whatever its size.
    BYTE* table = reinterpret_cast<BYTE*>(info) + h.biSize;
    if (usage == DIB_PAL_COLORS) {
      for (size_t i = 0; i < written; ++i) {
        auto index = static_cast<WORD>(i);
        std::memcpy(table + i * sizeof index, &index, sizeof index);
      }
    } else {
      std::memcpy(table, dib.colors.data(), written * sizeof(RGBQUAD));
    }
  }
  h.biSizeImage = static_cast<DWORD>(dib.stride * static_cast<size_t>(dib.height));
  if (!bits) return 1;
  if (start >= static_cast<UINT>(source.Height()) || lines == 0) return 0;
  int count = static_cast<int>(std::min<UINT>(lines, static_cast<UINT>(source.Height()) - start));
  int first = 0;
  DibLayout band = dib;
  band.height = static_cast<int>(start) + count;  // the buffer holds exactly the band
  SurfacePtr target = WrapBand(band, bits, static_cast<int>(start), count, first);
  if (!target) return 0;
  // The band's rows are DIB scans; scan numbers count in the DIB's own direction.
  ValueConverter convert(source, *target, nullptr);
  int width = std::min(source.Width(), target->Width());
  for (int r = 0; r < count; ++r) {
    int scan = static_cast<int>(start) + (dib.topDown ? r : count - 1 - r);
    int sourceRow = dib.topDown ? scan : source.Height() - 1 - scan;
    CopyRow(source, sourceRow, *target, r, width, convert);
  }
  return count;
}

int SetDIBits(HDC hdc, HBITMAP handle, UINT start, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage) {
  std::shared_ptr<Bitmap> bitmap = Lookup<Bitmap>(handle);
  if (!bitmap || !bits) {
    SetLastError(bitmap ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return 0;
  }
  DibLayout dib;
  {
    std::shared_ptr<DeviceContext> dc = hdc ? Lookup<DeviceContext>(hdc) : nullptr;
    std::unique_lock<std::mutex> guard;
    if (dc) guard = std::unique_lock(dc->lock);
    if (!ParseDib(info, usage, dc.get(), true, dib)) return 0;
  }
  Surface& target = *bitmap->surface;
  if (start >= static_cast<UINT>(dib.height) || lines == 0) return 0;
  int count = static_cast<int>(std::min<UINT>(lines, static_cast<UINT>(dib.height) - start));
  int first = 0;
  SurfacePtr band = WrapBand(dib, bits, static_cast<int>(start), count, first);
  if (!band) return 0;
  ValueConverter convert(*band, target, nullptr);
  int width = std::min(band->Width(), target.Width());
  int copied = 0;
  for (int r = 0; r < count; ++r) {
    // Top-down row `first + r` of the DIB lands on the same row of a bitmap of the same height;
    // a bottom-up DIB keeps its bottom row on the bitmap's bottom row.
    int row = dib.topDown ? first + r : target.Height() - dib.height + first + r;
    if (row < 0 || row >= target.Height()) continue;
    CopyRow(*band, r, target, row, width, convert);
    ++copied;
  }
  return copied;
}

namespace {

int DibToDevice(HDC hdc, long long xDest, long long yDest, long long destWidth, long long destHeight, long long xSrc,
                long long ySrc, long long srcWidth, long long srcHeight, UINT startScan, UINT lines, const void* bits,
                const BITMAPINFO* info, UINT usage, DWORD rop, bool stretch) {
  if (!bits) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  DcLock dc(hdc);
  if (!dc) return 0;
  DibLayout dib;
  if (!ParseDib(info, usage, &*dc, true, dib)) return 0;
  if (startScan >= static_cast<UINT>(dib.height)) return 0;
  int count = static_cast<int>(std::min<UINT>(lines, static_cast<UINT>(dib.height) - startScan));
  int first = 0;
  SurfacePtr band = WrapBand(dib, bits, static_cast<int>(startScan), count, first);
  if (!band) return 0;
  ValueConverter convert(*band, *dc->surface, nullptr);
  BlitJob job;
  job.dx = dc->SurfaceX(xDest);
  job.dy = dc->SurfaceY(yDest);
  job.dw = destWidth;
  job.dh = destHeight;
  job.source = band.get();
  job.sx = xSrc;
  // The source origin is the DIB's lower-left corner for a bottom-up DIB.
  long long top = dib.topDown ? ySrc : dib.height - ySrc - srcHeight;
  job.sy = top - first;
  job.sw = srcWidth;
  job.sh = srcHeight;
  job.convert = &convert;
  job.rop = RopIndex(rop);
  job.stretchMode = stretch ? dc->state.stretchMode : COLORONCOLOR;
  std::optional<BrushPaint> brush;
  if (RopUsesPattern(job.rop)) {
    brush.emplace(*dc, dc->state.brush.get(), R2_COPYPEN, false);
    if (brush->IsNull()) return count;
    job.pattern = &brush->paint();
  }
  Blit(*dc, job);
  return stretch ? static_cast<int>(srcHeight < 0 ? -srcHeight : srcHeight) : count;
}

}  // namespace

int SetDIBitsToDevice(HDC hdc, int xDest, int yDest, DWORD width, DWORD height, int xSrc, int ySrc, UINT startScan,
                      UINT lines, const void* bits, const BITMAPINFO* info, UINT usage) {
  return DibToDevice(hdc, xDest, yDest, width, height, xSrc, ySrc, width, height, startScan, lines, bits, info, usage,
                     SRCCOPY, false);
}

int StretchDIBits(HDC hdc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc, int srcWidth,
                  int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) {
  if (!info) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  long long rows = info->bmiHeader.biHeight < 0 ? -static_cast<long long>(info->bmiHeader.biHeight)
                                                : info->bmiHeader.biHeight;
  return DibToDevice(hdc, xDest, yDest, destWidth, destHeight, xSrc, ySrc, srcWidth, srcHeight, 0,
                     static_cast<UINT>(std::min<long long>(rows, Surface::kMaxSide)), bits, info, usage, rop, true);
}

UINT GetDIBColorTable(HDC hdc, UINT start, UINT count, RGBQUAD* colors) {
  DcLock dc(hdc);
  if (!dc || !colors) return 0;
  const Surface& s = *dc->surface;
  if (!dc->IsMemory() || start >= static_cast<UINT>(s.ColorCount())) return 0;
  UINT n = std::min<UINT>(count, static_cast<UINT>(s.ColorCount()) - start);
  std::memcpy(colors, s.Colors() + start, n * sizeof(RGBQUAD));
  return n;
}

UINT SetDIBColorTable(HDC hdc, UINT start, UINT count, const RGBQUAD* colors) {
  DcLock dc(hdc);
  if (!dc || !colors) return 0;
  Surface& s = *dc->surface;
  if (!dc->IsMemory() || !dc->state.bitmap || dc->state.bitmap->stock || start >= static_cast<UINT>(s.ColorCount())) {
    return 0;
  }
  UINT n = std::min<UINT>(count, static_cast<UINT>(s.ColorCount()) - start);
  s.SetColors(static_cast<int>(start), static_cast<int>(n), colors);
  return n;
}
