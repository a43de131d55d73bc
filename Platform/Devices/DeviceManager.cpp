/*
 * Starts and ends stream drivers from their registry descriptions. Activation reads the driver
 * key, loads the DLL and claims a device name, writes an active key with the caller's values, and
 * then runs the driver's Init; a failure on the way undoes the steps taken so far. Deactivation
 * first hides the device from lookups, then stops it and removes its active key. The public calls
 * hand the work to the device host when this process uses one. The device table and the set of
 * active numbers are shared by all threads.
 */
#include "Platform/Devices/DeviceManager.h"

#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <algorithm>

#include "Platform/Devices/CurrentBoard.h"
#include "Platform/Devices/DevicesInternal.h"
#include "Platform/Devices/RemoteBoard.h"
#include "Platform/Devices/StreamDevice.h"
#include "Platform/Kernel/FilePath.h"
#include "Platform/Kernel/Text.h"
#include "Platform/Kernel/WinError.h"
#include "Platform/Registry/Registry.h"

using namespace platform::devices;

namespace {

constexpr DWORD kMaxRegEnts = 64;
constexpr size_t kMaxKeyPath = 512;
// Also the highest number tried for an active key, as counting starts at 1.
constexpr DWORD kMaxActiveEntries = 1000;

// Sets the last error and gives back the result, so a failure fits into one return statement.
template <typename T>
T Fail(DWORD error, T result) {
  SetLastError(error);
  return result;
}

// A key that closes itself.
class Key {
 public:
  Key() = default;
  ~Key() {
    if (m_key) RegCloseKey(m_key);
  }
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
  // Meant for a single open per object: a second one would overwrite the handle held here, and the
  // first would not be closed.
  PHKEY out() { return &m_key; }
  operator HKEY() const { return m_key; }

 private:
  HKEY m_key = nullptr;
};

// A text value of at most MAX_PATH characters; ERROR_INVALID_DATA for anything else.
LONG QueryText(HKEY key, LPCWSTR name, std::u16string& text) {
  WCHAR buffer[MAX_PATH + 1] = {};
  // The last character of the zeroed buffer is kept out of the size, so the text ends in a zero
  // even when the stored value has no terminator.
  DWORD type = 0, size = sizeof buffer - sizeof(WCHAR);
  LONG error = RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
  if (error == ERROR_MORE_DATA) return ERROR_INVALID_DATA;
  if (error != ERROR_SUCCESS) return error;
  if ((type != REG_SZ && type != REG_EXPAND_SZ) || size % sizeof(WCHAR) != 0) return ERROR_INVALID_DATA;
  // The stored size may or may not count a terminator; wcsnlen stops at the first zero or at the
  // end of the data, whichever comes first.
  text.assign(buffer, wcsnlen(buffer, size / sizeof(WCHAR)));
  return text.empty() ? ERROR_INVALID_DATA : ERROR_SUCCESS;
}

LONG QueryDword(HKEY key, LPCWSTR name, DWORD& value) {
  DWORD type = 0, size = sizeof value;
  LONG error = RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
  // A value too long for a DWORD is reported as bad data. A missing one keeps its own error,
  // ERROR_FILE_NOT_FOUND, which Activate needs to tell an absent index from a broken one.
  if (error == ERROR_MORE_DATA) return ERROR_INVALID_DATA;
  if (error != ERROR_SUCCESS) return error;
  return type == REG_DWORD && size == sizeof value ? ERROR_SUCCESS : ERROR_INVALID_DATA;
}

LONG SetText(HKEY key, LPCWSTR name, const std::u16string& text) {
  return RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                       static_cast<DWORD>((text.size() + 1) * sizeof(WCHAR)));
}

