#include "Application/Instrument/DataAccessObject.h"

#include <algorithm>
#include <cmath>

#include "Application/Foundation/Events/IEventHandler.h"
#include "Application/Signalworks/CCScanDataProcessorUltrasound.h"
#include "Platform/Com/ComError.h"
#include "Platform/Com/SafeArray.h"
#include "Platform/Kernel/Clock.h"

using namespace instrument;
namespace iu = InstrumentUltrasound;

OBJECT_ENTRY_AUTO(iu::CLSID_DataAccess, CDataAccessUltrasound);

namespace {

using Processor = CCScanDataProcessorUltrasound;
using Handler = TMemberEventHandler<CDataAccessUltrasound, unsigned int, long>;

void Check(HRESULT hr) {
  if (FAILED(hr)) _com_issue_error(hr);
}

Processor::eGate ProcessorGate(LONG type) {
  switch (type) {
    case iu::GateI: return Processor::eGateI;
    case iu::GateA: return Processor::eGateA;
    case iu::GateB: return Processor::eGateB;
    default: return Processor::eNoGate;
  }
}

Processor::eMeasurementIndex Measurement(LONG value) {
  switch (value) {
    case iu::Edge: return Processor::eEdge;
    case iu::Peak: return Processor::ePeak;
    default: return Processor::eNoMeasurement;
  }
}

// An array made for a request, destroyed unless handed out.
class OwnedArray {
 public:
  OwnedArray(VARTYPE type, int64_t count) {
    m_array = SafeArrayCreateVector(type, 0, static_cast<ULONG>(count));
    if (!m_array) RaiseInstrumentError(E_OUTOFMEMORY);
    const HRESULT hr = SafeArrayAccessData(m_array, &m_data);
    if (FAILED(hr)) RaiseInstrumentError(hr);
    if (!m_data) RaiseInstrumentError(E_UNEXPECTED);
  }
  ~OwnedArray() {
    if (!m_array) return;
    if (m_data) SafeArrayUnaccessData(m_array);
    SafeArrayDestroy(m_array);
  }
  template <typename T>
  T* Data() const {
    return static_cast<T*>(m_data);
  }
  SAFEARRAY* Release() {
    SafeArrayUnaccessData(m_array);
    m_data = nullptr;
    SAFEARRAY* array = m_array;
    m_array = nullptr;
    return array;
  }

 private:
  SAFEARRAY* m_array = nullptr;
  void* m_data = nullptr;
};

}  // namespace

void CDataAccessBase::CheckId(LONG id) const {
  const auto found = std::find(m_ids.begin(), m_ids.end(), id);
  if (found == m_ids.end()) RaiseInstrumentError(kInvalidDataAccessId);
  if (found != m_ids.begin()) RaiseInstrumentError(kTooManyDataAccessClients);
}

CDataAccessUltrasound::CDataAccessUltrasound()
    : m_events(static_cast<IConnectionPointContainer*>(this), iu::IID_IDataAccessEvents) {}

HRESULT CDataAccessUltrasound::FinalConstruct() {
  const HRESULT hr = CoCreateInstance(iu::CLSID_GateDataPositionUltrasound, nullptr, CLSCTX_ALL,
                                      iu::IID_IGateDataPositionUltrasound, reinterpret_cast<void**>(&m_scratch));
  return FAILED(hr) || !m_scratch ? E_OUTOFMEMORY : S_OK;
}

void CDataAccessUltrasound::FinalRelease() {
  if (m_zone && m_registration != kNoRegistration) m_zone->Unregister(m_registration);
  m_registration = kNoRegistration;
  m_positions.clear();
  if (m_scratch) m_scratch->Release();
  m_scratch = nullptr;
  UnadviseEvents();
  m_events.UnadviseAll();
}

void CDataAccessUltrasound::Initialize(IHXTIFF50Ptr document, CCScanDataProcessorUltrasound* processor) {
  if (!document || !processor) RaiseInstrumentError(E_POINTER);
  CDataZone* zone = processor->GetDataZoneObject();
  if (!zone) RaiseInstrumentError(E_POINTER);
  m_document = document;
  m_processor = processor;
  m_zone = zone;
}

