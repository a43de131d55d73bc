#include "Platform/Registry/Registry.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Kernel/Text.h"
#include "Platform/Registry/RegistryDatabase.h"

using platform::RegistryDatabase;
using platform::RegistryKeyId;

namespace {

// An open key: the key's id in the database of the root it was opened in, and whether it lies
// below HKEY_CLASSES_ROOT.
struct RegistryKey : platform::KernelObject {
  RegistryKey(RegistryKeyId id, std::string root, bool classes) : id(id), root(std::move(root)), classes(classes) {}
  const RegistryKeyId id;
  const std::string root;
  const bool classes;
};

bool UnderClasses(HKEY key) {
  if (key == HKEY_CLASSES_ROOT) return true;
  auto object = platform::LookupHandleAs<RegistryKey>(key);
  return object && object->classes;
}

// A change counter shared by every process of a root: a file of the platform's state mapped into
// each. Mapped on first use and again after a change of root.
class SharedStamp {
 public:
  SharedStamp(const char* name, unsigned mode) : m_name(name), m_mode(mode) {}
  uint64_t Read() {
    uint64_t value = 0;
    return TryRead(value) ? value : 0;
  }
  // False when the counter cannot be mapped: nothing may then be kept on its word. Every
  // creation of an object asks, so the current root's counter is read without the lock. It stays
  // at one address: a change of root maps the new root's counter over the old one.
  bool TryRead(uint64_t& value) {
    if (m_root.load(std::memory_order_acquire) != platform::SystemRootGeneration() + 1) {
      std::lock_guard<std::mutex> hold(m_lock);
      Refresh();
    }
    uint64_t* counter = m_counter.load(std::memory_order_acquire);
    if (!counter || !m_shared.load(std::memory_order_acquire)) return false;
    value = std::atomic_ref<uint64_t>(*counter).load(std::memory_order_acquire);
    return true;
  }
  void Bump() {
    std::lock_guard<std::mutex> hold(m_lock);
    Refresh();
    uint64_t* counter = m_counter.load(std::memory_order_relaxed);
    if (counter && m_shared.load(std::memory_order_relaxed))
      std::atomic_ref<uint64_t>(*counter).fetch_add(1, std::memory_order_acq_rel);
  }

 private:
  // Under the lock.
  void Refresh() {
    const uint64_t root = platform::SystemRootGeneration();
    if (m_root.load(std::memory_order_relaxed) == root + 1) return;
    uint64_t* counter = m_counter.load(std::memory_order_relaxed);
    bool shared;
    if (counter) {
      shared = platform::MapStateCounterOver(counter, m_name, m_mode);
    } else {
      counter = platform::MapStateCounter(m_name, m_mode);
      shared = counter != nullptr;
      m_counter.store(counter, std::memory_order_release);
    }
    m_shared.store(shared, std::memory_order_release);
    m_root.store(root + 1, std::memory_order_release);
  }

