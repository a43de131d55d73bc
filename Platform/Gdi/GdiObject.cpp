#include "Platform/Gdi/GdiObject.h"

#include <cstring>
#include <shared_mutex>

#include "Platform/Gdi/DeviceContext.h"
#include "Platform/Gdi/Font.h"
#include "Platform/Kernel/HandleTable.h"
#include "Platform/Kernel/WinError.h"

namespace platform::gdi {
namespace {

// Key: generation in bits 22..29, slot + 1 in bits 2..21, bits 1..0 = 10. Bits 30 and 31 stay
// clear, and the generation is never 0, so a key is never below 1 << 22.
constexpr HandleKeyLayout kKeyLayout{.tagBits = 2, .tag = 2, .indexBits = 20, .generationBits = 8,
                                     .firstGeneration = 1, .generationNeverZero = true,
                                     .capacity = (1u << 20) - 2};

struct Table {
  std::shared_mutex lock;
  HandleTable<ObjectPtr> objects{kKeyLayout};
};

Table& TheTable() {
  static auto* table = new Table;  // lives until exit: objects may go from static destructors
  return *table;
}

std::mutex& SelectionLock() {
  static auto* lock = new std::mutex;
  return *lock;
}

HGDIOBJ Insert(ObjectPtr object, bool stock) {
  if (!object) return nullptr;
  Table& t = TheTable();
  std::unique_lock guard(t.lock);
  GdiObject& inserted = *object;
  DWORD key = t.objects.Insert(std::move(object));
  if (key == 0) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  inserted.handle = HandleOfKey<HGDIOBJ>(key);
  inserted.stock = stock;
  return inserted.handle;
}

}  // namespace

HGDIOBJ InsertObject(ObjectPtr object) { return Insert(std::move(object), false); }

HGDIOBJ InsertStockObject(ObjectPtr object) { return Insert(std::move(object), true); }

ObjectPtr LookupObject(HGDIOBJ handle) {
  Table& t = TheTable();
  std::shared_lock guard(t.lock);
  const ObjectPtr* object = t.objects.Find(KeyOfHandle(handle));
  return object ? *object : nullptr;
}

bool RemoveObject(HGDIOBJ handle, DWORD& error) {
  error = ERROR_INVALID_HANDLE;
  ObjectPtr object;
  {
    Table& t = TheTable();
    std::unique_lock guard(t.lock);
    ObjectPtr* found = t.objects.Find(KeyOfHandle(handle));
    if (!found || !*found) return false;
    if ((*found)->stock) {
      error = ERROR_SUCCESS;
      return true;  // deleting a stock object is harmless and does nothing
    }
    {
      std::lock_guard selection(SelectionLock());
      if ((*found)->selections > 0) {
        error = ERROR_BUSY;
        return false;
      }
    }
    object = t.objects.Remove(KeyOfHandle(handle));
  }
  error = ERROR_SUCCESS;
  return true;  // the object itself goes outside the table lock
}

bool AcquireSelection(GdiObject& object, const void* context) {
  std::lock_guard guard(SelectionLock());
  if (object.type == OBJ_BITMAP && !object.stock) {
    if (object.selections > 0 && object.owner != context) return false;
    object.owner = context;
  }
  ++object.selections;
  return true;
}

void AddSelection(GdiObject& object) {
  std::lock_guard guard(SelectionLock());
  ++object.selections;
}

void ReleaseSelection(GdiObject& object) {
  std::lock_guard guard(SelectionLock());
  if (--object.selections == 0) object.owner = nullptr;
}

}  // namespace platform::gdi

using namespace platform::gdi;

HGDIOBJ GetStockObject(int index) {
  ObjectPtr object = StockObject(index);
  return object ? object->handle : nullptr;
}

BOOL DeleteObject(HGDIOBJ handle) {
  ObjectPtr object = LookupObject(handle);
  if (object && object->type == OBJ_DC) {
    SetLastError(ERROR_INVALID_HANDLE);  // device contexts go with DeleteDC
    return FALSE;
  }
  DWORD error;
  if (!RemoveObject(handle, error)) {
    SetLastError(error);
    return FALSE;
  }
  return TRUE;
}

DWORD GetObjectType(HGDIOBJ handle) {
  ObjectPtr object = LookupObject(handle);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  if (object->type == OBJ_DC) return static_cast<DeviceContext&>(*object).IsMemory() ? OBJ_MEMDC : OBJ_DC;
  return object->type;
}

BOOL GdiFlush() { return TRUE; }

namespace {

template <typename T>
int CopyOut(const T& record, int size, LPVOID buffer) {
  if (!buffer) return static_cast<int>(sizeof(T));
  if (size <= 0) return 0;
  int n = size < static_cast<int>(sizeof(T)) ? size : static_cast<int>(sizeof(T));
  std::memcpy(buffer, &record, static_cast<size_t>(n));
  return n;
}

}  // namespace

int GetObject(HGDIOBJ handle, int size, LPVOID buffer) {
  ObjectPtr object = LookupObject(handle);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  switch (object->type) {
    case OBJ_PEN:
      return CopyOut(static_cast<Pen&>(*object).logical, size, buffer);
    case OBJ_BRUSH: {
      auto& brush = static_cast<Brush&>(*object);
      LOGBRUSH record{brush.style, brush.Color(), 0};
      if (brush.style == BS_HATCHED) record.lbHatch = static_cast<ULONG_PTR>(brush.hatch);
      if (brush.style == BS_PATTERN) record.lbHatch = reinterpret_cast<ULONG_PTR>(brush.patternHandle);
      return CopyOut(record, size, buffer);
    }
    case OBJ_FONT:
      return CopyOut(static_cast<Font&>(*object).logical, size, buffer);
    case OBJ_PAL: {
      auto& palette = static_cast<Palette&>(*object);
      std::lock_guard guard(palette.lock);
      return CopyOut(static_cast<WORD>(palette.entries.size()), size, buffer);
    }
    case OBJ_BITMAP: {
      auto& bitmap = static_cast<Bitmap&>(*object);
      const platform::Surface& s = *bitmap.surface;
      DIBSECTION record{};
      record.dsBm.bmType = 0;
      record.dsBm.bmWidth = s.Width();
      record.dsBm.bmHeight = s.Height();
      record.dsBm.bmPlanes = 1;
      record.dsBm.bmBitsPixel = static_cast<WORD>(s.Bpp());
      if (bitmap.dibSection) {
        record.dsBm.bmWidthBytes = static_cast<LONG>((s.RowBytes() + 3) & ~size_t{3});
        record.dsBm.bmBits = s.Bits();
        record.dsBmih = bitmap.header;
        record.dsBmih.biSizeImage = static_cast<DWORD>(s.ByteSize());
        std::memcpy(record.dsBitfields, bitmap.masks, sizeof record.dsBitfields);
        if (buffer && size >= static_cast<int>(sizeof(DIBSECTION))) return CopyOut(record, size, buffer);
      } else {
        record.dsBm.bmWidthBytes = static_cast<LONG>((s.RowBytes() + 1) & ~size_t{1});
      }
      return CopyOut(record.dsBm, size, buffer);
    }
    default:
      SetLastError(ERROR_INVALID_HANDLE);
      return 0;
  }
}
