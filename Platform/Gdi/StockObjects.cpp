// Stock objects, system colours, pens, brushes and palettes.
#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>

#include "Platform/Gdi/DeviceContext.h"
#include "Platform/Gdi/Font.h"
#include "Platform/Kernel/Thread.h"
#include "Platform/Kernel/WinError.h"
#include "Platform/Window/WindowManager.h"
#include "Platform/Window/WindowMessages.h"

namespace platform::gdi {
namespace {

// The platform's default colour scheme. COLOR_STATIC and COLOR_STATICTEXT are the board's
// colours of static controls.
constexpr COLORREF kDefaultSysColors[C_SYS_COLOR_TYPES] = {
    RGB(192, 192, 192),  // COLOR_SCROLLBAR
    RGB(0, 128, 128),    // COLOR_BACKGROUND
    RGB(0, 0, 128),      // COLOR_ACTIVECAPTION
    RGB(128, 128, 128),  // COLOR_INACTIVECAPTION
    RGB(192, 192, 192),  // COLOR_MENU
    RGB(255, 255, 255),  // COLOR_WINDOW
    RGB(0, 0, 0),        // COLOR_WINDOWFRAME
    RGB(0, 0, 0),        // COLOR_MENUTEXT
    RGB(0, 0, 0),        // COLOR_WINDOWTEXT
    RGB(255, 255, 255),  // COLOR_CAPTIONTEXT
    RGB(192, 192, 192),  // COLOR_ACTIVEBORDER
    RGB(192, 192, 192),  // COLOR_INACTIVEBORDER
    RGB(128, 128, 128),  // COLOR_APPWORKSPACE
    RGB(0, 0, 128),      // COLOR_HIGHLIGHT
    RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
    RGB(192, 192, 192),  // COLOR_BTNFACE
    RGB(128, 128, 128),  // COLOR_BTNSHADOW
    RGB(128, 128, 128),  // COLOR_GRAYTEXT
    RGB(0, 0, 0),        // COLOR_BTNTEXT
    RGB(192, 192, 192),  // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
    RGB(0, 0, 0),        // COLOR_3DDKSHADOW
    RGB(192, 192, 192),  // COLOR_3DLIGHT
    RGB(0, 0, 0),        // COLOR_INFOTEXT
    RGB(255, 255, 225),  // COLOR_INFOBK
    RGB(192, 192, 192),  // COLOR_STATIC
    RGB(0, 0, 0),        // COLOR_STATICTEXT
    RGB(0, 0, 128),      // COLOR_GRADIENTACTIVECAPTION
    RGB(128, 128, 128),  // COLOR_GRADIENTINACTIVECAPTION
};

std::array<std::atomic<COLORREF>, C_SYS_COLOR_TYPES>& SysColors() {
  static auto* colors = [] {
    auto* table = new std::array<std::atomic<COLORREF>, C_SYS_COLOR_TYPES>;
    for (int i = 0; i < C_SYS_COLOR_TYPES; ++i) (*table)[i].store(kDefaultSysColors[i]);
    return table;
  }();
  return *colors;
}

// A system colour index, with or without the flag; -1 when out of range.
int SysColorIndex(long long index) {
  index &= ~static_cast<long long>(SYS_COLOR_INDEX_FLAG);
  return index >= 0 && index < C_SYS_COLOR_TYPES ? static_cast<int>(index) : -1;
}

std::shared_ptr<Pen> MakePen(int style, int width, COLORREF color) {
  auto pen = std::make_shared<Pen>();
  pen->logical.lopnStyle = static_cast<UINT>(style);
  pen->logical.lopnWidth = POINT{width, 0};
  pen->logical.lopnColor = color;
  return pen;
}

std::shared_ptr<Brush> MakeBrush(UINT style, COLORREF color, int hatch = 0) {
  auto brush = std::make_shared<Brush>();
  brush->style = style;
  brush->color = color;
  brush->hatch = hatch;
  return brush;
}

std::shared_ptr<Font> MakeStockFont(const char16_t* face, LONG height, LONG weight, BYTE pitch) {
  LOGFONTW lf{};
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfPitchAndFamily = pitch;
  for (int i = 0; face[i] && i < LF_FACESIZE - 1; ++i) lf.lfFaceName[i] = face[i];
  return MakeFont(lf);
}

struct Stock {
  std::array<ObjectPtr, DEFAULT_GUI_FONT + 1> objects;
  std::shared_ptr<Bitmap> bitmap;
  std::shared_ptr<Palette> palette;
  std::array<std::shared_ptr<Brush>, C_SYS_COLOR_TYPES> sysBrushes;

