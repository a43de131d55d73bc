// Bitmaps and icons of a module (BMP files of our own compiled into it), of a file on the kernel's
// file system, and the system's own icons. An icon is an image and a mask in the drawing object
// table, so that its handle is a key like every other GDI handle.
#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <tuple>
#include <vector>

#include "Platform/Controls/ResourceTables.h"
#include "Platform/Gdi/GdiObject.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/WinError.h"

namespace platform {
namespace {

// Turns BMP bytes, whether compiled into a module or read from a file, into bitmaps and icons, and
// draws the system icons in code. ParseBmp checks the bytes before anything else uses them; after
// that a bitmap becomes a DIB section, while an icon first becomes top-down BGRA pixels that
// IconFromPixels splits into colour and mask. LoadImage and LoadIcon choose the route. Shared
// icons are cached under one lock and inserted as stock objects, which DestroyIcon leaves alone;
// other icons belong to the caller. DrawIconEx combines mask and colour on the target in two
// passes.
constexpr size_t kFileHeaderSize = 14;
// 64 MiB. ReadWholeFile compares the file's size with this before it allocates the buffer.
constexpr size_t kMaxImageFile = size_t{64} << 20;

// Icons are no drawing object of a kind of their own: GetObjectType answers 0 for them.
class IconObject : public gdi::GdiObject {
 public:
  IconObject() : GdiObject(0) {}
  // The icon owns both bitmaps, so they go when the last reference to it does. This also covers
  // IconFromPixels giving up after only one of the two was made.
  ~IconObject() override {
    DeleteObject(color);
    DeleteObject(mask);
  }
  HBITMAP color = nullptr;  // 32 bits, black where the mask lets the background through
  HBITMAP mask = nullptr;   // 32 bits, white where transparent, black where opaque
  int width = 0;
  int height = 0;
};

// Reads little-endian one byte at a time, so `p` needs no alignment: the bytes 78 56 34 12 give
// 0x12345678.
DWORD ReadDword(const BYTE* p) { return DWORD{p[0]} | DWORD{p[1]} << 8 | DWORD{p[2]} << 16 | DWORD{p[3]} << 24; }

// A BMP file checked for being whole: its header and colour table copied out (aligned), and the
// pixel rows inside the file.
struct BmpFile {
  std::vector<DWORD> info;  // BITMAPINFO, as DWORDs for alignment
  // Points into the buffer given to ParseBmp and is not a copy, so that buffer must outlive every
  // use of this struct.
  const BYTE* bits = nullptr;
  size_t bitsSize = 0;
  const BITMAPINFO* Info() const { return reinterpret_cast<const BITMAPINFO*>(info.data()); }
  const BITMAPINFOHEADER& Header() const { return Info()->bmiHeader; }
};

bool ParseBmp(const BYTE* data, size_t size, BmpFile& out) {
  // The fixed part, 14 + 40 = 54 bytes, must be present before any field is read. It also keeps
  // the subtraction from `size` in the header check below from wrapping.
  if (!data || size < kFileHeaderSize + sizeof(BITMAPINFOHEADER) || data[0] != 'B' || data[1] != 'M') return false;
  DWORD offBits = ReadDword(data + 10);
  DWORD headerSize = ReadDword(data + kFileHeaderSize);
  if (headerSize < sizeof(BITMAPINFOHEADER) || headerSize > size - kFileHeaderSize) return false;
  BITMAPINFOHEADER header;
  std::memcpy(&header, data + kFileHeaderSize, sizeof(header));
  // Only the first 40 bytes of a larger header are kept, so the copy has to declare itself a plain
  // BITMAPINFOHEADER with the masks or colours right behind it.
  header.biSize = sizeof(BITMAPINFOHEADER);
  LONG width = header.biWidth, height = header.biHeight;
  int bpp = header.biBitCount;
  // The row count in 64 bits: the most negative 32-bit height has no 32-bit magnitude.
  long long rows = height < 0 ? -static_cast<long long>(height) : height;
  // A negative height means top-down rows and is allowed. Bounding both sides here comes before
  // the size arithmetic below and lets later code take the absolute height as an int.
  if (width <= 0 || rows == 0 || width > Surface::kMaxSide || rows > Surface::kMaxSide || header.biPlanes != 1)
    return false;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;
  bool bitfields = header.biCompression == BI_BITFIELDS;
  if (header.biCompression != BI_RGB && !(bitfields && (bpp == 16 || bpp == 32))) return false;
  // A count of zero, or one not below the maximum, means the full table: at 8 bits a count of 16
  // gives 16 entries and 0 gives 256. Above 8 bits no colour table is copied.
  size_t colors = bpp <= 8 ? (header.biClrUsed && header.biClrUsed < (1u << bpp) ? header.biClrUsed : 1u << bpp) : 0;
  size_t masks = bitfields ? 3 : 0;
  size_t tableOffset = kFileHeaderSize + headerSize;
  // Masks of a BITMAPINFOHEADER file follow it; larger headers hold them inside.
  if (bitfields && headerSize > sizeof(BITMAPINFOHEADER)) tableOffset = kFileHeaderSize + sizeof(BITMAPINFOHEADER);
  size_t tableBytes = (colors + masks) * 4;
  if (tableOffset + tableBytes > size) return false;
  // Rows are padded to whole DWORDs: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4 DWORDs,
  // so 16 bytes and not 15.
  size_t stride = ((static_cast<size_t>(width) * bpp + 31) / 32) * 4;
  size_t bitsSize = stride * static_cast<size_t>(rows);
  // The pixels may not overlap the table, and all rows must lie inside the file. Testing `offBits`
  // first keeps `size - offBits` from wrapping.
  if (offBits < tableOffset || offBits > size || bitsSize > size - offBits) return false;
  // The extra DWORD makes the buffer hold a complete BITMAPINFO even without a table: (40 + 0 + 3)
  // / 4 + 1 = 11 DWORDs, the 44 bytes of that struct.
  out.info.assign((sizeof(BITMAPINFOHEADER) + tableBytes + 3) / 4 + 1, 0);
  // The count really copied replaces the file's own, so that whoever reads the header looks for no
  // more colours than the buffer holds.
  header.biClrUsed = static_cast<DWORD>(colors);
  header.biSizeImage = static_cast<DWORD>(bitsSize);
  std::memcpy(out.info.data(), &header, sizeof(header));
  std::memcpy(reinterpret_cast<BYTE*>(out.info.data()) + sizeof(header), data + tableOffset, tableBytes);
  out.bits = data + offBits;
  out.bitsSize = bitsSize;
  return true;
}

// A device-independent bitmap in the file's own format, so that its pixels stay exactly those
// of the file.
HBITMAP BitmapFromBmp(const BmpFile& bmp) {
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, bmp.Info(), DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap || !bits) return bitmap;
  // The section was made from the same header, so depth, row padding and row direction agree and
  // the rows can be copied as one block.
  std::memcpy(bits, bmp.bits, bmp.bitsSize);
  return bitmap;
}

// A 32-bit top-down bitmap of `pixels` (BGRA as DWORDs).
HBITMAP Bitmap32(int width, int height, const std::vector<DWORD>& pixels) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  // A negative height makes the rows top-down, so pixels[0] is the top left corner. `pixels` must
  // hold width * height values, as its whole length is copied.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap && bits) std::memcpy(bits, pixels.data(), pixels.size() * 4);
  return bitmap;
}

