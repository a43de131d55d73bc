// What the view gateway's automation objects ask of the view.
#include <cstdint>

#include "Application/MainApp/View/Menuframe/CVQDViewClass.h"
#include "System/Boardio/Boardio.h"

void CVQDViewClass::PauseResume() {
  if (IsAcquisitionPaused()) {
    m_userPause = 0;
    ResumeAcquisition();
  } else {
    PauseAcquisition();
    m_userPause = 1;
  }
}

void CVQDViewClass::CalculEncodersPositionInMeter(double& scan, double& index) {
  // The counters are signed 32-bit counts; the resolutions are steps per metre.
  double positions[2] = {};
  for (int e = 0; e < 2; ++e) {
    const double resolution = m_encoderResolution[e] != 0.0 ? m_encoderResolution[e] : 1.0;
    const int32_t counts = static_cast<int32_t>(static_cast<uint32_t>(::GetEncoderPosition(e)));
    positions[e] = counts / resolution;
  }
  scan = positions[0];
  index = positions[1];
}

bool CVQDViewClass::Available(const CStorageInformation::TStorageDevice& device) const {
  return m_storageInformation && m_storageInformation->IsStorageDeviceAvailable(device);
}

bool CVQDViewClass::OnStorageDeviceSelectionChange(const CStorageInformation::TStorageDevice& device) {
  return m_storageInformation && m_storageInformation->SelectStorageDevice(device);
}
