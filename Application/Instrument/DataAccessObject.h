// The object through which one remote client reads the acquired C-scan data while an inspection
// runs: gate amplitudes, positions and thicknesses for every cell of a zone of the patch, with a
// state each, plain (values and states) or packed (value << 2 | state). The client takes an id,
// declares its positions, then asks for a zone or for the zone written since its last request.
// The object also forwards the instrument's patch, group and probe changes to its sinks.
#pragma once

#include <cstdint>
#include <vector>

#include "Application/Foundation/Events/CAsyncEvent.h"
#include "Application/Foundation/Events/CMultiCastEvent.h"
#include "Application/Instrument/AutomationSupport.h"
#include "Application/Instrument/EventConnections.h"
#include "Hxtiff.h"
#include "InstrumentUltrasound.h"

class CCScanDataProcessorUltrasound;
class CDataZone;

// What does not depend on the technique: client ids, the zone registration, request rates.
class CDataAccessBase {
 public:
  static constexpr DWORD kNoRegistration = 0xFFFFFFFF;
  static constexpr DWORD kRequestInterval = 100;

  virtual ~CDataAccessBase() = default;
  virtual LONG RequestRateLimit() = 0;
  virtual LONG RequestDataQuantityLimit() = 0;

 protected:
  // 0xC0044035 for an unknown id, 0xC0044036 for one that is not the current client's.
  void CheckId(LONG id) const;

  LONG m_nextId = 0;
  std::vector<LONG> m_ids;
  CDataZone* m_zone = nullptr;
  DWORD m_registration = kNoRegistration;
  DWORD m_lastDataRequest = 0;
  DWORD m_lastNewZoneRequest = 0;
};

