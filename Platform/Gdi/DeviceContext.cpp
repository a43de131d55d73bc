#include "Platform/Gdi/DeviceContext.h"

#include <algorithm>

#include "Platform/Gdi/FrameLock.h"
#include "Platform/Gdi/SurfaceDC.h"
#include "Platform/Gdi/WinRect.h"
#include "Platform/Kernel/WinError.h"

namespace platform::gdi {
namespace {

std::mutex g_screenLock;
SurfacePtr g_screen;

template <typename T>
Selected<T> SelectInto(const std::shared_ptr<T>& object, const void* context) {
  if (!object || !AcquireSelection(*object, context)) return Selected<T>();
  return Selected<T>(object);
}

// A new context's state: the stock objects, the default palette.
void InitialState(DeviceContext& dc) {
  dc.state.pen = SelectInto(std::static_pointer_cast<Pen>(StockObject(BLACK_PEN)), &dc);
  dc.state.brush = SelectInto(std::static_pointer_cast<Brush>(StockObject(WHITE_BRUSH)), &dc);
  dc.state.font = SelectInto(std::static_pointer_cast<Font>(StockObject(SYSTEM_FONT)), &dc);
  dc.state.palette = SelectInto(DefaultPalette(), &dc);
  if (dc.IsMemory()) {
    dc.state.bitmap = SelectInto(DefaultBitmap(), &dc);
    dc.surface = dc.state.bitmap->surface;
  }
}

HDC InsertDc(std::shared_ptr<DeviceContext> dc) {
  return static_cast<HDC>(InsertObject(std::move(dc)));
}

RECT SurfaceRect(const Surface& s) { return RECT{0, 0, s.Width(), s.Height()}; }

// The device area when no clip region is selected: the surface seen from the device origin.
Region DeviceArea(const DeviceContext& dc) {
  RECT r = SurfaceRect(*dc.surface);
  OffsetRect(&r, -dc.origin.x, -dc.origin.y);
  return Region(r);
}

int CombineClip(DeviceContext& dc, const Region& with, int mode) {
  Region current = dc.state.clip ? *dc.state.clip : DeviceArea(dc);
  Region result;
  if (!Region::Combine(current, with, mode, result)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return ERROR;
  }
  dc.state.clip = std::make_shared<const Region>(std::move(result));
  dc.InvalidateClip();
  return dc.Clip().Type();
}

RECT LogicalToDevice(const DeviceContext& dc, int left, int top, int right, int bottom) {
  auto dx = [&](long long x) { return ClampCoordinate(x - dc.state.windowOrg.x + dc.state.viewportOrg.x); };
  auto dy = [&](long long y) { return ClampCoordinate(y - dc.state.windowOrg.y + dc.state.viewportOrg.y); };
  RECT r{dx(left), dy(top), dx(right), dy(bottom)};
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  return r;
}

}  // namespace

int ClampCoordinate(long long value) {
  return static_cast<int>(std::clamp<long long>(value, -kCoordinateLimit, kCoordinateLimit));
}

DeviceContext::~DeviceContext() = default;

const Region& DeviceContext::Clip() {
  if (m_clipValid) return m_clip;
  Region area(SurfaceRect(*surface));
  if (visible) Region::Combine(area, *visible, RGN_AND, area);
  if (state.clip) {
    Region clip = *state.clip;
    if (clip.Offset(origin.x, origin.y)) {
      Region::Combine(area, clip, RGN_AND, area);
    } else {
      area = Region();
    }
  }
  m_clip = std::move(area);
  m_clipValid = true;
  return m_clip;
}

COLORREF DeviceContext::Resolve(COLORREF color) const {
  if ((color >> 24) == 1 && state.palette) {
    std::lock_guard guard(state.palette->lock);
    const auto& entries = state.palette->entries;
    size_t index = color & 0xFFFF;
    if (index >= entries.size()) index = 0;
    if (entries.empty()) return 0;
    return RGB(entries[index].peRed, entries[index].peGreen, entries[index].peBlue);
  }
  return color & 0x00FFFFFF;
}

DcLock::DcLock(HDC dc) : m_dc(Lookup<DeviceContext>(dc)) {
  if (!m_dc) {
    SetLastError(ERROR_INVALID_HANDLE);
    return;
  }
  m_lock = std::unique_lock(m_dc->lock);
  m_frame.Take(*m_dc);
}

void FrameGuard::Take(const DeviceContext& dc) {
  if (FrameLock* frame = dc.surface ? dc.surface->GetFrameLock() : nullptr) {
    m_lock = std::unique_lock(frame->mutex);
  }
}

DcPairLock::DcPairLock(HDC first, HDC second, bool secondRequired)
    : m_first(Lookup<DeviceContext>(first)), m_second(second ? Lookup<DeviceContext>(second) : nullptr) {
  if (!m_first || (!m_second && (second || secondRequired))) {
    SetLastError(ERROR_INVALID_HANDLE);
    return;
  }
  if (!m_second || m_second == m_first) {
    m_lockA = std::unique_lock(m_first->lock);
  } else {
    m_lockA = std::unique_lock(m_first->lock, std::defer_lock);
    m_lockB = std::unique_lock(m_second->lock, std::defer_lock);
    std::lock(m_lockA, m_lockB);
  }
  // Frame locks are recursive: two DCs of one surface take its lock twice, harmlessly.
  m_frameA.Take(*m_first);
  if (m_second) m_frameB.Take(*m_second);
  m_ok = true;
}

}  // namespace platform::gdi