  Stock() {
    objects[WHITE_BRUSH] = MakeBrush(BS_SOLID, RGB(255, 255, 255));
    objects[LTGRAY_BRUSH] = MakeBrush(BS_SOLID, RGB(192, 192, 192));
    objects[GRAY_BRUSH] = MakeBrush(BS_SOLID, RGB(128, 128, 128));
    objects[DKGRAY_BRUSH] = MakeBrush(BS_SOLID, RGB(64, 64, 64));
    objects[BLACK_BRUSH] = MakeBrush(BS_SOLID, RGB(0, 0, 0));
    objects[NULL_BRUSH] = MakeBrush(BS_NULL, 0);
    objects[WHITE_PEN] = MakePen(PS_SOLID, 0, RGB(255, 255, 255));
    objects[BLACK_PEN] = MakePen(PS_SOLID, 0, RGB(0, 0, 0));
    objects[NULL_PEN] = MakePen(PS_NULL, 0, 0);
    objects[OEM_FIXED_FONT] = MakeStockFont(u"Courier New", 16, FW_NORMAL, FIXED_PITCH | FF_MODERN);
    objects[ANSI_FIXED_FONT] = MakeStockFont(u"Courier New", 16, FW_NORMAL, FIXED_PITCH | FF_MODERN);
    objects[ANSI_VAR_FONT] = MakeStockFont(u"Tahoma", -11, FW_NORMAL, VARIABLE_PITCH | FF_SWISS);
    objects[SYSTEM_FONT] = MakeStockFont(u"System", 16, FW_NORMAL, VARIABLE_PITCH | FF_SWISS);
    objects[DEVICE_DEFAULT_FONT] = MakeStockFont(u"System", 16, FW_NORMAL, VARIABLE_PITCH | FF_SWISS);
    objects[SYSTEM_FIXED_FONT] = MakeStockFont(u"Courier New", 16, FW_NORMAL, FIXED_PITCH | FF_MODERN);
    objects[DEFAULT_GUI_FONT] = MakeStockFont(u"Tahoma", -11, FW_NORMAL, VARIABLE_PITCH | FF_SWISS);

    palette = std::make_shared<Palette>();
    std::vector<RGBQUAD> table = DefaultColorTable(PixelFormat::Index8);
    for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 246, 247, 248, 249, 250, 251, 252, 253, 254, 255}) {
      palette->entries.push_back(PALETTEENTRY{table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue, 0});
    }
    objects[DEFAULT_PALETTE] = palette;

    bitmap = std::make_shared<Bitmap>();
    bitmap->surface = Surface::Create(1, 1, PixelFormat::Mono1);

    for (int i = 0; i < C_SYS_COLOR_TYPES; ++i) {
      sysBrushes[i] = MakeBrush(BS_SOLID, 0);
      sysBrushes[i]->sysColor = i;
      InsertStockObject(sysBrushes[i]);
    }
    for (auto& object : objects) {
      if (object) InsertStockObject(object);
    }
    InsertStockObject(bitmap);
  }
};

Stock& TheStock() {
  static auto* stock = new Stock;  // stock objects live as long as the process
  return *stock;
}

}  // namespace

COLORREF Brush::Color() const {
  return sysColor >= 0 ? SysColors()[static_cast<size_t>(sysColor)].load() : color;
}

