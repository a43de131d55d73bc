// Image lists: images of one size kept as 32-bit pixels with an optional mask, drawn opaque,
// transparent or blended with the selection colour. A handle is a key into the process's table,
// so a destroyed list is refused rather than touched; a list itself is used by one thread.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "Platform/Controls/CommCtrl.h"
#include "Platform/Gdi/WinGdi.h"

namespace {

// One picture in a list, with both vectors indexed as y * cx + x using the list's cx. Slice fills
// them to the same length and stores black in `pixels` wherever `clear` is 1, which the
// transparent path of ImageList_DrawEx relies on when it ORs the image in.
struct Image {
  std::vector<COLORREF> pixels;  // row by row, top first
  std::vector<uint8_t> clear;    // 1 where the mask lets the background through
};

struct List {
  int cx = 0;
  int cy = 0;
  UINT flags = 0;
  COLORREF background = CLR_NONE;
  std::vector<Image> images;
};

// Maps handle values to lists. `lock` guards the map and `next`, not the contents of a List.
struct Table {
  std::mutex lock;
  std::unordered_map<uintptr_t, std::shared_ptr<List>> lists;
  // Only counts up, so the value of a destroyed list isn't handed to a later one and a stale
  // handle finds nothing.
  uintptr_t next = 0x1000;
};

Table& TheTable() {
  static Table table;
  return table;
}

// Returns a shared reference and gives up the lock before the caller uses the list, so a list
// destroyed meanwhile stays in memory until that caller is done. An unknown handle gives null,
// which callers must test.
std::shared_ptr<List> Find(HIMAGELIST handle) {
  Table& t = TheTable();
  std::lock_guard guard(t.lock);
  auto it = t.lists.find(reinterpret_cast<uintptr_t>(handle));
  return it == t.lists.end() ? nullptr : it->second;
}

// The pixels of a bitmap, top row first; false for a bad handle.
bool ReadBitmap(HBITMAP bitmap, int& width, int& height, std::vector<COLORREF>& pixels) {
  BITMAP info{};
  if (!bitmap || GetObject(bitmap, sizeof info, &info) != sizeof info || info.bmWidth <= 0 || info.bmHeight <= 0) {
    return false;
  }
  width = info.bmWidth;
  height = info.bmHeight;
  BITMAPINFO header{};
  header.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  header.bmiHeader.biWidth = width;
  // A negative height asks GDI for the top row first, matching the order of Image::pixels.
  header.bmiHeader.biHeight = -height;
  header.bmiHeader.biPlanes = 1;
  header.bmiHeader.biBitCount = 32;
  header.bmiHeader.biCompression = BI_RGB;
  // At 32 bits a row needs no padding, so rows follow each other at exactly `width` entries.
  std::vector<uint32_t> raw(static_cast<size_t>(width) * static_cast<size_t>(height));
  HDC dc = CreateCompatibleDC(nullptr);
  int lines = GetDIBits(dc, bitmap, 0, static_cast<UINT>(height), raw.data(), &header, DIB_RGB_COLORS);
  DeleteDC(dc);
  if (lines <= 0) return false;
  pixels.resize(raw.size());
  for (size_t i = 0; i < raw.size(); ++i) {
    uint32_t v = raw[i];
    // DIB pixels hold red in bits 16 to 23, while COLORREF holds it in the low byte, so the
    // channels are swapped. Going through RGB also zeroes the top byte, which keeps later colour
    // comparisons exact.
    pixels[i] = RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
  }
  return true;
}

// Cuts a strip into images of the list's size; with `mask` (same size as the strip) or with the
// colour `maskColor` (CLR_NONE for none) marking what is transparent.
bool Slice(const List& list, HBITMAP strip, HBITMAP mask, COLORREF maskColor, std::vector<Image>& out) {
  int width = 0;
  int height = 0;
  std::vector<COLORREF> pixels;
  if (!ReadBitmap(strip, width, height, pixels)) return false;
  int maskWidth = 0;
  int maskHeight = 0;
  std::vector<COLORREF> maskPixels;
  // A mask that is absent or can't be read does not fail the call; the strip's pixels then count
  // as opaque unless a mask colour applies.
  bool hasMask = (list.flags & ILC_MASK) && mask && ReadBitmap(mask, maskWidth, maskHeight, maskPixels);
  bool byColor = (list.flags & ILC_MASK) && maskColor != CLR_NONE;
  // Leftover columns are dropped: a strip 50 wide with cx 16 gives 3 images and ignores the last 2
  // columns. A strip narrower than cx still gives one image, so a successful call adds at least
  // one entry to `out`.
  int count = std::max(1, width / list.cx);
  for (int n = 0; n < count; ++n) {
    Image image;
    image.pixels.assign(static_cast<size_t>(list.cx) * static_cast<size_t>(list.cy), RGB(0, 0, 0));
    // Cells the strip doesn't reach keep these defaults: black, and transparent if the list has a
    // mask.
    image.clear.assign(image.pixels.size(), (list.flags & ILC_MASK) ? 1 : 0);
    for (int y = 0; y < std::min(list.cy, height); ++y) {
      for (int x = 0; x < list.cx && n * list.cx + x < width; ++x) {
        int sx = n * list.cx + x;
        size_t at = static_cast<size_t>(y) * static_cast<size_t>(list.cx) + static_cast<size_t>(x);
        COLORREF c = pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(sx)];
        bool clear = false;
        // The mask colour takes precedence over a mask bitmap. Its top byte is cut off because the
        // pixels read have none.
        if (byColor) {
          clear = c == (maskColor & 0xFFFFFF);
        } else if (hasMask && sx < maskWidth && y < maskHeight) {
          clear = maskPixels[static_cast<size_t>(y) * static_cast<size_t>(maskWidth) + static_cast<size_t>(sx)] != 0;
        }
        image.clear[at] = clear ? 1 : 0;
        image.pixels[at] = clear ? RGB(0, 0, 0) : c;
      }
    }
    out.push_back(std::move(image));
  }
  return true;
}

