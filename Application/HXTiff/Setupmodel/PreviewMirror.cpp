#include "Application/HXTiff/Setupmodel/PreviewMirror.h"

#include "Platform/Com/ComError.h"
#include "Platform/Com/Guid.h"

namespace hxtiff {

const IID IID_IEddyCurrentPreviewSource = platform::GuidFromText("2D906C77-6FC3-45EB-8B5B-6AC8B81ACF49");

IPreviewECTPtr EddyCurrentPreviewAbove(IHXTGroup* group, unsigned generations) {
  if (!group) _com_issue_error(E_POINTER);
  IHXTGroupPtr ancestor(group);
  for (unsigned i = 0; i < generations; ++i) {
    IHXTGroup* parent = nullptr;
    platform::CheckResult(ancestor->GetParent(&parent), ancestor, IID_IHXTGroup);
    if (!parent) _com_issue_error(E_POINTER);
    ancestor.Attach(parent, false);
  }
  // Only a document root has a preview: any other chain is not mirrored.
  IEddyCurrentPreviewSource* root = nullptr;
  if (FAILED(ancestor->QueryInterface(IID_IEddyCurrentPreviewSource, reinterpret_cast<void**>(&root))) || !root)
    return nullptr;
  IPreviewECT* preview = nullptr;
  const HRESULT hr = root->GetPreviewECTGroup(&preview);
  IPreviewECTPtr held(preview, false);
  root->Release();  // the chain above still holds the root
  if (FAILED(hr)) _com_issue_error(hr);
  return held;
}

}  // namespace hxtiff