// The pixels of a bitmap as 32-bit top-down BGRA, its top byte zero.
std::vector<DWORD> PixelsOf(HBITMAP bitmap, int width, int height) {
  // `width` and `height` must be the bitmap's own, the height positive; GetDIBits fills the vector
  // according to them.
  std::vector<DWORD> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  HDC dc = CreateCompatibleDC(nullptr);
  GetDIBits(dc, bitmap, 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS);
  DeleteDC(dc);
  // The fourth byte of a BI_RGB pixel carries no defined value, so it is cleared before callers
  // put their own alpha there.
  for (DWORD& p : pixels) p &= 0x00FFFFFF;
  return pixels;
}

// An icon of BGRA pixels (top row first): opaque where alpha is at least half.
HICON IconFromPixels(int width, int height, const std::vector<DWORD>& pixels, bool stock) {
  std::vector<DWORD> color(pixels.size()), mask(pixels.size());
  for (size_t i = 0; i < pixels.size(); ++i) {
    // Alpha 0x80 is opaque and 0x7F transparent; there is no partial transparency. Transparent
    // pixels lose their colour, because DrawIconEx XORs the colour onto the background and
    // anything but black would show.
    bool opaque = (pixels[i] >> 24) >= 0x80;
    color[i] = opaque ? (pixels[i] & 0x00FFFFFF) : 0;
    mask[i] = opaque ? 0 : 0x00FFFFFF;
  }
  auto icon = std::make_shared<IconObject>();
  icon->width = width;
  icon->height = height;
  icon->color = Bitmap32(width, height, color);
  icon->mask = Bitmap32(width, height, mask);
  if (!icon->color || !icon->mask) return nullptr;
  // A stock icon is one that DestroyIcon reports as destroyed but keeps, which is what lets the
  // shared icons hand one handle to many callers.
  HGDIOBJ handle = stock ? gdi::InsertStockObject(icon) : gdi::InsertObject(icon);
  return reinterpret_cast<HICON>(handle);
}