// ---------------------------------------------------------------------------------------------
// The screen and the window manager's seam.

namespace platform {

using namespace gdi;

void SetScreenSurface(SurfacePtr surface) {
  std::lock_guard guard(g_screenLock);
  g_screen = std::move(surface);
}

SurfacePtr ScreenSurface() {
  std::lock_guard guard(g_screenLock);
  return g_screen;
}

SurfacePtr WrapFramebuffer(void* pixels) { return Surface::Wrap(pixels, 800, 600, 2048, PixelFormat::Rgb565); }

HDC CreateSurfaceDC(SurfacePtr surface, POINT origin, HRGN visible) {
  if (!surface) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto dc = std::make_shared<DeviceContext>(false);
  if (visible) {
    auto region = Lookup<RegionObject>(visible);
    if (!region) {
      SetLastError(ERROR_INVALID_HANDLE);
      return nullptr;
    }
    dc->visible = std::make_shared<const Region>(region->Copy());
  }
  dc->surface = std::move(surface);
  dc->origin = POINT{ClampCoordinate(origin.x), ClampCoordinate(origin.y)};
  InitialState(*dc);
  return InsertDc(std::move(dc));
}

BOOL SetSurfaceDCArea(HDC hdc, POINT origin, HRGN visible) {
  std::shared_ptr<const Region> copy;
  if (visible) {
    auto region = Lookup<RegionObject>(visible);
    if (!region) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    copy = std::make_shared<const Region>(region->Copy());
  }
  DcLock dc(hdc);
  if (!dc) return FALSE;
  if (dc->IsMemory()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  dc->origin = POINT{ClampCoordinate(origin.x), ClampCoordinate(origin.y)};
  dc->visible = std::move(copy);
  dc->InvalidateClip();
  return TRUE;
}

HBITMAP CreateSurfaceBitmap(SurfacePtr surface) {
  if (!surface) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto bitmap = std::make_shared<Bitmap>();
  bitmap->surface = std::move(surface);
  return static_cast<HBITMAP>(InsertObject(std::move(bitmap)));
}

SurfacePtr SurfaceOfDC(HDC hdc) {
  DcLock dc(hdc);
  return dc ? dc->surface : nullptr;
}

SurfacePtr SurfaceOfBitmap(HBITMAP handle) {
  auto bitmap = Lookup<Bitmap>(handle);
  return bitmap ? bitmap->surface : nullptr;
}

}  // namespace platform

// ---------------------------------------------------------------------------------------------
// Creation, state and selection.

using namespace platform;
using namespace platform::gdi;

HDC CreateCompatibleDC(HDC hdc) {
  if (hdc && !Lookup<DeviceContext>(hdc)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  auto dc = std::make_shared<DeviceContext>(true);
  InitialState(*dc);
  return InsertDc(std::move(dc));
}

HDC CreateDC(LPCWSTR driver, LPCWSTR device, LPCWSTR output, const void* initData) {
  static const WCHAR kDisplay[] = u"DISPLAY";
  bool display = false;
  for (LPCWSTR name : {driver, device}) {
    if (!name) continue;
    size_t i = 0;
    while (kDisplay[i] && name[i] && (name[i] == kDisplay[i] || name[i] == kDisplay[i] + 32)) ++i;
    if (!kDisplay[i] && !name[i]) display = true;
  }
  SurfacePtr screen = ScreenSurface();
  if (!display || !screen) {
    SetLastError(display ? ERROR_DEVICE_NOT_AVAILABLE : ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return CreateSurfaceDC(screen, POINT{0, 0}, nullptr);
}

BOOL DeleteDC(HDC hdc) {
  auto dc = Lookup<DeviceContext>(hdc);
  if (!dc) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  DWORD error;
  if (!RemoveObject(hdc, error)) {
    SetLastError(error);
    return FALSE;
  }
  // Let go of the selections now rather than when the last caller inside a call lets go.
  std::lock_guard guard(dc->lock);
  dc->saved.clear();
  dc->state = DcState();
  return TRUE;
}

int SaveDC(HDC hdc) {
  DcLock dc(hdc);
  if (!dc) return 0;
  dc->saved.push_back(dc->state);
  return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int level) {
  DcLock dc(hdc);
  if (!dc) return FALSE;
  int count = static_cast<int>(dc->saved.size());
  int target = level < 0 ? count + 1 + level : level;
  if (level == 0 || target < 1 || target > count) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DcState state = std::move(dc->saved[static_cast<size_t>(target - 1)]);
  dc->saved.resize(static_cast<size_t>(target - 1));
  if (dc->IsMemory() && state.bitmap) dc->surface = state.bitmap->surface;
  dc->state = std::move(state);
  dc->InvalidateClip();
  return TRUE;
}

int GetDeviceCaps(HDC hdc, int index) {
  DcLock dc(hdc);
  if (!dc) return 0;
  // A memory DC answers for the device it is compatible with: the screen.
  SurfacePtr device = dc->IsMemory() ? ScreenSurface() : dc->surface;
  int width = device ? device->Width() : 800;
  int height = device ? device->Height() : 600;
  int bpp = device ? device->Bpp() : 16;
  switch (index) {
    case DRIVERVERSION:
      return 0x0400;
    case TECHNOLOGY:
      return DT_RASDISPLAY;
    case HORZSIZE:
      return width * 254 / 960;  // millimetres at 96 pixels per inch
    case VERTSIZE:
      return height * 254 / 960;
    case HORZRES:
      return width;
    case VERTRES:
      return height;
    case BITSPIXEL:
      return bpp;
    case PLANES:
      return 1;
    case NUMBRUSHES:
    case NUMPENS:
    case NUMFONTS:
      return -1;
    case NUMCOLORS:
      return bpp <= 8 ? (1 << bpp) : -1;
    case RASTERCAPS:
      return RC_BITBLT | RC_STRETCHBLT | RC_DIBTODEV | RC_STRETCHDIB | (bpp <= 8 ? RC_PALETTE : 0);
    case LOGPIXELSX:
    case LOGPIXELSY:
      return 96;
    case SIZEPALETTE:
      return bpp <= 8 ? (1 << bpp) : 0;
    case NUMRESERVED:
      return bpp <= 8 ? 20 : 0;
    case COLORRES:
      return bpp <= 8 ? 18 : (bpp == 16 ? 16 : 24);
    default:
      return 0;
  }
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ handle) {
  ObjectPtr object = LookupObject(handle);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (object->type == OBJ_REGION) {
    int type = SelectClipRgn(hdc, static_cast<HRGN>(handle));
    return type == ERROR ? HGDI_ERROR : reinterpret_cast<HGDIOBJ>(static_cast<INT_PTR>(type));
  }
  DcLock dc(hdc);
  if (!dc) return nullptr;
  HGDIOBJ previous = nullptr;
  switch (object->type) {
    case OBJ_PEN: {
      auto selected = SelectInto(std::static_pointer_cast<Pen>(object), dc.operator->());
      previous = dc->state.pen.handle();
      dc->state.pen = std::move(selected);
      dc->styleStep = 0;
      break;
    }
    case OBJ_BRUSH: {
      auto selected = SelectInto(std::static_pointer_cast<Brush>(object), dc.operator->());
      previous = dc->state.brush.handle();
      dc->state.brush = std::move(selected);
      break;
    }
    case OBJ_FONT: {
      auto selected = SelectInto(std::static_pointer_cast<Font>(object), dc.operator->());
      previous = dc->state.font.handle();
      dc->state.font = std::move(selected);
      break;
    }
    case OBJ_BITMAP: {
      if (!dc->IsMemory()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
      }
      auto selected = SelectInto(std::static_pointer_cast<Bitmap>(object), dc.operator->());
      if (!selected) {
        SetLastError(ERROR_BUSY);  // selected into another DC
        return nullptr;
      }
      previous = dc->state.bitmap.handle();
      dc->surface = selected->surface;
      dc->state.bitmap = std::move(selected);
      dc->InvalidateClip();
      break;
    }
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
  }
  return previous;
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
  DcLock dc(hdc);
  if (!dc) return nullptr;
  switch (type) {
    case OBJ_PEN:
      return dc->state.pen.handle();
    case OBJ_BRUSH:
      return dc->state.brush.handle();
    case OBJ_FONT:
      return dc->state.font.handle();
    case OBJ_PAL:
      return dc->state.palette.handle();
    case OBJ_BITMAP:
      return dc->state.bitmap.handle();
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
  }
}

// ---------------------------------------------------------------------------------------------
// Coordinates.

namespace {

BOOL SetPoint(HDC hdc, POINT DcState::*member, int x, int y, LPPOINT previous, bool offset) {
  DcLock dc(hdc);
  if (!dc) return FALSE;
  POINT& p = dc->state.*member;
  if (previous) *previous = p;
  if (offset) {
    p = POINT{ClampCoordinate(static_cast<long long>(p.x) + x), ClampCoordinate(static_cast<long long>(p.y) + y)};
  } else {
    p = POINT{ClampCoordinate(x), ClampCoordinate(y)};
  }
  dc->InvalidateClip();
  return TRUE;
}

BOOL GetPoint(HDC hdc, POINT DcState::*member, LPPOINT out) {
  DcLock dc(hdc);
  if (!dc || !out) {
    if (dc) SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *out = dc->state.*member;
  return TRUE;
}

}  // namespace

BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT previous) {
  return SetPoint(hdc, &DcState::viewportOrg, x, y, previous, false);
}
BOOL GetViewportOrgEx(HDC hdc, LPPOINT origin) { return GetPoint(hdc, &DcState::viewportOrg, origin); }
BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, LPPOINT previous) {
  return SetPoint(hdc, &DcState::viewportOrg, dx, dy, previous, true);
}
BOOL SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT previous) {
  return SetPoint(hdc, &DcState::windowOrg, x, y, previous, false);
}
BOOL GetWindowOrgEx(HDC hdc, LPPOINT origin) { return GetPoint(hdc, &DcState::windowOrg, origin); }
BOOL OffsetWindowOrgEx(HDC hdc, int dx, int dy, LPPOINT previous) {
  return SetPoint(hdc, &DcState::windowOrg, dx, dy, previous, true);
}
BOOL SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT previous) {
  return SetPoint(hdc, &DcState::brushOrg, x, y, previous, false);
}
BOOL GetBrushOrgEx(HDC hdc, LPPOINT origin) { return GetPoint(hdc, &DcState::brushOrg, origin); }
BOOL GetCurrentPositionEx(HDC hdc, LPPOINT position) { return GetPoint(hdc, &DcState::position, position); }

BOOL LPtoDP(HDC hdc, LPPOINT points, int count) {
  DcLock dc(hdc);
  if (!dc) return FALSE;
  for (int i = 0; points && i < count; ++i) {
    points[i].x = ClampCoordinate(static_cast<long long>(points[i].x) - dc->state.windowOrg.x + dc->state.viewportOrg.x);
    points[i].y = ClampCoordinate(static_cast<long long>(points[i].y) - dc->state.windowOrg.y + dc->state.viewportOrg.y);
  }
  return TRUE;
}

BOOL DPtoLP(HDC hdc, LPPOINT points, int count) {
  DcLock dc(hdc);
  if (!dc) return FALSE;
  for (int i = 0; points && i < count; ++i) {
    points[i].x = ClampCoordinate(static_cast<long long>(points[i].x) + dc->state.windowOrg.x - dc->state.viewportOrg.x);
    points[i].y = ClampCoordinate(static_cast<long long>(points[i].y) + dc->state.windowOrg.y - dc->state.viewportOrg.y);
  }
  return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Colours and modes.

namespace {

template <typename T>
T Exchange(HDC hdc, T DcState::*member, T value, T failure) {
  DcLock dc(hdc);
  if (!dc) return failure;
  T previous = dc->state.*member;
  dc->state.*member = value;
  return previous;
}

template <typename T>
T Read(HDC hdc, T DcState::*member, T failure) {
  DcLock dc(hdc);
  return dc ? dc->state.*member : failure;
}

template <typename T>
T ExchangeChecked(HDC hdc, T DcState::*member, T value, T low, T high) {
  if (value < low || value > high) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return Exchange(hdc, member, value, T{0});
}

}  // namespace

COLORREF SetTextColor(HDC hdc, COLORREF color) { return Exchange(hdc, &DcState::textColor, color, CLR_INVALID); }
COLORREF GetTextColor(HDC hdc) { return Read(hdc, &DcState::textColor, CLR_INVALID); }
COLORREF SetBkColor(HDC hdc, COLORREF color) { return Exchange(hdc, &DcState::bkColor, color, CLR_INVALID); }
COLORREF GetBkColor(HDC hdc) { return Read(hdc, &DcState::bkColor, CLR_INVALID); }
int SetBkMode(HDC hdc, int mode) { return ExchangeChecked(hdc, &DcState::bkMode, mode, TRANSPARENT, OPAQUE); }
int GetBkMode(HDC hdc) { return Read(hdc, &DcState::bkMode, 0); }
int SetROP2(HDC hdc, int rop2) { return ExchangeChecked(hdc, &DcState::rop2, rop2, R2_BLACK, R2_WHITE); }
int GetROP2(HDC hdc) { return Read(hdc, &DcState::rop2, 0); }
int SetPolyFillMode(HDC hdc, int mode) {
  return ExchangeChecked(hdc, &DcState::polyFillMode, mode, ALTERNATE, WINDING);
}
int GetPolyFillMode(HDC hdc) { return Read(hdc, &DcState::polyFillMode, 0); }
int SetStretchBltMode(HDC hdc, int mode) {
  return ExchangeChecked(hdc, &DcState::stretchMode, mode, BLACKONWHITE, HALFTONE);
}
int GetStretchBltMode(HDC hdc) { return Read(hdc, &DcState::stretchMode, 0); }
UINT SetTextAlign(HDC hdc, UINT align) {
  return Exchange(hdc, &DcState::textAlign, align & TA_MASK, static_cast<UINT>(GDI_ERROR));
}
UINT GetTextAlign(HDC hdc) { return Read(hdc, &DcState::textAlign, static_cast<UINT>(GDI_ERROR)); }

// ---------------------------------------------------------------------------------------------
// Pixels.

COLORREF GetPixel(HDC hdc, int x, int y) {
  DcLock dc(hdc);
  if (!dc) return CLR_INVALID;
  int sx = dc->SurfaceX(x), sy = dc->SurfaceY(y);
  if (!dc->Clip().Contains(sx, sy)) return CLR_INVALID;
  return dc->surface->ColorOf(dc->surface->Value(sx, sy));
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
  DcLock dc(hdc);
  if (!dc) return static_cast<COLORREF>(-1);
  int sx = dc->SurfaceX(x), sy = dc->SurfaceY(y);
  if (!dc->Clip().Contains(sx, sy)) return static_cast<COLORREF>(-1);
  DWORD value = dc->ValueOf(color);
  dc->surface->SetValue(sx, sy, value);
  return dc->surface->ColorOf(value);
}

COLORREF GetNearestColor(HDC hdc, COLORREF color) {
  DcLock dc(hdc);
  if (!dc) return CLR_INVALID;
  return dc->surface->ColorOf(dc->ValueOf(color));
}

// ---------------------------------------------------------------------------------------------
// Clipping.

int SelectClipRgn(HDC hdc, HRGN region) { return ExtSelectClipRgn(hdc, region, RGN_COPY); }

int ExtSelectClipRgn(HDC hdc, HRGN handle, int mode) {
  std::shared_ptr<RegionObject> region;
  if (handle) {
    region = Lookup<RegionObject>(handle);
    if (!region) {
      SetLastError(ERROR_INVALID_HANDLE);
      return ERROR;
    }
  }
  if (mode < RGN_AND || mode > RGN_COPY || (!region && mode != RGN_COPY)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return ERROR;
  }
  Region copy = region ? region->Copy() : Region();
  DcLock dc(hdc);
  if (!dc) return ERROR;
  if (mode == RGN_COPY) {
    dc->state.clip = region ? std::make_shared<const Region>(std::move(copy)) : nullptr;
    dc->InvalidateClip();
    return dc->Clip().Type();
  }
  return CombineClip(*dc, copy, mode);
}

int GetClipRgn(HDC hdc, HRGN handle) {
  auto region = Lookup<RegionObject>(handle);
  DcLock dc(hdc);
  if (!dc || !region) {
    SetLastError(ERROR_INVALID_HANDLE);
    return -1;
  }
  if (!dc->state.clip) return 0;
  std::lock_guard guard(region->lock);
  region->region = *dc->state.clip;
  return 1;
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
  DcLock dc(hdc);
  if (!dc) return ERROR;
  return CombineClip(*dc, Region(LogicalToDevice(*dc, left, top, right, bottom)), RGN_AND);
}

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
  DcLock dc(hdc);
  if (!dc) return ERROR;
  return CombineClip(*dc, Region(LogicalToDevice(*dc, left, top, right, bottom)), RGN_DIFF);
}

int GetClipBox(HDC hdc, LPRECT box) {
  DcLock dc(hdc);
  if (!dc || !box) {
    if (dc) SetLastError(ERROR_INVALID_PARAMETER);
    return ERROR;
  }
  const Region& clip = dc->Clip();
  if (clip.IsEmpty()) {
    *box = RECT{0, 0, 0, 0};
    return NULLREGION;
  }
  const RECT& b = clip.Box();
  *box = RECT{dc->LogicalX(b.left), dc->LogicalY(b.top), dc->LogicalX(b.right), dc->LogicalY(b.bottom)};
  return clip.Type();
}

BOOL PtVisible(HDC hdc, int x, int y) {
  DcLock dc(hdc);
  return dc && dc->Clip().Contains(dc->SurfaceX(x), dc->SurfaceY(y));
}

BOOL RectVisible(HDC hdc, const RECT* rect) {
  if (!rect) return FALSE;
  DcLock dc(hdc);
  if (!dc) return FALSE;
  RECT r = LogicalToDevice(*dc, rect->left, rect->top, rect->right, rect->bottom);
  OffsetRect(&r, dc->origin.x, dc->origin.y);
  return dc->Clip().Intersects(r);
}
