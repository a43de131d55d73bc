#include "Application/MainApp/App/Appframe/CVQDUTAppClass.h"

#include <cstring>
#include <vector>

#include "Application/Acqengine/CUTAcquisition.h"
#include "Platform/Devices/AcqIoControls.h"
#include "Platform/Kernel/DeviceIo.h"

namespace {

constexpr DWORD kModuleInformationSize = 2068;
constexpr size_t kConventionalChannelsOffset = 94;
constexpr DWORD kPhasedArrayInformationSize = 2096;
constexpr size_t kPhasedArrayChannelsOffset = 568;

bool WordAbove0(HANDLE driver, DWORD code, DWORD size, size_t offset) {
  if (!driver || driver == INVALID_HANDLE_VALUE) return false;
  std::vector<BYTE> record(size, 0);
  DWORD returned = 0;
  if (!DeviceIoControl(driver, code, nullptr, 0, record.data(), size, &returned, nullptr)) return false;
  unsigned short value = 0;
  std::memcpy(&value, record.data() + offset, sizeof(value));
  return value > 0;
}

}  // namespace

IMPLEMENT_DYNCREATE(CVQDUTAppClass, CWinApp)

CVQDUTAppClass::CVQDUTAppClass() = default;
CVQDUTAppClass::~CVQDUTAppClass() = default;

CAcquisition* CVQDUTAppClass::GetAcquisition() { return m_acquisition; }

bool CVQDUTAppClass::IsUTModeSupported() {
  return WordAbove0(m_acquisitionControl, kAcqIoModuleInformation, kModuleInformationSize, kConventionalChannelsOffset);
}

bool CVQDUTAppClass::IsPAModeSupported() {
  return WordAbove0(m_acquisitionControl, kAcqIoPaInformation, kPhasedArrayInformationSize, kPhasedArrayChannelsOffset);
}