// An icon of a BMP file: a 32-bit file's alpha gives the mask; any other file (or one whose
// alpha is all zero) is opaque.
HICON IconFromBmp(const BYTE* data, size_t size, bool stock) {
  BmpFile bmp;
  if (!ParseBmp(data, size, bmp)) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  const BITMAPINFOHEADER& header = bmp.Header();
  int width = header.biWidth, height = std::abs(header.biHeight);
  std::vector<DWORD> pixels;
  bool alpha = false;
  // Only this format is read straight from the file, as going through PixelsOf would clear the
  // alpha. Its rows need no padding, since each pixel is a whole DWORD.
  if (header.biBitCount == 32 && header.biCompression == BI_RGB) {
    pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
      // A positive height stores the bottom row first: with 32 rows, output row 0 comes from file
      // row 31.
      int row = header.biHeight > 0 ? height - 1 - y : y;
      const BYTE* src = bmp.bits + static_cast<size_t>(row) * static_cast<size_t>(width) * 4;
      for (int x = 0; x < width; ++x) {
        DWORD p = ReadDword(src + x * 4);
        pixels[static_cast<size_t>(y) * width + x] = p;
        alpha = alpha || (p >> 24) != 0;
      }
    }
  }
  // Reached by the other formats and by 32-bit files without alpha. GDI converts the pixels to 32
  // bits, and full alpha then makes each one opaque; without that step the icon would be wholly
  // transparent.
  if (!alpha) {
    HBITMAP bitmap = BitmapFromBmp(bmp);
    if (!bitmap) return nullptr;
    pixels = PixelsOf(bitmap, width, height);
    DeleteObject(bitmap);
    for (DWORD& p : pixels) p |= 0xFF000000u;
  }
  return IconFromPixels(width, height, pixels, stock);
}

bool ReadWholeFile(LPCWSTR path, std::vector<BYTE>& data) {
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD high = 0;
  DWORD size = GetFileSize(file, &high);
  // A nonzero high part means 4 GB or more, where the low part alone could look like an acceptable
  // size.
  bool ok = size != INVALID_FILE_SIZE && high == 0 && size <= kMaxImageFile;
  if (ok) {
    data.resize(size);
    DWORD read = 0;
    ok = ReadFile(file, data.data(), size, &read, nullptr) && read == size;
  }
  // A refused size or a short read need not set an error, so one is supplied if the last error is
  // still zero. This comes before CloseHandle, while the failing call's code is still the latest.
  if (!ok && GetLastError() == NO_ERROR) SetLastError(ERROR_INVALID_DATA);
  CloseHandle(file);
  return ok;
}

// The system's icons, drawn once: a colour key marks what is transparent.
constexpr COLORREF kKey = RGB(1, 2, 3);
// The coordinates in DrawSystemIcon are written out for a 32 by 32 canvas and do not scale with
// this value.
constexpr int kSystemIconSize = 32;

