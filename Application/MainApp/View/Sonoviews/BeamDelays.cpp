// The follow-up of a beam or wedge delay change: everything measured from the pulse (gate starts,
// the ultrasound axis, the focal laws, the TCG, the TOFD cursors) follows the new delay, the scan
// graphics' table of delays is rewritten, and a calibration's delay difference moves the A-scan
// start, the two ultrasound cursors and the gates back by it.
#include <algorithm>
#include <vector>

#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"
#include "Application/MainApp/View/Sonoviews/SettingsScans.h"
#include "Application/Plotcore/GViewScans.h"
#include "System/Interface/Setuplinks/CUTDrvLink.h"

namespace {

constexpr uint32_t kUSoundAxisId = 3010;
// The reference and measure cursors of the ultrasound axis.
constexpr int kReferenceCursor = 2, kMeasureCursor = 3;
constexpr unsigned long kGateQty = 3;

}  // namespace

void CVQDUTViewClass2::UTBeamAndWedgeDelaySecondaryChange(const unsigned short& context, const bool& allContexts,
                                                          const double& startBefore, const bool& fullAxisRefresh) {
  try {
    const unsigned char group = GetCurrentGroupIndex();
    IGroupUTPtr g = Group(group);
    if (!g || !m_drvLink) return ReportSettingFailure(__LINE__);
    if (GetMaximumLawsQtyAllowed() == 0) ReportSettingFailure(__LINE__);
    IVqdUT_ContextPtr setupContext = g->GetContextValue(context);
    for (unsigned long gate = 0; gate < std::min<unsigned long>(kGateQty, setupContext->GetGateQtyValue()); ++gate) {
      const double read = setupContext->GetGateValue(gate)->GetStartValue();
      double start = read;
      if (FAILED(m_drvLink->SetGateStart2Drv(group, static_cast<BYTE>(gate), context, allContexts, start)))
        ReportSettingFailure(__LINE__);
      // Only a start the link moved is drawn again.
      if (start != read && GetScanGraphics().IsCreated() &&
          !GetScanGraphics().SetGateStart(static_cast<int>(gate), start * GetUSoundAxisFactor(group), group))
        ReportSettingFailure(__LINE__);
    }
    UTUpdateGDIBeamAndWedgeDelays(group);
    if (setupContext->GetAscanGroupValue()->GetStartValue() != startBefore)
      UpdateGDIUSoundAxisFromHXTIFF(group, fullAxisRefresh);
    SendFocalLawToDSP(group, group);
    AdjustTCGCurve();
    ApplyTCG(group);
    UpdateGDITOFDHyperbolicCursors(group, false);
    UpdateProbeAxisLimitsAndSScanCursor(group);
  } catch (const _com_error&) {
    ReportSettingFailure(__LINE__);
  }
}

void CVQDUTViewClass2::UTUpdateGDIBeamAndWedgeDelays(const unsigned char& group) {
  try {
    IGroupUTPtr g = Group(group);
    if (!g) return;
    const unsigned long contexts = g->GetContextQtyValue();
    std::vector<double> delays(contexts);
    for (unsigned long c = 0; c < contexts; ++c) delays[c] = GetBeamAndWedgeDelay(group, c);
    // A table of another size is not the group's: it is left as it is.
    if (!sonoviews::WriteScanBeamAndWedgeDelays(m_scans, group, delays)) ReportSettingFailure(__LINE__);
  } catch (const _com_error&) {
    ReportSettingFailure(__LINE__);
  }
}

void CVQDUTViewClass2::UpdateDisplayWithTheNewBeamDelays(const double& delta, const unsigned char& group,
                                                         const unsigned short& context) {
  UpdateAScanStartWithTheNewBeamDelays(delta, group, context);
  UpdateCursorsPositionWithTheNewBeamDelays(delta);
  UpdateGatesPositionWithTheNewBeamDelays(delta, group, context);
}

void CVQDUTViewClass2::UpdateAScanStartWithTheNewBeamDelays(const double& delta, const unsigned char& group,
                                                            const unsigned short& context) {
  IGroupUTPtr g = Group(group);
  if (!g || context >= g->GetContextQtyValue()) return;
  const double start = g->GetContextValue(context)->GetAscanGroupValue()->GetStartValue();
  ChangeAScanStart(kEventAccept, (start - delta) * GetUSoundAxisFactor(group), group, context, true, false);
}

void CVQDUTViewClass2::UpdateCursorsPositionWithTheNewBeamDelays(const double& delta) {
  const unsigned char group = GetCurrentGroupIndex();
  CAxis* axis = m_scans ? m_scans->GetAxisPtr(kUSoundAxisId) : nullptr;
  if (!axis) return ReportSettingFailure(__LINE__);
  const double factor = GetUSoundAxisFactor(group);
  for (int cursor : {kReferenceCursor, kMeasureCursor}) {
    PLOTCORE_STATUS status = 0;
    const double position = axis->GetPos(cursor, status, group);
    if (status < 0) {
      ReportSettingFailure(__LINE__);
      continue;
    }
    if (axis->SetPos(cursor, (position / factor - delta) * factor, true, true, group) < 0) ReportSettingFailure(__LINE__);
  }
}

void CVQDUTViewClass2::UpdateGatesPositionWithTheNewBeamDelays(const double& delta, const unsigned char& group,
                                                               const unsigned short& context) {
  IGroupUTPtr g = Group(group);
  // A TOFD group's gates are placed on its own depth axis.
  if (!g || g->GetProbeModeValue() == VqdUTReceiver_MODE_TOFD || context >= g->GetContextQtyValue()) return;
  IVqdUT_ContextPtr setupContext = g->GetContextValue(context);
  const bool allContexts = g->GetApplyGateParametersByContextValue() == 0;
  for (unsigned long gate = 0; gate < std::min<unsigned long>(kGateQty, setupContext->GetGateQtyValue()); ++gate) {
    // The gate workers take the start along the sound path in the group's display unit.
    const double start = (setupContext->GetGateValue(gate)->GetStartValue() - delta) * GetUSoundAxisFactor(group);
    ChangeGateStart(kEventAccept, start, static_cast<CCScanDataProcessorUltrasound::eGate>(gate), group, context,
                    allContexts);
  }
}