ObjectPtr StockObject(int index) {
  if (index < 0 || index > DEFAULT_GUI_FONT) return nullptr;
  return TheStock().objects[static_cast<size_t>(index)];
}

std::shared_ptr<Bitmap> DefaultBitmap() { return TheStock().bitmap; }

std::shared_ptr<Palette> DefaultPalette() { return TheStock().palette; }

std::shared_ptr<Brush> BrushFromHandle(HBRUSH handle) {
  auto value = reinterpret_cast<uintptr_t>(handle);
  // (HBRUSH)(COLOR_xxx + 1): a small number, with or without the flag.
  if (value != 0 && (value & ~static_cast<uintptr_t>(SYS_COLOR_INDEX_FLAG)) <= C_SYS_COLOR_TYPES) {
    int index = SysColorIndex(static_cast<long long>(value) - 1);
    return index >= 0 ? TheStock().sysBrushes[static_cast<size_t>(index)] : nullptr;
  }
  return Lookup<Brush>(handle);
}

}  // namespace platform::gdi

using namespace platform;
using namespace platform::gdi;

DWORD GetSysColor(int index) {
  int i = SysColorIndex(index);
  return i >= 0 ? SysColors()[static_cast<size_t>(i)].load() : 0;
}

HBRUSH GetSysColorBrush(int index) {
  int i = SysColorIndex(index);
  return i >= 0 ? static_cast<HBRUSH>(TheStock().sysBrushes[static_cast<size_t>(i)]->handle) : nullptr;
}