// The whole canvas gets the key colour first, so whatever the shapes leave uncovered ends up
// transparent. No shape may therefore be drawn in the key colour itself.
void DrawSystemIcon(HDC dc, UINT id) {
  RECT all{0, 0, kSystemIconSize, kSystemIconSize};
  HBRUSH key = CreateSolidBrush(kKey);
  FillRect(dc, &all, key);
  DeleteObject(key);
  auto withPenAndBrush = [dc](COLORREF line, int width, COLORREF fill, auto draw) {
    HPEN pen = CreatePen(PS_SOLID, width, line);
    HBRUSH brush = CreateSolidBrush(fill);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    draw();
    // The old pen and brush go back before the deletion, because GDI objects should not be deleted
    // while selected into a device context.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
  };
  auto fill = [dc](RECT r, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
  };
  switch (id) {
    case 32513: {  // hand: a red disc with a white cross
      withPenAndBrush(RGB(128, 0, 0), 1, RGB(224, 0, 0), [dc] { Ellipse(dc, 1, 1, 31, 31); });
      withPenAndBrush(RGB(255, 255, 255), 4, RGB(255, 255, 255), [dc] {
        MoveToEx(dc, 10, 10, nullptr);
        LineTo(dc, 22, 22);
        MoveToEx(dc, 22, 10, nullptr);
        LineTo(dc, 10, 22);
      });
      break;
    }
    case 32515: {  // exclamation: a yellow triangle with a black mark
      POINT triangle[] = {{16, 1}, {31, 29}, {1, 29}};
      withPenAndBrush(RGB(0, 0, 0), 1, RGB(255, 208, 0), [&] { Polygon(dc, triangle, 3); });
      // FillRect leaves out the right and bottom edges, so this bar covers columns 14 to 17 and
      // rows 9 to 20, centred under the triangle's tip.
      fill(RECT{14, 9, 18, 21}, RGB(0, 0, 0));
      fill(RECT{14, 23, 18, 27}, RGB(0, 0, 0));
      break;
    }
    case 32514:    // question
    case 32516: {  // asterisk: a blue disc with a white mark
      withPenAndBrush(RGB(0, 0, 128), 1, RGB(0, 64, 192), [dc] { Ellipse(dc, 1, 1, 31, 31); });
      if (id == 32516) {
        fill(RECT{14, 7, 18, 11}, RGB(255, 255, 255));
        fill(RECT{14, 13, 18, 25}, RGB(255, 255, 255));
      } else {
        LOGFONT font{};
        font.lfHeight = -22;
        font.lfWeight = FW_BOLD;
        HFONT f = CreateFontIndirect(&font);
        HGDIOBJ old = SelectObject(dc, f);
        // Without this the text's background box would be painted over the blue disc.
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(255, 255, 255));
        RECT r = all;
        DrawText(dc, u"?", 1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        SelectObject(dc, old);
        DeleteObject(f);
      }
      break;
    }
    default: {  // the application: a window with a title bar
      withPenAndBrush(RGB(0, 0, 0), 1, RGB(255, 255, 255), [dc] { Rectangle(dc, 2, 4, 30, 28); });
      fill(RECT{3, 5, 29, 10}, RGB(0, 0, 160));
      break;
    }
  }
}

HICON MakeSystemIcon(UINT id) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = kSystemIconSize;
  info.bmiHeader.biHeight = -kSystemIconSize;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP canvas = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!canvas || !bits) return nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, canvas);
  DrawSystemIcon(dc, id);
  // GDI may still hold drawing calls in a batch; they must be finished before the pixels are read
  // directly through `bits`.
  GdiFlush();
  std::vector<DWORD> pixels(kSystemIconSize * kSystemIconSize);
  // The section's memory goes with `canvas`, so the pixels are copied out before it is deleted.
  std::memcpy(pixels.data(), bits, pixels.size() * 4);
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(canvas);
  // A DIB pixel is 0x00RRGGBB while a COLORREF is 0x00BBGGRR, so the key is rebuilt: RGB(1, 2, 3)
  // is 0x030201 as a COLORREF but 0x010203 in the pixels.
  DWORD key = (DWORD{GetRValue(kKey)} << 16) | (DWORD{GetGValue(kKey)} << 8) | GetBValue(kKey);
  for (DWORD& p : pixels) p = (p & 0x00FFFFFF) == key ? 0 : (p | 0xFF000000u);
  return IconFromPixels(kSystemIconSize, kSystemIconSize, pixels, true);
}

// Also serves as the test for a system icon, as 0 means none. Two numbers may give the same id and
// then share one cached handle. `name` must already be known to be a number.
UINT SystemIconId(LPCWSTR name) {
  switch (static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name))) {
    case 32512: return 32512;
    case 32513: return 32513;
    case 32514: return 32514;
    case 32515: return 32515;
    case 32516: return 32516;
    case 32517: return 32512;  // the logo: the application's icon will do
    default: return 0;
  }
}

