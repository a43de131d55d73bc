// The link object: construction, runs of linked groups, hardware contexts, the common
// per-context call, and the filter and voltage conversions.
#include "System/Interface/Setuplinks/CUTDrvLink.h"

#include <algorithm>

#include "System/Interface/Setuplinks/GateTiming.h"
#include "System/Interface/Setuplinks/LinkFeedback.h"
#include "System/Interface/Setuplinks/LinkSupport.h"

using namespace setuplinks;

namespace {

bool g_tcgMaximumGainRead = false;
double g_tcgMaximumGain = 0.0;

}  // namespace

CUTDrvLink::CUTDrvLink(HANDLE& hDriver, CUTLimitsSource* pLimitsSource, IHXTIFF50* const& inspectionFile,
                       const DWORD& ulVoltageIoControl)
    : CDrvLink(hDriver),
      m_bGroupLinkEnabled(true),
      m_pLimitsSource(pLimitsSource),
      m_InspectionFile(inspectionFile),
      m_bGroupUpdateSuspended(false),
      m_bGroupUpdatePending(false),
      m_ulVoltageIoControl(ulVoltageIoControl),
      m_bReadBackEnabled(true),
      m_pFeedback(&InstrumentFeedback()) {
  if (m_InspectionFile) m_InspectionFile->AddRef();
}

CUTDrvLink::CUTDrvLink(const CUTDrvLink& other)
    : CDrvLink(other),
      m_bGroupLinkEnabled(other.m_bGroupLinkEnabled),
      m_pLimitsSource(other.m_pLimitsSource),
      m_InspectionFile(other.m_InspectionFile),
      m_bGroupUpdateSuspended(other.m_bGroupUpdateSuspended),
      m_bGroupUpdatePending(other.m_bGroupUpdatePending),
      m_ulVoltageIoControl(other.m_ulVoltageIoControl),
      m_bReadBackEnabled(other.m_bReadBackEnabled),
      m_pFeedback(other.m_pFeedback) {
  if (m_InspectionFile) m_InspectionFile->AddRef();
}

CUTDrvLink& CUTDrvLink::operator=(const CUTDrvLink& other) {
  if (this == &other) return *this;
  CDrvLink::operator=(other);
  SetInspectionFile(other.m_InspectionFile);
  m_bGroupLinkEnabled = other.m_bGroupLinkEnabled;
  m_pLimitsSource = other.m_pLimitsSource;
  m_bGroupUpdateSuspended = other.m_bGroupUpdateSuspended;
  m_bGroupUpdatePending = other.m_bGroupUpdatePending;
  m_ulVoltageIoControl = other.m_ulVoltageIoControl;
  m_bReadBackEnabled = other.m_bReadBackEnabled;
  m_pFeedback = other.m_pFeedback;
  return *this;
}

CUTDrvLink::~CUTDrvLink() {
  if (m_InspectionFile) m_InspectionFile->Release();
}

void CUTDrvLink::SetInspectionFile(IHXTIFF50* inspectionFile) {
  if (inspectionFile) inspectionFile->AddRef();
  if (m_InspectionFile) m_InspectionFile->Release();
  m_InspectionFile = inspectionFile;
}

void CUTDrvLink::SetFeedback(LinkFeedback* feedback) { m_pFeedback = feedback ? feedback : &InstrumentFeedback(); }

void CUTDrvLink::ForgetModuleInformation() {
  CDrvLink::ForgetModuleInformation();
  g_tcgMaximumGainRead = false;
  g_tcgMaximumGain = 0.0;
}

void CUTDrvLink::Fatal(unsigned long line) { m_pFeedback->FatalError(u"UTDrvLink", line); }

double CUTDrvLink::GetTCGMaximumGain() {
  if (!g_tcgMaximumGainRead) {
    TUtAnswer answer{};
    if (SUCCEEDED(CallDriver(kAcqIoModuleInformation, nullptr, 0, &answer, sizeof answer))) {
      g_tcgMaximumGain = Read<WORD>(&answer, 164) * 0.1;
      g_tcgMaximumGainRead = true;
    }
  }
  return g_tcgMaximumGain;
}

