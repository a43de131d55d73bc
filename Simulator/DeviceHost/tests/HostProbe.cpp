// A program of the test image that does what its command line says, through whatever board its
// process has (the device host, when the environment names it). Words are taken in order:
//
//   activate            activates the test driver (HKLM\Drivers\KestrixNDT\TestDriver)
//   setgain CH V        sets a gain of TST1:          getgain CH   result: the gain
//   identity            result: TST1:'s active handle  counts       result: Init calls so far
//   opens               result: files open on the driver, this probe's included
//   write ADDR V        writes a register             read ADDR    result: the register
//   bind N              result: 1 when SYSINTR_FIRMWARE + N could be bound
//   mark NAME           creates \Temp\NAME
//   open DEVICE         opens and closes DEVICE ("TST5:")
//   dma                 allocates a 4 KB DMA buffer and writes its address into the model's
//                       scratch register
//   wait                creates \Temp\holding and waits (a minute at most)
//   hold                opens TST1:, then waits
//   window              shows a top-level window, creates \Temp\window and runs its message
//                       loop; closing the window ends the program with kClosedPolitely
//
// The exit code is the last result; a failed step ends the program with 0xE0000000 | error.
#include <string>
#include <vector>

#include "Platform/Devices.h"
#include "Platform/Devices/tests/TestDevices.h"
#include "Platform/Win32.h"
#include "Platform/Window/WindowManager.h"
#include "Platform/Window/WindowMessages.h"
#include "Simulator/DeviceHost/tests/HostTestModel.h"
#include "Simulator/DeviceHost/tests/ProbeWords.h"

namespace {

LRESULT CALLBACK ProbeWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) PostQuitMessage(static_cast<int>(host_test::kClosedPolitely));
  return DefWindowProc(hwnd, message, wParam, lParam);
}

using host_test::Number;
using host_test::Words;

[[noreturn]] void Failed() { ExitProcess(0xE0000000 | GetLastError()); }

HANDLE OpenDriver() {
  HANDLE device = CreateFile(u"TST1:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (device == INVALID_HANDLE_VALUE) Failed();
  return device;
}

template <typename Out>
Out Control(DWORD code, const void* in, DWORD inSize) {
  HANDLE device = OpenDriver();
  Out out{};
  DWORD returned = 0;
  if (!DeviceIoControl(device, code, const_cast<void*>(in), inSize, &out, sizeof out, &returned, nullptr)) Failed();
  CloseHandle(device);
  return out;
}

void MarkFile(const std::u16string& name) {
  HANDLE file = CreateFile((u"\\Temp\\" + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) Failed();
  CloseHandle(file);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPWSTR commandLine, int) {
  std::vector<std::u16string> words = Words(commandLine);
  DWORD result = 0;
  for (size_t i = 0; i < words.size(); ++i) {
    const std::u16string& word = words[i];
    auto argument = [&]() -> const std::u16string& {
      if (i + 1 >= words.size()) ExitProcess(0xE0000000 | ERROR_INVALID_PARAMETER);
      return words[++i];
    };
    if (word == u"activate") {
      if (ActivateDeviceEx(u"Drivers\\KestrixNDT\\TestDriver", nullptr, 0, nullptr) == INVALID_HANDLE_VALUE) Failed();
    } else if (word == u"setgain") {
      TestGain gain{Number(argument()), 0};
      gain.centiDecibels = static_cast<LONG>(Number(argument()));
      HANDLE device = OpenDriver();
      if (!DeviceIoControl(device, IOCTL_TEST_SET_GAIN, &gain, sizeof gain, nullptr, 0, nullptr, nullptr)) Failed();
      CloseHandle(device);
    } else if (word == u"getgain") {
      DWORD channel = Number(argument());
      result = static_cast<DWORD>(Control<TestGain>(IOCTL_TEST_GET_GAIN, &channel, sizeof channel).centiDecibels);
    } else if (word == u"identity") {
      result = Control<TestIdentity>(IOCTL_TEST_GET_IDENTITY, nullptr, 0).activeHandle;
    } else if (word == u"counts") {
      result = Control<TestCounts>(IOCTL_TEST_GET_COUNTS, nullptr, 0).inits;
    } else if (word == u"opens") {
      result = Control<TestCounts>(IOCTL_TEST_GET_COUNTS, nullptr, 0).opens;
    } else if (word == u"write" || word == u"read") {
      DWORD address = Number(argument());
      auto window = platform::MapPhysicalWindow(address, 4);
      if (!window) Failed();
      if (word == u"write") {
        window->Write32(0, Number(argument()));
      } else {
        result = window->Read32(0);
      }
    } else if (word == u"bind") {
      HANDLE event = CreateEvent(nullptr, FALSE, FALSE, nullptr);
      if (!InterruptInitialize(SYSINTR_FIRMWARE + Number(argument()), event, nullptr, 0)) Failed();
      result = 1;
    } else if (word == u"mark") {
      MarkFile(argument());
    } else if (word == u"open") {
      HANDLE device = CreateFile(argument().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
      if (device == INVALID_HANDLE_VALUE) Failed();
      CloseHandle(device);
    } else if (word == u"window") {
      WNDCLASS windowClass{};
      windowClass.lpfnWndProc = ProbeWindowProc;
      windowClass.lpszClassName = u"HostProbeWindow";
      RegisterClass(&windowClass);
      HWND window = CreateWindowEx(0, u"HostProbeWindow", u"Probe", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 100, 100,
                                   nullptr, nullptr, nullptr, nullptr);
      if (!window) Failed();
      MarkFile(u"window");
      MSG message;
      while (GetMessage(&message, nullptr, 0, 0)) DispatchMessage(&message);
      return static_cast<int>(message.wParam);
    } else if (word == u"dma") {
      DMA_ADAPTER_OBJECT adapter{sizeof(DMA_ADAPTER_OBJECT), PCIBus, 0};
      PHYSICAL_ADDRESS physical{};
      if (!HalAllocateCommonBuffer(&adapter, 4096, &physical, FALSE)) Failed();
      auto window = platform::MapPhysicalWindow(host_test::kRegisters, 0x100);
      if (!window) Failed();
      window->Write32(host_test::kScratch, static_cast<DWORD>(physical.QuadPart));
      result = window->Read32(host_test::kScratch);
    } else if (word == u"hold" || word == u"wait") {
      if (word == u"hold") OpenDriver();
      MarkFile(u"holding");
      for (int n = 0; n < 600; ++n) Sleep(100);
    } else {
      ExitProcess(0xE0000000 | ERROR_INVALID_PARAMETER);
    }
  }
  return static_cast<int>(result);
}
