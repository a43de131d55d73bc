#include "Application/HXTiff/Setupmodel/PreviewMirror.h"

#include "Platform/Com/ComError.h"
#include "Platform/Com/Guid.h"

namespace hxtiff {

const IID IID_IEddyCurrentPreviewSource = platform::GuidFromText("2D906C77-6FC3-45EB-8B5B-6AC8B81ACF49");
const IID IID_IDocumentPreviewSource = platform::GuidFromText("EB2F85EB-003D-4212-9E03-DC40C557B5D5");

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

IPreviewPtr DocumentPreviewAbove(IHXTGroup* group, unsigned generations) {
  if (!group) return nullptr;
  IHXTGroupPtr ancestor(group);
  for (unsigned i = 0; i < generations; ++i) {
    // A group not (or no longer) in a document has nothing to mirror into.
    IHXTGroup* parent = nullptr;
    if (FAILED(ancestor->GetParent(&parent)) || !parent) return nullptr;
    ancestor.Attach(parent, false);
  }
  IDocumentPreviewSource* root = nullptr;
  if (FAILED(ancestor->QueryInterface(IID_IDocumentPreviewSource, reinterpret_cast<void**>(&root))) || !root)
    return nullptr;
  IPreview* preview = nullptr;
  root->GetPreviewGroup(&preview);  // a document without a preview answers null
  root->Release();
  return IPreviewPtr(preview, false);
}

}  // namespace hxtiff
