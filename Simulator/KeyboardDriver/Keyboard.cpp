// The keyboard microcontroller's stream driver, prefix TKB: one device, TKB1:. It passes the I/O
// controls of Platform/Devices/KeyboardIoControl.h to the controller (Simulator/KeyboardController.h),
// keeps the windows registered for notifications, and on the controller's interrupt turns key
// events into keypad key messages and notifications into window messages.
//
// Keys go to the program of the window registered last (the application in front registers its
// main window at start-up), or to this process when no window is registered.
#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "Platform/Devices/DeviceCaller.h"
#include "Platform/Devices/DriverContexts.h"
#include "Platform/Devices/Interrupts.h"
#include "Platform/Devices/KeyboardIoControl.h"
#include "Platform/Devices/PortIo.h"
#include "Platform/Kernel/Sync.h"
#include "Platform/Kernel/Waitable.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/WinError.h"
#include "Simulator/KeyboardController.h"
#include "Simulator/KeypadLayout.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr uint16_t kDriverMajor = 1;
constexpr uint16_t kDriverMinor = 2;
constexpr uint32_t kDriverBuild = 7;
constexpr uint32_t kProtocol = 1;
constexpr uint32_t kCompatibilityVersion = 2;
constexpr size_t kMaxClients = 32;
// Events taken per interrupt at most: a controller that never empties cannot hold the thread.
constexpr int kMaxEventsPerInterrupt = 256;
constexpr DWORD kSysIntr = SYSINTR_FIRMWARE + sim::kKeyboardControllerLine;

enum Port : uint32_t { Data = 0, Command = 1, Pending = 2, Key = 3, Event = 4 };

uint8_t In(Port port) {
  return READ_PORT_UCHAR(reinterpret_cast<PUCHAR>(uintptr_t{sim::kKeyboardControllerPorts + port}));
}
void Out(Port port, uint8_t value) {
  WRITE_PORT_UCHAR(reinterpret_cast<PUCHAR>(uintptr_t{sim::kKeyboardControllerPorts + port}), value);
}

UINT MessageOf(sim::KeyboardEvent event) {
  switch (event) {
    case sim::KeyboardEvent::PowerButton: return WM_KBD_SHUTDOWN_REQUEST;
    case sim::KeyboardEvent::BatteryChanged: return WM_KBD_BATTERY_CHANGED;
    case sim::KeyboardEvent::HeatFailure: return WM_KBD_HEAT_FAILURE;
    case sim::KeyboardEvent::BatteryHeatFailure: return WM_KBD_BATTERY_HEAT_FAILURE;
    case sim::KeyboardEvent::BatteriesEmpty: return WM_KBD_BATTERIES_EMPTY;
    default: return 0;
  }
}

struct Client {
  platform::DeviceCaller caller;
  HWND window;
};

class Device {
 public:
  bool Start() {
    m_stop = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    m_interrupt = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    if (!m_stop || !m_interrupt || !InterruptInitialize(kSysIntr, m_interrupt, nullptr, 0)) return false;
    m_bound = true;
    m_thread = std::thread([this] { Run(); });
    return true;
  }

  ~Device() {
    if (m_thread.joinable()) {
      SetEvent(m_stop);
      m_thread.join();
    }
    if (m_bound) InterruptDisable(kSysIntr);
    if (m_interrupt) CloseHandle(m_interrupt);
    if (m_stop) CloseHandle(m_stop);
  }

  BOOL IoControl(DWORD code, const BYTE* in, DWORD inSize, BYTE* out, DWORD outSize, DWORD* returned) {
    platform::KeyboardIoControlSizes sizes = platform::KeyboardIoControlSizesOf(code);
    if (!sizes.found) return Fail(ERROR_NOT_SUPPORTED);
    if (inSize != sizes.in || outSize != sizes.out || (sizes.in && !in) || (sizes.out && !out)) {
      return Fail(ERROR_INVALID_PARAMETER);
    }
    BOOL ok = FALSE;
    switch (code) {
      case IOCTL_KBD_ADD_CLIENT_NOTIFICATION:
      case IOCTL_KBD_REMOVE_CLIENT_NOTIFICATION: {
        uint32_t key = 0;
        std::memcpy(&key, in, sizeof key);
        HWND window = reinterpret_cast<HWND>(uintptr_t{key});
        ok = code == IOCTL_KBD_ADD_CLIENT_NOTIFICATION ? AddClient(window) : RemoveClient(window);
        break;
      }
      case IOCTL_KBD_GET_DRIVER_VERSION: {
        stDriverVersionInfo info{sizeof(stDriverVersionInfo), kDriverMajor, kDriverMinor, kDriverBuild, kProtocol, 0};
        std::vector<uint8_t> firmware;
        if (Exchange(IOCTL_KBD_GET_VERSION, nullptr, 0, firmware, 4)) std::memcpy(&info.firmware, firmware.data(), 4);
        std::memcpy(out, &info, sizeof info);
        ok = TRUE;
        break;
      }
      case IOCTL_KBD_GET_COMPATIBILITY_VERSION:
        std::memcpy(out, &kCompatibilityVersion, sizeof kCompatibilityVersion);
        ok = TRUE;
        break;
      default: {
        std::vector<uint8_t> reply;
        ok = Exchange(static_cast<uint8_t>(code), in, inSize, reply, outSize);
        if (ok && outSize) std::memcpy(out, reply.data(), outSize);
        break;
      }
    }
    if (ok && returned) *returned = sizes.out;
    return ok;
  }

 private:
  static BOOL Fail(DWORD error) {
    SetLastError(error);
    return FALSE;
  }

