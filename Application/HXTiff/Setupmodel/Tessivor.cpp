// What the instrument node does of its own: it makes the package of its file type, and the
// old scan information palette only for an opened file; its shortcuts get their actions by
// position from tables of the file type; its vocal annotation starts empty; and its setup lock
// follows into the document's preview.
#include "CoTessivor.h"

#include <iterator>

#include "Application/HXTiff/Setupmodel/PreviewMirror.h"

namespace {

constexpr ULONG kUserMenuShortcutQty = 5;
constexpr ULONG kDigitalInputShortcutQty = 4;

struct ShortcutActions {
  E_HXTIFF_FILE_TYPE fileType;
  LONG userMenu[kUserMenuShortcutQty];
  LONG digitalInput[kDigitalInputShortcutQty];
};

constexpr ShortcutActions kActions[] = {
    {E_HXTIFF_FILE_TYPE_UT, {0, 2, 1, 10, 12}, {0, 0, 0, 0}},
    {E_HXTIFF_FILE_TYPE_ECT, {0, 2, 1, 9, 5}, {2, 3, 4, 4}},
};

template <class Child, class Add>
HRESULT Make(ULONG count, Add add) {
  for (ULONG i = 0; i < count; ++i) {
    Child* child = nullptr;
    const HRESULT hr = add(&child);
    if (child) child->Release();
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

// Gives shortcut i of a list the action i of `actions`, for the shortcuts that the table has: a
// longer list keeps the actions of the shortcuts beyond.
template <class Get>
HRESULT SetActions(ULONG held, const LONG* actions, ULONG count, Get get) {
  for (ULONG i = 0; i < held && i < count; ++i) {
    IUserShortcut* shortcut = nullptr;
    HRESULT hr = get(i, &shortcut);
    IUserShortcutPtr owned(shortcut, false);
    if (FAILED(hr)) return hr;
    if (!owned) return E_POINTER;
    if (FAILED(hr = owned->SetAction(actions[i]))) return hr;
  }
  return S_OK;
}

// The preview group of `root`, or null when `root` is no document root or answers none. A root
// that fails to answer raises its failure.
IPreviewPtr PreviewOfRoot(IHXTGroup* root) {
  hxtiff::IDocumentPreviewSource* source = nullptr;
  if (FAILED(root->QueryInterface(hxtiff::IID_IDocumentPreviewSource, reinterpret_cast<void**>(&source))) ||
      !source)
    return nullptr;
  IPreview* preview = nullptr;
  const HRESULT hr = source->GetPreviewGroup(&preview);
  IPreviewPtr held(preview, false);
  source->Release();
  if (FAILED(hr)) _com_issue_error(hr);
  return held;
}

// The parent of `group`, or null when it has none.
IHXTGroupPtr ParentOf(IHXTGroup* group) {
  IHXTGroup* parent = nullptr;
  if (FAILED(group->GetParent(&parent))) return nullptr;
  return IHXTGroupPtr(parent, false);
}

}  // namespace

STDMETHODIMP CoTessivor::CreateDefaultTree() {
  HRESULT hr = S_OK;
  if (FileType() == E_HXTIFF_FILE_TYPE_UT) {
    hr = Make<IUTPackage>(1, [this](IUTPackage** c) { return CreateUTPackageGroup(c); });
  } else if (FileType() == E_HXTIFF_FILE_TYPE_ECT) {
    hr = Make<IECTPackage>(1, [this](IECTPackage** c) { return CreateECTPackageGroup(c); });
  }
  if (SUCCEEDED(hr))
    hr = Make<IReportPrintSetup>(1, [this](IReportPrintSetup** c) { return CreateReportPrintSetupGroup(c); });
  if (SUCCEEDED(hr) && Mode() == E_HXTIFF_MODE_FILE_OPEN)
    hr = Make<IScanInfoPalette>(1, [this](IScanInfoPalette** c) { return AddScanInfoPalette_UseOnlyToConvert(c); });
  if (SUCCEEDED(hr))
    hr = Make<IUserShortcut>(kUserMenuShortcutQty, [this](IUserShortcut** c) { return AddUserMenuShortcut(c); });
  if (SUCCEEDED(hr))
    hr = Make<IUserShortcut>(kDigitalInputShortcutQty,
                             [this](IUserShortcut** c) { return AddDigitalInputShortcut(c); });
  return FAILED(hr) ? hr : S_OK;
}

STDMETHODIMP CoTessivor::InitWithFileOrDefault() {
  HRESULT hr = Defaults();
  if (FAILED(hr)) return hr;
  if (Mode() == E_HXTIFF_MODE_MEMORY && FAILED(hr = KeepBlock(kVocalAnnotation, nullptr, 0))) return hr;
  for (const ShortcutActions& table : kActions) {
    if (table.fileType != FileType()) continue;
    ULONG held = 0;
    if (FAILED(hr = GetUserMenuShortcutQty(&held))) return hr;
    hr = SetActions(held, table.userMenu, kUserMenuShortcutQty,
                    [this](ULONG i, IUserShortcut** s) { return GetUserMenuShortcut(i, s); });
    if (FAILED(hr) || FAILED(hr = GetDigitalInputShortcutQty(&held))) return hr;
    hr = SetActions(held, table.digitalInput, kDigitalInputShortcutQty,
                    [this](ULONG i, IUserShortcut** s) { return GetDigitalInputShortcut(i, s); });
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

// The lock shows on the preview of the document whose root holds this node's application group;
// a node anywhere else keeps it to itself.
void CoTessivor::OnIsSetupLockChanged() {
  IHXTGroupPtr application = ParentOf(this);
  if (!application) return;
  IApplicationPtr isApplication;
  if (FAILED(application.QueryInterface(IID_IApplication, &isApplication)) || !isApplication) return;
  IHXTGroupPtr root = ParentOf(application);
  if (!root) return;
  IPreviewPtr preview = PreviewOfRoot(root);
  if (!preview) return;
  platform::CheckResult(preview->SetIsSetupLock(Member<LONG>(kIsSetupLock)), preview, IID_IPreview);
}
