// 32-bit keys for the contexts of drivers and services. The device manager hands a driver's
// contexts around as DWORDs (XXX_Init returns one, XXX_Open another); here a pointer does not
// fit in a DWORD, so a driver keeps its objects in a table and returns their keys:
//
//   static platform::ContextTable<Device> g_devices;
//   extern "C" DWORD PHA_Init(LPCTSTR activeKey, LPCVOID) {
//     return g_devices.Insert(std::make_shared<Device>(activeKey));  // 0 when full: failure
//   }
//   extern "C" BOOL PHA_Deinit(DWORD context) { return g_devices.Remove(context) != nullptr; }
//
// Keys are never 0 and never equal a kernel handle. A removed key stays dead: its slot comes
// back with another generation. A table holds up to 32767 objects; every call is thread-safe.
#pragma once

#include <memory>

#include "Platform/Kernel/WinTypes.h"

namespace platform {

class ContextKeys {
 public:
  static constexpr DWORD kCapacity = 0x7FFF;

  ContextKeys();
  ~ContextKeys();
  ContextKeys(const ContextKeys&) = delete;
  ContextKeys& operator=(const ContextKeys&) = delete;

  // 0 when the object is null or the table is full.
  DWORD Insert(std::shared_ptr<void> object);
  // Null for 0, for a key this table never gave and for a removed one.
  std::shared_ptr<void> Find(DWORD key) const;
  std::shared_ptr<void> Remove(DWORD key);
  DWORD Count() const;

 private:
  struct Table;
  std::unique_ptr<Table> m_table;
};

template <typename T>
class ContextTable {
 public:
  DWORD Insert(std::shared_ptr<T> object) { return m_keys.Insert(std::move(object)); }
  std::shared_ptr<T> Find(DWORD key) const { return std::static_pointer_cast<T>(m_keys.Find(key)); }
  std::shared_ptr<T> Remove(DWORD key) { return std::static_pointer_cast<T>(m_keys.Remove(key)); }
  DWORD Count() const { return m_keys.Count(); }

 private:
  ContextKeys m_keys;
};

}  // namespace platform
