#include "System/Startup/Bootinit/CTouchScreenSetup.h"

#include "Application/Foundation/Basekit/CWindowsRegistry.h"
#include "Platform/Devices/DeviceManager.h"
#include "Platform/Mfc/StringArray.h"
#include "Platform/Registry/Registry.h"

namespace {

constexpr const char16_t* kTouchKey = u"Drivers\\BuiltIn\\TouchScreen";
constexpr const char16_t* kCalibrationKey = u"Drivers\\KestrixNDT\\TouchScreenCalib";
constexpr const char16_t* kTwTouchParameters = u"Drivers\\BuiltIn\\TwTouch\\Parameters";
constexpr const char16_t* kTwTouchFramework = u"Drivers\\BuiltIn\\TwTouch\\Framework";
constexpr const char16_t* kTouchKitKey = u"Drivers\\TouchKit";
constexpr DWORD kMissing = static_cast<DWORD>(-1);

// The calibration tool is written when its program differs; its parameters go with it.
void EnsureCalibration(CWindowsRegistry& registry, const CString& program, const CString& parameters) {
  if (registry.Read(HKEY_LOCAL_MACHINE, kCalibrationKey, u"AppPath", CString()) == program) return;
  registry.Write(HKEY_LOCAL_MACHINE, kCalibrationKey, u"AppPath", program);
  registry.Write(HKEY_LOCAL_MACHINE, kCalibrationKey, u"Param", parameters);
}

}  // namespace

CTouchScreenSetup::CTouchScreenSetup(int controllerType) : m_ControllerType(controllerType) {}

CTouchScreenSetup::~CTouchScreenSetup() = default;

bool CTouchScreenSetup::Configure() {
  bool changed = false;
  if (m_ControllerType == eTchController) {
    changed = ConfigureTch();
  } else if (m_ControllerType == eTktController) {
    changed = ConfigureTkt();
  } else {
    return false;
  }
  if (changed) {
    UnloadTouchDrivers(u"TCH");
    UnloadTouchDrivers(u"TKT");
    LoadTouchDriver();
    CWindowsRegistry().Flush();
  }
  return changed;
}

bool CTouchScreenSetup::ConfigureTch() {
  CWindowsRegistry registry;
  const CString dll = m_DriverFolder + u"TwTouch.dll";
  const bool changed = registry.Read(HKEY_LOCAL_MACHINE, kTouchKey, u"Index", kMissing) != 9 ||
                       registry.Read(HKEY_LOCAL_MACHINE, kTouchKey, u"Prefix", CString()) != u"TCH" ||
                       registry.Read(HKEY_LOCAL_MACHINE, kTouchKey, u"Dll", CString()) != dll;
  if (changed) {
    registry.DeleteEntry(HKEY_LOCAL_MACHINE, kTouchKey, u"Context");
    registry.DeleteEntry(HKEY_LOCAL_MACHINE, kTouchKey, u"Order");
    registry.Write(HKEY_LOCAL_MACHINE, kTouchKey, u"Index", DWORD{9});
    registry.Write(HKEY_LOCAL_MACHINE, kTouchKey, u"Prefix", CString(u"TCH"));
    registry.Write(HKEY_LOCAL_MACHINE, kTouchKey, u"Dll", dll);
  }
  // Reading a missing value creates it with its default.
  registry.Read(HKEY_LOCAL_MACHINE, kTwTouchParameters, u"AllowAccessHelp", DWORD{0});
  registry.Read(HKEY_LOCAL_MACHINE, kTwTouchParameters, u"IOPollDelay", DWORD{1});
  registry.Read(HKEY_LOCAL_MACHINE, kTwTouchParameters, u"SerialPortNoSearch", CString(u"COM1:"));
  registry.Read(HKEY_LOCAL_MACHINE, kTwTouchFramework, u"FrameworkCopyright", DWORD{2006});
  registry.Read(HKEY_LOCAL_MACHINE, kTwTouchFramework, u"FrameworkVersion", CString(u"7.11 SR1"));
  registry.Read(HKEY_LOCAL_MACHINE, kTwTouchFramework, u"SystemDefaultFile", CString(u"TwFactory.cfg"));
  EnsureCalibration(registry, m_DriverFolder + u"3M_TwCalib.exe", CString());
  return changed;
}

bool CTouchScreenSetup::ConfigureTkt() {
  CWindowsRegistry registry;
  const CString dll = m_DriverFolder + u"TouchKit.dll";
  const bool changed = registry.Read(HKEY_LOCAL_MACHINE, kTouchKey, u"Index", kMissing) != 2 ||
                       registry.Read(HKEY_LOCAL_MACHINE, kTouchKey, u"Context", kMissing) != 2 ||
                       registry.Read(HKEY_LOCAL_MACHINE, kTouchKey, u"Order", kMissing) != 2 ||
                       registry.Read(HKEY_LOCAL_MACHINE, kTouchKey, u"Prefix", CString()) != u"TKT" ||
                       registry.Read(HKEY_LOCAL_MACHINE, kTouchKey, u"Dll", CString()) != dll;
  if (changed) {
    for (const char16_t* name : {u"Index", u"Context", u"Order"}) {
      registry.Write(HKEY_LOCAL_MACHINE, kTouchKey, name, DWORD{2});
    }
    registry.Write(HKEY_LOCAL_MACHINE, kTouchKey, u"Prefix", CString(u"TKT"));
    registry.Write(HKEY_LOCAL_MACHINE, kTouchKey, u"Dll", dll);
  }
  registry.Read(HKEY_LOCAL_MACHINE, kTouchKitKey, u"RBSIZE", DWORD{2048});
  registry.Read(HKEY_LOCAL_MACHINE, kTouchKitKey, u"RBTIME", DWORD{10000000});
  registry.Read(HKEY_LOCAL_MACHINE, kTouchKitKey, u"FLAGS", DWORD{1});
  registry.Read(HKEY_LOCAL_MACHINE, kTouchKitKey, u"ZFilterThreshold", DWORD{2048});
  registry.Read(HKEY_LOCAL_MACHINE, kTouchKitKey, u"ZFilterBound", DWORD{0x100001});
  registry.Read(HKEY_LOCAL_MACHINE, kTouchKitKey, u"SoundType", DWORD{0});
  EnsureCalibration(registry, m_DriverFolder + u"Calbration.exe", CString(u" TKT2:P4"));
  return changed;
}

void CTouchScreenSetup::UnloadTouchDrivers(const CString& namePrefix) {
  CWindowsRegistry registry;
  registry.EnableEntryCreation(FALSE);
  CStringArray active;
  registry.ListKey(HKEY_LOCAL_MACHINE, DEVLOAD_ACTIVE_KEY, active);
  for (INT_PTR i = 0; i < active.GetSize(); ++i) {
    const CString key = CString(DEVLOAD_ACTIVE_KEY) + u"\\" + active[i];
    const CString name = registry.Read(HKEY_LOCAL_MACHINE, key, DEVLOAD_DEVNAME_VALNAME, CString());
    if (name.GetLength() < namePrefix.GetLength() || name.Left(namePrefix.GetLength()).CompareNoCase(namePrefix) != 0) {
      continue;
    }
    const DWORD handle = registry.Read(HKEY_LOCAL_MACHINE, key, DEVLOAD_HANDLE_VALNAME, DWORD{0});
    if (handle != 0) DeactivateDevice(reinterpret_cast<HANDLE>(static_cast<uintptr_t>(handle)));
  }
}

void CTouchScreenSetup::LoadTouchDriver() { ActivateDeviceEx(kTouchKey, nullptr, 0, nullptr); }