// ---- Runs, reach and hardware contexts ----

WORD CUTDrvLink::GetGroupFirstAndLastContext(bool allContexts, BYTE group, WORD& first) {
  if (!allContexts) return first;
  first = 0;
  IGroupUTPtr g = IHXTIFF50Ptr(m_InspectionFile)->GetGroupUTPointerValue(group);
  return static_cast<WORD>(g->GetContextQtyValue() - 1);
}

void CUTDrvLink::GetGroupIndexDependingOnLink(BYTE group, BYTE& firstGroup, BYTE& lastGroup) {
  IHXTIFF50Ptr file(m_InspectionFile);
  firstGroup = lastGroup = group;
  const eGroupLink link = file->GetGroupUTPointerValue(group)->GetGroupLinkValue();
  bool run = false;
  if (link == eGroupLinkFirstInMultiGroup) {
    run = true;
  } else if (group > 0 && link != eGroupLinkOff) {
    // The nearest group below that ends the search: only a first-in-multi-group starts a run;
    // an unlinked group means this one stands alone.
    for (int g = group - 1; g >= 0; --g) {
      const eGroupLink below = file->GetGroupUTPointerValue(g)->GetGroupLinkValue();
      if (below == eGroupLinkFirstInMultiGroup) {
        firstGroup = static_cast<BYTE>(g);
        run = true;
        break;
      }
      if (below == eGroupLinkOff) break;
    }
  }
  if (!run) return;
  const ULONG quantity = file->GetSetupGroupValue()->GetGroupUTQtyValue();
  if (group + 1u >= quantity) return;
  lastGroup = static_cast<BYTE>(quantity - 1);
  for (ULONG g = group + 1u; g < quantity; ++g) {
    const eGroupLink above = file->GetGroupUTPointerValue(g)->GetGroupLinkValue();
    if (above == eGroupLinkOff || above == eGroupLinkFirstInMultiGroup) {
      lastGroup = static_cast<BYTE>(g - 1);
      break;
    }
  }
}

bool CUTDrvLink::IsWidened(BYTE group, Sharing sharing) {
  if (!m_bGroupLinkEnabled) return false;
  IHXTIFF50Ptr file(m_InspectionFile);
  const eGroupLink link = file->GetGroupUTPointerValue(group)->GetGroupLinkValue();
  if (link == eGroupLinkOff) return false;
  auto nextLink = [&](eGroupLink& next) {
    if (group + 1u >= file->GetSetupGroupValue()->GetGroupUTQtyValue()) return false;
    next = file->GetGroupUTPointerValue(group + 1u)->GetGroupLinkValue();
    return true;
  };
  eGroupLink next{};
  switch (sharing) {
    case Sharing::Linked:
      return true;
    case Sharing::Gain:
      return link == eGroupLinkMultiGate ||
             (link == eGroupLinkFirstInMultiGroup && nextLink(next) && next == eGroupLinkMultiGate);
    case Sharing::Probe:
      return link == eGroupLinkMultiGain || link == eGroupLinkMultiGate ||
             (link == eGroupLinkFirstInMultiGroup && nextLink(next) && next != eGroupLinkMultiProbe);
    case Sharing::Gate:
      return link == eGroupLinkMultiProbe || link == eGroupLinkMultiGain ||
             (link == eGroupLinkFirstInMultiGroup && nextLink(next) && next != eGroupLinkMultiGate);
  }
  return false;
}

CUTDrvLink::Reach CUTDrvLink::ReachOf(BYTE group, WORD context, bool allContexts, Sharing sharing) {
  Reach reach{group, group, allContexts, 0xFFFF, 0xFFFF};
  if (IsWidened(group, sharing)) {
    GetGroupIndexDependingOnLink(group, reach.firstGroup, reach.lastGroup);
    reach.all = true;
  }
  GetHardwareFirstAndLastContextIndex(reach.firstGroup, reach.lastGroup, reach.all, context, reach.firstHw,
                                      reach.lastHw);
  return reach;
}