  const char* const m_name;
  const unsigned m_mode;
  std::mutex m_lock;
  std::atomic<uint64_t*> m_counter{nullptr};
  std::atomic<bool> m_shared{false};    // false: the current root has no counter
  std::atomic<uint64_t> m_root{0};      // the root generation it was mapped for, plus one
};

// The classes' own counter, and the one of every change (moved by the database at each commit).
SharedStamp& Stamp() {
  static auto* stamp = new SharedStamp("classes-changes", 0600);  // mapped as long as the process lives
  return *stamp;
}

SharedStamp& ChangesStamp() {
  static auto* stamp = new SharedStamp(platform::kChangesCounter, 0600);
  return *stamp;
}

// A successful change below HKEY_CLASSES_ROOT is counted for every process.
LONG Counted(HKEY key, LONG error) {
  if (error == ERROR_SUCCESS && UnderClasses(key)) Stamp().Bump();
  return error;
}

// Opens the process's database for one call.
struct Call {
  RegistryDatabase::Access access;
  RegistryDatabase* db = access.database();
};

LONG Resolve(HKEY key, const RegistryDatabase& db, RegistryKeyId& id) {
  if (platform::PredefinedKeyId(key, id)) return ERROR_SUCCESS;
  auto object = platform::LookupHandleAs<RegistryKey>(key);
  // A key of another root's registry means nothing here.
  if (!object || object->root != db.root()) return ERROR_INVALID_HANDLE;
  id = object->id;
  return ERROR_SUCCESS;
}

LONG CheckValueName(LPCWSTR name, std::u16string_view& view) {
  if (!name) {
    view = {};
    return ERROR_SUCCESS;
  }
  size_t length = wcsnlen(name, platform::kMaxRegistryValueName + 1);
  if (length > platform::kMaxRegistryValueName) return ERROR_INVALID_PARAMETER;
  view = std::u16string_view(name, length);
  return ERROR_SUCCESS;
}

// Splits a subkey path into its names. A trailing backslash is allowed; a leading one or an
// empty name inside the path is not.
LONG SplitPath(LPCWSTR subKey, std::vector<std::u16string_view>& names) {
  names.clear();
  if (!subKey) return ERROR_SUCCESS;
  if (subKey[0] == u'\\') return ERROR_BAD_PATHNAME;
  const WCHAR* p = subKey;
  while (*p) {
    const WCHAR* start = p;
    size_t length = 0;
    while (p[length] && p[length] != u'\\') {
      if (++length > platform::kMaxRegistryKeyName) return ERROR_INVALID_PARAMETER;
    }
    if (length == 0) return ERROR_BAD_PATHNAME;
    names.emplace_back(start, length);
    p += length;
    if (*p == u'\\') ++p;
  }
  return ERROR_SUCCESS;
}

// Follows the names below a key. ERROR_FILE_NOT_FOUND when one is missing, ERROR_KEY_DELETED
// when the starting key itself is gone.
LONG Walk(RegistryDatabase& db, RegistryKeyId base, const std::vector<std::u16string_view>& names,
          RegistryKeyId& id) {
  id = base;
  for (std::u16string_view name : names) {
    LONG error = db.FindSubKey(id, name, id);
    if (error == ERROR_FILE_NOT_FOUND) {
      LONG exists = db.KeyExists(base);
      return exists == ERROR_SUCCESS ? ERROR_FILE_NOT_FOUND : exists;
    }
    if (error != ERROR_SUCCESS) return error;
  }
  return names.empty() ? db.KeyExists(base) : ERROR_SUCCESS;
}

// The handle of an opened key: the root itself when the path named no subkey of a root.
LONG HandleFor(HKEY base, const std::vector<std::u16string_view>& names, RegistryKeyId id,
               const RegistryDatabase& db, PHKEY result) {
  RegistryKeyId root;
  if (names.empty() && platform::PredefinedKeyId(base, root)) {
    *result = base;
    return ERROR_SUCCESS;
  }
  HANDLE handle = platform::InsertHandle(std::make_shared<RegistryKey>(id, db.root(), UnderClasses(base)));
  if (!handle) return ERROR_TOO_MANY_OPEN_FILES;
  *result = static_cast<HKEY>(handle);
  return ERROR_SUCCESS;
}

// Reports a missing value or subkey as such, or as the key itself having gone.
LONG MissingOr(RegistryDatabase& db, RegistryKeyId key, LONG missing) {
  LONG exists = db.KeyExists(key);
  return exists == ERROR_SUCCESS ? missing : exists;
}

void ClearClass(LPWSTR keyClass, LPDWORD classLength, PFILETIME lastWriteTime) {
  // Keys carry neither a class nor a write time.
  if (keyClass && classLength && *classLength > 0) keyClass[0] = 0;
  if (classLength) *classLength = 0;
  if (lastWriteTime) *lastWriteTime = FILETIME{};
}

}  // namespace

LONG RegCreateKeyEx(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options,
                    REGSAM desired, LPSECURITY_ATTRIBUTES security, PHKEY result,
                    LPDWORD disposition) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  std::vector<std::u16string_view> names;
  LONG error = SplitPath(subKey, names);
  if (error != ERROR_SUCCESS) return error;
  Call call;
  if (!call.db) return call.access.error();
  RegistryDatabase& db = *call.db;
  RegistryKeyId base, id;
  if ((error = Resolve(key, db, base)) != ERROR_SUCCESS) return error;

  // Most calls open a key that exists: look without taking the write lock first.
  error = Walk(db, base, names, id);
  bool created = false;
  if (error == ERROR_FILE_NOT_FOUND) {
    error = db.Transaction([&] {
      id = base;
      for (std::u16string_view name : names) {
        LONG found = db.FindSubKey(id, name, id);
        if (found == ERROR_FILE_NOT_FOUND) {
          found = db.AddSubKey(id, name, id);
          created = true;
        }
        if (found != ERROR_SUCCESS) return found;
      }
      return LONG{ERROR_SUCCESS};
    });
  }
  if (error != ERROR_SUCCESS) return error;
  if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  if (created) Counted(key, ERROR_SUCCESS);
  return HandleFor(key, names, id, db, result);
}

