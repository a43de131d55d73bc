// The base of the data processors: a re-entrant lock, the patch dimensions, and the data zone
// and data sequence through which readers find what is new in primary storage.
#pragma once

#include "Application/Signalworks/CDataSequence.h"
#include "Application/Signalworks/CDataZone.h"
#include "Platform/Kernel/CriticalSection.h"
#include "Platform/Kernel/WinTypes.h"

class CDataProcessor {
 public:
  struct SDataPosition {
    DWORD scan;
    DWORD index;
    DWORD* data;
  };

  CDataProcessor();
  virtual ~CDataProcessor();
  CDataProcessor(const CDataProcessor&) = delete;
  CDataProcessor& operator=(const CDataProcessor&) = delete;

  virtual void GetDataArrayDimensions(DWORD* scanLength, DWORD* indexLength) const;
  virtual bool SetDataArrayDimensions(const DWORD& scanLength, const DWORD& indexLength);

  CDataZone* GetDataZoneObject() { return &m_zone; }
  CDataSequence* GetDataSequenceObject() { return &m_sequence; }

 protected:
  virtual void ClearRequest() = 0;
  void LockAccess() const;
  void UnlockAccess() const;
  static void FillPosition(DWORD* data, DWORD scan, DWORD index, SDataPosition& position);

  // Holds the processor's lock for a scope, also when an error is raised.
  class Hold {
   public:
    explicit Hold(const CDataProcessor& processor) : m_processor(processor) { m_processor.LockAccess(); }
    ~Hold() { m_processor.UnlockAccess(); }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

   private:
    const CDataProcessor& m_processor;
  };

 private:
  void InitializeCriticalSectionObject(bool create);

  CDataZone m_zone;
  CDataSequence m_sequence;
  DWORD m_scanLength = 0xFFFFFFFF;
  DWORD m_indexLength = 0xFFFFFFFF;
  CRITICAL_SECTION* m_lock = nullptr;
};

// The ultrasound layer: the amplitude that full-scale raw samples stand for.
class CDataProcessorUltrasound : public CDataProcessor {
 public:
  struct SDataPositionUltrasound {
    SDataPosition position;
    DWORD group;
    DWORD context;
  };

  DWORD GetDataPercentLimit() const { return m_dataPercentLimit; }
  void SetDataPercentLimit(const DWORD& limit);

 protected:
  static void FillPositionUltrasound(DWORD* data, DWORD scan, DWORD index, DWORD group, DWORD context,
                                     SDataPositionUltrasound& position);

  DWORD m_dataPercentLimit = 0;
};