// Shared icons (LoadIcon, LR_SHARED): one handle per module image, never destroyed.
struct SharedIcons {
  std::mutex lock;
  // The entry's address is part of the key, so the same instance and number with another entry
  // gets an icon of its own.
  std::map<std::tuple<HINSTANCE, UINT, const void*>, HICON> icons;
};

SharedIcons& TheSharedIcons() {
  // Allocated and never deleted, so icons can still be looked up while static objects are
  // destroyed at exit.
  static auto* icons = new SharedIcons;
  return *icons;
}

// The lock is held while `make` runs, so two threads asking for one icon cannot both create it;
// `make` must not come back here, since the mutex is not recursive. A failure is not cached and
// the next call tries again. `make` is a plain function pointer, so its lambdas capture nothing
// and take everything as arguments.
HICON SharedIcon(HINSTANCE instance, UINT id, const void* data, HICON (*make)(HINSTANCE, UINT, const void*)) {
  SharedIcons& shared = TheSharedIcons();
  std::lock_guard guard(shared.lock);
  auto key = std::make_tuple(instance, id, data);
  auto it = shared.icons.find(key);
  if (it != shared.icons.end()) return it->second;
  HICON icon = make(instance, id, data);
  if (icon) shared.icons[key] = icon;
  return icon;
}

HICON LoadModuleIcon(HINSTANCE instance, LPCWSTR name, ImageKind kind, bool shared) {
  if (!IS_INTRESOURCE(name)) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  UINT id = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name));
  // System icons are shared whatever `shared` says. Numbers that are not theirs go on to the
  // module's own images.
  if (!instance && kind == ImageKind::Icon && SystemIconId(name)) {
    return SharedIcon(nullptr, SystemIconId(name), nullptr,
                      [](HINSTANCE, UINT systemId, const void*) { return MakeSystemIcon(systemId); });
  }
  instance = ResolveInstance(instance);
  const ImageEntry* entry = FindImageEntry(instance, id, kind);
  if (!entry) return nullptr;
  if (!shared) return IconFromBmp(entry->data, entry->size, false);
  // The entry's bytes are only read while the module is known to be loaded: here, under the
  // shared icons' lock, right after it was found.
  return SharedIcon(instance, id, entry, [](HINSTANCE, UINT, const void* e) {
    auto* image = static_cast<const ImageEntry*>(e);
    return IconFromBmp(image->data, image->size, true);
  });
}

// Takes over `bitmap`: either it comes back itself or it is deleted and a 32-bit copy returned, so
// the caller owns just the result. A side of 0 keeps the bitmap's own: a 16 by 16 bitmap with cx
// 32 and cy 0 becomes 32 by 16.
HBITMAP StretchedCopy(HBITMAP bitmap, int cx, int cy) {
  BITMAP info{};
  GetObject(bitmap, sizeof(info), &info);
  if ((cx == 0 || cx == info.bmWidth) && (cy == 0 || cy == std::abs(info.bmHeight))) return bitmap;
  cx = cx ? cx : info.bmWidth;
  cy = cy ? cy : std::abs(info.bmHeight);
  HBITMAP copy = Bitmap32(cx, cy, std::vector<DWORD>(static_cast<size_t>(cx) * static_cast<size_t>(cy)));
  HDC src = CreateCompatibleDC(nullptr);
  HDC dst = CreateCompatibleDC(nullptr);
  HGDIOBJ oldSrc = SelectObject(src, bitmap);
  HGDIOBJ oldDst = SelectObject(dst, copy);
  // Drops or repeats pixels when scaling and does not blend them, so no new colours appear.
  SetStretchBltMode(dst, COLORONCOLOR);
  StretchBlt(dst, 0, 0, cx, cy, src, 0, 0, info.bmWidth, std::abs(info.bmHeight), SRCCOPY);
  SelectObject(src, oldSrc);
  SelectObject(dst, oldDst);
  DeleteDC(src);
  DeleteDC(dst);
  DeleteObject(bitmap);
  return copy;
}

HBITMAP LoadBitmapBytes(const BYTE* data, size_t size) {
  BmpFile bmp;
  if (!ParseBmp(data, size, bmp)) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  return BitmapFromBmp(bmp);
}

}  // namespace
}  // namespace platform

