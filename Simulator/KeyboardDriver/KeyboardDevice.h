// The keyboard microcontroller's driver device: passes the I/O controls of
// Platform/Devices/KeyboardIoControl.h to the controller (Simulator/Mainboard/KeyboardController.h), keeps
// the windows registered for notifications, and on the controller's interrupt turns key events
// into keypad key messages and notifications into window messages.
//
// Keys go to the program of the window registered last (the application in front registers its
// main window at start-up); while no window is registered, to the program that opened the
// driver last (an application starting, whose first boxes come before its main window), else to
// this process.
#pragma once

#include <mutex>
#include <thread>
#include <vector>

#include "Platform/Devices/DeviceCaller.h"
#include "Platform/Kernel/WinTypes.h"
#include "Simulator/Mainboard/KeyboardController.h"

namespace sim {

class KeyboardDevice {
 public:
  KeyboardDevice() = default;
  ~KeyboardDevice();
  KeyboardDevice(const KeyboardDevice&) = delete;
  KeyboardDevice& operator=(const KeyboardDevice&) = delete;

  // Binds the controller's interrupt and starts the thread that serves it.
  bool Start();
  // One I/O control: FALSE with the last error for an unknown code (ERROR_NOT_SUPPORTED), a
  // buffer that is not exactly the code's (ERROR_INVALID_PARAMETER) or what the controller refuses.
  BOOL IoControl(DWORD code, const BYTE* in, DWORD inSize, BYTE* out, DWORD outSize, DWORD* returned);
  // A file opened on the device by the program of the current device call, and closed.
  void Opened(DWORD openContext);
  void Closed(DWORD openContext);

 private:
  struct Client {
    platform::DeviceCaller caller;
    HWND window;
  };
  struct Opener {
    platform::DeviceCaller caller;
    DWORD openContext;
  };

  BOOL Exchange(uint8_t command, const BYTE* in, DWORD inSize, std::vector<uint8_t>& reply, DWORD replySize);
  BOOL AddClient(HWND window);
  BOOL RemoveClient(HWND window);
  void Run();
  void DeliverKey(uint8_t event);
  // Hands an input to the program in front through `inject` (false when that program is gone).
  template <typename Inject>
  void DeliverInput(Inject inject);
  void Notify(KeyboardEvent event);

  std::mutex m_commandLock;
  std::mutex m_clientsLock;
  std::vector<Client> m_clients;  // oldest first
  std::vector<Opener> m_openers;  // oldest first
  HANDLE m_stop = nullptr;
  HANDLE m_interrupt = nullptr;
  bool m_bound = false;
  std::thread m_thread;
};

}  // namespace sim
