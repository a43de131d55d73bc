// A program of the test image that does what its command line says with the system's board
// libraries, through the device host. Words are taken in order:
//
//   install             registers, activates and opens "PHA1:" through the driver initialisation
//   setavg CTX V        sets the averaging of a context     getavg CTX   result: its averaging
//   din N               result: status word of digital input N, read through the board I/O library
//   encoder N           result: position of encoder N, read through the board I/O library
//   watchdog            enables the board's watchdog and leaves it unfed
//   restart             sets the platform's restart bit
//   romid N             result: bytes N to N + 3 of the probe memory's ROM id, read over 1-Wire
//   cmoswrite FLAGS     writes the CMOS block with these start-up flags
//   cmosread            result: the start-up flags of the CMOS block, which must read back valid
//
// The exit code is the last result; a failed step ends the program with 0xE0000000 | error.
#include <string>
#include <vector>

#include "Platform/Devices.h"
#include "Platform/Devices/AcqIoControls.h"
#include "Platform/Win32.h"
#include "Simulator/DeviceHost/tests/ProbeWords.h"
#include "System/Boardaccess/CSystemUtil.h"
#include "System/Boardio/Boardio.h"
#include "System/Boardservices/CCmos.h"
#include "System/Boardservices/CDriverInitialisation.h"
#include "System/Boardservices/OneWire.h"

namespace {

class Installer : public CDriverInitialisation {
 public:
  using CDriverInitialisation::GetAcquisitionDriverIOControlHandle;
  using CDriverInitialisation::InitKBRW464Driver;
};

using host_test::Number;
using host_test::Words;

[[noreturn]] void Failed(DWORD error) { ExitProcess(0xE0000000 | error); }

void OpenLibrary() {
  if (DrvGeneralIoInit(nullptr) != 1) Failed(ERROR_DEVICE_NOT_CONNECTED);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPWSTR commandLine, int) {
  std::vector<std::u16string> words = Words(commandLine);
  Installer installer;
  HANDLE device = INVALID_HANDLE_VALUE;
  auto driver = [&] {
    if (device == INVALID_HANDLE_VALUE) {
      device = CreateFile(u"PHA1:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
      if (device == INVALID_HANDLE_VALUE) Failed(GetLastError());
    }
    return device;
  };
  DWORD result = 0;
  for (size_t i = 0; i < words.size(); ++i) {
    const std::u16string& word = words[i];
    auto argument = [&]() -> const std::u16string& {
      if (i + 1 >= words.size()) Failed(ERROR_INVALID_PARAMETER);
      return words[++i];
    };
    if (word == u"install") {
      CDriverInitialisationResult installed = installer.InitKBRW464Driver(u"\\Windows\\");
      if (!installed) Failed(installed.GetCode());
      device = installer.GetAcquisitionDriverIOControlHandle();
    } else if (word == u"setavg" || word == u"getavg") {
      BYTE context = static_cast<BYTE>(Number(argument()));
      BYTE in[5] = {context, 0, context, 0, 0};
      bool set = word == u"setavg";
      if (set) in[4] = static_cast<BYTE>(Number(argument()));
      BYTE out[10] = {};
      DWORD returned = 0;
      if (!DeviceIoControl(driver(), set ? kAcqIoSetAveraging : kAcqIoGetAveraging, in, set ? 5 : 2, out, sizeof out,
                           &returned, nullptr)) {
        Failed(GetLastError());
      }
      result = out[8];
    } else if (word == u"din") {
      DWORD input = Number(argument());
      OpenLibrary();
      TSGeneralIoStatus status;
      if (input > 3 || GetGeneralIoStatus(&status) != 0) Failed(ERROR_INVALID_PARAMETER);
      result = status.words[3 + input];
    } else if (word == u"encoder") {
      int encoder = static_cast<int>(Number(argument()));
      OpenLibrary();
      result = GetEncoderPosition(encoder);
    } else if (word == u"watchdog") {
      OpenLibrary();
      int enable = 1;
      result = EnableWatchDog(&enable, 1);
      if (result != 0) Failed(result & 0xFFFF);
    } else if (word == u"restart") {
      result = CSystemUtil().RestartPlatform();
    } else if (word == u"romid") {
      DWORD first = Number(argument());
      DWORD count = 0;
      BYTE rom[8] = {};
      if (first > 4 || !OneWire_InitBus(&count) || !OneWire_GetSerialNumber(0, rom)) Failed(ERROR_NOT_READY);
      OneWire_DeInitBus();
      result = rom[first] | rom[first + 1] << 8 | rom[first + 2] << 16 | static_cast<DWORD>(rom[first + 3]) << 24;
    } else if (word == u"cmoswrite") {
      CCmos cmos;
      cmos.Params().startupFlags = Number(argument());
      result = static_cast<DWORD>(cmos.Write());
    } else if (word == u"cmosread") {
      CCmos cmos;
      if (cmos.Read() != CCmos::eSuccess) Failed(ERROR_CRC);
      result = cmos.Params().startupFlags;
    } else {
      Failed(ERROR_INVALID_PARAMETER);
    }
  }
  return static_cast<int>(result);
}
