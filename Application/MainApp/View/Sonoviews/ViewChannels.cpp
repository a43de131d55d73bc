// The channels of a group the view programs itself: pulser and receiver connectors, the
// averaging factor and the band-pass filter, each written to every context of the group through
// the settings-to-driver link.
#include "Application/Foundation/Dialogkit/ShowFatalError.h"
#include "Application/MainApp/Docframe/CVQDUTDocClass.h"
#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"
#include "System/Interface/Setuplinks/CUTDrvLink.h"

namespace {

constexpr WCHAR kSource[] = u"ViewChannels.cpp";
// The I/O controls that take a band-pass filter.
constexpr DWORD kPAFilterControl = 0x800A08AB, kUTFilterControl = 0x8002085A;

// Whether every context of the group already has the value.
template <class Read>
bool AllContextsHave(IGroupUT* group, Read read) {
  for (ULONG c = 0; c < group->GetContextQtyValue(); ++c) {
    if (!read(group->GetContextValue(c))) return false;
  }
  return true;
}

}  // namespace

namespace {

enum class Connector { Pulser, Receiver };
enum class Written { Nothing, Done, Failed };

// The connector on every context of the group, `applied` what the module took; a failed write
// is reported as a fatal error.
Written WriteConnector(CUTDrvLink* link, IGroupUT* group, BYTE index, Connector which, BYTE asked, BYTE& applied) {
  if (!link || !group) return Written::Nothing;
  try {
    const auto current = [&](const IVqdUT_ContextPtr& c) {
      return (which == Connector::Pulser ? c->GetProbePulserValue() : c->GetProbeReceiverValue()) == asked;
    };
    if (AllContextsHave(group, current)) return Written::Nothing;
    applied = asked;
    const HRESULT hr = which == Connector::Pulser ? link->SetProbePulser2Drv(index, 0, true, applied)
                                                  : link->SetProbeReceiver2Drv(index, 0, true, applied);
    if (hr == S_OK) return Written::Done;
  } catch (const _com_error&) {
  }
  ShowFatalError(kSource, __LINE__, nullptr);
  return Written::Failed;
}

bool IsPulseEcho(IGroupUT* group) {
  try {
    return group->GetProbeModeValue() == VqdUTReceiver_MODE_PE;
  } catch (const _com_error&) {
    return false;
  }
}

}  // namespace

bool CVQDUTViewClass::SetProbePulser(const unsigned char& group, const unsigned char& pulser) {
  IGroupUTPtr g = Group(group);
  BYTE applied = pulser;
  if (WriteConnector(m_drvLink, g, group, Connector::Pulser, pulser, applied) != Written::Done) return false;
  // Pulse-echo listens on the connector that fires.
  if (IsPulseEcho(g)) SetProbeReceiver(group, applied);
  return applied != pulser;
}

bool CVQDUTViewClass::SetProbeReceiver(const unsigned char& group, const unsigned char& receiver) {
  BYTE applied = receiver;
  return WriteConnector(m_drvLink, Group(group), group, Connector::Receiver, receiver, applied) == Written::Done &&
         applied != receiver;
}

int CVQDUTViewClass::UTSetAvgFactor(const unsigned char& listIndex) {
  auto* document = dynamic_cast<CVQDUTDocClass*>(GetDocument());
  const unsigned char group = GetCurrentGroupIndex();
  IGroupUTPtr g = Group(group);
  if (!document || !g || !m_drvLink) return 0;
  try {
    const auto factor = static_cast<VqdUT_enumAveragingFactor>(document->GetAvgFactor(listIndex));
    const WORD context = g->GetCurrentContextValue();
    if (AllContextsHave(g, [&](const IVqdUT_ContextPtr& c) { return c->GetAveragingFactorValue() == factor; }))
      return 0;
    VqdUT_enumAveragingFactor applied = factor;
    CAcquisitionPause pause(*this);
    if (m_drvLink->SetUTAveragingFactor2Drv(group, context, true, applied) != S_OK) {
      ShowFatalError(kSource, __LINE__, nullptr);
      return 0;
    }
    return 1;
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
    return 0;
  }
}

int CVQDUTViewClass::BPFilter(const unsigned char& filter) {
  const unsigned char group = GetCurrentGroupIndex();
  IGroupUTPtr g = Group(group);
  if (!g || !m_drvLink) return 0;
  try {
    const WORD context = g->GetCurrentContextValue();
    if (AllContextsHave(g, [&](const IVqdUT_ContextPtr& c) { return c->GetFilterTypeValue() == filter; })) return 0;
    BYTE applied = filter;
    CAcquisitionPause pause(*this);
    if (m_drvLink->SetFilterFrequency2Drv(group, context, true, g->GetProbeValue(0),
                                          m_applicationMode == 1 ? kPAFilterControl : kUTFilterControl,
                                          applied) != S_OK) {
      ShowFatalError(kSource, __LINE__, nullptr);
      return 0;
    }
    return 1;
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
    return 0;
  }
}
