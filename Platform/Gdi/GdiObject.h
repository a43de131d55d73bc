// The drawing object table and the objects behind the handles. Internal to the library.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "Platform/Gdi/Region.h"
#include "Platform/Gdi/Surface.h"
#include "Platform/Gdi/WinGdi.h"

namespace platform::gdi {

class GdiObject {
 public:
  explicit GdiObject(DWORD objectType) : type(objectType) {}
  virtual ~GdiObject() = default;

  const DWORD type;  // OBJ_xxx
  bool stock = false;
  HGDIOBJ handle = nullptr;
  // Guarded by the selection lock: how many device context states refer to the object, and
  // the context a bitmap is selected into (a bitmap lives in one context at a time).
  int selections = 0;
  const void* owner = nullptr;
};

using ObjectPtr = std::shared_ptr<GdiObject>;

// Adds an object; null (ERROR_NOT_ENOUGH_MEMORY) when the table is full. Handle values are
// 32-bit keys whose two low bits are 10, so that they never match a kernel handle, a small
// system colour index or one with SYS_COLOR_INDEX_FLAG.
HGDIOBJ InsertObject(ObjectPtr object);
// Adds a stock object: it is never freed.
HGDIOBJ InsertStockObject(ObjectPtr object);
ObjectPtr LookupObject(HGDIOBJ handle);
// Removes the handle; false when it is not a live handle, is a stock object or is selected.
bool RemoveObject(HGDIOBJ handle, DWORD& error);

template <typename T>
std::shared_ptr<T> Lookup(HGDIOBJ handle) {
  return std::dynamic_pointer_cast<T>(LookupObject(handle));
}

// Selection bookkeeping, under one small lock. AcquireSelection fails for a bitmap that is
// selected into another context.
bool AcquireSelection(GdiObject& object, const void* context);
void AddSelection(GdiObject& object);
void ReleaseSelection(GdiObject& object);

// A device context state's reference to a selected object; copies (saved states) count too.
template <typename T>
class Selected {
 public:
  Selected() = default;
  explicit Selected(std::shared_ptr<T> object) : m_object(std::move(object)) {}  // already acquired
  Selected(const Selected& other) : m_object(other.m_object) {
    if (m_object) AddSelection(*m_object);
  }
  Selected& operator=(const Selected& other) {
    if (this != &other) {
      Selected copy(other);
      std::swap(m_object, copy.m_object);
    }
    return *this;
  }
  Selected(Selected&& other) noexcept : m_object(std::move(other.m_object)) {}
  Selected& operator=(Selected&& other) noexcept {
    if (this != &other) {
      Reset();
      m_object = std::move(other.m_object);
    }
    return *this;
  }
  ~Selected() { Reset(); }

  void Reset() {
    if (m_object) ReleaseSelection(*m_object);
    m_object.reset();
  }
  T* operator->() const { return m_object.get(); }
  T& operator*() const { return *m_object; }
  T* get() const { return m_object.get(); }
  const std::shared_ptr<T>& ptr() const { return m_object; }
  explicit operator bool() const { return m_object != nullptr; }
  HGDIOBJ handle() const { return m_object ? m_object->handle : nullptr; }

 private:
  std::shared_ptr<T> m_object;
};

class Pen : public GdiObject {
 public:
  Pen() : GdiObject(OBJ_PEN) {}
  LOGPEN logical{};
  int Style() const { return static_cast<int>(logical.lopnStyle & PS_STYLE_MASK); }
  // Widths beyond any surface draw like the widest one.
  int Width() const { return logical.lopnWidth.x < 1 ? 1 : logical.lopnWidth.x > 65535 ? 65535 : logical.lopnWidth.x; }
};

class Brush : public GdiObject {
 public:
  Brush() : GdiObject(OBJ_BRUSH) {}
  UINT style = BS_SOLID;
  COLORREF color = 0;
  int hatch = 0;
  int sysColor = -1;      // a system colour brush follows SetSysColors
  SurfacePtr pattern;     // private copy of a pattern brush's bitmap
  HBITMAP patternHandle = nullptr;
  COLORREF Color() const;
};

class Bitmap : public GdiObject {
 public:
  Bitmap() : GdiObject(OBJ_BITMAP) {}
  SurfacePtr surface;
  bool dibSection = false;
  BITMAPINFOHEADER header{};  // of a DIB section, as created
  DWORD masks[3] = {0, 0, 0};
};

class Palette : public GdiObject {
 public:
  Palette() : GdiObject(OBJ_PAL) {}
  mutable std::mutex lock;
  std::vector<PALETTEENTRY> entries;
};

class RegionObject : public GdiObject {
 public:
  RegionObject() : GdiObject(OBJ_REGION) {}
  mutable std::mutex lock;
  Region region;
  Region Copy() const {
    std::lock_guard guard(lock);
    return region;
  }
};

class FontInstance;

class Font : public GdiObject {
 public:
  Font() : GdiObject(OBJ_FONT) {}
  LOGFONTW logical{};
  std::shared_ptr<FontInstance> instance;  // null when no face file could be opened
};

// Stock objects, made on first use.
std::shared_ptr<Bitmap> DefaultBitmap();  // the 1x1 mono bitmap of a new memory DC
ObjectPtr StockObject(int index);

// A system colour brush: (HBRUSH)(COLOR_xxx + 1), with or without SYS_COLOR_INDEX_FLAG.
std::shared_ptr<Brush> BrushFromHandle(HBRUSH brush);

}  // namespace platform::gdi
