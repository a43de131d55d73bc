// The A-scan that gathers every law of a group: the beams at both ends of the group's sector, the
// ruler span that holds the A-scans of all of them, and the way back to one law when the view
// stops choosing the law by itself.
#include <algorithm>
#include <cmath>

#include "Application/Displaysync/DisplayTargets.h"
#include "Application/Foundation/Dialogkit/ShowFatalError.h"
#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"
#include "Application/MainApp/View/Sonoviews/ReadingHelpers.h"
#include "Application/MainApp/View/Sonoviews/UltrasoundScans.h"
#include "Application/Signalworks/CCScanDataProcessorUltrasound.h"

namespace {

constexpr WCHAR kSource[] = u"UTViewAllLaws";
constexpr double kDegree = 3.14159265358979323846 / 180;

}  // namespace

bool CVQDUTViewClass::FindExtremeAngleContext(const unsigned char& group, const bool& highest, uint16_t& context) {
  IHXTIFF50Ptr file = GetInspectionFile();
  IGroupUTPtr g = Group(group);
  if (!file || !g) return false;
  bool found = false;
  double best = 0;
  try {
    const uint16_t quantity = static_cast<uint16_t>(g->GetContextQtyValue());
    for (uint16_t c = 0; c < quantity; ++c) {
      double angle = 0;
      if (!GetBeamRefractedAngle(file, group, c, angle)) continue;
      if (!found || (highest ? angle > best : angle < best)) {
        best = angle;
        context = c;
        found = true;
      }
    }
  } catch (const _com_error&) {
    return false;
  }
  return found;
}

bool CVQDUTViewClass::GetHigherAngle(const unsigned char& group, uint16_t& context) {
  return FindExtremeAngleContext(group, true, context);
}

bool CVQDUTViewClass::GetLowerAngle(const unsigned char& group, uint16_t& context) {
  return FindExtremeAngleContext(group, false, context);
}

void CVQDUTViewClass::SetASScanRulerAxisLimits(const double& start, const double& range, const uint16_t& lowest,
                                               const uint16_t& highest, const bool& update, const unsigned char& group) {
  IGroupUTPtr g = Group(group);
  CGViewScansUT* container = m_scanGraphics.IsCreated() ? m_scanGraphics.Container() : nullptr;
  if (!g || !container || group >= kMaxGroups) return;
  try {
    // On a true-depth axis a time t of a beam steered to theta lies at the depth v t / 2 cos(theta):
    // the most steered beam starts shallowest, the least steered one reaches deepest, and a sector
    // across the normal holds the normal beam itself.
    double nearCosine = 1, farCosine = 1;
    if (g->GetSoundPathValue() == eTrueDepth) {
      IHXTIFF50Ptr file = GetInspectionFile();
      double low = 0, high = 0;
      if (!GetBeamRefractedAngle(file, group, lowest, low) || !GetBeamRefractedAngle(file, group, highest, high)) {
        ShowFatalError(kSource, __LINE__, nullptr);
        return;
      }
      const double lowCosine = std::cos(low * kDegree), highCosine = std::cos(high * kDegree);
      nearCosine = std::min(lowCosine, highCosine);
      farCosine = low <= 0 && high >= 0 ? 1.0 : std::max(lowCosine, highCosine);
    }
    const double factor = GetUSoundAxisFactor(group);
    const double top = start * factor * nearCosine;
    const double bottom = (start + range) * factor * farCosine;
    for (const uint32_t axis : {displaysync::kUSoundAxisId, displaysync::kDepthAxisId}) {
      const PLOTCORE_STATUS status = displaysync::SetUSoundAxisLimits(container, top, bottom - top, group, axis);
      if (status == kPlotcoreUnknownAxis) continue;
      if (PlotcoreFailed(status)) ShowFatalError(kSource, __LINE__, nullptr);
      if (update && PlotcoreFailed(displaysync::UpdateUSoundResols(container, group, axis)))
        ShowFatalError(kSource, __LINE__, nullptr);
    }
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

void CVQDUTViewClass::SetAllLawsRulerLimits(const unsigned char& group) {
  uint16_t lowest = 0, highest = 0;
  if (!GetLowerAngle(group, lowest) || !GetHigherAngle(group, highest)) return;
  try {
    IGroupUTPtr g = sonoviews::Required(Group(group));
    IVqdUT_AscanPtr ascan = sonoviews::Required(sonoviews::Required(g->GetContextValue(lowest))->GetAscanGroupValue());
    SetASScanRulerAxisLimits(ascan->GetStartValue(), ascan->GetRangeValue(), lowest, highest, true, group);
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

void CVQDUTViewClass::KeepSmartAllLaw(const unsigned char& group, const long& source) {
  if (group >= kMaxGroups) return;
  const bool chosen = source == E_UT_ASCAN_SOURCE_OVERALL_HIGHEST || source == E_UT_ASCAN_SOURCE_OVERALL_THINNEST ||
                      source == E_UT_ASCAN_SOURCE_ALL_LAWS;
  // Entering, the view's law starts at the one the user had; it is the law it goes back to.
  if (chosen && !m_smartAll[group]) m_smartAllContext[group] = GetCurrentContextIndex(group, false);
  m_smartAll[group] = chosen;
}

void CVQDUTViewClass::LeaveSmartAll(const unsigned char& group) {
  if (group >= kMaxGroups) return;
  ChangeCurrentContext(group, m_smartAllContext[group]);
  HDATA request{};
  // The data read are the current group's.
  if (group == GetCurrentGroupIndex() && m_cscans && GetCurrentCScanData(request)) {
    struct Closer {
      CCScanDataProcessorUltrasound* processor;
      HDATA request;
      ~Closer() { processor->CloseHDATA(request); }
    } closer{m_cscans, request};
    using CScan = CCScanDataProcessorUltrasound;
    CScan::ECScanDataState state = CScan::eNoData;
    LONG amplitude = 0;
    m_cscans->GetAmplitude(request, CScan::eGateA, state, amplitude);
    // The cursors go to gate A's echo of the law now shown.
    if (state == CScan::eDetection) UTAmplitudeCursorChange(group, eCursorType_Measure, amplitude * 0.01);
    double t = 0;
    state = CScan::eNoData;
    if (GetGatePositionInCurrentContext(request, group, eGate_A, &state, &t) && state == CScan::eDetection) {
      const uint16_t context = GetCurrentContextIndex(group, false);
      UTTimeCursorChange(group, eCursorType_Measure, (t - GetBeamAndWedgeDelay(group, context)) * GetUSoundAxisFactor(group));
    }
  }
  m_smartAllContext[group] = 0;
}
