// The region functions over Region objects.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "Platform/Gdi/GdiObject.h"
#include "Platform/Kernel/WinError.h"

using namespace platform;
using namespace platform::gdi;

namespace {

RECT Normalized(int left, int top, int right, int bottom) {
  return RECT{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

HRGN InsertRegion(Region region) {
  auto object = std::make_shared<RegionObject>();
  object->region = std::move(region);
  return static_cast<HRGN>(InsertObject(std::move(object)));
}

std::shared_ptr<RegionObject> Find(HRGN handle) {
  auto region = Lookup<RegionObject>(handle);
  if (!region) SetLastError(ERROR_INVALID_HANDLE);
  return region;
}

}  // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  return InsertRegion(Region(Normalized(left, top, right, bottom)));
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
  if (!rect) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

BOOL SetRectRgn(HRGN handle, int left, int top, int right, int bottom) {
  auto region = Find(handle);
  if (!region) return FALSE;
  std::lock_guard guard(region->lock);
  region->region = Region(Normalized(left, top, right, bottom));
  return TRUE;
}

int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode) {
  auto target = Find(dest);
  auto first = Find(src1);
  auto second = mode == RGN_COPY ? first : Find(src2);
  if (!target || !first || !second) return ERROR;
  if (mode < RGN_AND || mode > RGN_COPY) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return ERROR;
  }
  Region a = first->Copy(), b = second->Copy(), result;
  if (!Region::Combine(a, b, mode, result)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return ERROR;
  }
  std::lock_guard guard(target->lock);
  target->region = std::move(result);
  return target->region.Type();
}

int OffsetRgn(HRGN handle, int dx, int dy) {
  auto region = Find(handle);
  if (!region) return ERROR;
  std::lock_guard guard(region->lock);
  if (!region->region.Offset(dx, dy)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return ERROR;
  }
  return region->region.Type();
}

BOOL PtInRegion(HRGN handle, int x, int y) {
  auto region = Find(handle);
  if (!region) return FALSE;
  std::lock_guard guard(region->lock);
  return region->region.Contains(x, y);
}

BOOL RectInRegion(HRGN handle, const RECT* rect) {
  auto region = Find(handle);
  if (!region || !rect) return FALSE;
  std::lock_guard guard(region->lock);
  return region->region.Intersects(Normalized(rect->left, rect->top, rect->right, rect->bottom));
}

BOOL EqualRgn(HRGN a, HRGN b) {
  auto first = Find(a);
  auto second = Find(b);
  if (!first || !second) return ERROR;
  return first->Copy() == second->Copy();
}

int GetRgnBox(HRGN handle, LPRECT box) {
  auto region = Find(handle);
  if (!region || !box) return ERROR;
  std::lock_guard guard(region->lock);
  *box = region->region.Box();
  return region->region.Type();
}

DWORD GetRegionData(HRGN handle, DWORD size, LPRGNDATA data) {
  auto region = Find(handle);
  if (!region) return 0;
  Region copy = region->Copy();
  const auto& rects = copy.Rects();
  size_t needed = sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT);
  if (!data) return static_cast<DWORD>(needed);
  if (size < needed) {
    SetLastError(ERROR_MORE_DATA);
    return 0;
  }
  RGNDATAHEADER header{};
  header.dwSize = sizeof(RGNDATAHEADER);
  header.iType = RDH_RECTANGLES;
  header.nCount = static_cast<DWORD>(rects.size());
  header.nRgnSize = static_cast<DWORD>(rects.size() * sizeof(RECT));
  header.rcBound = copy.Box();
  std::memcpy(&data->rdh, &header, sizeof header);
  if (!rects.empty()) std::memcpy(data->Buffer, rects.data(), rects.size() * sizeof(RECT));
  return size;
}

HRGN ExtCreateRegion(const XFORM* transform, DWORD size, const RGNDATA* data) {
  // Region data comes from files and other programs: every count is checked against the size.
  if (!data || size < sizeof(RGNDATAHEADER)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  RGNDATAHEADER header;
  std::memcpy(&header, &data->rdh, sizeof header);
  if (header.dwSize != sizeof(RGNDATAHEADER) || header.iType != RDH_RECTANGLES ||
      header.nCount > (size - sizeof(RGNDATAHEADER)) / sizeof(RECT) || header.nCount > Region::kMaxRects) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  long dx = 0, dy = 0;
  if (transform) {
    // Only translations by whole pixels: the system transforms regions no other way.
    const XFORM& t = *transform;
    if (t.eM11 != 1.0f || t.eM22 != 1.0f || t.eM12 != 0.0f || t.eM21 != 0.0f || t.eDx != std::floor(t.eDx) ||
        t.eDy != std::floor(t.eDy) || std::fabs(t.eDx) > Region::kMaxCoordinate ||
        std::fabs(t.eDy) > Region::kMaxCoordinate) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    dx = static_cast<long>(t.eDx);
    dy = static_cast<long>(t.eDy);
  }
  std::vector<RECT> rects(header.nCount);
  if (!rects.empty()) std::memcpy(rects.data(), data->Buffer, rects.size() * sizeof(RECT));
  for (RECT& r : rects) r = Normalized(r.left, r.top, r.right, r.bottom);
  Region region;
  if (!Region::FromRects(rects.data(), rects.size(), region) || !region.Offset(static_cast<int>(dx), static_cast<int>(dy))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return InsertRegion(std::move(region));
}
