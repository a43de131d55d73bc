#include "Platform/Gdi/GdiObject.h"

#include <cstring>
#include <shared_mutex>

#include "Platform/Gdi/DeviceContext.h"
#include "Platform/Gdi/Font.h"
#include "Platform/Kernel/WinError.h"

namespace platform::gdi {
namespace {

// Key: generation in bits 22..29, slot + 1 in bits 2..21, bits 1..0 = 10. Bits 30 and 31 stay
// clear, and the generation is never 0, so a key is never below 1 << 22.
constexpr DWORD kIndexBits = 20;
constexpr DWORD kMaxSlots = (1u << kIndexBits) - 2;
constexpr DWORD kGenerationMask = 0xFF;
constexpr DWORD kTag = 2;

struct Slot {
  ObjectPtr object;
  DWORD generation = 1;
};

struct Table {
  std::shared_mutex lock;
  std::vector<Slot> slots;
  std::vector<DWORD> free;
};

Table& TheTable() {
  static auto* table = new Table;  // lives until exit: objects may go from static destructors
  return *table;
}

std::mutex& SelectionLock() {
  static auto* lock = new std::mutex;
  return *lock;
}

HGDIOBJ MakeHandle(DWORD index, DWORD generation) {
  DWORD key = ((generation & kGenerationMask) << (kIndexBits + 2)) | ((index + 1) << 2) | kTag;
  return reinterpret_cast<HGDIOBJ>(static_cast<uintptr_t>(key));
}

bool SplitHandle(HGDIOBJ handle, DWORD& index, DWORD& generation) {
  auto value = reinterpret_cast<uintptr_t>(handle);
  if (value > 0x3FFFFFFF || (value & 3) != kTag) return false;
  auto key = static_cast<DWORD>(value);
  DWORD slot = (key >> 2) & ((1u << kIndexBits) - 1);
  generation = key >> (kIndexBits + 2);
  if (slot == 0 || generation == 0) return false;
  index = slot - 1;
  return true;
}

HGDIOBJ Insert(ObjectPtr object, bool stock) {
  if (!object) return nullptr;
  Table& t = TheTable();
  std::unique_lock guard(t.lock);
  DWORD index;
  if (!t.free.empty()) {
    index = t.free.back();
    t.free.pop_back();
  } else {
    if (t.slots.size() >= kMaxSlots) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    index = static_cast<DWORD>(t.slots.size());
    t.slots.emplace_back();
  }
  HGDIOBJ handle = MakeHandle(index, t.slots[index].generation);
  object->handle = handle;
  object->stock = stock;
  t.slots[index].object = std::move(object);
  return handle;
}

}  // namespace

HGDIOBJ InsertObject(ObjectPtr object) { return Insert(std::move(object), false); }

HGDIOBJ InsertStockObject(ObjectPtr object) { return Insert(std::move(object), true); }

ObjectPtr LookupObject(HGDIOBJ handle) {
  DWORD index, generation;
  if (!SplitHandle(handle, index, generation)) return nullptr;
  Table& t = TheTable();
  std::shared_lock guard(t.lock);
  if (index >= t.slots.size() || t.slots[index].generation != generation) return nullptr;
  return t.slots[index].object;
}

bool RemoveObject(HGDIOBJ handle, DWORD& error) {
  DWORD index, generation;
  error = ERROR_INVALID_HANDLE;
  if (!SplitHandle(handle, index, generation)) return false;
  ObjectPtr object;
  {
    Table& t = TheTable();
    std::unique_lock guard(t.lock);
    if (index >= t.slots.size() || !t.slots[index].object || t.slots[index].generation != generation) {
      return false;
    }
    if (t.slots[index].object->stock) {
      error = ERROR_SUCCESS;
      return true;  // deleting a stock object is harmless and does nothing
    }
    {
      std::lock_guard selection(SelectionLock());
      if (t.slots[index].object->selections > 0) {
        error = ERROR_BUSY;
        return false;
      }
    }
    object = std::move(t.slots[index].object);
    t.slots[index].object.reset();
    DWORD next = (t.slots[index].generation + 1) & kGenerationMask;
    t.slots[index].generation = next == 0 ? 1 : next;
    t.free.push_back(index);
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