LONG RegOpenKeyEx(HKEY key, LPCWSTR subKey, DWORD options, REGSAM desired, PHKEY result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  std::vector<std::u16string_view> names;
  LONG error = SplitPath(subKey, names);
  if (error != ERROR_SUCCESS) return error;
  Call call;
  if (!call.db) return call.access.error();
  RegistryKeyId base, id;
  if ((error = Resolve(key, *call.db, base)) != ERROR_SUCCESS) return error;
  if ((error = Walk(*call.db, base, names, id)) != ERROR_SUCCESS) return error;
  return HandleFor(key, names, id, *call.db, result);
}

LONG RegCloseKey(HKEY key) {
  RegistryKeyId root;
  if (platform::PredefinedKeyId(key, root)) return ERROR_SUCCESS;
  // Only a registry key may be closed here, never another kind of handle.
  if (!platform::LookupHandleAs<RegistryKey>(key)) return ERROR_INVALID_HANDLE;
  return CloseHandle(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegQueryValueEx(HKEY key, LPCWSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                     LPDWORD dataSize) {
  if (data && !dataSize) return ERROR_INVALID_PARAMETER;
  std::u16string_view name;
  LONG error = CheckValueName(valueName, name);
  if (error != ERROR_SUCCESS) return error;
  Call call;
  if (!call.db) return call.access.error();
  RegistryKeyId id;
  if ((error = Resolve(key, *call.db, id)) != ERROR_SUCCESS) return error;
  DWORD kind = REG_NONE, size = 0;
  DWORD capacity = data ? *dataSize : 0;
  error = call.db->ReadValue(id, name, kind, data, capacity, size);
  if (error == ERROR_FILE_NOT_FOUND) return MissingOr(*call.db, id, error);
  if (error != ERROR_SUCCESS) return error;
  if (type) *type = kind;
  if (dataSize) *dataSize = size;
  return data && size > capacity ? ERROR_MORE_DATA : ERROR_SUCCESS;
}

LONG RegSetValueEx(HKEY key, LPCWSTR valueName, DWORD reserved, DWORD type, const BYTE* data,
                   DWORD dataSize) {
  if ((!data && dataSize > 0) || dataSize > platform::kMaxRegistryValueData) {
    return ERROR_INVALID_PARAMETER;
  }
  std::u16string_view name;
  LONG error = CheckValueName(valueName, name);
  if (error != ERROR_SUCCESS) return error;
  Call call;
  if (!call.db) return call.access.error();
  RegistryKeyId id;
  if ((error = Resolve(key, *call.db, id)) != ERROR_SUCCESS) return error;
  return Counted(key, call.db->Transaction([&] { return call.db->WriteValue(id, name, type, data, dataSize); }));
}

LONG RegDeleteValue(HKEY key, LPCWSTR valueName) {
  std::u16string_view name;
  LONG error = CheckValueName(valueName, name);
  if (error != ERROR_SUCCESS) return error;
  Call call;
  if (!call.db) return call.access.error();
  RegistryKeyId id;
  if ((error = Resolve(key, *call.db, id)) != ERROR_SUCCESS) return error;
  error = call.db->Transaction([&] { return call.db->DeleteValue(id, name); });
  return error == ERROR_FILE_NOT_FOUND ? MissingOr(*call.db, id, error) : Counted(key, error);
}

LONG RegDeleteKey(HKEY key, LPCWSTR subKey) {
  if (!subKey) return ERROR_INVALID_PARAMETER;
  std::vector<std::u16string_view> names;
  LONG error = SplitPath(subKey, names);
  if (error != ERROR_SUCCESS) return error;
  Call call;
  if (!call.db) return call.access.error();
  RegistryDatabase& db = *call.db;
  RegistryKeyId base, id, root;
  if ((error = Resolve(key, db, base)) != ERROR_SUCCESS) return error;
  if (names.empty() && platform::PredefinedKeyId(key, root)) return ERROR_ACCESS_DENIED;
  // The whole subtree goes in one transaction: no process ever sees half of it.
  return Counted(key, db.Transaction([&] {
    LONG found = Walk(db, base, names, id);
    return found == ERROR_SUCCESS ? db.DeleteTree(id) : found;
  }));
}

LONG RegEnumKeyEx(HKEY key, DWORD index, LPWSTR name, LPDWORD nameLength, LPDWORD reserved,
                  LPWSTR keyClass, LPDWORD classLength, PFILETIME lastWriteTime) {
  if (!name || !nameLength) return ERROR_INVALID_PARAMETER;
  Call call;
  if (!call.db) return call.access.error();
  RegistryKeyId id;
  LONG error = Resolve(key, *call.db, id);
  if (error != ERROR_SUCCESS) return error;
  std::u16string found;
  error = call.db->SubKeyAt(id, index, found);
  if (error == ERROR_NO_MORE_ITEMS) return MissingOr(*call.db, id, error);
  if (error != ERROR_SUCCESS) return error;
  if (found.size() + 1 > *nameLength) return ERROR_MORE_DATA;
  std::memcpy(name, found.c_str(), (found.size() + 1) * sizeof(WCHAR));
  *nameLength = static_cast<DWORD>(found.size());
  ClearClass(keyClass, classLength, lastWriteTime);
  return ERROR_SUCCESS;
}

LONG RegEnumValue(HKEY key, DWORD index, LPWSTR valueName, LPDWORD valueNameLength,
                  LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD dataSize) {
  if (!valueName || !valueNameLength || (data && !dataSize)) return ERROR_INVALID_PARAMETER;
  Call call;
  if (!call.db) return call.access.error();
  RegistryKeyId id;
  LONG error = Resolve(key, *call.db, id);
  if (error != ERROR_SUCCESS) return error;
  std::u16string found;
  DWORD kind = REG_NONE, size = 0;
  DWORD capacity = data ? *dataSize : 0;
  error = call.db->ValueAt(id, index, found, kind, data, capacity, size);
  if (error == ERROR_NO_MORE_ITEMS) return MissingOr(*call.db, id, error);
  if (error != ERROR_SUCCESS) return error;
  if (found.size() + 1 > *valueNameLength) return ERROR_MORE_DATA;
  std::memcpy(valueName, found.c_str(), (found.size() + 1) * sizeof(WCHAR));
  *valueNameLength = static_cast<DWORD>(found.size());
  if (type) *type = kind;
  if (dataSize) *dataSize = size;
  return data && size > capacity ? ERROR_MORE_DATA : ERROR_SUCCESS;
}

LONG RegQueryInfoKey(HKEY key, LPWSTR keyClass, LPDWORD classLength, LPDWORD reserved,
                     LPDWORD subKeys, LPDWORD maxSubKeyLength, LPDWORD maxClassLength,
                     LPDWORD values, LPDWORD maxValueNameLength, LPDWORD maxValueLength,
                     LPDWORD securityDescriptorSize, PFILETIME lastWriteTime) {
  if (keyClass && !classLength) return ERROR_INVALID_PARAMETER;
  Call call;
  if (!call.db) return call.access.error();
  RegistryKeyId id;
  LONG error = Resolve(key, *call.db, id);
  if (error != ERROR_SUCCESS) return error;
  RegistryDatabase::KeyInfo info;
  if ((error = call.db->QueryInfo(id, info)) != ERROR_SUCCESS) return error;
  ClearClass(keyClass, classLength, lastWriteTime);
  if (subKeys) *subKeys = info.subKeys;
  if (maxSubKeyLength) *maxSubKeyLength = info.maxSubKeyLength;
  if (maxClassLength) *maxClassLength = 0;
  if (values) *values = info.values;
  if (maxValueNameLength) *maxValueNameLength = info.maxValueNameLength;
  if (maxValueLength) *maxValueLength = info.maxValueLength;
  if (securityDescriptorSize) *securityDescriptorSize = 0;
  return ERROR_SUCCESS;
}

LONG RegFlushKey(HKEY key) {
  Call call;
  if (!call.db) return call.access.error();
  RegistryKeyId id;
  LONG error = Resolve(key, *call.db, id);
  if (error == ERROR_SUCCESS) error = call.db->KeyExists(id);
  return error == ERROR_SUCCESS ? call.db->Checkpoint() : error;
}

uint64_t platform::ClassesChangeStamp() { return Stamp().Read(); }

bool platform::RegistryChangeStamp(uint64_t& stamp) { return ChangesStamp().TryRead(stamp); }
