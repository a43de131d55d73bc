// The part overlay of the scans: the skip lines at every leg of the sound through the part and the
// A-scan's overlay text boxes, shown together by the part's skip switch.
#include <algorithm>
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
  if (group < kMaxGroups) m_skipLegs[group].stale = true;
  UpdateSkipIndicator();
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
  if (group >= GetGroupQty() || group >= kMaxGroups || !(thickness > 0)) return;
  SSkipLeg& leg = m_skipLegs[group];
  leg.thickness = thickness;
  leg.fixedAngle = angle != nullptr;
  leg.angle = angle ? *angle : 0;
  leg.stale = true;
  UpdateSkipIndicator();
}

double CVQDUTViewClass2::SkipLegSpacing(const unsigned char& group) {
  const SSkipLeg& leg = m_skipLegs[group];
  // A leg of sound through a plate of thickness T at the refracted angle theta runs T / cos(theta)
  // along the sound path; on a true-depth axis the skips lie at multiples of T itself.
  double refracted = leg.angle;
  if (!leg.fixedAngle) {
    refracted = 0;
    try {
      IGroupUTPtr g = Group(group);
      if (g && g->GetSoundPathValue() != eTrueDepth) GetCurrentBeamRefractedAngle(GetInspectionFile(), group, refracted);
    } catch (const _com_error&) {
      ShowFatalError(kSource, __LINE__, nullptr);
    }
  }
  const double cosine = std::cos(refracted * kDegree);
  return cosine > 1e-6 ? leg.thickness / cosine : leg.thickness;
}

void CVQDUTViewClass2::UpdateSkipIndicator() {
  const unsigned char groups = std::min<unsigned char>(GetGroupQty(), kMaxGroups);
  for (unsigned char g = 0; g < groups; ++g) {
    SSkipLeg& leg = m_skipLegs[g];
    if (!(leg.thickness > 0)) continue;
    const double spacing = SkipLegSpacing(g);
    if (!leg.stale && std::fabs(spacing - leg.drawn) < 5e-10) continue;
    if (!sonoviews::SetScanSkipSpacing(m_scanGraphics, g, spacing)) ShowFatalError(kSource, __LINE__, nullptr);
    leg.drawn = spacing;
    leg.stale = false;
  }
}
