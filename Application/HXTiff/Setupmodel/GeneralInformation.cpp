// What the general information does of its own: the values a preview-only open must show are
// repeated on the document's preview, and the preview's user fields follow the list of user
// fields position by position.
#include "CoGeneralInformation.h"

#include <vector>

#include "Application/HXTiff/Setupmodel/PreviewMirror.h"
#include "Application/HXTiff/Setupmodel/SetupStrings.h"
#include "Platform/Com/ComError.h"

namespace {

// The general information is a child of the document root.
constexpr unsigned kGenerationsToRoot = 1;

using NumberSetter = HRESULT (STDMETHODCALLTYPE IPreview::*)(ULONG);

// ---- Values repeated on the preview ------------------------------------------------------------

void MirrorNumber(CoGeneralInformation& self, NumberSetter setter, ULONG value) {
  IPreviewPtr preview = hxtiff::DocumentPreviewAbove(&self, kGenerationsToRoot);
  if (preview) platform::CheckResult(((*preview).*setter)(value), preview, IID_IPreview);
}

// The default fields' texts as the fields' setters take them, made once for every new document
// and every copy.
struct DefaultFieldTexts {
  _bstr_t name[hxtiff::kDefaultUserFieldQty];
  _bstr_t value[hxtiff::kDefaultUserFieldQty];
};
const DefaultFieldTexts& DefaultTexts() {
  static const DefaultFieldTexts texts = [] {
    DefaultFieldTexts made;
    for (ULONG position = 0; position < hxtiff::kDefaultUserFieldQty; ++position) {
      const hxtiff::UserFieldText text = hxtiff::DefaultUserField(position);
      made.name[position] = text.name;
      made.value[position] = text.value;
    }
    return made;
  }();
  return texts;
}

}  // namespace

void CoGeneralInformation::OnMajorVersionChanged() {
  MirrorNumber(*this, &IPreview::SetMajorVersion, Member<ULONG>(kMajorVersion));
}
void CoGeneralInformation::OnMinorVersionChanged() {
  MirrorNumber(*this, &IPreview::SetMinorVersion, Member<ULONG>(kMinorVersion));
}
void CoGeneralInformation::OnRevisionVersionChanged() {
  MirrorNumber(*this, &IPreview::SetRevisionVersion, Member<ULONG>(kRevisionVersion));
}
void CoGeneralInformation::OnBuildVersionChanged() {
  MirrorNumber(*this, &IPreview::SetBuildVersion, Member<ULONG>(kBuildVersion));
}
void CoGeneralInformation::OnFileFlags_ForOldApplicationVersionStandardChanged() {
  MirrorNumber(*this, &IPreview::SetFileFlags_ForOldApplicationVersionStandard,
               Member<ULONG>(kFileFlags_ForOldApplicationVersionStandard));
}

void CoGeneralInformation::OnHeaderChanged() {
  IPreviewPtr preview = hxtiff::DocumentPreviewAbove(this, kGenerationsToRoot);
  if (preview) platform::CheckResult(preview->SetHeader(GetHeaderValue()), preview, IID_IPreview);
}
void CoGeneralInformation::OnNotesChanged() {
  IPreviewPtr preview = hxtiff::DocumentPreviewAbove(this, kGenerationsToRoot);
  if (preview) platform::CheckResult(preview->SetNotes(GetNotesValue()), preview, IID_IPreview);
}
void CoGeneralInformation::OnDeviceModelNameChanged() {
  IPreviewPtr preview = hxtiff::DocumentPreviewAbove(this, kGenerationsToRoot);
  if (preview) platform::CheckResult(preview->SetDeviceModelName(GetDeviceModelNameValue()), preview, IID_IPreview);
}
void CoGeneralInformation::OnFormatedSavingApplicationVersionChanged() {
  IPreviewPtr preview = hxtiff::DocumentPreviewAbove(this, kGenerationsToRoot);
  if (preview)
    platform::CheckResult(preview->SetFormatedSavingApplicationVersion(GetFormatedSavingApplicationVersionValue()),
                          preview, IID_IPreview);
}

// Stamped on every save, so never a change of the document by themselves; the preview's own
// setter marks it when the preview changes.
STDMETHODIMP CoGeneralInformation::SetMajorVersion(ULONG _dwMajorVersion) {
  return PutValue(kMajorVersion, &_dwMajorVersion, false);
}
STDMETHODIMP CoGeneralInformation::SetMinorVersion(ULONG _dwMinorVersion) {
  return PutValue(kMinorVersion, &_dwMinorVersion, false);
}
STDMETHODIMP CoGeneralInformation::SetRevisionVersion(ULONG _dwRevisionVersion) {
  return PutValue(kRevisionVersion, &_dwRevisionVersion, false);
}
STDMETHODIMP CoGeneralInformation::SetBuildVersion(ULONG _dwBuildVersion) {
  return PutValue(kBuildVersion, &_dwBuildVersion, false);
}
STDMETHODIMP CoGeneralInformation::SetFileFlags_ForOldApplicationVersionStandard(ULONG _dwFileFlags) {
  return PutValue(kFileFlags_ForOldApplicationVersionStandard, &_dwFileFlags, false);
}
STDMETHODIMP CoGeneralInformation::SetDeviceModelID(eDeviceModelID _eDeviceModelID) {
  return PutValue(kDeviceModelID, &_eDeviceModelID, false);
}