  // One command to the controller: its parameters, then the command, then exactly `replySize`
  // bytes of reply.
  BOOL Exchange(uint8_t command, const BYTE* in, DWORD inSize, std::vector<uint8_t>& reply, DWORD replySize) {
    std::lock_guard guard(m_commandLock);
    for (DWORD i = 0; i < inSize; ++i) Out(Data, in[i]);
    Out(Command, command);
    auto status = static_cast<sim::KeyboardStatus>(In(Command));
    switch (status) {
      case sim::KeyboardStatus::Done: break;
      case sim::KeyboardStatus::UnknownCommand: return Fail(ERROR_NOT_SUPPORTED);
      case sim::KeyboardStatus::BadParameters:
      case sim::KeyboardStatus::Refused: return Fail(ERROR_INVALID_PARAMETER);
      default: return Fail(ERROR_GEN_FAILURE);  // nothing answers: the board is off
    }
    reply.clear();
    for (DWORD i = 0; i < replySize; ++i) {
      if (!(In(Pending) & 1)) return Fail(ERROR_GEN_FAILURE);
      reply.push_back(In(Data));
    }
    return TRUE;
  }

  BOOL AddClient(HWND window) {
    if (!window) return Fail(ERROR_INVALID_PARAMETER);
    std::lock_guard guard(m_clientsLock);
    platform::DeviceCaller caller = platform::CurrentDeviceCaller();
    // Registered again, a window becomes the newest: keys follow it.
    std::erase_if(m_clients, [&](const Client& c) { return c.caller == caller && c.window == window; });
    if (m_clients.size() >= kMaxClients) return Fail(ERROR_NOT_ENOUGH_MEMORY);
    m_clients.push_back({caller, window});
    return TRUE;
  }

  BOOL RemoveClient(HWND window) {
    std::lock_guard guard(m_clientsLock);
    platform::DeviceCaller caller = platform::CurrentDeviceCaller();
    size_t removed = std::erase_if(m_clients, [&](const Client& c) { return c.caller == caller && c.window == window; });
    return removed ? TRUE : Fail(ERROR_NOT_FOUND);
  }

  void Run() {
    HANDLE waits[2] = {m_stop, m_interrupt};
    for (;;) {
      DWORD woken = WaitForMultipleObjects(2, waits, FALSE, INFINITE);
      if (woken != WAIT_OBJECT_0 + 1) return;
      for (int taken = 0; taken < kMaxEventsPerInterrupt; ++taken) {
        uint8_t pending = In(Pending);
        if (pending == 0xFF || !(pending & 6)) break;  // 0xFF: nothing answers
        if (pending & 2) DeliverKey(In(Key));
        if (pending & 4) Notify(static_cast<sim::KeyboardEvent>(In(Event)));
      }
      InterruptDone(kSysIntr);
    }
  }

  void DeliverKey(uint8_t event) {
    const sim::KeypadKey* key = sim::FindKeypadKey(static_cast<uint8_t>(event & 0x7F));
    if (!key || !key->virtualKey) return;
    std::lock_guard guard(m_clientsLock);
    // A program that ended without unregistering gives way to the one registered before it.
    while (!m_clients.empty()) {
      platform::DeviceCaller target = m_clients.back().caller;
      if (platform::InjectKeyToDeviceCaller(target, key->virtualKey, !(event & 0x80))) return;
      std::erase_if(m_clients, [&](const Client& c) { return c.caller == target; });
    }
    platform::InjectKeyToDeviceCaller(0, key->virtualKey, !(event & 0x80));
  }

  void Notify(sim::KeyboardEvent event) {
    UINT message = MessageOf(event);
    if (!message) return;
    std::lock_guard guard(m_clientsLock);
    // A window that is gone, or whose program is, leaves the list.
    std::erase_if(m_clients, [&](const Client& c) {
      return !platform::PostToDeviceCaller(c.caller, c.window, message, 0, 0);
    });
  }

  std::mutex m_commandLock;
  std::mutex m_clientsLock;
  std::vector<Client> m_clients;  // oldest first
  HANDLE m_stop = nullptr;
  HANDLE m_interrupt = nullptr;
  bool m_bound = false;
  std::thread m_thread;
};

// The one device and the files open on it.
struct Open {
  DWORD device;
};

platform::ContextTable<Device>& Devices() {
  static platform::ContextTable<Device> table;
  return table;
}
platform::ContextTable<Open>& Opens() {
  static platform::ContextTable<Open> table;
  return table;
}

}  // namespace

EXPORT DWORD TKB_Init(LPCWSTR, LPCVOID) {
  auto device = std::make_shared<Device>();
  if (!device->Start()) return 0;
  return Devices().Insert(device);
}

EXPORT BOOL TKB_Deinit(DWORD deviceContext) { return Devices().Remove(deviceContext) != nullptr; }

EXPORT DWORD TKB_Open(DWORD deviceContext, DWORD, DWORD) {
  if (!Devices().Find(deviceContext)) return 0;
  return Opens().Insert(std::make_shared<Open>(Open{deviceContext}));
}

EXPORT BOOL TKB_Close(DWORD openContext) { return Opens().Remove(openContext) != nullptr; }

EXPORT BOOL TKB_IOControl(DWORD openContext, DWORD code, PBYTE in, DWORD inSize, PBYTE out, DWORD outSize,
                          PDWORD returned) {
  std::shared_ptr<Open> open = Opens().Find(openContext);
  std::shared_ptr<Device> device = open ? Devices().Find(open->device) : nullptr;
  if (!device) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return device->IoControl(code, in, inSize, out, outSize, returned);
}

EXPORT void TKB_PowerUp(DWORD) {}
EXPORT void TKB_PowerDown(DWORD) {}
