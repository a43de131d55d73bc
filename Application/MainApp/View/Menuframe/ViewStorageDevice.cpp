// The storage device the File page shows and user files go to: one that answers now, chosen from
// those that do.
#include <iterator>

#include "Application/MainApp/View/Menuframe/CVQDViewClass.h"

namespace {

using TStorageDevice = CStorageInformation::TStorageDevice;
constexpr TStorageDevice kDevices[] = {CStorageInformation::eStorageCard, CStorageInformation::eInternalMemory,
                                       CStorageInformation::eUSBStorage, CStorageInformation::eUSBStorage2,
                                       CStorageInformation::eNetwork};
constexpr unsigned int kStorageDeviceCaption = 528;

}  // namespace

void CVQDViewClass::InitDisplayedStorageDevice() {
  // A card taken out or a share gone since the device was chosen: the first that answers.
  if (!m_storageInformation || m_storageInformation->IsStorageDeviceAvailable(CStorageInformation::eCurrentStorageDevice))
    return;
  for (TStorageDevice device : kDevices)
    if (m_storageInformation->SelectStorageDevice(device)) return;
}

void CVQDViewClass::SetStorageDeviceControl(CVQDControl* control) {
  if (!control) return;
  control->SetControl(GetString(kStorageDeviceCaption), VQD_NO_HELP_ID);
  if (!m_storageInformation) return;
  CString names[std::size(kDevices)];
  TStorageDevice offered[std::size(kDevices)];
  unsigned char count = 0;
  for (TStorageDevice device : kDevices) {
    if (!Available(device)) continue;
    names[count] = m_storageInformation->GetStorageDeviceName(device);
    offered[count++] = device;
  }
  control->SetListItems(names, count);
  for (unsigned char i = 0; i < count; ++i) control->SetListItemData(i, static_cast<unsigned long>(offered[i]));
}

void CVQDViewClass::UpdateStorageDeviceControl(CVQDControl* control) {
  if (!control || !m_storageInformation) return;
  control->SelectListItemData(static_cast<unsigned long>(m_storageInformation->GetStorageDevice()));
}

void CVQDViewClass::OnStorageDeviceListSelectionChange(unsigned char kind, CVQDControl* control) {
  if (kind == 0 || !control) return;
  const auto device = static_cast<TStorageDevice>(control->GetListItemData(control->GetListSelection()));
  if (OnStorageDeviceSelectionChange(device)) UpdateParam(true);
}