// Weighted average per channel, with `percent` from 0 to 100 as the share of `with`. For example,
// 200 blended with 100 at 25 percent gives (200 * 75 + 100 * 25) / 100 = 175.
COLORREF Blend(COLORREF pixel, COLORREF with, int percent) {
  auto mix = [&](int a, int b) { return static_cast<BYTE>((a * (100 - percent) + b * percent) / 100); };
  return RGB(mix(GetRValue(pixel), GetRValue(with)), mix(GetGValue(pixel), GetGValue(with)),
             mix(GetBValue(pixel), GetBValue(with)));
}

// A memory DC over a top-down 32-bit DIB of the given pixels.
struct PixelDC {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
  PixelDC(int width, int height, const std::vector<COLORREF>& pixels) {
    BITMAPINFO header{};
    header.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    header.bmiHeader.biWidth = width;
    header.bmiHeader.biHeight = -height;
    header.bmiHeader.biPlanes = 1;
    header.bmiHeader.biBitCount = 32;
    header.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateDIBSection(dc, &header, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bits) {
      auto* out = static_cast<uint32_t*>(bits);
      for (size_t i = 0; i < pixels.size(); ++i) {
        COLORREF c = pixels[i];
        // The reverse of the swap in ReadBitmap: RGB(255, 0, 0) is 0x0000FF as a COLORREF and is
        // stored as 0xFF0000.
        out[i] = (uint32_t{GetRValue(c)} << 16) | (uint32_t{GetGValue(c)} << 8) | GetBValue(c);
      }
    }
    old = SelectObject(dc, bitmap);
  }
  ~PixelDC() {
    // The bitmap must be out of the DC before it is deleted, so the original object goes back
    // first.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  // Copying is barred because two destructors would then release the same DC and bitmap.
  PixelDC(const PixelDC&) = delete;
  PixelDC& operator=(const PixelDC&) = delete;
};

}  // namespace

