// What SetupECT does of its own: its acquisition clock follows into the document's preview.
#include "CoSetupECT.h"

#include "Application/HXTiff/Setupmodel/PreviewMirror.h"
#include "Platform/Com/ComError.h"

namespace {

// The setup group above this group, then the document root above that.
constexpr unsigned kGenerationsToRoot = 2;

}  // namespace

void CoSetupECT::OnFreqAcqClockChanged() {
  IHXTGroupPtr ancestor(static_cast<IHXTGroup*>(this));
  for (unsigned i = 0; i < kGenerationsToRoot; ++i) {
    IHXTGroup* parent = nullptr;
    platform::CheckResult(ancestor->GetParent(&parent), ancestor, IID_IHXTGroup);
    if (!parent) _com_issue_error(E_POINTER);
    ancestor.Attach(parent, false);
  }
  // Whatever the file type: only a group that is not under a document root keeps the clock to itself.
  hxtiff::IEddyCurrentPreviewSource* root = nullptr;
  if (FAILED(ancestor->QueryInterface(hxtiff::IID_IEddyCurrentPreviewSource, reinterpret_cast<void**>(&root))) ||
      !root)
    return;
  IPreviewECT* preview = nullptr;
  const HRESULT hr = root->GetPreviewECTGroup(&preview);
  IPreviewECTPtr held(preview, false);
  root->Release();
  if (FAILED(hr)) _com_issue_error(hr);
  // A preview without its eddy-current group cannot follow the clock: the set fails.
  if (!held) _com_issue_error(E_FAIL);
  platform::CheckResult(held->SetFreqAcqClock(Member<double>(kFreqAcqClock)), held, IID_IPreviewECT);
}