using namespace platform;

HBITMAP LoadBitmap(HINSTANCE instance, LPCWSTR name) { return static_cast<HBITMAP>(LoadImage(instance, name, IMAGE_BITMAP, 0, 0, 0)); }

// The icon is always a shared one, so repeated calls give the same handle and callers need not
// destroy it.
HICON LoadIcon(HINSTANCE instance, LPCWSTR name) { return LoadModuleIcon(instance, name, ImageKind::Icon, true); }

HANDLE LoadImage(HINSTANCE instance, LPCWSTR name, UINT type, int cx, int cy, UINT flags) {
  // Zero sides are valid and mean the image's own size; a null name also rules out the resource
  // number 0.
  if (type > IMAGE_CURSOR || cx < 0 || cy < 0 || !name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (flags & LR_LOADFROMFILE) {
    // Here the name has to be a path; a resource number would otherwise be used as a string
    // pointer.
    if (IS_INTRESOURCE(name)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    std::vector<BYTE> data;
    if (!ReadWholeFile(name, data)) return nullptr;
    if (type == IMAGE_BITMAP) {
      HBITMAP bitmap = LoadBitmapBytes(data.data(), data.size());
      return bitmap ? StretchedCopy(bitmap, cx, cy) : nullptr;
    }
    return IconFromBmp(data.data(), data.size(), false);
  }
  if (type != IMAGE_BITMAP) {
    return LoadModuleIcon(instance, name, type == IMAGE_ICON ? ImageKind::Icon : ImageKind::Cursor,
                          (flags & LR_SHARED) != 0);
  }
  if (!IS_INTRESOURCE(name)) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  const ImageEntry* entry =
      FindImageEntry(instance, static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name)), ImageKind::Bitmap);
  if (!entry) return nullptr;
  HBITMAP bitmap = LoadBitmapBytes(entry->data, entry->size);
  return bitmap ? StretchedCopy(bitmap, cx, cy) : nullptr;
}

BOOL DestroyIcon(HICON icon) {
  auto object = gdi::Lookup<IconObject>(reinterpret_cast<HGDIOBJ>(icon));
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Success without doing anything, so a caller may destroy any icon it loaded without knowing
  // whether it is shared.
  if (object->stock) return TRUE;  // shared icons stay for the life of the process
  // Drops this function's own reference first, so that it does not keep the icon alive past
  // DeleteObject.
  object.reset();
  return DeleteObject(reinterpret_cast<HGDIOBJ>(icon));
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) { return DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL); }

BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int cx, int cy, UINT step, HBRUSH flicker, UINT flags) {
  auto object = gdi::Lookup<IconObject>(reinterpret_cast<HGDIOBJ>(icon));
  if (!object || !dc) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // With neither flag given, both are set, so a call always draws something.
  if (!(flags & DI_NORMAL)) flags |= DI_NORMAL;
  int width = cx ? cx : object->width;
  int height = cy ? cy : object->height;
  HDC memory = CreateCompatibleDC(dc);
  if (!memory) return FALSE;
  HGDIOBJ old = SelectObject(memory, object->mask);
  BOOL ok = TRUE;
  int mode = SetStretchBltMode(dc, COLORONCOLOR);
  // The AND pass must come first. Over a background of 0x336699, an opaque pixel's black mask
  // clears it to 0 and the XOR then puts in the colour; a transparent pixel's white mask keeps
  // 0x336699 and the XOR with black changes nothing. With only one of the flags, that bitmap is
  // simply copied.
  if (flags & DI_MASK) {
    ok = StretchBlt(dc, x, y, width, height, memory, 0, 0, object->width, object->height,
                    (flags & DI_IMAGE) ? SRCAND : SRCCOPY);
  }
  if (ok && (flags & DI_IMAGE)) {
    SelectObject(memory, object->color);
    ok = StretchBlt(dc, x, y, width, height, memory, 0, 0, object->width, object->height,
                    (flags & DI_MASK) ? SRCINVERT : SRCCOPY);
  }
  // The device context is the caller's, so its stretch mode is put back; the icon's bitmap leaves
  // `memory` before that is deleted.
  SetStretchBltMode(dc, mode);
  SelectObject(memory, old);
  DeleteDC(memory);
  return ok;
}
