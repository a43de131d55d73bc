// The depth ruler of a TOFD group: worked out from the group's TOFD geometry (velocity, the delay
// of the current context, the probes' separation and the distance of their chord below the
// surface) for every ruler the scans show beside its time axis.
#include "Application/Foundation/Dialogkit/ShowFatalError.h"
#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"
#include "Application/MainApp/View/Sonoviews/TOFDRulerScans.h"
#include "Application/TOFD/CTOFDComputeDepth.h"
#include "Application/TOFD/CTOFDManager.h"

namespace {

constexpr WCHAR kSource[] = u"UTViewTOFDRuler";

}  // namespace

void CVQDUTViewClass2::ComputeTOFDRuler(const unsigned char& group) {
  if (group >= GetGroupQty() || !IsGroupTOFD(group) || !m_scanGraphics.IsCreated()) return;
  CTOFDManager tofd(GetInspectionFile());
  // A velocity of zero gives no depth at all: the ruler keeps what it shows.
  const double velocity = tofd.GetVelocity(group);
  if (velocity <= 0) return;
  const CTOFDComputeDepth depth(velocity, tofd.GetBeamAndWedgeDelay(group, GetCurrentContextIndex(group, false)),
                                tofd.GetPCSFlat(group), tofd.GetDistanceBetweenSurfaceAndPCSFlat(group));
  if (!sonoviews::FillTOFDRulers(m_scanGraphics, group, depth, GetUSoundAxisFactor(group), GetDistanceFactor())) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}