void CUTDrvLink::GetHardwareFirstAndLastContextIndex(BYTE firstGroup, BYTE lastGroup, bool allContexts,
                                                     WORD context, WORD& first, WORD& last) {
  IHXTIFF50Ptr file(m_InspectionFile);
  first = last = 0xFFFF;
  if (allContexts) {
    first = file->GetGroupUTPointerValue(firstGroup)->GetFirstContextValue();
    last = file->GetGroupUTPointerValue(lastGroup)->GetLastContextValue();
  } else {
    first = last = static_cast<WORD>(file->GetGroupUTPointerValue(firstGroup)->GetFirstContextValue() + context);
  }
}

WORD CUTDrvLink::GetHardwareContext(BYTE group, WORD context) {
  return static_cast<WORD>(IHXTIFF50Ptr(m_InspectionFile)->GetGroupUTPointerValue(group)->GetFirstContextValue() +
                           context);
}

bool CUTDrvLink::GetContextIndexFromAbsoluteIndex(WORD hardwareContext, BYTE& group, WORD& context) {
  if (!m_InspectionFile) return false;
  IHXTIFF50Ptr file(m_InspectionFile);
  const ULONG quantity = file->GetSetupGroupValue()->GetGroupUTQtyValue();
  for (ULONG g = 0; g < quantity; ++g) {
    IGroupUT* raw = nullptr;
    if (FAILED(file->GetGroupUTPointer(g, &raw)) || !raw) continue;
    IGroupUTPtr groupUT(raw, false);
    const WORD first = groupUT->GetFirstContextValue(), last = groupUT->GetLastContextValue();
    if (first <= hardwareContext && hardwareContext <= last) {
      group = static_cast<BYTE>(g);
      context = static_cast<WORD>(hardwareContext - first);
      return true;
    }
  }
  return false;
}

HRESULT CUTDrvLink::SendRange(DWORD code, const Reach& reach, void* record, DWORD size, TUtAnswer& answer) {
  Write<WORD>(record, 0, reach.firstHw);
  Write<WORD>(record, 2, reach.lastHw);
  answer = {};
  return CallWithEcho(code, record, size, &answer, sizeof answer);
}

HRESULT CUTDrvLink::CallWithEcho(DWORD code, const void* in, DWORD inSize, void* out, DWORD outSize) {
  DWORD returned = 0;
  HRESULT hr = CallDriver(code, in, inSize, out, outSize, returned);
  if (FAILED(hr) || outSize < 4) return hr;
  const DWORD echoEnd = std::min<DWORD>(outSize, 4 + inSize);
  const DWORD reported = std::max<DWORD>(returned, 4);
  if (reported < echoEnd)
    std::memcpy(static_cast<BYTE*>(out) + reported, static_cast<const BYTE*>(in) + (reported - 4), echoEnd - reported);
  return hr;
}

// ---- Conversions ----

WORD CUTDrvLink::GetNearestFrequencyDriverIndex(double hertz) {
  return static_cast<WORD>(ConvertFrequencyHertzToDriverIndex(hertz) - 1);
}

WORD CUTDrvLink::ConvertFrequencyHertzToDriverIndex(double hertz) {
  if (!m_pLimitsSource) return 0;
  CDWordValues frequencies, indexes;
  if (!m_pLimitsSource->GetReceiverFilters(frequencies, indexes)) return 0;
  const INT_PTR n = frequencies.GetSize();
  if (n == 0 || n != indexes.GetSize()) return 0;
  const auto f = static_cast<int64_t>(static_cast<int32_t>(hertz));
  uint64_t bestDistance = 0xFFFFFFFFu;
  INT_PTR best = 0;
  for (INT_PTR i = 0; i < n; ++i) {
    uint64_t d = static_cast<uint64_t>(std::llabs(f - static_cast<int64_t>(frequencies[i])));
    INT_PTR candidate = i;
    if (i + 1 < n) {
      uint64_t next = static_cast<uint64_t>(std::llabs(f - static_cast<int64_t>(frequencies[i + 1])));
      if (!(d < next)) {
        d = next;
        candidate = i + 1;
      }
    }
    if (d < bestDistance) {
      bestDistance = d;
      best = candidate;
    }
  }
  return static_cast<WORD>(indexes[best]);
}

