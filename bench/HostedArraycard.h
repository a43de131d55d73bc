// The phased-array module's driver in the instrument's own device host, for a root of its own:
// the driver (or the whole image) staged, the host started on the phased-array board, the
// driver's key written, the driver activated and "PHA1:" opened through the host.
#pragma once

#include <fstream>
#include <string>

#include "Platform/Devices.h"
#include "Platform/Devices/Control.h"
#include "Platform/Devices/DeviceHostClient.h"
#include "Platform/Kernel/Image.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Win32.h"
#include "bench/DriverKey.h"

namespace bench_hosted {

class HostedArraycard {
 public:
  // `imageManifest` stages a whole image that holds the driver; without one, the driver alone.
  HostedArraycard(const char* host, const char* driver, const char* imageManifest) {
    std::string manifest = imageManifest ? imageManifest : root.path() + "/driver-manifest.txt";
    if (!imageManifest) std::ofstream(manifest) << driver << "|Windows/Arraycard.dll\n";
    std::string profile = root.path() + "/profile.txt";
    std::ofstream(profile) << "platform = Mainboard\nmodule = PhasedArray16x128\n";
    if (!platform::StageImage(manifest, &error) ||
        !platform::StartDeviceHost(host, {"--profile", profile}, &error) || !platform::UseDeviceHost(host, &error)) {
      return;
    }
    WriteDriverKey();
    activation = ActivateDeviceEx(u"Drivers\\KestrixNDT\\KBRW464", nullptr, 0, nullptr);
    device = CreateFile(u"PHA1:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (device == INVALID_HANDLE_VALUE) error = "PHA1: does not open (error " + std::to_string(GetLastError()) + ")";
  }
  ~HostedArraycard() {
    if (device != INVALID_HANDLE_VALUE) CloseHandle(device);
    {
      sim::Control control;
      if (control.Connected()) control.PowerOff();
    }
    platform::StopUsingDeviceHost();
  }
  HostedArraycard(const HostedArraycard&) = delete;
  HostedArraycard& operator=(const HostedArraycard&) = delete;

  bool Ready() const { return device != INVALID_HANDLE_VALUE; }

  static void WriteDriverKey() {
    const DWORD index = 1;
    bench_hosted::WriteDriverKey(u"Drivers\\KestrixNDT\\KBRW464", u"Windows\\Arraycard.dll", u"PHA", &index);
  }

  platform::TemporaryRoot root;
  std::string error;
  HANDLE activation = nullptr;
  HANDLE device = INVALID_HANDLE_VALUE;
};

}  // namespace bench_hosted