class CDataAccessUltrasound : public CDataAccessBase,
                              public platform::ComObjectRoot,
                              public platform::ComCoClass<CDataAccessUltrasound, &InstrumentUltrasound::CLSID_DataAccess>,
                              public instrument::DefaultErrorInfo<&InstrumentUltrasound::IID_IDataAccess>,
                              public IConnectionPointContainer,
                              public InstrumentUltrasound::IDataAccess {
 public:
  static constexpr LONG kPlainElementLimit = 96000;
  static constexpr LONG kPackedElementLimit = 192000;

  struct SPositionUltrasound {
    LONG group;
    LONG gateType;
    LONG gateValue;
    LONG gateTypeToSubtract;
    LONG gateValueToSubtract;
  };
  struct SPositionInformation {
    bool wedgeCorrection;
    double groupWedgeDelay;
    ULONG contexts;
    std::vector<double> beamDelays;
  };

  DECLARE_TYPELIB_REGISTRATION(InstrumentUltrasound::TYPELIB_InstrumentUltrasound)
  BEGIN_COM_MAP(CDataAccessUltrasound)
    COM_INTERFACE_ENTRY(InstrumentUltrasound::IDataAccess)
    COM_INTERFACE_ENTRY(ISupportErrorInfo)
    COM_INTERFACE_ENTRY(IConnectionPointContainer)
  END_COM_MAP()

  CDataAccessUltrasound();
  HRESULT FinalConstruct();
  void FinalRelease();

  LONG RequestRateLimit() override { return 10; }
  LONG RequestDataQuantityLimit() override { return 24000; }

  // E_POINTER without either, or when the processor has no data zone.
  void Initialize(IHXTIFF50Ptr document, CCScanDataProcessorUltrasound* processor);
  void Uninitialize();
  // Rebuilds each position's wedge delays and context count from the document.
  void UpdatePositionInformation();

  using Caster = CAsyncEvent<unsigned int, long>;
  using MultiCast = CMultiCastEvent<unsigned int, long>;
  // Each registers a handler of this object with the source (E_POINTER without one); a second
  // registration of the same handler is dropped by the source's list. The object remembers its
  // sources: they must outlive it, or be left with UnadviseEvents first.
  void AdviseOverflowEvent(Caster* caster, DWORD eventId);
  void AdviseResetPatchEvents(MultiCast* started, Caster* caster, DWORD completedId);
  void AdvisePatchChangedEvent(Caster* caster, DWORD eventId);
  void AdviseDataGroupChangedEvent(Caster* caster, DWORD eventId);
  void AdviseGroupChangeStartedEvent(MultiCast* started);
  void AdviseGroupChangedEvent(Caster* caster, DWORD eventId);
  void AdviseProbeChangedEvent(Caster* caster, DWORD eventId);
  // Takes every handler of this object off the sources it was registered with. The owner calls
  // it while those sources still live, before it lets the object go (a client may hold it
  // longer); the final release does it for whatever is still registered.
  void UnadviseEvents();

  // The instrument's events, forwarded to every sink; groups count from 0 here, from 1 there.
  void OnOverflow(unsigned int, long);
  void OnResetPatchStarted(unsigned int, long);
  void OnResetPatchCompleted(unsigned int, long);
  void OnPatchChanged(unsigned int, long);
  void OnDataGroupChanged(unsigned int, long);
  void OnGroupChangeStarted(unsigned int group, long);
  void OnGroupChanged(unsigned int group, long);
  void OnProbeChanged(unsigned int group, long);

  STDMETHODIMP GetMaximumRequestRate(LONG* rate) override;
  STDMETHODIMP GetMaximumRequestDataQuantity(LONG* quantity) override;
  STDMETHODIMP SetNewZoneManagement(LONG id, VARIANT_BOOL state) override;
  STDMETHODIMP GetNewZone(LONG id, InstrumentUltrasound::IZone* zone, VARIANT_BOOL* newData) override;
  STDMETHODIMP GetId(LONG* id) override;
  STDMETHODIMP ReleaseId(LONG id) override;
  STDMETHODIMP SetPositionsUltrasound(LONG id, InstrumentUltrasound::IPositionsUltrasound* positions) override;
  STDMETHODIMP GetCScanData(LONG id, InstrumentUltrasound::IZone* zone, SAFEARRAY** values, SAFEARRAY** states) override;
  STDMETHODIMP GetNewCScanData(LONG id, InstrumentUltrasound::IZone* zone, SAFEARRAY** values, SAFEARRAY** states,
                               VARIANT_BOOL* newData) override;
  STDMETHODIMP GetCompressedCScanData(LONG id, InstrumentUltrasound::IZone* zone, SAFEARRAY** words) override;
  STDMETHODIMP GetCompressedNewCScanData(LONG id, InstrumentUltrasound::IZone* zone, SAFEARRAY** words,
                                         VARIANT_BOOL* newData) override;
  STDMETHODIMP GetThicknessSource(LONG group, InstrumentUltrasound::EGateType* gate1,
                                  InstrumentUltrasound::EGateMeasurementMode* mode1,
                                  InstrumentUltrasound::EGateType* gate2,
                                  InstrumentUltrasound::EGateMeasurementMode* mode2) override;

  STDMETHODIMP EnumConnectionPoints(IEnumConnectionPoints** points) override;
  STDMETHODIMP FindConnectionPoint(REFIID iid, IConnectionPoint** point) override;

  const std::vector<SPositionUltrasound>& Positions() const { return m_positions; }

 private:
  template <typename Body>
  HRESULT Method(Body&& body) {
    return instrument::InstrumentMethod(GetObjectCLSID(), InstrumentUltrasound::IID_IDataAccess, body);
  }
  // The element count of a zone after its checks; 0 when there is nothing to read.
  int64_t PrepareZone(InstrumentUltrasound::IZone* zone, LONG& x, LONG& y, LONG& xLength, LONG& yLength);
  // Reads every element of the zone into `out(element, value, state)`.
  template <typename Out>
  void Extract(LONG x, LONG y, LONG xLength, LONG yLength, Out&& out);
  void ReadValue(const SPositionUltrasound& position, const DWORD* record, DWORD absoluteContext, LONG& state,
                 LONG& value);
  // A new-data request follows its new-zone request and is bound by that one's rate alone.
  void Request(LONG id, InstrumentUltrasound::IZone* zone, SAFEARRAY** values, SAFEARRAY** states, bool packed,
               bool newData);

  using Member = void (CDataAccessUltrasound::*)(unsigned int, long);
  // One registration of a handler of this object: on a caster's event or on a multicast event.
  struct SAdvised {
    Caster* caster;
    MultiCast* multicast;
    DWORD eventId;
    Member method;
  };
  void Advise(Caster* caster, DWORD eventId, Member method);
  void Advise(MultiCast* multicast, Member method);

  IHXTIFF50Ptr m_document;
  CCScanDataProcessorUltrasound* m_processor = nullptr;
  std::vector<SAdvised> m_advised;
  std::vector<SPositionUltrasound> m_positions;
  std::vector<SPositionInformation> m_information;
  InstrumentUltrasound::IGateDataPositionUltrasound* m_scratch = nullptr;
  instrument::EventConnections m_events;
};
