// A stream driver of the board as the device manager runs it in the test's process: the image
// staged, a local board powered on from a profile, the driver registered under a key, activated
// and opened. Tests of one driver derive their fixture from it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/Devices/CurrentBoard.h"
#include "Platform/Devices/DeviceManager.h"
#include "Platform/Kernel/DeviceIo.h"
#include "Platform/Kernel/Image.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Kernel/WinError.h"
#include "Platform/Registry/Registry.h"
#include "Simulator/Bus/LocalBoard.h"
#include "Simulator/TestSupport/MainboardProfile.h"

namespace sim::testing {

struct DriverKey {
  const char16_t* key;
  const char16_t* dll;
  const char16_t* prefix;
  DWORD index;  // 0: no "Index" value
  const char16_t* device;
};

class DriverOnBoard : public ::testing::Test {
 protected:
  using Bytes = std::vector<BYTE>;

  struct Reply {
    BOOL ok = FALSE;
    DWORD error = 0;
    DWORD returned = 0;
    Bytes out;
  };

  void BootDriver(const DriverKey& driver, const std::string& profileLines = "") {
    std::string error;
    ASSERT_TRUE(platform::StageImage(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
    board = sim::testing::MainboardFromProfile(root, profileLines);
    ASSERT_TRUE(board->PowerOn(&error)) << error;
    platform::SetCurrentBoard(board);
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, driver.key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    SetText(key, u"Dll", driver.dll);
    SetText(key, u"Prefix", driver.prefix);
    if (driver.index) {
      RegSetValueEx(key, u"Index", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&driver.index), sizeof driver.index);
    }
    RegCloseKey(key);
    activation = ActivateDeviceEx(driver.key, nullptr, 0, nullptr);
    ASSERT_NE(activation, INVALID_HANDLE_VALUE) << GetLastError();
    device = CreateFile(driver.device, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(device, INVALID_HANDLE_VALUE) << GetLastError();
  }

  void ShutDownDriver() {
    if (device != INVALID_HANDLE_VALUE) CloseHandle(device);
    device = INVALID_HANDLE_VALUE;
    if (activation != INVALID_HANDLE_VALUE) DeactivateDevice(activation);
    activation = INVALID_HANDLE_VALUE;
    platform::SetCurrentBoard(nullptr);
    if (board) board->PowerOff();
    board.reset();
  }

  // One I/O control on the open device; the output buffer starts filled with 0xCC.
  Reply Call(DWORD code, Bytes in, DWORD outSize) {
    Reply reply;
    reply.out.assign(outSize, 0xCC);
    SetLastError(0);
    reply.ok = DeviceIoControl(device, code, in.empty() ? nullptr : in.data(), static_cast<DWORD>(in.size()),
                               outSize ? reply.out.data() : nullptr, outSize, &reply.returned, nullptr);
    reply.error = reply.ok ? 0 : GetLastError();
    return reply;
  }

  platform::TemporaryRoot root;
  std::shared_ptr<sim::LocalBoard> board;
  HANDLE activation = INVALID_HANDLE_VALUE;
  HANDLE device = INVALID_HANDLE_VALUE;

 private:
  static void SetText(HKEY key, const char16_t* name, const char16_t* text) {
    DWORD bytes = static_cast<DWORD>((std::char_traits<char16_t>::length(text) + 1) * sizeof(char16_t));
    RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), bytes);
  }
};

}  // namespace sim::testing
