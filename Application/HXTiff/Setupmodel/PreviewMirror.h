// The scan patch and the mechanical group of an eddy-current document mirror some of their
// values into the eddy-current group of the document's preview, and the general information
// mirrors its summary and user fields into the preview itself; they find it through the
// document root above them.
#pragma once

#include "Hxtiff.h"

namespace hxtiff {

// What the document root answers for the groups below it: its preview's eddy-current group,
// with a new reference. A root without a preview group answers that failure (a null preview
// gives E_POINTER); a preview without an eddy-current group gives the preview's answer: E_FAIL
// in memory mode, S_OK and null in the file modes.
struct IEddyCurrentPreviewSource : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetPreviewECTGroup(IPreviewECT** _ppIPreviewECT) = 0;
};
extern const IID IID_IEddyCurrentPreviewSource;

// The eddy-current preview of the document whose root is `generations` parents above `group`,
// or null when that group is not a document root or an opened preview has no eddy-current group.
// A missing parent, a failing root and a memory-mode preview without one raise their failure.
IPreviewECTPtr EddyCurrentPreviewAbove(IHXTGroup* group, unsigned generations);

// What the document root answers for the groups below it: its preview group, with a new
// reference; null when the document has none (S_OK in a file mode, E_FAIL in memory mode).
struct IDocumentPreviewSource : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetPreviewGroup(IPreview** _ppIPreview) = 0;
};
extern const IID IID_IDocumentPreviewSource;

// The preview of the document whose root is `generations` parents above `group`, or null when
// the chain ends before, that group is not a document root or the document has no preview.
IPreviewPtr DocumentPreviewAbove(IHXTGroup* group, unsigned generations);

// The values of a user field of the general information that its preview field repeats.
enum UserFieldValues : unsigned {
  kUserFieldEnable = 1,
  kUserFieldName = 2,
  kUserFieldValue = 4,
  kUserFieldAll = kUserFieldEnable | kUserFieldName | kUserFieldValue,
  kUserFieldPlace = 8,  // a new field: the preview's list grows to hold its place
};

class CHXTGroupBase;

// While a copy fills `group`, a general information, the values `values` of its user field at
// `position` are repeated on the preview once, when that copy is done with the group, rather than
// at each change. False, with nothing owed, when `group` is no general information.
bool OweUserFieldMirror(CHXTGroupBase& group, USHORT position, unsigned values);

}  // namespace hxtiff