BOOL SetSysColors(int count, const INT* indexes, const COLORREF* colors) {
  if (count < 0 || (count > 0 && (!indexes || !colors))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  for (int k = 0; k < count; ++k) {
    int i = SysColorIndex(indexes[k]);
    if (i >= 0) SysColors()[static_cast<size_t>(i)].store(colors[k] & 0x00FFFFFF);
  }
  // Every top-level window of the process hears of it; the colours are the process's own.
  if (count > 0) {
    EnumWindows(
        [](HWND hwnd, LPARAM) -> BOOL {
          DWORD process = 0;
          GetWindowThreadProcessId(hwnd, &process);
          if (process == GetCurrentProcessId()) PostMessage(hwnd, WM_SYSCOLORCHANGE, 0, 0);
          return TRUE;
        },
        0);
  }
  return TRUE;
}

HPEN CreatePen(int style, int width, COLORREF color) {
  if ((style & PS_STYLE_MASK) > PS_INSIDEFRAME) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return static_cast<HPEN>(InsertObject(MakePen(style, std::max(width, 0), color)));
}

HPEN CreatePenIndirect(const LOGPEN* pen) {
  if (!pen) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return CreatePen(static_cast<int>(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor);
}

HBRUSH CreateSolidBrush(COLORREF color) { return static_cast<HBRUSH>(InsertObject(MakeBrush(BS_SOLID, color))); }

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
  if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return static_cast<HBRUSH>(InsertObject(MakeBrush(BS_HATCHED, color, hatch)));
}

HBRUSH CreatePatternBrush(HBITMAP handle) {
  std::shared_ptr<Bitmap> bitmap = Lookup<Bitmap>(handle);
  if (!bitmap) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // The brush keeps its own copy: the bitmap may be changed or deleted afterwards.
  const Surface& from = *bitmap->surface;
  SurfacePtr copy = Surface::Create(from.Width(), from.Height(), from.Format());
  if (!copy) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  copy->SetColors(0, from.ColorCount(), from.Colors());
  for (int y = 0; y < from.Height(); ++y) std::memcpy(copy->Row(y), from.Row(y), from.RowBytes());
  auto brush = MakeBrush(BS_PATTERN, 0);
  brush->pattern = std::move(copy);
  brush->patternHandle = handle;
  return static_cast<HBRUSH>(InsertObject(std::move(brush)));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
  if (!brush) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  switch (brush->lbStyle) {
    case BS_SOLID:
      return CreateSolidBrush(brush->lbColor);
    case BS_NULL:
      return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    case BS_HATCHED:
      return CreateHatchBrush(static_cast<int>(brush->lbHatch), brush->lbColor);
    case BS_PATTERN:
      return CreatePatternBrush(reinterpret_cast<HBITMAP>(brush->lbHatch));
    default:
      SetLastError(ERROR_NOT_SUPPORTED);
      return nullptr;
  }
}

// ---------------------------------------------------------------------------------------------
// Palettes.

HPALETTE CreatePalette(const LOGPALETTE* logical) {
  // The board's palettes have at most 256 entries.
  if (!logical || logical->palVersion != 0x300 || logical->palNumEntries == 0 || logical->palNumEntries > 256) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto palette = std::make_shared<Palette>();
  palette->entries.assign(logical->palPalEntry, logical->palPalEntry + logical->palNumEntries);
  return static_cast<HPALETTE>(InsertObject(std::move(palette)));
}

HPALETTE SelectPalette(HDC hdc, HPALETTE handle, BOOL forceBackground) {
  auto palette = Lookup<Palette>(handle);
  if (!palette) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  DcLock dc(hdc);
  if (!dc) return nullptr;
  if (!AcquireSelection(*palette, dc.operator->())) return nullptr;
  HPALETTE previous = static_cast<HPALETTE>(dc->state.palette.handle());
  dc->state.palette = Selected<Palette>(palette);
  return previous;
}

UINT RealizePalette(HDC hdc) {
  DcLock dc(hdc);
  if (!dc) return GDI_ERROR;
  // Only an indexed surface maps palette entries; the screen is direct colour.
  if (!IsIndexed(dc->surface->Format()) || !dc->state.palette) return 0;
  std::lock_guard guard(dc->state.palette->lock);
  return static_cast<UINT>(std::min<size_t>(dc->state.palette->entries.size(), dc->surface->ColorCount()));
}

UINT GetPaletteEntries(HPALETTE handle, UINT start, UINT count, LPPALETTEENTRY entries) {
  auto palette = Lookup<Palette>(handle);
  if (!palette) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  std::lock_guard guard(palette->lock);
  auto size = static_cast<UINT>(palette->entries.size());
  if (!entries) return size;
  if (start >= size) return 0;
  UINT n = std::min(count, size - start);
  std::copy_n(palette->entries.begin() + start, n, entries);
  return n;
}

UINT SetPaletteEntries(HPALETTE handle, UINT start, UINT count, const PALETTEENTRY* entries) {
  auto palette = Lookup<Palette>(handle);
  if (!palette || palette->stock || !entries) {
    SetLastError(palette ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return 0;
  }
  std::lock_guard guard(palette->lock);
  auto size = static_cast<UINT>(palette->entries.size());
  if (start >= size) return 0;
  UINT n = std::min(count, size - start);
  std::copy_n(entries, n, palette->entries.begin() + start);
  return n;
}

UINT GetNearestPaletteIndex(HPALETTE handle, COLORREF color) {
  auto palette = Lookup<Palette>(handle);
  if (!palette) {
    SetLastError(ERROR_INVALID_HANDLE);
    return CLR_INVALID;
  }
  std::lock_guard guard(palette->lock);
  UINT best = CLR_INVALID;
  long bestDistance = 0x7FFFFFFF;
  for (size_t i = 0; i < palette->entries.size(); ++i) {
    const PALETTEENTRY& e = palette->entries[i];
    long dr = static_cast<long>(e.peRed) - GetRValue(color), dg = static_cast<long>(e.peGreen) - GetGValue(color),
         db = static_cast<long>(e.peBlue) - GetBValue(color);
    long distance = dr * dr + dg * dg + db * db;
    if (distance < bestDistance) {
      bestDistance = distance;
      best = static_cast<UINT>(i);
    }
  }
  return best;
}