// ---- Defaults ----------------------------------------------------------------------------------

// Through the own operations, so that the preview's fields follow.
STDMETHODIMP CoGeneralInformation::CreateDefaultTree() {
  for (ULONG n = 0; n < hxtiff::kDefaultUserFieldQty; ++n) {
    IGenInfoUserField* field = nullptr;
    const HRESULT hr = AddGenInfoUserField(&field);
    if (field) field->Release();
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

STDMETHODIMP CoGeneralInformation::InitWithFileOrDefault() {
  HRESULT hr = Defaults();
  if (FAILED(hr)) return hr;
  // Through the fields' setters: in memory mode they reach the preview, in a file mode the file.
  for (ULONG position = 0; position < hxtiff::kDefaultUserFieldQty; ++position) {
    IGenInfoUserField* field = nullptr;
    hr = GetGenInfoUserField(position, &field);
    if (FAILED(hr)) return hr;
    IGenInfoUserFieldPtr held(field, false);
    if (!held) return E_POINTER;
    const DefaultFieldTexts& texts = DefaultTexts();
    if (FAILED(hr = held->SetName(texts.name[position])) || FAILED(hr = held->SetValue(texts.value[position])))
      return hr;
  }
  return S_OK;
}

// ---- User fields kept in step with the preview's -----------------------------------------------
// In memory mode the preview's field at a position always stands for the field at that position
// here: a new field gets a preview field of its own values, an inserted or removed one moves the
// preview's fields with it.

namespace {

// Gives the preview's field at `position` the values `values` (UserFieldValues) of `field`.
HRESULT CopyInto(IPreview* preview, ULONG position, IGenInfoUserField* field, unsigned values = hxtiff::kUserFieldAll) {
  IPreviewUserField* mirror = nullptr;
  HRESULT hr = preview->GetPreviewUserField(position, &mirror);
  IPreviewUserFieldPtr held(mirror, false);
  if (FAILED(hr)) return hr;
  if (!held) return E_POINTER;
  if (values & hxtiff::kUserFieldEnable) {
    LONG enable = 0;
    if (FAILED(hr = field->GetEnable(&enable)) || FAILED(hr = held->SetEnable(enable))) return hr;
  }
  if (values & hxtiff::kUserFieldName) {
    BSTR name = nullptr;
    hr = field->GetName(&name);
    _bstr_t heldName(name, false);
    if (FAILED(hr) || FAILED(hr = held->SetName(heldName))) return hr;
  }
  if (values & hxtiff::kUserFieldValue) {
    BSTR value = nullptr;
    hr = field->GetValue(&value);
    _bstr_t heldValue(value, false);
    if (FAILED(hr) || FAILED(hr = held->SetValue(heldValue))) return hr;
  }
  return S_OK;
}

// The user fields whose mirror the general information being filled by a copy on this thread
// owes the preview (OweAfterCopy): per position, its UserFieldValues not repeated yet.
thread_local std::vector<unsigned char> t_owedFields;

// Repeats the owed values of each user field on the preview's field at its position, as their
// changes would have one by one: the preview's fields follow the list's, so each is there.
HRESULT MirrorOwedFields(hxtiff::CHXTGroupBase& group) {
  std::vector<unsigned char> owed;
  owed.swap(t_owedFields);
  auto& information = static_cast<CoGeneralInformation&>(group);
  IPreviewPtr preview = hxtiff::DocumentPreviewAbove(&information, kGenerationsToRoot);
  if (!preview) return S_OK;
  ULONG fields = 0;
  ULONG mirrors = 0;
  HRESULT hr = information.GetGenInfoUserFieldQty(&fields);
  if (FAILED(hr) || FAILED(hr = preview->GetPreviewUserFieldQty(&mirrors))) return hr;
  for (ULONG position = 0; position < owed.size() && position < fields; ++position) {
    if (!(owed[position] & hxtiff::kUserFieldPlace)) continue;
    while (mirrors <= position) {
      IPreviewUserField* added = nullptr;
      hr = preview->AddPreviewUserField(&added);
      if (added) added->Release();
      if (FAILED(hr) || FAILED(hr = preview->GetPreviewUserFieldQty(&mirrors))) return hr;
    }
  }
  for (ULONG position = 0; position < owed.size() && position < fields && position < mirrors; ++position) {
    if (!(owed[position] & hxtiff::kUserFieldAll)) continue;
    IGenInfoUserField* field = nullptr;
    hr = information.GetGenInfoUserField(position, &field);
    IGenInfoUserFieldPtr held(field, false);
    if (FAILED(hr)) return hr;
    if (!held) return E_POINTER;
    if (FAILED(hr = CopyInto(preview, position, held, owed[position] & hxtiff::kUserFieldAll))) return hr;
  }
  return S_OK;
}

}  // namespace

bool hxtiff::OweUserFieldMirror(CHXTGroupBase& group, USHORT position, unsigned values) {
  if (!group.OfClass(CoGeneralInformation::kSchema)) return false;
  if (group.OweAfterCopy(&MirrorOwedFields)) t_owedFields.clear();
  if (t_owedFields.size() <= position) t_owedFields.resize(position + 1u);
  t_owedFields[position] |= static_cast<unsigned char>(values);
  return true;
}

STDMETHODIMP CoGeneralInformation::AddGenInfoUserField(IGenInfoUserField** _ppCreatedIGenInfoUserField) {
  IGenInfoUserField* created = nullptr;
  HRESULT hr = AddChild(kGenInfoUserField, reinterpret_cast<void**>(&created));
  IGenInfoUserFieldPtr field(created, false);
  if (_ppCreatedIGenInfoUserField) *_ppCreatedIGenInfoUserField = nullptr;
  if (SUCCEEDED(hr) && Mode() == E_HXTIFF_MODE_MEMORY && field) {
    // A copy filling this group gives the new field its values: the preview makes room for it and
    // gets them when the copy is done.
    USHORT position = 0;
    const bool left = FilledByCopy() && SUCCEEDED(hr = IHXTGroupPtr(field)->GetIndex(&position)) &&
                      hxtiff::OweUserFieldMirror(*this, position, hxtiff::kUserFieldAll | hxtiff::kUserFieldPlace);
    IPreviewPtr preview;
    if (!left && SUCCEEDED(hr)) preview = hxtiff::DocumentPreviewAbove(this, kGenerationsToRoot);
    if (preview) {
      ULONG count = 0;
      hr = IHXTGroupPtr(field)->GetIndex(&position);
      while (SUCCEEDED(hr) && SUCCEEDED(hr = preview->GetPreviewUserFieldQty(&count)) && count <= position) {
        IPreviewUserField* added = nullptr;
        hr = preview->AddPreviewUserField(&added);
        if (added) added->Release();
      }
      if (SUCCEEDED(hr)) hr = CopyInto(preview, position, field);
    }
  }
  if (SUCCEEDED(hr) && _ppCreatedIGenInfoUserField) *_ppCreatedIGenInfoUserField = field.Detach();
  return hr;
}

STDMETHODIMP CoGeneralInformation::InsertGenInfoUserField(ULONG _dwGenInfoUserFieldNumber) {
  // What a copy left to its end is done before the fields move.
  HRESULT hr = FinishCopyWork();
  if (FAILED(hr)) return hr;
  hr = InsertChild(kGenInfoUserField, _dwGenInfoUserFieldNumber);
  if (FAILED(hr) || Mode() != E_HXTIFF_MODE_MEMORY) return hr;
  IPreviewPtr preview = hxtiff::DocumentPreviewAbove(this, kGenerationsToRoot);
  if (!preview) return hr;
  ULONG count = 0;
  if (FAILED(hr = preview->GetPreviewUserFieldQty(&count))) return hr;
  // The new field is empty and disabled, as the preview's new one is.
  return count >= _dwGenInfoUserFieldNumber ? preview->InsertPreviewUserField(_dwGenInfoUserFieldNumber) : S_OK;
}

STDMETHODIMP CoGeneralInformation::RemoveGenInfoUserField(ULONG _dwGenInfoUserFieldNumber) {
  HRESULT hr = FinishCopyWork();
  if (FAILED(hr)) return hr;
  hr = RemoveChild(kGenInfoUserField, _dwGenInfoUserFieldNumber);
  if (FAILED(hr) || Mode() != E_HXTIFF_MODE_MEMORY) return hr;
  IPreviewPtr preview = hxtiff::DocumentPreviewAbove(this, kGenerationsToRoot);
  if (!preview) return hr;
  ULONG count = 0;
  if (FAILED(hr = preview->GetPreviewUserFieldQty(&count))) return hr;
  return count > _dwGenInfoUserFieldNumber ? preview->RemovePreviewUserField(_dwGenInfoUserFieldNumber) : S_OK;
}
