// What the setup group does of its own: its default children by document kind, and the counts of
// acquisition contexts and of selectable groups, found through the document it belongs to.
#include "CoSetup.h"

#include "Application/HXTiff/Common/FailureText.h"
#include "Platform/Com/ComError.h"

namespace {

constexpr char16_t kSourcePath[] = u"Application\\HXTiff\\Setupmodel\\Setup";
// Documents up to this version count their contexts on the old-format device.
constexpr ULONG kLastDeviceVersion = 6;

// Runs one creating operation and lets go of what it made: the setup keeps it.
template <class Interface, class Create>
HRESULT Make(Create create) {
  Interface* made = nullptr;
  const HRESULT hr = create(&made);
  if (made) made->Release();
  return hr;
}

}  // namespace

STDMETHODIMP CoSetup::CreateDefaultTree() {
  HRESULT hr;
  if (FAILED(hr = Make<IMechanical>([this](IMechanical** p) { return CreateMechanicalGroup(p); })) ||
      FAILED(hr = Make<IStripChartView>([this](IStripChartView** p) { return CreateStripChartViewGroup(p); })) ||
      FAILED(hr = Make<ISpecimen>([this](ISpecimen** p) { return AddSpecimen(p); })) ||
      FAILED(hr = Make<IMaterial>([this](IMaterial** p) { return AddMaterial(p); })))
    return hr;
  switch (FileType()) {
    case E_HXTIFF_FILE_TYPE_UT:
      // An opened ultrasound file may be an old one: its device is there to be converted.
      if (Mode() == E_HXTIFF_MODE_FILE_OPEN &&
          FAILED(hr = Make<IDeviceVqdUT>([this](IDeviceVqdUT** p) { return AddDeviceVqdUT_UseOnlyToConvert(p); })))
        return hr;
      hr = Make<IGroupUT>([this](IGroupUT** p) { return AddGroupUT(p); });
      break;
    case E_HXTIFF_FILE_TYPE_ECT:
      hr = Make<ISetupECT>([this](ISetupECT** p) { return AddSetupECT(p); });
      break;
    default:
      break;
  }
  return FAILED(hr) ? hr : S_OK;
}

STDMETHODIMP CoSetup::GetContextQty(ULONG* _pdwContextQty) {
  return hxtiff::RunGuarded(GetRegistration().progId, IID_ISetup, kSourcePath, __LINE__, [&] {
    if (!_pdwContextQty) _com_issue_error(E_POINTER);
    IHXTGroup* parent = nullptr;
    platform::CheckResult(GetParent(&parent), static_cast<IHXTGroup*>(this), IID_IHXTGroup);
    IHXTIFF50Ptr root(parent);
    if (parent) parent->Release();
    if (!root) _com_issue_error(E_POINTER);
    ULONG version = 0;
    platform::CheckResult(root->GetFileVersion(&version), root, IID_IHXTIFF50);
    if (version <= kLastDeviceVersion) {
      IDeviceVqdUTPtr device;
      platform::CheckResult(GetDeviceVqdUT_UseOnlyToConvert(0, &device), static_cast<ISetup*>(this), IID_ISetup);
      if (!device) _com_issue_error(E_POINTER);
      *_pdwContextQty = device->GetContextQtyValue();
      return;
    }
    ULONG groups = 0;
    platform::CheckResult(GetGroupUTQty(&groups), static_cast<ISetup*>(this), IID_ISetup);
    ULONG contexts = 0;
    for (ULONG n = 0; n < groups; ++n) {
      IGroupUTPtr group;
      platform::CheckResult(GetGroupUT(n, &group), static_cast<ISetup*>(this), IID_ISetup);
      if (!group) _com_issue_error(E_POINTER);
      contexts += group->GetContextQtyValue();
    }
    *_pdwContextQty = contexts;
  });
}

STDMETHODIMP CoSetup::GetGroupQty(ULONG* _pdwGroupQty) {
  if (!_pdwGroupQty) return E_POINTER;
  switch (FileType()) {
    case E_HXTIFF_FILE_TYPE_UT: {
      ULONG count = 0;
      const HRESULT hr = GetGroupUTQty(&count);
      if (SUCCEEDED(hr)) *_pdwGroupQty = count;
      return hr;
    }
    case E_HXTIFF_FILE_TYPE_ECT: {
      // The groups of an eddy-current document are the sectors of its probe.
      HRESULT answer = S_OK;
      const HRESULT hr = hxtiff::RunGuarded(GetRegistration().progId, IID_ISetup, kSourcePath, __LINE__, [&] {
        ISetupECTPtr setup;
        platform::CheckResult(GetSetupECT(0, &setup), static_cast<ISetup*>(this), IID_ISetup);
        IProbeECTPtr probe;
        if (setup) platform::CheckResult(setup->GetProbeECTGroup(&probe), setup, IID_ISetupECT);
        if (!probe) {
          answer = E_UNEXPECTED;
          return;
        }
        *_pdwGroupQty = probe->GetProbeECTSectorQtyValue();
      });
      return FAILED(hr) ? hr : answer;
    }
    default:
      return E_UNEXPECTED;
  }
}