void CDataAccessUltrasound::Uninitialize() {
  m_document = nullptr;
  m_processor = nullptr;
  m_zone = nullptr;
  m_registration = kNoRegistration;
}

void CDataAccessUltrasound::UpdatePositionInformation() {
  m_information.clear();
  if (!m_document) RaiseInstrumentError(E_POINTER);
  for (const SPositionUltrasound& position : m_positions) {
    IGroupUTPtr group = m_document->GetGroupUTPointerValue(static_cast<BYTE>(position.group));
    if (!group) RaiseInstrumentError(E_POINTER);
    SPositionInformation information{};
    information.contexts = group->GetContextQtyValue();
    information.wedgeCorrection = position.gateValue == iu::Edge || position.gateValue == iu::Peak;
    if (information.wedgeCorrection) information.groupWedgeDelay = group->GetWedgeDelayValue();
    for (ULONG j = 0; j < information.contexts; ++j) {
      information.beamDelays.push_back(group->GetContextValue(j)->GetBeamGroupValue()->GetDelayInWedgeValue());
    }
    m_information.push_back(std::move(information));
  }
}

STDMETHODIMP CDataAccessUltrasound::GetMaximumRequestRate(LONG* rate) {
  return Method([&] {
    if (!rate) RaiseInstrumentError(E_POINTER);
    *rate = RequestRateLimit();
  });
}

STDMETHODIMP CDataAccessUltrasound::GetMaximumRequestDataQuantity(LONG* quantity) {
  return Method([&] {
    if (!quantity) RaiseInstrumentError(E_POINTER);
    *quantity = RequestDataQuantityLimit();
  });
}

STDMETHODIMP CDataAccessUltrasound::GetId(LONG* id) {
  return Method([&] {
    if (!id) RaiseInstrumentError(E_POINTER);
    if (!m_ids.empty()) RaiseInstrumentError(kTooManyDataAccessClients);
    m_ids.push_back(m_nextId);
    *id = m_nextId++;
  });
}

STDMETHODIMP CDataAccessUltrasound::ReleaseId(LONG id) {
  return Method([&] {
    const auto found = std::find(m_ids.begin(), m_ids.end(), id);
    if (found == m_ids.end()) RaiseInstrumentError(kInvalidDataAccessId);
    m_ids.erase(found);
  });
}

STDMETHODIMP CDataAccessUltrasound::SetNewZoneManagement(LONG id, VARIANT_BOOL state) {
  return Method([&] {
    if (!m_zone) RaiseInstrumentError(E_POINTER);
    CheckId(id);
    if (m_registration != kNoRegistration) {
      m_zone->Unregister(m_registration);
      m_registration = kNoRegistration;
    }
    if (state != 0) m_registration = m_zone->Register();
  });
}

STDMETHODIMP CDataAccessUltrasound::GetNewZone(LONG id, iu::IZone* zone, VARIANT_BOOL* newData) {
  return Method([&] {
    if (newData) *newData = VARIANT_FALSE;
    if (!zone || !newData) RaiseInstrumentError(E_POINTER);
    CheckId(id);
    // The slot is taken once the caller is known, and counts even when the rest fails.
    const DWORD now = GetTickCount();
    if (now - m_lastNewZoneRequest < kRequestInterval) RaiseInstrumentError(kRequestTooQuick);
    m_lastNewZoneRequest = now;
    if (m_registration == kNoRegistration || !m_zone) RaiseInstrumentError(kNewZoneNotActivated);
    const CDataZone::SZone written = m_zone->GetNewZone(m_registration);
    const RECT& r = written.rectangle;
    if (r.left == -1 && r.top == -1 && r.right == -1 && r.bottom == -1) return;
    zone->put_X(r.left);
    zone->put_Y(r.bottom);
    zone->put_XLength(r.right - r.left + 1);
    zone->put_YLength(r.top - r.bottom + 1);
    zone->put_CurrentX(written.last.x);
    zone->put_CurrentY(written.last.y);
    *newData = VARIANT_TRUE;
  });
}

