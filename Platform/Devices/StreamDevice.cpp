#include "Platform/Devices/StreamDevice.h"

#include <algorithm>
#include <map>

#include "Platform/Devices/DevicesInternal.h"
#include "Platform/Devices/DriverContexts.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/Text.h"
#include "Platform/Kernel/WinError.h"

namespace platform::devices {

// An open device: the driver's open context and whether XXX_Close has been called for it.
class StreamFile final : public DeviceFile {
 public:
  StreamFile(std::shared_ptr<StreamDevice> device, DWORD openContext)
      : device(std::move(device)), openContext(openContext) {}

  BOOL Read(LPVOID buffer, DWORD size, LPDWORD read) override {
    return device->FileRead(*this, buffer, size, read);
  }
  BOOL Write(LPCVOID buffer, DWORD size, LPDWORD written) override {
    return device->FileWrite(*this, buffer, size, written);
  }
  DWORD Seek(LONG distance, PLONG distanceHigh, DWORD moveMethod) override {
    return device->FileSeek(*this, distance, distanceHigh, moveMethod);
  }
  BOOL IoControl(DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize,
                 LPDWORD returned) override {
    return device->FileIoControl(*this, code, in, inSize, out, outSize, returned);
  }
  void Close() override { device->FileClose(*this); }

  const std::shared_ptr<StreamDevice> device;
  const DWORD openContext;
  std::atomic<bool> closed{false};
};

namespace {

// The devices whose calls the current thread is inside, innermost last.
thread_local std::vector<const StreamDevice*> t_calls;

template <typename T>
T Fail(DWORD error, T result) {
  SetLastError(error);
  return result;
}

std::u16string UpperName(std::u16string_view name) {
  std::u16string upper(name);
  for (auto& c : upper) {
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  }
  return upper;
}

}  // namespace

// A call into the driver: holds the gate shared for its length and fails when the device is
// gone.
class StreamDevice::Call {
 public:
  explicit Call(StreamDevice& device) : m_lock(device.m_gate) {
    m_alive = device.m_alive;
    if (m_alive) t_calls.push_back(&device);
  }
  ~Call() {
    if (m_alive) t_calls.pop_back();
  }
  bool Alive() const { return m_alive; }

 private:
  std::shared_lock<std::shared_mutex> m_lock;
  bool m_alive;
};

bool IsValidPrefix(std::u16string_view prefix) {
  auto letter = [](char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); };
  auto digit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
  return prefix.size() == 3 && letter(prefix[0]) &&
         std::all_of(prefix.begin() + 1, prefix.end(), [&](char16_t c) { return letter(c) || digit(c); });
}

std::shared_ptr<StreamDevice> StreamDevice::Load(DeviceKind kind, std::u16string_view prefix,
                                                 DWORD index, LPCWSTR dll) {
  HMODULE module = LoadLibrary(dll);
  if (!module) return Fail<std::shared_ptr<StreamDevice>>(ERROR_FILE_NOT_FOUND, nullptr);
  std::string base = ToAnsi(prefix) + "_";
  auto entry = [&](const char* name) { return GetProcAddress(module, (base + name).c_str()); };
  StreamEntries entries;
  entries.init = entry("Init");
  entries.deinit = reinterpret_cast<DeinitEntry>(entry("Deinit"));
  entries.open = reinterpret_cast<OpenEntry>(entry("Open"));
  entries.close = reinterpret_cast<CloseEntry>(entry("Close"));
  entries.read = reinterpret_cast<ReadEntry>(entry("Read"));
  entries.write = reinterpret_cast<WriteEntry>(entry("Write"));
  entries.seek = reinterpret_cast<SeekEntry>(entry("Seek"));
  entries.ioControl = reinterpret_cast<IoControlEntry>(entry("IOControl"));
  if (kind == DeviceKind::Driver) {
    entries.powerUp = reinterpret_cast<PowerEntry>(entry("PowerUp"));
    entries.powerDown = reinterpret_cast<PowerEntry>(entry("PowerDown"));
  }
  bool complete = entries.init && entries.deinit && entries.ioControl &&
                  (kind == DeviceKind::Service || (entries.open && entries.close));
  if (!complete) {
    FreeLibrary(module);
    return Fail<std::shared_ptr<StreamDevice>>(ERROR_INVALID_FUNCTION, nullptr);
  }
  std::u16string name(prefix);
  name += static_cast<char16_t>(u'0' + index);
  name += u':';
  return std::shared_ptr<StreamDevice>(new StreamDevice(kind, std::move(name), dll, module, entries));
}

