// Brings the board up as the instrument does at start-up and shows on the terminal what the
// hardware initialisation reported and which versions the hardware now carries. It runs from the
// staged system root as "\Windows\HardwareDemo.exe", on the device host.
#include <cstdio>
#include <string>

#include "Platform/Devices/DeviceManager.h"
#include "Platform/Kernel/CString.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/Text.h"
#include "System/Boardservices/CFirmwareInfo.h"
#include "System/Boardservices/CHardwareInitialisation.h"
#include "System/Boardservices/CSystemInfo.h"

namespace {

constexpr const char16_t* kImages = u"\\Storage Card\\App\\UT\\Hardware";

std::string Utf8(const CString& text) { return platform::ToUtf8(text.GetString()); }

void ShowResults(bool ok, const CArray<CHardwareInitialisationResult>& results) {
  std::printf("Hardware initialisation from %s: %s\n", Utf8(kImages).c_str(),
              ok ? (results.IsEmpty() ? "every step succeeded" : "succeeded with warnings") : "failed");
  std::printf("  %-6s %-6s %-10s %-10s %s\n", "Code", "Board", "Expected", "Current", "Text");
  if (results.IsEmpty()) std::printf("  (no entries)\n");
  for (INT_PTR i = 0; i < results.GetSize(); ++i) {
    const CHardwareInitialisationResult& r = results[i];
    std::printf("  %-6u %-6u %08X   %08X   %s\n", static_cast<unsigned>(r.GetCode()),
                static_cast<unsigned>(r.GetBoardCode()), static_cast<unsigned>(r.GetExpected()),
                static_cast<unsigned>(r.GetCurrent()), Utf8(r.GetText()).c_str());
  }
}

void ShowVersions() {
  CFirmwareInfo firmware;
  CString text;
  std::printf("Versions\n");
  firmware.GetAcquisitionFPGAVersion(text);
  std::printf("  acquisition FPGA      %s\n", Utf8(text).c_str());
  firmware.GetAcquisitionPAVersion(text);
  std::printf("  phased-array FPGA     %s\n", Utf8(text).c_str());
  firmware.GetAcquisitionPA32Version(text);
  std::printf("  32-channel FPGA       %s\n", Utf8(text).c_str());
  firmware.GetAcquisitionUTVersion(text);
  std::printf("  UT FPGA               %s\n", Utf8(text).c_str());
  firmware.GetAcquisitionECTVersion(text);
  std::printf("  eddy-current FPGA     %s\n", Utf8(text).c_str());
  firmware.GetDSPVersion(text);
  std::printf("  DSP program           %s\n", Utf8(text).c_str());
  std::printf("  this program          %s\n", Utf8(CSystemInfo::GetFormatedCurrentApplicationVersion()).c_str());
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
  CHardwareInitialisation init;
  CArray<CHardwareInitialisationResult> results;
  bool ok = init.Init(kImages, &results);
  ShowResults(ok, results);
  ShowVersions();
  // At exit the caller closes and deactivates the module's driver, then lets the steps go.
  if (HANDLE device = init.GetAcquisitionDriverIOControlHandle()) CloseHandle(device);
  if (HANDLE active = init.GetAcquisitionDriverActivationHandle()) DeactivateDevice(active);
  init.Uninit();
  return ok ? 0 : 1;
}
