// What Patch does of its own: in an eddy-current document its ranges follow into the preview,
// and its defaults make its first axis the time-positioned scan axis on encoder 0 and its
// second the index axis on encoder 1.
#include "CoPatch.h"

#include <iterator>

#include "Application/HXTiff/Setupmodel/PreviewMirror.h"

namespace {

// The patch's root: patch, mechanical group, setup group, document root.
constexpr unsigned kGenerationsToRoot = 3;

struct AxisDefaults {
  EAxisPositioning positioning;
  enumAxis type;
  LONG encoder;
};

constexpr AxisDefaults kAxes[] = {
    {eAxisPositioning_Time, Axis_SCAN, 0},
    {eAxisPositioning_Off, Axis_INDEX, 1},
};

using PreviewSetter = HRESULT (STDMETHODCALLTYPE IPreviewECT::*)(double);

void Mirror(E_HXTIFF_FILE_TYPE fileType, IHXTGroup* patch, PreviewSetter setter, double value) {
  if (fileType != E_HXTIFF_FILE_TYPE_ECT) return;
  IPreviewECTPtr preview = hxtiff::EddyCurrentPreviewAbove(patch, kGenerationsToRoot);
  if (!preview) return;
  platform::CheckResult(((*preview).*setter)(value), preview, IID_IPreviewECT);
}

}  // namespace

STDMETHODIMP CoPatch::InitWithFileOrDefault() {
  HRESULT hr = Defaults();
  if (FAILED(hr)) return hr;
  for (ULONG n = 0; n < std::size(kAxes); ++n) {
    IAxis* axis = nullptr;
    hr = GetAxis(n, &axis);
    if (FAILED(hr)) return hr;
    IAxisPtr held(axis, false);
    if (!held) return E_POINTER;
    if (FAILED(hr = held->SetPositioning(kAxes[n].positioning)) || FAILED(hr = held->SetType(kAxes[n].type)) ||
        FAILED(hr = held->SetEncoderID(kAxes[n].encoder)))
      return hr;
  }
  return S_OK;
}

void CoPatch::OnScanStartChanged() {
  Mirror(FileType(), this, &IPreviewECT::SetScanStart, Member<double>(kScanStart));
}
void CoPatch::OnScanEndChanged() {
  Mirror(FileType(), this, &IPreviewECT::SetScanEnd, Member<double>(kScanEnd));
}
void CoPatch::OnScanIncrementChanged() {
  Mirror(FileType(), this, &IPreviewECT::SetScanIncrement, Member<double>(kScanIncrement));
}
void CoPatch::OnIndexStartChanged() {
  Mirror(FileType(), this, &IPreviewECT::SetIndexStart, Member<double>(kIndexStart));
}
void CoPatch::OnIndexEndChanged() {
  Mirror(FileType(), this, &IPreviewECT::SetIndexEnd, Member<double>(kIndexEnd));
}
void CoPatch::OnIndexIncrementChanged() {
  Mirror(FileType(), this, &IPreviewECT::SetIndexIncrement, Member<double>(kIndexIncrement));
}