StreamDevice::StreamDevice(DeviceKind kind, std::u16string name, std::u16string dll,
                           HMODULE module, StreamEntries entries)
    : m_kind(kind), m_name(std::move(name)), m_dll(std::move(dll)), m_module(module),
      m_entries(entries) {}

StreamDevice::~StreamDevice() { FreeLibrary(m_module); }

void StreamDevice::Start(DWORD deviceContext) {
  std::unique_lock lock(m_gate);
  m_deviceContext = deviceContext;
  m_alive = true;
  m_started = true;
}

bool StreamDevice::IsInCallOnThisThread() const {
  return std::find(t_calls.begin(), t_calls.end(), this) != t_calls.end();
}

bool StreamDevice::Stop() {
  if (IsInCallOnThisThread()) return Fail(ERROR_BUSY, false);
  {
    std::unique_lock lock(m_gate);
    if (!m_alive) return true;
    m_alive = false;
  }
  // Nothing reaches the driver any more: what is left open is closed on its callers' behalf.
  std::vector<std::weak_ptr<StreamFile>> files;
  {
    std::lock_guard guard(m_filesLock);
    files.swap(m_files);
  }
  for (const auto& weak : files) {
    std::shared_ptr<StreamFile> file = weak.lock();
    if (file && !file->closed.exchange(true) && m_entries.close) m_entries.close(file->openContext);
  }
  m_entries.deinit(m_deviceContext);
  return true;
}

std::shared_ptr<DeviceFile> StreamDevice::Open(DWORD access, DWORD shareMode) {
  Call call(*this);
  if (!call.Alive()) return Fail<std::shared_ptr<DeviceFile>>(ERROR_FILE_NOT_FOUND, nullptr);
  if (!m_entries.open) return Fail<std::shared_ptr<DeviceFile>>(ERROR_INVALID_FUNCTION, nullptr);
  SetLastError(ERROR_SUCCESS);
  DWORD context = m_entries.open(m_deviceContext, access, shareMode);
  if (context == 0) {
    // The driver's own reason, if it gave one.
    if (GetLastError() == ERROR_SUCCESS) SetLastError(ERROR_OPEN_FAILED);
    return nullptr;
  }
  // The file keeps the device (and its module) alive after its handle is gone.
  auto file = std::make_shared<StreamFile>(shared_from_this(), context);
  std::lock_guard guard(m_filesLock);
  std::erase_if(m_files, [](const std::weak_ptr<StreamFile>& f) {
    auto held = f.lock();
    return !held || held->closed;
  });
  m_files.push_back(file);
  return file;
}

BOOL StreamDevice::IoControl(DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize,
                             LPDWORD returned) {
  Call call(*this);
  if (!call.Alive()) return Fail<BOOL>(ERROR_INVALID_HANDLE, FALSE);
  return m_entries.ioControl(m_deviceContext, code, static_cast<PBYTE>(in), inSize,
                             static_cast<PBYTE>(out), outSize, returned);
}

void StreamDevice::Power(bool up) {
  Call call(*this);
  PowerEntry entry = up ? m_entries.powerUp : m_entries.powerDown;
  if (call.Alive() && entry) entry(m_deviceContext);
}

BOOL StreamDevice::FileRead(StreamFile& file, LPVOID buffer, DWORD size, LPDWORD read) {
  Call call(*this);
  if (!call.Alive() || file.closed) return Fail<BOOL>(ERROR_INVALID_HANDLE, FALSE);
  if (!m_entries.read) return Fail<BOOL>(ERROR_INVALID_FUNCTION, FALSE);
  DWORD count = m_entries.read(file.openContext, buffer, size);
  if (count == static_cast<DWORD>(-1)) return FALSE;
  if (read) *read = std::min(count, size);
  return TRUE;
}

BOOL StreamDevice::FileWrite(StreamFile& file, LPCVOID buffer, DWORD size, LPDWORD written) {
  Call call(*this);
  if (!call.Alive() || file.closed) return Fail<BOOL>(ERROR_INVALID_HANDLE, FALSE);
  if (!m_entries.write) return Fail<BOOL>(ERROR_INVALID_FUNCTION, FALSE);
  DWORD count = m_entries.write(file.openContext, buffer, size);
  if (count == static_cast<DWORD>(-1)) return FALSE;
  if (written) *written = std::min(count, size);
  return TRUE;
}

