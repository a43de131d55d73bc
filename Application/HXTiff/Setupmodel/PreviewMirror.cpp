#include "Application/HXTiff/Setupmodel/PreviewMirror.h"

#include "Platform/Com/ComError.h"
#include "Platform/Com/Guid.h"

namespace hxtiff {

const IID IID_IEddyCurrentPreviewSource = platform::GuidFromText("2D906C77-6FC3-45EB-8B5B-6AC8B81ACF49");

const IID IID_IPreviewSource = platform::GuidFromText("6A3B0E52-91C4-4D8E-A5F7-3C2E1B9D4F60");

IPreviewPtr PreviewOfRoot(IUnknown* root) {
  if (!root) return nullptr;
  IPreviewSource* source = nullptr;
  if (FAILED(root->QueryInterface(IID_IPreviewSource, reinterpret_cast<void**>(&source))) || !source) return nullptr;
  IPreview* preview = nullptr;
  const HRESULT hr = source->GetPreviewGroup(&preview);
  IPreviewPtr held(preview, false);
  source->Release();
  if (FAILED(hr)) _com_issue_error(hr);
  return held;
}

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
