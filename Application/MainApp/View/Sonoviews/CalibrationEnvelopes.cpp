// The envelopes the calibrations read: the phased-array calibration scans' per-law peaks and the
// gate-A envelope of the current law's A-scan, both fed at every display refresh from the newest
// data and started again by a clear.
#include <algorithm>
#include <cmath>
#include <vector>

#include "Application/Acqengine/CUTAcquisition.h"
#include "Application/Foundation/Dialogkit/ShowFatalError.h"
#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"
#include "Application/MainApp/View/Sonoviews/CalibrationScans.h"
#include "Application/MainApp/View/Sonoviews/ReadingHelpers.h"
#include "Application/Signalworks/CAScanDataProcessorUltrasound.h"

namespace {

constexpr WCHAR kSource[] = u"Application/MainApp/View/Sonoviews/UTViewCalibration";
using sonoviews::Required;

// What the acquisition needs after a gain change before its data show it.
constexpr DWORD kFreshDataMargin = 500;

}  // namespace

void CVQDUTViewClass::ClearEnvelopes() {
  // Only the amplitudes go; the group, law and gate stay noted. An empty vector is enough to make
  // GetGateAEnvelope return false and UpdateGateAEnvelope allocate again, as a gate in use has at
  // least one point.
  m_gateAEnvelope.percent.clear();
  sonoviews::ClearCalibrationScans(m_scanGraphics);
}

// A clear that waits for fresh data does not hold the page: the envelopes stay empty until the
// data of the new settings come, and take only those.
void CVQDUTViewClass::OnClearEnvelopeClick(const bool& wait) {
  ClearEnvelopes();
  m_envelopesWaiting = wait;
  if (!wait) return;
  const unsigned long rate = GetAcquisitionRateFromParam(GetInspectionFile());
  // The margin plus one acquisition period in milliseconds: at a rate of 20 this is 500 + 50 = 550
  // ms from now. A rate of 0 adds nothing and is kept out of the division.
  m_envelopesFreshFrom = ::GetTickCount() + kFreshDataMargin + (rate > 0 ? 1000 / rate : 0);
}

void CVQDUTViewClass::UpdateCalibrationScanSignals() {
  if (m_envelopesWaiting) {
    // The signed difference stays right when the 32-bit tick count wraps. With the count at
    // 0xFFFFFFF0 and the deadline at 0x64 it is -116, so the wait goes on, where a plain
    // comparison would take the deadline as passed.
    if (static_cast<int32_t>(::GetTickCount() - m_envelopesFreshFrom) < 0) return;
    m_envelopesWaiting = false;
    ClearEnvelopes();
  }
  // Comes before the checks for phased-array scans, because the gate-A envelope is needed without
  // them too.
  UpdateGateAEnvelope();
  if (!m_scanGraphics.PAComponent() || !sonoviews::HasCalibrationScans(m_scanGraphics)) return;
  CAcquisition* acquisition = GetAcquisition();
  if (!m_cscans || !acquisition || acquisition->GetAcquisitionQuantity() == 0) return;
  const POINT newest = acquisition->GetPatchLastPointInBuffer();
  // A negative coordinate means there is no point to read; cast to unsigned, -1 would become
  // 4294967295.
  if (newest.x < 0 || newest.y < 0) return;
  if (!sonoviews::UpdateCalibrationSignals(m_scanGraphics, static_cast<uint32_t>(newest.x),
                                           static_cast<uint32_t>(newest.y)))
    ShowFatalError(kSource, __LINE__, nullptr);
}

