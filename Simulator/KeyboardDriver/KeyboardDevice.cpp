#include "Simulator/KeyboardDriver/KeyboardDevice.h"

#include <algorithm>
#include <cstring>

#include "Platform/Devices/Interrupts.h"
#include "Platform/Devices/KeyboardIoControl.h"
#include "Platform/Devices/KeypadLayout.h"
#include "Platform/Devices/PortIo.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/Sync.h"
#include "Platform/Kernel/Waitable.h"
#include "Platform/Kernel/WinError.h"

namespace sim {
namespace {

constexpr uint16_t kDriverMajor = 1;
constexpr uint16_t kDriverMinor = 2;
constexpr uint32_t kDriverBuild = 7;
constexpr uint32_t kProtocol = 1;
constexpr uint32_t kCompatibilityVersion = 2;
constexpr size_t kMaxClients = 32;
// Events taken per interrupt at most: a controller that never empties cannot hold the thread.
constexpr int kMaxEventsPerInterrupt = 256;
constexpr DWORD kSysIntr = SYSINTR_FIRMWARE + kKeyboardControllerLine;

enum Port : uint32_t { Data = 0, Command = 1, Pending = 2, Key = 3, Event = 4 };

uint8_t In(Port port) { return READ_PORT_UCHAR(reinterpret_cast<PUCHAR>(uintptr_t{kKeyboardControllerPorts + port})); }
void Out(Port port, uint8_t value) {
  WRITE_PORT_UCHAR(reinterpret_cast<PUCHAR>(uintptr_t{kKeyboardControllerPorts + port}), value);
}

UINT MessageOf(KeyboardEvent event) {
  switch (event) {
    case KeyboardEvent::PowerButton: return WM_KBD_SHUTDOWN_REQUEST;
    case KeyboardEvent::BatteryChanged: return WM_KBD_BATTERY_CHANGED;
    case KeyboardEvent::HeatFailure: return WM_KBD_HEAT_FAILURE;
    case KeyboardEvent::BatteryHeatFailure: return WM_KBD_BATTERY_HEAT_FAILURE;
    case KeyboardEvent::BatteriesEmpty: return WM_KBD_BATTERIES_EMPTY;
    default: return 0;
  }
}

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

}  // namespace

bool KeyboardDevice::Start() {
  m_stop = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  m_interrupt = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  if (!m_stop || !m_interrupt || !InterruptInitialize(kSysIntr, m_interrupt, nullptr, 0)) return false;
  m_bound = true;
  m_thread = std::thread([this] { Run(); });
  return true;
}

KeyboardDevice::~KeyboardDevice() {
  if (m_thread.joinable()) {
    SetEvent(m_stop);
    m_thread.join();
  }
  if (m_bound) InterruptDisable(kSysIntr);
  if (m_interrupt) CloseHandle(m_interrupt);
  if (m_stop) CloseHandle(m_stop);
}

BOOL KeyboardDevice::IoControl(DWORD code, const BYTE* in, DWORD inSize, BYTE* out, DWORD outSize, DWORD* returned) {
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

// One command to the controller: its parameters, then the command, then exactly `replySize`
// bytes of reply.
BOOL KeyboardDevice::Exchange(uint8_t command, const BYTE* in, DWORD inSize, std::vector<uint8_t>& reply,
                              DWORD replySize) {
  std::lock_guard guard(m_commandLock);
  for (DWORD i = 0; i < inSize; ++i) Out(Data, in[i]);
  Out(Command, command);
  switch (static_cast<KeyboardStatus>(In(Command))) {
    case KeyboardStatus::Done: break;
    case KeyboardStatus::UnknownCommand: return Fail(ERROR_NOT_SUPPORTED);
    case KeyboardStatus::BadParameters:
    case KeyboardStatus::Refused: return Fail(ERROR_INVALID_PARAMETER);
    default: return Fail(ERROR_GEN_FAILURE);  // nothing answers: the board is off
  }
  reply.clear();
  for (DWORD i = 0; i < replySize; ++i) {
    if (!(In(Pending) & 1)) return Fail(ERROR_GEN_FAILURE);
    reply.push_back(In(Data));
  }
  return TRUE;
}

BOOL KeyboardDevice::AddClient(HWND window) {
  if (!window) return Fail(ERROR_INVALID_PARAMETER);
  std::lock_guard guard(m_clientsLock);
  platform::DeviceCaller caller = platform::CurrentDeviceCaller();
  // Registered again, a window becomes the newest: keys follow it.
  std::erase_if(m_clients, [&](const Client& c) { return c.caller == caller && c.window == window; });
  if (m_clients.size() >= kMaxClients) return Fail(ERROR_NOT_ENOUGH_MEMORY);
  m_clients.push_back({caller, window});
  return TRUE;
}

BOOL KeyboardDevice::RemoveClient(HWND window) {
  std::lock_guard guard(m_clientsLock);
  platform::DeviceCaller caller = platform::CurrentDeviceCaller();
  size_t removed = std::erase_if(m_clients, [&](const Client& c) { return c.caller == caller && c.window == window; });
  return removed ? TRUE : Fail(ERROR_NOT_FOUND);
}

void KeyboardDevice::Run() {
  HANDLE waits[2] = {m_stop, m_interrupt};
  for (;;) {
    DWORD woken = WaitForMultipleObjects(2, waits, FALSE, INFINITE);
    if (woken != WAIT_OBJECT_0 + 1) return;
    for (int taken = 0; taken < kMaxEventsPerInterrupt; ++taken) {
      uint8_t pending = In(Pending);
      if (pending == 0xFF || !(pending & 6)) break;  // 0xFF: nothing answers
      if (pending & 2) DeliverKey(In(Key));
      if (pending & 4) Notify(static_cast<KeyboardEvent>(In(Event)));
    }
    InterruptDone(kSysIntr);
  }
}

void KeyboardDevice::DeliverKey(uint8_t event) {
  const uint8_t number = static_cast<uint8_t>(event & 0x7F);
  if (number == kWheelUpNumber || number == kWheelDownNumber) {
    if (event & 0x80) return;
    // One notch of the wheel in window-message units.
    const int delta = number == kWheelUpNumber ? 120 : -120;
    DeliverInput([delta](platform::DeviceCaller target) { return platform::InjectWheelToDeviceCaller(target, delta); });
    return;
  }
  const KeypadKey* key = FindKeypadKey(number);
  if (!key || !key->virtualKey) return;
  bool down = !(event & 0x80);
  DeliverInput([key, down](platform::DeviceCaller target) {
    return platform::InjectKeyToDeviceCaller(target, key->virtualKey, down);
  });
}

template <typename Inject>
void KeyboardDevice::DeliverInput(Inject inject) {
  std::lock_guard guard(m_clientsLock);
  // A program that ended without unregistering gives way to the one registered before it.
  while (!m_clients.empty()) {
    platform::DeviceCaller target = m_clients.back().caller;
    if (inject(target)) return;
    std::erase_if(m_clients, [&](const Client& c) { return c.caller == target; });
  }
  while (!m_openers.empty()) {
    platform::DeviceCaller target = m_openers.back().caller;
    if (inject(target)) return;
    std::erase_if(m_openers, [&](const Opener& o) { return o.caller == target; });
  }
  inject(0);
}

void KeyboardDevice::Opened(DWORD openContext) {
  std::lock_guard guard(m_clientsLock);
  m_openers.push_back({platform::CurrentDeviceCaller(), openContext});
}

void KeyboardDevice::Closed(DWORD openContext) {
  std::lock_guard guard(m_clientsLock);
  std::erase_if(m_openers, [&](const Opener& o) { return o.openContext == openContext; });
}

void KeyboardDevice::Notify(KeyboardEvent event) {
  UINT message = MessageOf(event);
  if (!message) return;
  std::lock_guard guard(m_clientsLock);
  // A window that is gone, or whose program is, leaves the list.
  std::erase_if(m_clients, [&](const Client& c) { return !platform::PostToDeviceCaller(c.caller, c.window, message, 0, 0); });
}

}  // namespace sim
