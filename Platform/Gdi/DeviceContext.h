// The device context behind an HDC. Internal to the library.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "Platform/Gdi/GdiObject.h"

namespace platform::gdi {

// Logical and device coordinates are kept within this range once mapped, so that no
// arithmetic on them overflows; it is far beyond any surface.
constexpr int kCoordinateLimit = 1 << 27;
int ClampCoordinate(long long value);

struct DcState {
  Selected<Pen> pen;
  Selected<Brush> brush;
  Selected<Font> font;
  Selected<Bitmap> bitmap;  // memory DCs only
  Selected<Palette> palette;
  COLORREF textColor = RGB(0, 0, 0);
  COLORREF bkColor = RGB(255, 255, 255);
  int bkMode = OPAQUE;
  int rop2 = R2_COPYPEN;
  int polyFillMode = ALTERNATE;
  int stretchMode = BLACKONWHITE;
  UINT textAlign = TA_LEFT | TA_TOP | TA_NOUPDATECP;
  POINT viewportOrg{0, 0};
  POINT windowOrg{0, 0};
  POINT brushOrg{0, 0};
  POINT position{0, 0};
  std::shared_ptr<const Region> clip;  // device coordinates; null for none
};

class DeviceContext : public GdiObject {
 public:
  explicit DeviceContext(bool memory) : GdiObject(OBJ_DC), m_memory(memory) {}
  ~DeviceContext() override;

  bool IsMemory() const { return m_memory; }

  std::mutex lock;
  SurfacePtr surface;  // a memory DC's is its selected bitmap's
  POINT origin{0, 0};  // where device (0,0) lies on the surface
  std::shared_ptr<const Region> visible;  // surface coordinates; null for the whole surface
  DcState state;
  std::vector<DcState> saved;
  int styleStep = 0;  // position in the pen's dash pattern, kept across connected segments

  // Logical to surface coordinates.
  int SurfaceX(long long x) const {
    return ClampCoordinate(x - state.windowOrg.x + state.viewportOrg.x + origin.x);
  }
  int SurfaceY(long long y) const {
    return ClampCoordinate(y - state.windowOrg.y + state.viewportOrg.y + origin.y);
  }
  POINT ToSurface(POINT p) const { return POINT{SurfaceX(p.x), SurfaceY(p.y)}; }
  // Logical distance from the surface origin (for results in logical units).
  int LogicalX(long long sx) const {
    return ClampCoordinate(sx - origin.x - state.viewportOrg.x + state.windowOrg.x);
  }
  int LogicalY(long long sy) const {
    return ClampCoordinate(sy - origin.y - state.viewportOrg.y + state.windowOrg.y);
  }

  // Where drawing may go, in surface coordinates: the surface, within the visible region and
  // the clip region.
  const Region& Clip();
  void InvalidateClip() { m_clipValid = false; }

  // A colour as the DC means it: palette indexes through the selected palette.
  COLORREF Resolve(COLORREF color) const;
  // The surface value of a colour.
  DWORD ValueOf(COLORREF color) const { return surface->ValueOf(Resolve(color)); }

 private:
  bool m_memory;
  Region m_clip;
  bool m_clipValid = false;
};

// The frame lock of a DC's surface (see Surface::EnableFrameLock), held for a call; taken after
// the DC locks.
class FrameGuard {
 public:
  void Take(const DeviceContext& dc);

 private:
  std::unique_lock<std::recursive_mutex> m_lock;
};

// Looks up and locks one device context for the length of a call. Sets
// ERROR_INVALID_HANDLE when the handle is not a DC.
class DcLock {
 public:
  explicit DcLock(HDC dc);
  explicit operator bool() const { return m_dc != nullptr; }
  DeviceContext* operator->() const { return m_dc.get(); }
  DeviceContext& operator*() const { return *m_dc; }

 private:
  std::shared_ptr<DeviceContext> m_dc;
  std::unique_lock<std::mutex> m_lock;
  FrameGuard m_frame;
};

// Locks two device contexts (possibly the same, the second possibly absent) without deadlock.
class DcPairLock {
 public:
  DcPairLock(HDC first, HDC second, bool secondRequired);
  explicit operator bool() const { return m_ok; }
  DeviceContext& first() const { return *m_first; }
  DeviceContext* second() const { return m_second.get(); }

 private:
  std::shared_ptr<DeviceContext> m_first, m_second;
  std::unique_lock<std::mutex> m_lockA, m_lockB;
  FrameGuard m_frameA, m_frameB;
  bool m_ok = false;
};

std::shared_ptr<Palette> DefaultPalette();

}  // namespace platform::gdi