LONG SetDword(HKEY key, LPCWSTR name, DWORD value) {
  return RegSetValueEx(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

// The numbers of the active keys this process has taken; the registry tells the others'.
std::mutex g_activeLock;
std::set<DWORD> g_activeNumbers;

// Pads to at least two digits: 7 becomes "07", 12 stays "12" and 1000 stays "1000". Creation and
// removal both build the path here, so they agree on the key.
std::u16string ActivePath(DWORD number) {
  std::string digits = std::to_string(number);
  if (digits.size() < 2) digits.insert(0, "0");
  return std::u16string(DEVLOAD_ACTIVE_KEY) + u"\\" + platform::FromAnsi(digits);
}

// Creates a new active key and returns its number (0 when none is left).
DWORD CreateActiveKey(HKEY& created, DWORD& error) {
  // Held over the whole search, so two threads of this process cannot settle on the same number.
  std::lock_guard guard(g_activeLock);
  for (DWORD number = 1; number <= kMaxActiveEntries; ++number) {
    if (g_activeNumbers.count(number)) continue;
    DWORD disposition = 0;
    error = RegCreateKeyEx(HKEY_LOCAL_MACHINE, ActivePath(number).c_str(), 0, nullptr,
                           REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &created, &disposition);
    if (error != ERROR_SUCCESS) return 0;
    // Creating a key that exists merely opens it, so the disposition is what proves that the
    // number was free. On success the key stays open and the caller has to close it.
    if (disposition == REG_CREATED_NEW_KEY) {
      g_activeNumbers.insert(number);
      return number;
    }
    RegCloseKey(created);  // another driver's
    created = nullptr;
  }
  error = ERROR_TOO_MANY_OPEN_FILES;
  return 0;
}

// The number stays taken in this process until the delete has been tried. If the key survives, a
// later search finds it as an existing one and passes over it.
void RemoveActiveKey(DWORD number) {
  RegDeleteKey(HKEY_LOCAL_MACHINE, ActivePath(number).c_str());
  std::lock_guard guard(g_activeLock);
  g_activeNumbers.erase(number);
}

DWORD ActiveNumberOf(const std::u16string& path) {
  size_t cut = path.rfind(u'\\');
  // Reverses ActivePath: a path ending in "\07" gives 7, as _wtol reads decimal digits and ignores
  // the leading zero. A path without a backslash gives 0, which CreateActiveKey does not hand out.
  return cut == std::u16string::npos ? 0 : static_cast<DWORD>(_wtol(path.c_str() + cut + 1));
}

// Loads the driver under the key's index, or under the first free one when the key has none.
std::shared_ptr<StreamDevice> LoadAndClaim(const std::u16string& dll, const std::u16string& prefix,
                                           bool hasIndex, DWORD index) {
  if (!hasIndex) {
    // Index 0 is tried last: with prefix "COM", the first driver becomes "COM1:" and "COM0:" is
    // used once 1 to 9 are taken.
    const DWORD order[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0};
    bool found = false;
    for (DWORD candidate : order) {
      std::u16string name = prefix + static_cast<char16_t>(u'0' + candidate) + u":";
      if (!table::IsClaimed(name)) {
        index = candidate;
        found = true;
        break;
      }
    }
    if (!found) return Fail<std::shared_ptr<StreamDevice>>(ERROR_DEVICE_IN_USE, nullptr);
  }
  std::shared_ptr<StreamDevice> device = StreamDevice::Load(DeviceKind::Driver, prefix, index, dll.c_str());
  // The search above reserves nothing, so the claim decides. If another activation took the name
  // in the meantime, this one fails with ERROR_DEVICE_IN_USE. A null device from Load is passed on
  // without setting an error here.
  if (device && !table::Claim(device)) return Fail<std::shared_ptr<StreamDevice>>(ERROR_DEVICE_IN_USE, nullptr);
  return device;
}

bool ValidRegEnts(const REGINI* entries, DWORD count) {
  if (count > kMaxRegEnts || (count && !entries)) return false;
  for (DWORD i = 0; i < count; ++i) {
    const REGINI& e = entries[i];
    // The length scan stops one character past the limit: a name of exactly the limit passes, and
    // a longer or unterminated one fails without being read further. Null data is accepted with a
    // length of 0.
    if (!e.lpszVal || wcsnlen(e.lpszVal, platform::kMaxRegistryValueName + 1) > platform::kMaxRegistryValueName ||
        (e.dwLen && !e.pData) || e.dwLen > platform::kMaxRegistryValueData) {
      return false;
    }
  }
  return true;
}

// Runs the whole activation in this process. clientInfo is null when the caller has none to
// record, which differs from a value of 0.
HANDLE Activate(LPCWSTR keyPath, const REGINI* entries, DWORD entryCount, LPVOID busContext,
                const DWORD* clientInfo) {
  if (!keyPath || wcsnlen(keyPath, kMaxKeyPath + 1) > kMaxKeyPath || !ValidRegEnts(entries, entryCount)) {
    return Fail<HANDLE>(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
  }
  std::u16string dll, prefix;
  DWORD index = 0;
  bool hasIndex = false;
  {
    Key driverKey;
    LONG error = RegOpenKeyEx(HKEY_LOCAL_MACHINE, keyPath, 0, KEY_READ, driverKey.out());
    // Each step runs only while error is still ERROR_SUCCESS, so the first failure is the one
    // reported.
    if (error == ERROR_SUCCESS) error = QueryText(driverKey, DEVLOAD_DLLNAME_VALNAME, dll);
    if (error == ERROR_SUCCESS) error = QueryText(driverKey, DEVLOAD_PREFIX_VALNAME, prefix);
    if (error == ERROR_SUCCESS && !IsValidPrefix(prefix)) error = ERROR_INVALID_DATA;
    if (error == ERROR_SUCCESS) {
      LONG indexError = QueryDword(driverKey, DEVLOAD_INDEX_VALNAME, index);
      hasIndex = indexError == ERROR_SUCCESS;
      // A missing index is fine and leads to the search for a free one; a value of the wrong type
      // or size stops the activation.
      if (indexError != ERROR_SUCCESS && indexError != ERROR_FILE_NOT_FOUND) error = indexError;
      // The device name has room for one digit.
      if (hasIndex && index > 9) error = ERROR_INVALID_DATA;
    }
    if (error != ERROR_SUCCESS) return Fail<HANDLE>(static_cast<DWORD>(error), INVALID_HANDLE_VALUE);
  }

  std::shared_ptr<StreamDevice> device = LoadAndClaim(dll, prefix, hasIndex, index);
  if (!device) return INVALID_HANDLE_VALUE;

  // The active key exists, with its values, before the driver's Init reads it.
  DWORD error = ERROR_SUCCESS;
  HKEY active = nullptr;
  DWORD number = CreateActiveKey(active, error);
  if (number == 0) {
    // The name was claimed by LoadAndClaim and has to be given back, or the next activation would
    // find it in use.
    table::Release(*device);
    return Fail<HANDLE>(error, INVALID_HANDLE_VALUE);
  }
  // Init receives this path, and Deactivate later works out the number to free from it.
  device->activeKey = ActivePath(number);
  // A bare pointer that holds no reference to the board; EndDriversOf uses it just to compare
  // addresses.
  device->board = platform::CurrentBoard().get();
  DWORD handleKey = table::AddHandle(device);
  device->handleKey = handleKey;
  // Key 0 means that no handle was given. The steps below are then skipped, and the cleanup leaves
  // out RemoveHandle.
  if (handleKey == 0) error = ERROR_TOO_MANY_OPEN_FILES;
  if (error == ERROR_SUCCESS) error = SetText(active, DEVLOAD_DEVKEY_VALNAME, keyPath);
  if (error == ERROR_SUCCESS) error = SetText(active, DEVLOAD_DEVNAME_VALNAME, device->Name());
  if (error == ERROR_SUCCESS) error = SetDword(active, DEVLOAD_HANDLE_VALNAME, handleKey);
  if (error == ERROR_SUCCESS && clientInfo) error = SetDword(active, DEVLOAD_CLIENTINFO_VALNAME, *clientInfo);
  // The caller's entries are written after the standard values, so an entry with the same name
  // replaces one of them.
  for (DWORD i = 0; error == ERROR_SUCCESS && i < entryCount; ++i) {
    error = RegSetValueEx(active, entries[i].lpszVal, 0, entries[i].dwType, entries[i].pData,
                          entries[i].dwLen);
  }
  RegCloseKey(active);

  DWORD context = 0;
  if (error == ERROR_SUCCESS) {
    // Init gets the path of the active key, not an open handle. A context of 0 is its sign of
    // failure; any other value is handed to Start.
    auto init = reinterpret_cast<DriverInitEntry>(device->Entries().init);
    context = init(device->activeKey.c_str(), busContext);
    if (context == 0) error = ERROR_OPEN_FAILED;
  }
  if (error != ERROR_SUCCESS) {
    // Undoes the active key, the handle if there was one, and the name, so that a retry can get
    // the same name again.
    RemoveActiveKey(number);
    if (handleKey != 0) table::RemoveHandle(handleKey);
    table::Release(*device);
    return Fail<HANDLE>(error, INVALID_HANDLE_VALUE);
  }
  // Until this call Deactivate turns the device away, even though its handle is already in the
  // table and in the active key that Init can read.
  device->Start(context);
  SetLastError(ERROR_SUCCESS);
  return platform::HandleFromKey(handleKey);
}

}  // namespace

HANDLE ActivateDeviceEx(LPCWSTR key, LPCVOID regEnts, DWORD regEntCount, LPVOID busContext) {
  // The bus context is a pointer of this process: it cannot reach a driver in the host.
  if (auto remote = Remote()) return remote->Activate(key, static_cast<const REGINI*>(regEnts), regEntCount, nullptr);
  return Activate(key, static_cast<const REGINI*>(regEnts), regEntCount, busContext, nullptr);
}

HANDLE ActivateDevice(LPCWSTR key, DWORD clientInfo) {
  if (auto remote = Remote()) return remote->Activate(key, nullptr, 0, &clientInfo);
  // Passes the address of the parameter, so a client value of 0 is still written to the active
  // key. The pointer holds because Activate finishes before this returns.
  return Activate(key, nullptr, 0, nullptr, &clientInfo);
}

namespace {

BOOL Deactivate(const std::shared_ptr<StreamDevice>& device) {
  // Until its Init has returned, the device is not there to be deactivated.
  if (!device || !device->Started()) return Fail<BOOL>(ERROR_INVALID_HANDLE, FALSE);
  // Stopping here would pull the driver down underneath its own call on this thread, so nothing is
  // changed and the device stays active.
  if (device->IsInCallOnThisThread()) return Fail<BOOL>(ERROR_BUSY, FALSE);
  // Gone from the names and the handles first: no new open, no second deactivation.
  table::RemoveHandle(device->handleKey);
  table::Release(*device);
  // The active key is still in the registry while the driver stops; its number is freed
  // afterwards.
  device->Stop();
  RemoveActiveKey(ActiveNumberOf(device->activeKey));
  return TRUE;
}

}  // namespace

BOOL DeactivateDevice(HANDLE handle) {
  if (auto remote = Remote()) return remote->Deactivate(handle);
  // Asks for a driver handle, and a lookup that finds none ends as ERROR_INVALID_HANDLE in
  // Deactivate.
  return Deactivate(table::FindHandle(handle, DeviceKind::Driver));
}

namespace platform::devices {

// A driver the programs left active (the instrument keeps some for the next program) would
// otherwise keep its name in this process after its board and root are gone, and the next
// board's activation of the same driver would find the name taken.
void EndDriversOf(const void* board) {
  // Collected before any is ended, because Deactivate takes devices out of the table.
  std::vector<std::shared_ptr<StreamDevice>> drivers;
  for (auto& device : table::All()) {
    if (device->Kind() == DeviceKind::Driver && device->board == board && device->Started()) {
      drivers.push_back(std::move(device));
    }
  }
  // Highest handle key first: keys 5, 9 and 7 end in the order 9, 7, 5.
  std::sort(drivers.begin(), drivers.end(), [](const auto& a, const auto& b) { return a->handleKey > b->handleKey; });
  // Results are not looked at: a driver that this thread is inside of refuses with ERROR_BUSY and
  // stays, and the others still end.
  for (const auto& device : drivers) Deactivate(device);
}

}  // namespace platform::devices

// Goes from the active key to the driver's own key through the path that Activate stored as text.
// The returned key is open for reading and the caller has to close it; the active key closes
// itself on return.
HKEY OpenDeviceKey(LPCWSTR activeKey) {
  if (!activeKey) return Fail<HKEY>(ERROR_INVALID_PARAMETER, nullptr);
  Key active;
  LONG error = RegOpenKeyEx(HKEY_LOCAL_MACHINE, activeKey, 0, KEY_READ, active.out());
  std::u16string driverKey;
  if (error == ERROR_SUCCESS) error = QueryText(active, DEVLOAD_DEVKEY_VALNAME, driverKey);
  HKEY result = nullptr;
  if (error == ERROR_SUCCESS) {
    error = RegOpenKeyEx(HKEY_LOCAL_MACHINE, driverKey.c_str(), 0, KEY_READ, &result);
  }
  return error == ERROR_SUCCESS ? result : Fail<HKEY>(static_cast<DWORD>(error), nullptr);
}
