// The one way to read and write the C-scan records of primary storage: gate amplitudes,
// positions, thicknesses and flags, through request handles or straight from a record.
#pragma once

#include <vector>

#include "Application/Signalworks/CCScanDataParserUltrasound.h"
#include "Application/Signalworks/CDataProcessor.h"
#include "Application/Signalworks/Hdata.h"
#include "Platform/Mfc/Array.h"

class CCScanDataProcessorUltrasound : public CDataProcessorUltrasound {
 public:
  enum eGate : int { eGateI = 0, eGateA = 1, eGateB = 2, eNoGate = 3 };
  enum eMeasurementIndex : int { ePeak = 0, eEdge = 1, eNoMeasurement = 2 };
  enum ECScanDataState : int { eNoData = 0, eDataWithoutDetection = 1, eGateNotSynchronized = 2, eDetection = 3 };

  struct SReferenceSource {
    DWORD synchronized;  // non-zero: the gate's time origin is the reference gate's detection
    eGate gate;
    eMeasurementIndex measurement;
  };
  static constexpr DWORD kContextCount = 256;
  static constexpr DWORD kGateCount = 3;
  typedef SReferenceSource ContextReferences[kGateCount];

  struct SCScanRequest {
    DWORD serial = 0;
    SDataPositionUltrasound position{};
    DWORD absoluteContext = 0;
    bool InUse() const { return position.position.data != nullptr; }
  };

  CCScanDataProcessorUltrasound();
  ~CCScanDataProcessorUltrasound() override;

  // A gate block holds at least three words: 0 and sizes that are not a whole number of words
  // of at least 12 bytes raise "Invalid gate data size.".
  bool SetCScanRAWDataGateDataSize(const DWORD& bytes);
  // 0 raises "Invalid gate quantity.".
  bool SetCScanRAWDataGateQuantity(const DWORD& count);
  bool SetDataArrayPointer(DWORD* pointer);
  bool SetDataArrayDimensions(const DWORD& scanLength, const DWORD& indexLength) override;
  bool SetContextQuantities(const CDWordArray& contexts);
  // 256 rows of 3 references, by absolute context index and gate.
  void SetGateReferences(const ContextReferences* references);
  bool IsInitialized() const;

  // Coordinates outside the patch raise "Invalid patch index." and open nothing.
  void SetCurrentPosition(const DWORD& scan, const DWORD& index, const DWORD& group, const DWORD& context,
                          HDATA& handle);
  void SetCurrentPosition(const DWORD& linearPosition, const DWORD& group, const DWORD& context, HDATA& handle);
  void CloseHDATA(const HDATA& handle);

  // Every operation on a handle that is not open raises "Invalid HDATA.".
  void GetAmplitude(const HDATA& handle, const eGate& gate, ECScanDataState& state, LONG& amplitude);
  void GetPosition(const HDATA& handle, const eGate& gate, const eMeasurementIndex& measurement,
                   ECScanDataState& state, LONG& position);
  void GetThickness(const HDATA& handle, const eGate& firstGate, const eMeasurementIndex& firstMeasurement,
                    const eGate& secondGate, const eMeasurementIndex& secondMeasurement, ECScanDataState& state,
                    LONG& thickness);
  bool IsDataPresent(const HDATA& handle, const eGate& gate);
  bool IsSaturationPresent(const HDATA& handle, const eGate& gate);
  // Raises "Invalid patch index." when the record lies beyond the patch.
  DWORD GetSmartContextIndex(const HDATA& handle, const DWORD& recordOffset);

  void SetAmplitude(const HDATA& handle, const eGate& gate, const LONG& amplitude);
  void SetPosition(const HDATA& handle, const eGate& gate, const eMeasurementIndex& measurement,
                   const DWORD& position);
  bool SetThresholdPresent(const HDATA& handle, const eGate& gate, const bool& present);
  bool SetSaturationPresent(const HDATA& handle, const eGate& gate, const bool& present);

  // Record-level operations for the cycle processing: no lock, no allocation. A gate outside
  // the record reads as "no data" and is not written.
  bool GetAlarmOutputState(const DWORD* record, const BYTE& output, bool& state) const;
  void GetAmplitudeFromDataPointer(const DWORD* record, const DWORD& absoluteContext, const eGate& gate,
                                   ECScanDataState& state, LONG& amplitude) const;
  void GetSpecialThicknessFromDataPointer(const DWORD* record, const DWORD& absoluteContext, const eGate& firstGate,
                                          const eMeasurementIndex& firstMeasurement, const eGate& secondGate,
                                          const eMeasurementIndex& secondMeasurement, ECScanDataState& state,
                                          LONG& thickness) const;
  void GetThicknessFromDataPointer(const DWORD* record, const DWORD& absoluteContext, const eGate& firstGate,
                                   const eMeasurementIndex& firstMeasurement, const eGate& secondGate,
                                   const eMeasurementIndex& secondMeasurement, ECScanDataState& state,
                                   LONG& thickness) const;
  void GetPositionFromDataPointer(const DWORD* record, const DWORD& absoluteContext, const eGate& gate,
                                  const eMeasurementIndex& measurement, ECScanDataState& state, LONG& position) const;
  void GetDataState(const DWORD* record, const eGate& gate, const ContextReferences& references,
                    ECScanDataState& state) const;
  // The references from the gate are followed at most three steps; a loop, a reference gate
  // outside the record or a reference without detection is "not synchronised".
  bool IsGateSynchronized(const DWORD* record, const eGate& gate, const ContextReferences& references) const;
  bool IsDataPresent(const DWORD* record, const eGate& gate) const;
  bool IsThresholdPresent(const DWORD* record, const eGate& gate) const;
  bool IsSaturationPresent(const DWORD* record, const eGate& gate) const;
  bool SetThresholdPresent(DWORD* record, const eGate& gate, const bool& present) const;
  bool SetSaturationPresent(DWORD* record, const eGate& gate, const bool& present) const;