STDMETHODIMP CDataAccessUltrasound::SetPositionsUltrasound(LONG id, iu::IPositionsUltrasound* positions) {
  return Method([&] {
    CheckId(id);
    iu::IPositionsUltrasound* list = nullptr;
    if (positions) {
      const HRESULT hr =
          positions->QueryInterface(iu::IID_IPositionsUltrasound, reinterpret_cast<void**>(&list));
      if (FAILED(hr) && hr != E_NOINTERFACE) RaiseInstrumentError(hr);
    }
    if (!list) RaiseInstrumentError(E_POINTER);
    iu::IPositionsUltrasoundPtr held;
    held.Attach(list);
    LONG count = 0;
    Check(list->get_Count(&count));
    m_positions.clear();
    m_positions.resize(static_cast<size_t>(std::max<LONG>(count, 0)));
    for (LONG item = 1; item <= count; ++item) {
      iu::IPositionUltrasoundPtr position;
      Check(list->get_Item(item, &position));
      LONG group = 0;
      Check(position->get_Group(&group));
      if (group < 1) RaiseInstrumentError(E_UNEXPECTED);
      Check(position->GetGatePosition(m_scratch));
      SPositionUltrasound& record = m_positions[static_cast<size_t>(item) - 1];
      record.group = group - 1;
      iu::EGateType type = iu::GateNone;
      iu::EGateValue value = iu::Amplitude;
      Check(m_scratch->get_GateType(&type));
      record.gateType = type;
      Check(m_scratch->get_GateValue(&value));
      record.gateValue = value;
      Check(m_scratch->get_GateTypeToSubtract(&type));
      record.gateTypeToSubtract = type;
      Check(m_scratch->get_GateValueToSubtract(&value));
      record.gateValueToSubtract = value;
    }
    if (count >= 1) UpdatePositionInformation();
  });
}

int64_t CDataAccessUltrasound::PrepareZone(iu::IZone* zone, LONG& x, LONG& y, LONG& xLength, LONG& yLength) {
  Check(zone->get_X(&x));
  Check(zone->get_XLength(&xLength));
  Check(zone->get_Y(&y));
  Check(zone->get_YLength(&yLength));
  if (x < 0 || xLength < 0 || y < 0 || yLength < 0) RaiseInstrumentError(E_UNEXPECTED);
  DWORD scanCells = 0;
  DWORD indexCells = 0;
  m_processor->GetDataArrayDimensions(&scanCells, &indexCells);
  if (int64_t{x} + xLength > int64_t{scanCells} || int64_t{y} + yLength > int64_t{indexCells})
    RaiseInstrumentError(kRequestTooBig);
  if (!m_document || m_positions.empty()) return 0;
  // Sizes and loops come from one snapshot of the context counts: the one the document gives
  // now, the position information rebuilt when it holds other counts.
  bool current = m_information.size() == m_positions.size();
  for (size_t k = 0; current && k < m_positions.size(); ++k) {
    IGroupUTPtr group = m_document->GetGroupUTPointerValue(static_cast<BYTE>(m_positions[k].group));
    if (!group) RaiseInstrumentError(E_POINTER);
    current = group->GetContextQtyValue() == m_information[k].contexts;
  }
  if (!current) UpdatePositionInformation();
  int64_t perCell = 0;
  for (const SPositionInformation& information : m_information) perCell += information.contexts;
  return int64_t{xLength} * int64_t{yLength} * perCell;
}

void CDataAccessUltrasound::ReadValue(const SPositionUltrasound& position, const DWORD* record, DWORD absoluteContext,
                                      LONG& state, LONG& value) {
  value = 0;
  if (position.gateType == iu::GateNone) {
    state = 4;
    return;
  }
  const Processor::eGate gate = ProcessorGate(position.gateType);
  Processor::ECScanDataState read = Processor::eNoData;
  switch (position.gateValue) {
    case iu::Amplitude: m_processor->GetAmplitudeFromDataPointer(record, absoluteContext, gate, read, value); break;
    case iu::Edge:
    case iu::Peak: {
      const Processor::eMeasurementIndex measurement = position.gateValue == iu::Edge ? Processor::eEdge : Processor::ePeak;
      if (position.gateTypeToSubtract != iu::GateNone) {
        m_processor->GetThicknessFromDataPointer(record, absoluteContext, gate, measurement,
                                                 ProcessorGate(position.gateTypeToSubtract),
                                                 Measurement(position.gateValueToSubtract), read, value);
      } else {
        m_processor->GetPositionFromDataPointer(record, absoluteContext, gate, measurement, read, value);
      }
      break;
    }
    default: RaiseInstrumentError(kInvalidGateType);
  }
  state = read;
}