DWORD StreamDevice::FileSeek(StreamFile& file, LONG distance, PLONG distanceHigh, DWORD moveMethod) {
  Call call(*this);
  if (!call.Alive() || file.closed) return Fail<DWORD>(ERROR_INVALID_HANDLE, INVALID_SET_FILE_POINTER);
  if (!m_entries.seek) return Fail<DWORD>(ERROR_INVALID_FUNCTION, INVALID_SET_FILE_POINTER);
  // Stream devices seek within 32 bits: the high part goes in as nothing and comes back 0.
  DWORD position = m_entries.seek(file.openContext, static_cast<long>(distance), static_cast<WORD>(moveMethod));
  if (position != INVALID_SET_FILE_POINTER && distanceHigh) *distanceHigh = 0;
  return position;
}

BOOL StreamDevice::FileIoControl(StreamFile& file, DWORD code, LPVOID in, DWORD inSize, LPVOID out,
                                 DWORD outSize, LPDWORD returned) {
  Call call(*this);
  if (!call.Alive() || file.closed) return Fail<BOOL>(ERROR_INVALID_HANDLE, FALSE);
  return m_entries.ioControl(file.openContext, code, static_cast<PBYTE>(in), inSize,
                             static_cast<PBYTE>(out), outSize, returned);
}

void StreamDevice::FileClose(StreamFile& file) {
  Call call(*this);
  if (file.closed.exchange(true) || !call.Alive()) return;
  if (m_entries.close) m_entries.close(file.openContext);
}

namespace table {
namespace {

struct Table {
  std::mutex lock;
  std::map<std::u16string, std::weak_ptr<StreamDevice>> names;  // by upper-case name
  ContextTable<StreamDevice> handles;
};

Table& TheTable() {
  static auto* table = new Table;  // device handles may be closed from static destructors
  return *table;
}

std::shared_ptr<DeviceFile> OpenByName(LPCWSTR name, DWORD access, DWORD shareMode) {
  std::shared_ptr<StreamDevice> device = FindName(name);
  if (!device) return Fail<std::shared_ptr<DeviceFile>>(ERROR_FILE_NOT_FOUND, nullptr);
  return device->Open(access, shareMode);
}

}  // namespace

bool Claim(const std::shared_ptr<StreamDevice>& device) {
  static const bool installed = (SetOwnDeviceOpener(OpenByName), true);
  (void)installed;
  Table& t = TheTable();
  std::lock_guard guard(t.lock);
  std::u16string key = UpperName(device->Name());
  auto it = t.names.find(key);
  if (it != t.names.end() && !it->second.expired()) return false;
  t.names[key] = device;
  return true;
}

bool IsClaimed(std::u16string_view name) { return FindName(name) != nullptr; }

void Release(const StreamDevice& device) {
  Table& t = TheTable();
  std::lock_guard guard(t.lock);
  auto it = t.names.find(UpperName(device.Name()));
  if (it == t.names.end()) return;
  std::shared_ptr<StreamDevice> held = it->second.lock();
  if (!held || held.get() == &device) t.names.erase(it);
}

DWORD AddHandle(const std::shared_ptr<StreamDevice>& device) {
  return TheTable().handles.Insert(device);
}

std::shared_ptr<StreamDevice> FindHandle(HANDLE handle, DeviceKind kind) {
  auto value = reinterpret_cast<uintptr_t>(handle);
  if (value > 0xFFFFFFFF) return nullptr;
  std::shared_ptr<StreamDevice> device = TheTable().handles.Find(static_cast<DWORD>(value));
  return device && device->Kind() == kind ? device : nullptr;
}

void RemoveHandle(DWORD key) { TheTable().handles.Remove(key); }

std::shared_ptr<StreamDevice> FindName(std::u16string_view name) {
  Table& t = TheTable();
  std::lock_guard guard(t.lock);
  auto it = t.names.find(UpperName(name));
  return it == t.names.end() ? nullptr : it->second.lock();
}

std::vector<std::shared_ptr<StreamDevice>> All() {
  Table& t = TheTable();
  std::lock_guard guard(t.lock);
  std::vector<std::shared_ptr<StreamDevice>> all;
  for (const auto& [name, weak] : t.names) {
    if (auto device = weak.lock()) all.push_back(std::move(device));
  }
  return all;
}

}  // namespace table

void PowerUpDrivers() {
  for (const auto& device : table::All()) device->Power(true);
}

void PowerDownDrivers() {
  for (const auto& device : table::All()) device->Power(false);
}

}  // namespace platform::devices