  // For readers that colour whole zones and decide a cell from its gate's status word alone:
  // the data-present flag and the raw amplitude, which ConvertRawAmplitudeToAmplitude scales.
  static constexpr DWORD kStatusDataPresent = 1u << 24;
  static constexpr DWORD kStatusRawAmplitude = 0x3FF;
  // The status is a gate block's third word.
  static constexpr DWORD kStatusWordIndex = 2;
  // Null for a gate outside the record.
  const DWORD* GateStatusWord(const DWORD* record, eGate gate) const {
    const DWORD* block = GateBlock(record, gate);
    return block ? block + kStatusWordIndex : nullptr;
  }
  // Contexts beyond the table have every gate on the pulse.
  const ContextReferences& ReferencesOf(DWORD absoluteContext) const;

  void ConvertRawAmplitudeToAmplitude(const DWORD& raw, LONG& amplitude) const;
  DWORD ConvertAmplitudeToRawAmplitude(const LONG& amplitude) const;
  void SetAmplitudeToDataPointer(DWORD* record, const eGate& gate, const LONG& amplitude) const;
  // Positions in 10 ns steps, as stored.
  void GetPositionFromDataPointer(const DWORD* record, const eGate& gate, const eMeasurementIndex& measurement,
                                  DWORD& position) const;
  void SetPositionToDataPointer(DWORD* record, const eGate& gate, const eMeasurementIndex& measurement,
                                const DWORD& position) const;

  // Holds the lock for a run of record reads straight from primary storage (a row of a zone),
  // so that a reader takes it once and not once per value.
  class Reading {
   public:
    explicit Reading(const CCScanDataProcessorUltrasound& processor) : m_hold(processor), m_processor(processor) {}
    // The record of a cell and context; coordinates outside the patch raise as
    // SetCurrentPosition does.
    const DWORD* Record(DWORD scan, DWORD index, DWORD group, DWORD context) const {
      return m_processor.m_parser.GetContextPointer(index, scan, group, context);
    }
    // The records of a run of cells along one index line, or across one scan column.
    void RecordsAlongScan(DWORD index, const DWORD* scans, size_t count, DWORD group, DWORD context,
                          const DWORD** out) const {
      m_processor.m_parser.GetContextPointersAlongScan(index, scans, count, group, context, out);
    }
    void RecordsAlongIndex(DWORD scan, const DWORD* indexes, size_t count, DWORD group, DWORD context,
                           const DWORD** out) const {
      m_processor.m_parser.GetContextPointersAlongIndex(scan, indexes, count, group, context, out);
    }
    // The context's index among the contexts of all groups, which the record readers take.
    DWORD AbsoluteContext(DWORD group, DWORD context) const {
      DWORD absoluteContext = 0;
      m_processor.m_parser.GetAbsoluteContextIndex(group, context, absoluteContext);
      return absoluteContext;
    }

   private:
    Hold m_hold;
    const CCScanDataProcessorUltrasound& m_processor;
  };

  // Requests in the table, free ones included.
  DWORD GetRequestQuantity() const;

 protected:
  void ClearRequest() override;

 private:
  // Inline: every value read goes through it.
  const DWORD* GateBlock(const DWORD* record, eGate gate) const {
    if (record == nullptr || static_cast<DWORD>(gate) >= m_gateOffsets.size()) return nullptr;
    return record + m_gateOffsets[gate];
  }
  DWORD* GateBlock(DWORD* record, eGate gate) const {
    return const_cast<DWORD*>(GateBlock(static_cast<const DWORD*>(record), gate));
  }
  void UpdateGateDWORDQuantiy();
  void UpdateAllGateDataSize();
  void UpdateRAWDataGateIncrement();
  void UpdateDataParserRAWDataInformations();
  void TwoGateThickness(const DWORD* record, const ContextReferences& references, eGate firstGate,
                        eMeasurementIndex firstMeasurement, eGate secondGate, eMeasurementIndex secondMeasurement,
                        ECScanDataState& state, LONG& thickness) const;

  CCScanDataParserUltrasound m_parser;
  DWORD m_gateDataSize = 0;
  DWORD m_gateQuantity = 0;
  ContextReferences m_references[kContextCount];
  DWORD m_gateWords = 0;
  DWORD m_recordWords = 0;
  std::vector<DWORD> m_gateOffsets;
  std::vector<SCScanRequest> m_requests;
};