// Only while the A-scan shows an envelope, as the envelope readings ask.
void CVQDUTViewClass::UpdateGateAEnvelope() {
  try {
    auto* acquisition = dynamic_cast<CUTAcquisition*>(GetAcquisition());
    IHXTIFF50Ptr file = GetInspectionFile();
    if (!acquisition || !m_ascans || !file || acquisition->GetAcquisitionQuantity() == 0 ||
        acquisition->IsInAnalysisMode())
      return;
    const unsigned char group = GetCurrentGroupIndex();
    IAScanViewPtr view = file->GetAScanViewPointerValue(group);
    if (!view || view->GetEnvelopeValue() == E_ASCAN_ENVELOPE_NONE) return;
    const unsigned short context = GetCurrentContextIndex(group, false);
    IVqdUT_ContextPtr c = Required(Required(Group(group))->GetContextValue(context));
    IVqdUT_AscanPtr ascan = Required(c->GetAscanGroupValue());
    IVqdUT_GatePtr gate = Required(c->GetGateValue(eGate_A));
    const unsigned long points = ascan->GetPointQtyValue();
    const double step = points > 0 ? ascan->GetRangeValue() / points : 0;
    // Also catches an A-scan without points, whose step was set to 0. Past this line points is at
    // least 1, so points - 1 below cannot wrap.
    if (step <= 0) return;
    const double origin = gate->GetSynchronisationValue() == eGate_I ? GetGateIPosition(group, context, 0) : 0.0;
    const double start = gate->GetStartValue() + origin, range = gate->GetRangeValue();
    SGateAEnvelope& e = m_gateAEnvelope;
    // Another law or another gate starts another envelope.
    if (e.group != group || e.context != context || e.gateStart != start || e.gateRange != range) {
      e = SGateAEnvelope{};
      e.group = group;
      e.context = context;
      e.gateStart = start;
      e.gateRange = range;
    }
    // The gate's points, kept inside the A-scan.
    const double first = std::ceil((start - ascan->GetStartValue()) / step);
    // Rounding up at the start and down at the end takes only points inside the gate. With an
    // A-scan from 0, a step of 0.1 and a gate from 0.25 to 0.75, these are points 3 to 7. A gate
    // from 0.21 to 0.28 gives 3 and 2, so it holds no point and is left. The limits stay doubles
    // until clamped, as a negative one cannot be converted to unsigned.
    const double last = std::floor((start + range - ascan->GetStartValue()) / step);
    if (last < 0 || first > static_cast<double>(points - 1) || last < first) return;
    const auto i0 = static_cast<unsigned long>(std::max(first, 0.0));
    const auto i1 = static_cast<unsigned long>(std::min(last, static_cast<double>(points - 1)));
    // The buffer takes one byte for each point of the whole A-scan, not just of the gate, and is
    // kept between refreshes until that number changes.
    if (points != m_ascanPointQty) {
      m_ascanPoints = std::make_unique<BYTE[]>(points);
      m_ascanPointQty = points;
    }
    const POINT newest = acquisition->GetPatchLastPointInBuffer();
    if (newest.x < 0 || newest.y < 0 ||
        !acquisition->GetAScanData(acquisition->TransformToHardwareContextIndex(group, context),
                                   static_cast<unsigned long>(newest.x), static_cast<unsigned long>(newest.y),
                                   m_ascanPoints.get()))
      return;
    const auto kind = c->GetRectificationStateValue() == 0 ? CAScanDataProcessorUltrasound::eBipolar
                                                           : CAScanDataProcessorUltrasound::eRectified;
    const size_t count = i1 - i0 + 1;
    // Peaks can be compared only point by point, so another point count or first-point time drops
    // those gathered so far.
    if (e.percent.size() != count || e.firstPointTime != ascan->GetStartValue() + i0 * step) {
      e.percent.assign(count, 0.0);
      e.firstPointTime = ascan->GetStartValue() + i0 * step;
      e.pointTime = step;
    }
    for (size_t k = 0; k < count; ++k) {
      double percent = 0;
      if (!m_ascans->ConvertRAWAscanDataInPercent(m_ascanPoints[i0 + k], kind, percent)) continue;
      // The absolute value lets a negative half-wave count: -60 raises a kept 45 to 60. A point
      // that cannot be converted keeps its earlier peak.
      e.percent[k] = std::max(e.percent[k], std::fabs(percent));
    }
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

bool CVQDUTViewClass::GetGateAEnvelope(std::vector<double>& percent, double& firstPointTime, double& pointTime) {
  const SGateAEnvelope& e = m_gateAEnvelope;
  // On false the three outputs are left untouched. While a clear is waiting, there is nothing to
  // read.
  if (m_envelopesWaiting || e.percent.empty() || e.group != GetCurrentGroupIndex()) return false;
  percent = e.percent;
  firstPointTime = e.firstPointTime;
  pointTime = e.pointTime;
  return true;
}
