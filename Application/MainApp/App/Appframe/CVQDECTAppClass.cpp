#include "Application/MainApp/App/Appframe/CVQDECTAppClass.h"

#include "Application/Acqengine/CECTAcquisition.h"
#include "Platform/Devices/EddyCurrentIoControl.h"
#include "Platform/Kernel/DeviceIo.h"

namespace {

constexpr BYTE kInputs = 4;

bool Active(BYTE channel, BYTE inputs, WORD positions) {
  return channel < CVQDECTAppClass::kChannels && (inputs >> (channel % kInputs) & 1) != 0 && channel / kInputs < positions;
}

}  // namespace

IMPLEMENT_DYNCREATE(CVQDECTAppClass, CWinApp)

CVQDECTAppClass::CVQDECTAppClass() = default;
CVQDECTAppClass::~CVQDECTAppClass() = default;

CAcquisition* CVQDECTAppClass::GetAcquisition() { return m_acquisition; }

void CVQDECTAppClass::ReadChannelLayout(BYTE* inputs, WORD* positions) const {
  *inputs = 0;
  *positions = 0;
  if (!m_acquisitionControl || m_acquisitionControl == INVALID_HANDLE_VALUE) return;
  DWORD returned = 0;
  BYTE mask = 0;
  if (DeviceIoControl(m_acquisitionControl, IOCTL_ECT_GET_ACTIVE_INPUT, nullptr, 0, &mask, sizeof mask, &returned, nullptr)) {
    *inputs = mask;
  }
  WORD count = 0;
  if (DeviceIoControl(m_acquisitionControl, IOCTL_ECT_PARSING_QUANTITY, nullptr, 0, &count, sizeof count, &returned, nullptr)) {
    *positions = count;
  }
}

BOOL CVQDECTAppClass::IsHardwareChannelActive(BYTE channel) {
  BYTE inputs = 0;
  WORD positions = 0;
  ReadChannelLayout(&inputs, &positions);
  return Active(channel, inputs, positions) ? TRUE : FALSE;
}

BYTE CVQDECTAppClass::GetAllActiveChannels(BYTE* channels, BOOL oneBased) {
  if (!channels) return 0;
  BYTE inputs = 0;
  WORD positions = 0;
  ReadChannelLayout(&inputs, &positions);
  BYTE written = 0;
  for (BYTE channel = 0; channel < kChannels; ++channel) {
    if (Active(channel, inputs, positions)) channels[written++] = static_cast<BYTE>(oneBased ? channel + 1 : channel);
  }
  return written;
}
