// The part overlay of the scans: the skip lines at every leg of the sound through the part and the
// A-scan's overlay text boxes, shown together by the part's skip switch.
#include <cmath>

#include "Application/Foundation/Dialogkit/ShowFatalError.h"
#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"
#include "Application/MainApp/View/Sonoviews/PartOverlayScans.h"
#include "Application/MainApp/View/Sonoviews/ReadingHelpers.h"

namespace {

constexpr WCHAR kSource[] = u"UTViewPartOverlay";
constexpr double kDegree = 3.14159265358979323846 / 180;

}  // namespace

void CVQDUTViewClass2::ChangePartsOverlay(const unsigned char& group, const bool& show) {
  try {
    IHXTIFF50Ptr file = sonoviews::Required(GetInspectionFile());
    if (FAILED(file->GetSetupGroupValue()->GetSpecimenValue(0)->GetSpecimenInformationGroupValue()->SetSkipEnable(
            show ? 1 : 0)))
      ShowFatalError(kSource, __LINE__, nullptr);
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
    return;
  }
  if (!sonoviews::HasAScanComponent(m_scanGraphics)) return;
  UpdateSkipVisibilityState(group);
  if (!sonoviews::ShowAScanOverlayTextBoxes(m_scanGraphics, group, show)) ShowFatalError(kSource, __LINE__, nullptr);
}

void CVQDUTViewClass2::UpdateSkipVisibilityState(const unsigned char& group) {
  if (group >= GetGroupQty()) return;
  try {
    const bool shown = IsPartsOverlayDisplayed();
    // Lines shown are one leg of the part's present thickness apart.
    if (shown) DisplayedReboundNumberChange(group, GetSpecimenThicknessInDisplayUnit(), nullptr);
    if (!sonoviews::ShowScanSkipLines(m_scanGraphics, group, shown))
      ShowFatalError(kSource, __LINE__, nullptr);
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

void CVQDUTViewClass2::UpdateAScanIndicator() {
  if (!sonoviews::UpdateAScanCurrentGroupIndicator(m_scanGraphics)) ShowFatalError(kSource, __LINE__, nullptr);
}

void CVQDUTViewClass2::DisplayedReboundNumberChange(const unsigned char& group, const double& thickness,
                                                    const double* angle) {
  if (group >= GetGroupQty() || !(thickness > 0)) return;
  // A leg of sound through a plate of thickness T at the refracted angle theta runs T / cos(theta)
  // along the sound path; on a true-depth axis the skips lie at multiples of T itself.
  double refracted = 0;
  if (angle) {
    refracted = *angle;
  } else {
    try {
      IGroupUTPtr g = Group(group);
      if (g && g->GetSoundPathValue() != eTrueDepth) GetCurrentBeamRefractedAngle(GetInspectionFile(), group, refracted);
    } catch (const _com_error&) {
      ShowFatalError(kSource, __LINE__, nullptr);
    }
  }
  const double cosine = std::cos(refracted * kDegree);
  const double spacing = cosine > 1e-6 ? thickness / cosine : thickness;
  if (!sonoviews::SetScanSkipSpacing(m_scanGraphics, group, spacing)) ShowFatalError(kSource, __LINE__, nullptr);
}