double CUTDrvLink::ConvertDriverIndexToFrequencyHertz(BYTE index) {
  return index < std::size(kDriverFilterHertz) ? static_cast<double>(kDriverFilterHertz[index]) : 0.0;
}

INT_PTR CUTDrvLink::GetDriverVoltageValueAndIndex(CDWordValues& volts, CDWordValues& indexes) {
  volts.RemoveAll();
  indexes.RemoveAll();
  if (!m_pLimitsSource) return 0;
  if (!m_pLimitsSource->GetDriverVoltageIndexes(indexes) || !m_pLimitsSource->GetVoltages(volts) ||
      volts.GetSize() != indexes.GetSize()) {
    volts.RemoveAll();
    indexes.RemoveAll();
    return 0;
  }
  return volts.GetSize();
}

bool CUTDrvLink::ConvertHXTIFFVoltageToDriverVoltage(double volts, BYTE& driverIndex) {
  driverIndex = 0;
  CDWordValues values, indexes;
  const INT_PTR n = GetDriverVoltageValueAndIndex(values, indexes);
  if (n == 0) return false;
  // A voltage the module does not offer keeps index 0: older setups may hold one.
  for (INT_PTR i = 0; i < n; ++i) {
    if (std::fabs(static_cast<double>(values[i]) - volts) < 5e-10) {
      driverIndex = static_cast<BYTE>(indexes[i]);
      break;
    }
  }
  return true;
}

bool CUTDrvLink::IsOfferedVoltage(double volts) {
  CDWordValues values, indexes;
  const INT_PTR n = GetDriverVoltageValueAndIndex(values, indexes);
  for (INT_PTR i = 0; i < n; ++i)
    if (std::fabs(static_cast<double>(values[i]) - volts) < 5e-10) return true;
  return false;
}

bool CUTDrvLink::ConvertDriverVoltageToHXTIFFVoltage(BYTE driverIndex, double& volts) {
  volts = 0.0;
  CDWordValues values, indexes;
  const INT_PTR n = GetDriverVoltageValueAndIndex(values, indexes);
  if (n == 0) return false;
  for (INT_PTR i = 0; i < n; ++i) {
    if (static_cast<BYTE>(indexes[i]) == driverIndex) {
      volts = values[i];
      break;
    }
  }
  return true;
}

// ---- Beam and wedge delay, sound path ----

bool CUTDrvLink::GetBeamAndWedgeDelay(IGroupUT* group, IVqdUT_Beam* beam, double& delay) const {
  if (!group || !beam) return false;
  delay = IGroupUTPtr(group)->GetWedgeDelayValue() + IVqdUT_BeamPtr(beam)->GetDelayInWedgeValue();
  return true;
}

bool CUTDrvLink::GetBeamAndWedgeDelay(IGroupUT* group, IVqdUT_Context* context, double& delay) const {
  if (!context) return false;
  IVqdUT_Beam* raw = nullptr;
  if (FAILED(context->GetBeamGroup(&raw)) || !raw) return false;
  IVqdUT_BeamPtr beam(raw, false);
  return GetBeamAndWedgeDelay(group, beam.GetInterfacePtr(), delay);
}

bool CUTDrvLink::GetBeamAndWedgeDelay(IGroupUT* group, WORD context, double& delay) const {
  if (!group) return false;
  IVqdUT_Context* raw = nullptr;
  if (FAILED(group->GetContext(context, &raw)) || !raw) return false;
  IVqdUT_ContextPtr c(raw, false);
  return GetBeamAndWedgeDelay(group, c.GetInterfacePtr(), delay);
}

double CUTDrvLink::SoundPathFactor(IGroupUT* group, WORD context) const {
  IGroupUTPtr g(group);
  if (g->GetSoundPathValue() != eTrueDepth) return 1.0;
  const double angle = g->GetContextValue(context)->GetBeamGroupValue()->GetRefractedAngleValue();
  return setuplinks::SoundPathFactor(true, angle);
}
