// What the setup group does of its own: the counts of acquisition contexts and of selectable
// groups, found through the document it belongs to.
#include "CoSetup.h"

#include "Application/HXTiff/Common/FailureText.h"
#include "Platform/Com/ComError.h"

namespace {

constexpr char16_t kSourcePath[] = u"Application\\HXTiff\\Setupmodel\\Setup";
// Documents up to this version count their contexts on the old-format device.
constexpr ULONG kLastDeviceVersion = 6;

}  // namespace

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
      IDispatch* device = nullptr;
      platform::CheckResult(GetDeviceVqdUT_UseOnlyToConvert(0, &device), static_cast<ISetup*>(this), IID_ISetup);
      if (device) device->Release();
      _com_issue_error(E_NOTIMPL);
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
    case E_HXTIFF_FILE_TYPE_ECT:
      return E_NOTIMPL;
    default:
      return E_UNEXPECTED;
  }
}

// ---- Lists whose classes the library does not serve yet --------------------------------------

STDMETHODIMP CoSetup::AddSetupECT(IDispatch** _ppCreatedISetupECT) {
  if (_ppCreatedISetupECT) *_ppCreatedISetupECT = nullptr;
  return E_NOTIMPL;
}
STDMETHODIMP CoSetup::FindSetupECT(IDispatch*, LONG*) { return E_NOTIMPL; }
STDMETHODIMP CoSetup::GetSetupECT(ULONG, IDispatch** _ppISetupECT) {
  if (_ppISetupECT) *_ppISetupECT = nullptr;
  return E_NOTIMPL;
}
STDMETHODIMP CoSetup::GetSetupECTQty(ULONG* _pdwSetupECTQty) {
  if (!_pdwSetupECTQty) return E_POINTER;
  *_pdwSetupECTQty = 0;
  return S_OK;
}
STDMETHODIMP CoSetup::InsertSetupECT(ULONG) { return E_NOTIMPL; }
STDMETHODIMP CoSetup::RemoveSetupECT(ULONG) { return E_INVALIDARG; }

// The old-format devices come with the conversions of old files; until then the list is empty.
STDMETHODIMP CoSetup::AddDeviceVqdUT_UseOnlyToConvert(IDispatch** _ppCreatedIDeviceVqdUT) {
  if (_ppCreatedIDeviceVqdUT) *_ppCreatedIDeviceVqdUT = nullptr;
  return E_NOTIMPL;
}
STDMETHODIMP CoSetup::FindDeviceVqdUT_UseOnlyToConvert(IDispatch*, LONG*) { return E_NOTIMPL; }
STDMETHODIMP CoSetup::GetDeviceVqdUT_UseOnlyToConvert(ULONG, IDispatch** _ppIDeviceVqdUT) {
  if (_ppIDeviceVqdUT) *_ppIDeviceVqdUT = nullptr;
  return E_INVALIDARG;  // no position is inside an empty list
}
STDMETHODIMP CoSetup::GetDeviceVqdUT_UseOnlyToConvertQty(ULONG* _pdwDeviceVqdUTQty) {
  if (!_pdwDeviceVqdUTQty) return E_POINTER;
  *_pdwDeviceVqdUTQty = 0;
  return S_OK;
}
STDMETHODIMP CoSetup::InsertDeviceVqdUT_UseOnlyToConvert(ULONG) { return E_NOTIMPL; }
STDMETHODIMP CoSetup::RemoveDeviceVqdUT_UseOnlyToConvert(ULONG) { return E_INVALIDARG; }