template <typename Out>
void CDataAccessUltrasound::Extract(LONG x, LONG y, LONG xLength, LONG yLength, Out&& out) {
  // The absolute context of each position's contexts, the same for every cell.
  std::vector<std::vector<DWORD>> absolute(m_positions.size());
  {
    const Processor::Reading reading(*m_processor);
    for (size_t k = 0; k < m_positions.size(); ++k) {
      for (ULONG j = 0; j < m_information[k].contexts; ++j)
        absolute[k].push_back(reading.AbsoluteContext(static_cast<DWORD>(m_positions[k].group), j));
    }
  }
  int64_t element = 0;
  for (LONG r = 0; r < yLength; ++r) {
    // One hold of the processor's lock per row, not one per value.
    const Processor::Reading reading(*m_processor);
    for (LONG c = 0; c < xLength; ++c) {
      for (size_t k = 0; k < m_positions.size(); ++k) {
        const SPositionUltrasound& position = m_positions[k];
        const SPositionInformation& information = m_information[k];
        for (ULONG j = 0; j < information.contexts; ++j) {
          const DWORD* record = reading.Record(static_cast<DWORD>(x + c), static_cast<DWORD>(y + r),
                                               static_cast<DWORD>(position.group), j);
          LONG state = 0;
          LONG value = 0;
          ReadValue(position, record, absolute[k][j], state, value);
          if (state < 0 || state > 3) RaiseInstrumentError(E_UNEXPECTED);
          if (information.wedgeCorrection && state == iu::DataOK) {
            const double delay = (information.beamDelays[j] + information.groupWedgeDelay) * 1e9;
            value -= static_cast<LONG>(std::trunc(delay));
          }
          out(element++, value, state);
        }
      }
    }
  }
}

void CDataAccessUltrasound::Request(LONG id, iu::IZone* zone, SAFEARRAY** values, SAFEARRAY** states, bool packed,
                                    bool newData) {
  if (values) *values = nullptr;
  if (states) *states = nullptr;
  if (!zone || !values || (!packed && !states) || !m_processor) RaiseInstrumentError(E_INVALIDARG);
  CheckId(id);
  const DWORD now = GetTickCount();
  if (!newData && now - m_lastDataRequest < kRequestInterval) RaiseInstrumentError(kRequestTooQuick);
  LONG x = 0, y = 0, xLength = 0, yLength = 0;
  const int64_t count = PrepareZone(zone, x, y, xLength, yLength);
  if (packed ? count > kPackedElementLimit : 2 * count > 2 * kPlainElementLimit) RaiseInstrumentError(kRequestTooBig);
  if (count == 0) {
    if (!newData) m_lastDataRequest = now;
    return;
  }
  if (packed) {
    OwnedArray words(VT_I4, count);
    LONG* data = words.Data<LONG>();
    Extract(x, y, xLength, yLength, [&](int64_t e, LONG value, LONG state) {
      data[e] = static_cast<LONG>((static_cast<uint32_t>(value) << 2) | static_cast<uint32_t>(state));
    });
    *values = words.Release();
  } else {
    OwnedArray valueArray(VT_I4, count);
    OwnedArray stateArray(VT_UI1, count);
    LONG* valueData = valueArray.Data<LONG>();
    BYTE* stateData = stateArray.Data<BYTE>();
    Extract(x, y, xLength, yLength, [&](int64_t e, LONG value, LONG state) {
      valueData[e] = value;
      stateData[e] = static_cast<BYTE>(state);
    });
    *values = valueArray.Release();
    *states = stateArray.Release();
  }
  if (!newData) m_lastDataRequest = now;
}

STDMETHODIMP CDataAccessUltrasound::GetCScanData(LONG id, iu::IZone* zone, SAFEARRAY** values, SAFEARRAY** states) {
  return Method([&] { Request(id, zone, values, states, false, false); });
}

STDMETHODIMP CDataAccessUltrasound::GetCompressedCScanData(LONG id, iu::IZone* zone, SAFEARRAY** words) {
  return Method([&] { Request(id, zone, words, nullptr, true, false); });
}

