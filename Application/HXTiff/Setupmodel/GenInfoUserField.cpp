// What a user field of the general information does of its own: each change is repeated on the
// preview's user field at the same position, which a preview-only open shows.
#include "CoGenInfoUserField.h"

#include "Application/HXTiff/Setupmodel/PreviewMirror.h"
#include "Platform/Com/ComError.h"

namespace {

// The preview's field at the position of `field`, or null when the field is not in a general
// information of a document, or the document's preview has no field there.
IPreviewUserFieldPtr PreviewFieldOf(IHXTGroup* field) {
  USHORT position = 0;
  platform::CheckResult(field->GetIndex(&position), field, IID_IHXTGroup);
  IHXTGroup* parent = nullptr;
  if (FAILED(field->GetParent(&parent)) || !parent) return nullptr;
  IHXTGroupPtr information(parent, false);
  if (!IGeneralInformationPtr(information)) return nullptr;
  IPreviewPtr preview = hxtiff::DocumentPreviewAbove(information, 1);
  if (!preview) return nullptr;
  ULONG count = 0;
  platform::CheckResult(preview->GetPreviewUserFieldQty(&count), preview, IID_IPreview);
  if (position >= count) return nullptr;
  IPreviewUserField* mirror = nullptr;
  platform::CheckResult(preview->GetPreviewUserField(position, &mirror), preview, IID_IPreview);
  return IPreviewUserFieldPtr(mirror, false);
}

// A copy filling the general information above repeats the change on the preview when it is
// done with it: the values copied in turn would be mirrored one by one otherwise.
bool LeftToTheCopy(CoGenInfoUserField& field, unsigned values) {
  hxtiff::CHXTGroupBase* const information = field.ParentFilledByCopy();
  if (!information) return false;
  USHORT position = 0;
  platform::CheckResult(field.GetIndex(&position), static_cast<IHXTGroup*>(&field), IID_IHXTGroup);
  return hxtiff::OweUserFieldMirror(*information, position, values);
}

}  // namespace

void CoGenInfoUserField::OnEnableChanged() {
  if (LeftToTheCopy(*this, hxtiff::kUserFieldEnable)) return;
  if (IPreviewUserFieldPtr mirror = PreviewFieldOf(this))
    platform::CheckResult(mirror->SetEnable(Member<LONG>(kEnable)), mirror, IID_IPreviewUserField);
}

void CoGenInfoUserField::OnNameChanged() {
  if (LeftToTheCopy(*this, hxtiff::kUserFieldName)) return;
  if (IPreviewUserFieldPtr mirror = PreviewFieldOf(this))
    platform::CheckResult(mirror->SetName(GetNameValue()), mirror, IID_IPreviewUserField);
}

void CoGenInfoUserField::OnValueChanged() {
  if (LeftToTheCopy(*this, hxtiff::kUserFieldValue)) return;
  if (IPreviewUserFieldPtr mirror = PreviewFieldOf(this))
    platform::CheckResult(mirror->SetValue(GetValueValue()), mirror, IID_IPreviewUserField);
}