// The limit of 4096 per side keeps cx * cy at 16,777,216 pixels or fewer per image. The returned
// handle is a table key and must not be dereferenced.
HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow) {
  (void)initial;
  (void)grow;
  if (cx <= 0 || cy <= 0 || cx > 4096 || cy > 4096) return nullptr;
  auto list = std::make_shared<List>();
  list->cx = cx;
  list->cy = cy;
  list->flags = flags;
  Table& t = TheTable();
  std::lock_guard guard(t.lock);
  uintptr_t key = t.next++;
  t.lists[key] = list;
  return reinterpret_cast<HIMAGELIST>(key);
}

BOOL ImageList_Destroy(HIMAGELIST handle) {
  Table& t = TheTable();
  std::lock_guard guard(t.lock);
  return t.lists.erase(reinterpret_cast<uintptr_t>(handle)) ? TRUE : FALSE;
}

int ImageList_GetImageCount(HIMAGELIST handle) {
  auto list = Find(handle);
  return list ? static_cast<int>(list->images.size()) : 0;
}

// Slices into a local vector first, so a strip that can't be read leaves the list unchanged.
// Returns the index of the first new image: adding 3 images to a list of 5 returns 5.
static int AddImages(HIMAGELIST handle, HBITMAP image, HBITMAP mask, COLORREF maskColor) {
  auto list = Find(handle);
  if (!list) return -1;
  std::vector<Image> added;
  if (!Slice(*list, image, mask, maskColor, added)) return -1;
  int first = static_cast<int>(list->images.size());
  for (Image& each : added) list->images.push_back(std::move(each));
  return first;
}

int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask) { return AddImages(list, image, mask, CLR_NONE); }

int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF maskColor) {
  return AddImages(list, image, nullptr, maskColor);
}

BOOL ImageList_Replace(HIMAGELIST handle, int index, HBITMAP image, HBITMAP mask) {
  auto list = Find(handle);
  if (!list || index < 0 || index >= static_cast<int>(list->images.size())) return FALSE;
  std::vector<Image> added;
  if (!Slice(*list, image, mask, CLR_NONE, added)) return FALSE;
  // Only the first image cut from the bitmap is used, however wide it is; front() is valid because
  // Slice yields at least one on success.
  list->images[static_cast<size_t>(index)] = std::move(added.front());
  return TRUE;
}

// Index -1 empties the list. Removing a single image moves the later ones down by one, so indices
// that callers hold beyond it change meaning.
BOOL ImageList_Remove(HIMAGELIST handle, int index) {
  auto list = Find(handle);
  if (!list) return FALSE;
  if (index == -1) {
    list->images.clear();
    return TRUE;
  }
  if (index < 0 || index >= static_cast<int>(list->images.size())) return FALSE;
  list->images.erase(list->images.begin() + index);
  return TRUE;
}

// Returns the previous colour. CLR_NONE can mean either an unknown handle or a list that had no
// background.
COLORREF ImageList_SetBkColor(HIMAGELIST handle, COLORREF color) {
  auto list = Find(handle);
  if (!list) return CLR_NONE;
  COLORREF old = list->background;
  list->background = color;
  return old;
}

COLORREF ImageList_GetBkColor(HIMAGELIST handle) {
  auto list = Find(handle);
  return list ? list->background : CLR_NONE;
}

BOOL ImageList_GetIconSize(HIMAGELIST handle, int* cx, int* cy) {
  auto list = Find(handle);
  if (!list || !cx || !cy) return FALSE;
  *cx = list->cx;
  *cy = list->cy;
  return TRUE;
}

BOOL ImageList_SetIconSize(HIMAGELIST handle, int cx, int cy) {
  auto list = Find(handle);
  if (!list || cx <= 0 || cy <= 0 || cx > 4096 || cy > 4096) return FALSE;
  list->cx = cx;
  list->cy = cy;
  // Stored images are laid out for the old cx and cy and would be indexed wrongly with the new
  // ones, so they are discarded, even when the size is the same.
  list->images.clear();
  return TRUE;
}