STDMETHODIMP CDataAccessUltrasound::GetNewCScanData(LONG id, iu::IZone* zone, SAFEARRAY** values, SAFEARRAY** states,
                                                    VARIANT_BOOL* newData) {
  if (values) *values = nullptr;
  if (states) *states = nullptr;
  const HRESULT hr = GetNewZone(id, zone, newData);
  if (FAILED(hr) || !*newData) return hr;
  return Method([&] { Request(id, zone, values, states, false, true); });
}

STDMETHODIMP CDataAccessUltrasound::GetCompressedNewCScanData(LONG id, iu::IZone* zone, SAFEARRAY** words,
                                                              VARIANT_BOOL* newData) {
  if (words) *words = nullptr;
  const HRESULT hr = GetNewZone(id, zone, newData);
  if (FAILED(hr) || !*newData) return hr;
  return Method([&] { Request(id, zone, words, nullptr, true, true); });
}

STDMETHODIMP CDataAccessUltrasound::GetThicknessSource(LONG group, iu::EGateType* gate1,
                                                       iu::EGateMeasurementMode* mode1, iu::EGateType* gate2,
                                                       iu::EGateMeasurementMode* mode2) {
  return Method([&] {
    if (!gate1 || !mode1 || !gate2 || !mode2) RaiseInstrumentError(E_POINTER);
    if (!m_document) RaiseInstrumentError(E_POINTER);
    ISetupPtr setup = m_document->GetSetupGroupValue();
    if (!setup) RaiseInstrumentError(E_POINTER);
    if (group < 1 || static_cast<ULONG>(group) > setup->GetGroupUTQtyValue()) RaiseInstrumentError(E_INVALIDARG);
    IGroupUTPtr ultrasound = m_document->GetGroupUTPointerValue(static_cast<BYTE>(group - 1));
    if (!ultrasound) RaiseInstrumentError(E_POINTER);
    IVqdUT_ContextPtr context = ultrasound->GetContextValue(0);
    auto source = [&](long documentGate, iu::EGateType& gate, iu::EGateMeasurementMode& mode) {
      switch (documentGate) {
        case 0: gate = iu::GateI; break;
        case 1: gate = iu::GateA; break;
        case 2: gate = iu::GateB; break;
        default: gate = iu::GateNone; break;
      }
      long measured = -1;
      if (documentGate >= 0 && static_cast<ULONG>(documentGate) < context->GetGateQtyValue())
        measured = static_cast<long>(context->GetGateValue(static_cast<ULONG>(documentGate))->GetMeasurementModeValue());
      mode = measured == 0   ? iu::GateMeasurementMode_Peak
             : measured == 1 ? iu::GateMeasurementMode_Edge
                             : iu::GateMeasurementMode_Quantity;
    };
    source(static_cast<long>(ultrasound->GetThicknessGate1Value()), *gate1, *mode1);
    source(static_cast<long>(ultrasound->GetThicknessGate2Value()), *gate2, *mode2);
    if (*gate1 == *gate2 && *mode1 == *mode2) *gate2 = iu::GateNone;
  });
}

STDMETHODIMP CDataAccessUltrasound::EnumConnectionPoints(IEnumConnectionPoints** points) {
  if (points) *points = nullptr;
  return E_NOTIMPL;
}

STDMETHODIMP CDataAccessUltrasound::FindConnectionPoint(REFIID iid, IConnectionPoint** point) {
  return m_events.Find(iid, point);
}

void CDataAccessUltrasound::Advise(Caster* caster, DWORD eventId, Member method) {
  caster->Register(eventId, new Handler(this, method));
  for (const SAdvised& advised : m_advised)
    if (advised.caster == caster && advised.eventId == eventId && advised.method == method) return;
  m_advised.push_back(SAdvised{caster, nullptr, eventId, method});
}

void CDataAccessUltrasound::Advise(MultiCast* multicast, Member method) {
  multicast->Register(new Handler(this, method));
  for (const SAdvised& advised : m_advised)
    if (advised.multicast == multicast && advised.method == method) return;
  m_advised.push_back(SAdvised{nullptr, multicast, 0, method});
}

