// What Mechanical does of its own: in an eddy-current document its synchronisation follows into
// the preview.
#include "CoMechanical.h"

#include "Application/HXTiff/Setupmodel/PreviewMirror.h"

namespace {

// The mechanical group's root: mechanical group, setup group, document root.
constexpr unsigned kGenerationsToRoot = 2;

}  // namespace

void CoMechanical::OnSynchro_UseOnlyToConvertChanged() {
  if (FileType() != E_HXTIFF_FILE_TYPE_ECT) return;
  IPreviewECTPtr preview = hxtiff::EddyCurrentPreviewAbove(this, kGenerationsToRoot);
  if (!preview) return;
  const auto synchro = static_cast<Mechanical_enumSynchro_UseOnlyToConvert>(Member<ULONG>(kSynchro_UseOnlyToConvert));
  platform::CheckResult(preview->SetSynchro_UseOnlyToConvert(synchro), preview, IID_IPreviewECT);
}