BOOL ImageList_GetImageInfo(HIMAGELIST handle, int index, IMAGEINFO* info) {
  auto list = Find(handle);
  if (!list || !info || index < 0 || index >= static_cast<int>(list->images.size())) return FALSE;
  *info = IMAGEINFO{};
  // The rectangle is the image's place in an imagined single-row strip: index 2 with cx 16 spans
  // 32 to 48.
  info->rcImage = RECT{index * list->cx, 0, (index + 1) * list->cx, list->cy};
  return TRUE;
}

// Composes the result in memory from mask, blend and background, then copies it to `dc`. `dx` and
// `dy` crop from the top left and never stretch; zero or less means full size.
BOOL ImageList_DrawEx(HIMAGELIST handle, int index, HDC dc, int x, int y, int dx, int dy, COLORREF background,
                      COLORREF foreground, UINT style) {
  auto list = Find(handle);
  if (!list || !dc || index < 0 || index >= static_cast<int>(list->images.size())) return FALSE;
  const Image& image = list->images[static_cast<size_t>(index)];
  int width = dx > 0 ? std::min(dx, list->cx) : list->cx;
  int height = dy > 0 ? std::min(dy, list->cy) : list->cy;
  bool masked = (list->flags & ILC_MASK) != 0;
  if (background == CLR_DEFAULT) background = list->background;
  // Without a mask the list draws opaque whatever the style. With one, a background of CLR_NONE
  // has the same effect as ILD_TRANSPARENT.
  bool transparent = masked && ((style & ILD_TRANSPARENT) || background == CLR_NONE);
  // The 50 percent style wins if both are set. A foreground of CLR_NONE turns blending off below,
  // while CLR_DEFAULT selects the highlight colour.
  int percent = (style & ILD_BLEND50) ? 50 : (style & ILD_BLEND25) ? 25 : 0;
  COLORREF blendWith = foreground == CLR_DEFAULT || foreground == CLR_NONE ? GetSysColor(COLOR_HIGHLIGHT) : foreground;
  if (foreground == CLR_NONE) percent = 0;

  std::vector<COLORREF> colors(static_cast<size_t>(width) * static_cast<size_t>(height));
  std::vector<COLORREF> mask(colors.size());
  for (int row = 0; row < height; ++row) {
    for (int col = 0; col < width; ++col) {
      // Source and target have different strides when cropped: with cx 16 and width 10, row 2
      // column 3 reads entry 35 and writes entry 23.
      size_t from = static_cast<size_t>(row) * static_cast<size_t>(list->cx) + static_cast<size_t>(col);
      size_t to = static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(col);
      bool clear = masked && image.clear[from];
      // Draws the mask itself, white for clear and black for opaque; `mask` stays unused because
      // this style takes the plain copy below.
      if (style & ILD_MASK) {
        colors[to] = clear ? RGB(255, 255, 255) : RGB(0, 0, 0);
        continue;
      }
      COLORREF c = image.pixels[from];
      if (percent && !clear) c = Blend(c, blendWith, percent);
      // In a transparent draw clear pixels are left black and unblended, since any other value
      // would be ORed into the destination.
      if (clear && !transparent) c = background == CLR_NONE ? RGB(0, 0, 0) : background;
      colors[to] = c;
      mask[to] = clear ? RGB(255, 255, 255) : RGB(0, 0, 0);
    }
  }
  PixelDC source(width, height, colors);
  if (transparent && !(style & ILD_MASK)) {
    // Keep the destination where the mask is white, then put the image (black there) over it.
    PixelDC holes(width, height, mask);
    // The AND must come first: it blackens the destination under opaque pixels, so the OR that
    // follows yields exactly the image's colours there.
    BitBlt(dc, x, y, width, height, holes.dc, 0, 0, SRCAND);
    BitBlt(dc, x, y, width, height, source.dc, 0, 0, SRCPAINT);
  } else {
    BitBlt(dc, x, y, width, height, source.dc, 0, 0, SRCCOPY);
  }
  return TRUE;
}

BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style) {
  // Zero extents draw the full image, and the two defaults pick the list's own background and the
  // highlight colour for blending.
  return ImageList_DrawEx(list, index, dc, x, y, 0, 0, CLR_DEFAULT, CLR_DEFAULT, style);
}