void CDataAccessUltrasound::UnadviseEvents() {
  std::vector<SAdvised> advised;
  advised.swap(m_advised);
  // The lists compare handlers by object and method, so an equal one takes the listed one off.
  for (const SAdvised& entry : advised) {
    if (entry.caster) {
      entry.caster->Unregister(entry.eventId, new Handler(this, entry.method));
    } else {
      entry.multicast->Unregister(new Handler(this, entry.method));
    }
  }
}

void CDataAccessUltrasound::AdviseOverflowEvent(Caster* caster, DWORD eventId) {
  if (!caster) RaiseInstrumentError(E_POINTER);
  Advise(caster, eventId, &CDataAccessUltrasound::OnOverflow);
}

void CDataAccessUltrasound::AdviseResetPatchEvents(MultiCast* started, Caster* caster, DWORD completedId) {
  if (!started || !caster) RaiseInstrumentError(E_POINTER);
  Advise(started, &CDataAccessUltrasound::OnResetPatchStarted);
  Advise(caster, completedId, &CDataAccessUltrasound::OnResetPatchCompleted);
}

void CDataAccessUltrasound::AdvisePatchChangedEvent(Caster* caster, DWORD eventId) {
  if (!caster) RaiseInstrumentError(E_POINTER);
  Advise(caster, eventId, &CDataAccessUltrasound::OnPatchChanged);
}

void CDataAccessUltrasound::AdviseDataGroupChangedEvent(Caster* caster, DWORD eventId) {
  if (!caster) RaiseInstrumentError(E_POINTER);
  Advise(caster, eventId, &CDataAccessUltrasound::OnDataGroupChanged);
}

void CDataAccessUltrasound::AdviseGroupChangeStartedEvent(MultiCast* started) {
  if (!started) RaiseInstrumentError(E_POINTER);
  Advise(started, &CDataAccessUltrasound::OnGroupChangeStarted);
}

void CDataAccessUltrasound::AdviseGroupChangedEvent(Caster* caster, DWORD eventId) {
  if (!caster) RaiseInstrumentError(E_POINTER);
  Advise(caster, eventId, &CDataAccessUltrasound::OnGroupChanged);
}

void CDataAccessUltrasound::AdviseProbeChangedEvent(Caster* caster, DWORD eventId) {
  if (!caster) RaiseInstrumentError(E_POINTER);
  Advise(caster, eventId, &CDataAccessUltrasound::OnProbeChanged);
}

void CDataAccessUltrasound::OnOverflow(unsigned int, long) {
  m_events.Raise<iu::IDataAccessEvents>([](iu::IDataAccessEvents* sink) { sink->Overflow(); });
}
void CDataAccessUltrasound::OnResetPatchStarted(unsigned int, long) {
  m_events.Raise<iu::IDataAccessEvents>([](iu::IDataAccessEvents* sink) { sink->ResetPatchStarted(); });
}
void CDataAccessUltrasound::OnResetPatchCompleted(unsigned int, long) {
  m_events.Raise<iu::IDataAccessEvents>([](iu::IDataAccessEvents* sink) { sink->ResetPatchCompleted(); });
}
void CDataAccessUltrasound::OnPatchChanged(unsigned int, long) {
  m_events.Raise<iu::IDataAccessEvents>([](iu::IDataAccessEvents* sink) { sink->PatchChanged(); });
}
void CDataAccessUltrasound::OnDataGroupChanged(unsigned int, long) {
  m_events.Raise<iu::IDataAccessEvents>([](iu::IDataAccessEvents* sink) { sink->DataGroupChanged(); });
}
void CDataAccessUltrasound::OnGroupChangeStarted(unsigned int group, long) {
  m_events.Raise<iu::IDataAccessEvents>(
      [&](iu::IDataAccessEvents* sink) { sink->GroupChangeStarted(static_cast<LONG>(group) + 1); });
}
void CDataAccessUltrasound::OnGroupChanged(unsigned int group, long) {
  m_events.Raise<iu::IDataAccessEvents>(
      [&](iu::IDataAccessEvents* sink) { sink->GroupChanged(static_cast<LONG>(group) + 1); });
}
void CDataAccessUltrasound::OnProbeChanged(unsigned int group, long) {
  m_events.Raise<iu::IDataAccessEvents>(
      [&](iu::IDataAccessEvents* sink) { sink->ProbeChanged(static_cast<LONG>(group) + 1); });
}
