// The eddy-current primary storage: its five parts, their sizes, cleaning and the display
// readers.
#include <algorithm>
#include <cstring>

#include "Application/Acqengine/CECTAcquisition.h"
#include "Application/Acqengine/FatalErrorSites.h"
#include "Platform/Kernel/Waitable.h"
#include "Platform/Kernel/WinError.h"

// ---- sizes --------------------------------------------------------------------------------

unsigned long CECTAcquisition::CalculateSpaceRequired(unsigned long columns, unsigned long rows) const {
  if (m_ulCycleByteQty == 0) const_cast<CECTAcquisition*>(this)->ReportFatalError(u"ECTAcquisition", acq::kFatalEctCycleSize);
  // Saturating: a patch too large for any storage must not wrap round to a small size.
  constexpr unsigned long kMax = ~0ul;
  auto mul = [](unsigned long a, unsigned long b) {
    unsigned long product;
    return __builtin_mul_overflow(a, b, &product) ? kMax : product;
  };
  auto add = [](unsigned long a, unsigned long b) {
    unsigned long sum;
    return __builtin_add_overflow(a, b, &sum) ? kMax : sum;
  };
  const unsigned long cells = mul(columns, rows);
  unsigned long raw = 0;
  if (IsTwoAxisMode()) {
    raw = mul(m_ulRawCycleByteQty, cells);
  } else if (IsOneLineMode()) {
    raw = mul(m_ulRawCycleByteQty, columns);
  } else if (IsTopTurnMode()) {
    raw = add(mul(m_ulCycleByteQty, 2 * CTopTurnBuffer::kCyclesPerBuffer), mul(m_ulRawCycleByteQty, cells));
  }
  return add(add(raw, mul(mul(m_ulPlaneQty, cells), 8)),
             add(mul(32, std::max(columns, rows)), mul(m_ulAlarmByteQty, columns)));
}

unsigned long CECTAcquisition::CalculateDisplaySpaceRequired(unsigned long columns, unsigned long rows) {
  return 32 * std::max(columns, rows);
}

unsigned long CECTAcquisition::GetDataPartSize() const {
  return m_columns * m_ulRawRowQty * m_ulRawCycleByteQty;
}

// ---- cleaning -----------------------------------------------------------------------------

void CECTAcquisition::CleanStorage() {
  FireResetPatchStarted();
  BYTE* start = PrimaryStorage();
  if (start && m_columns && m_rows) {
    // Each part back to what its layout gave it: raw and X/Y to "no data", the rest to zero.
    const unsigned long cells = m_columns * m_rows;
    if (m_pRawStorage) std::memset(m_pRawStorage, kNoDataByte, GetDataPartSize());
    if (m_pXYStorage) std::memset(m_pXYStorage, kNoDataByte, m_ulPlaneQty * cells * 8);
    if (m_pDisplayStorage) std::memset(m_pDisplayStorage, 0, m_ulDisplayByteQty);
    if (m_pAlarmStorage) std::memset(m_pAlarmStorage, 0, m_columns * m_ulAlarmByteQty);
    if (m_TopTurn.m_current && m_TopTurn.m_previous && IsTopTurnMode()) {
      std::memset(m_TopTurn.m_current, 0, static_cast<size_t>(CTopTurnBuffer::kCyclesPerBuffer) * m_ulCycleByteQty);
      std::memset(m_TopTurn.m_previous, 0, static_cast<size_t>(CTopTurnBuffer::kCyclesPerBuffer) * m_ulCycleByteQty);
    }
  }
  m_TopTurn.Reset();
  m_lLastClearedColumn = -1;
  CAcquisition::CleanStorage();
  FireResetPatchCompleted();
}

void CECTAcquisition::CleanStorageToDataByte() {
  CAcquisition::CleanStorage();
  if (PrimaryStorage() && m_columns && m_rows) {
    if (m_pRawStorage) std::memset(m_pRawStorage, kNoDataByte, GetDataPartSize());
    if (m_pXYStorage) std::memset(m_pXYStorage, kNoDataByte, m_ulPlaneQty * m_columns * m_rows * 8);
  }
  m_TopTurn.Reset();
}

// ---- readers ------------------------------------------------------------------------------

bool CECTAcquisition::ReaderReady(bool needNewData, bool full, unsigned long line) {
  if (needNewData && m_bReplayRunning) return false;
  if (!m_events[evThreadReady]) return false;
  const DWORD result = WaitForSingleObject(m_events[evThreadReady], 0);
  if (result == WAIT_FAILED) ReportFatalError(u"ECTAcquisition", line);
  if (result != WAIT_OBJECT_0) return false;
  return !needNewData || full || GetNewDataQtyWithoutReset() > 0;
}

BYTE* CECTAcquisition::PlaneAddress(unsigned long planeId) const {
  // A plane id names the (id + 1)-th active group; beyond them there is no plane.
  if (!m_pXYStorage || planeId >= m_ulPlaneQty || planeId + 1 >= kGroupSlots) return nullptr;
  const unsigned long plane = m_PlaneIndex[planeId + 1];
  if (plane >= m_ulPlaneQty) return nullptr;
  return m_pXYStorage + static_cast<size_t>(plane) * m_columns * m_rows * 8;
}

bool CECTAcquisition::GetDataAcquired(std::int32_t** planes, const unsigned long* planeIds, unsigned long planeQty,
                                      CAcquisitionDataLink::Zone* zone, bool* wrapped, bool full, unsigned char* status,
                                      const unsigned long& clientId) {
  if (zone) *zone = CAcquisitionDataLink::kNoZone;
  if (!planes || (planeQty && !planeIds) || !ReaderReady(true, full, acq::kFatalEctPlaneAddressWait)) return false;
  for (unsigned long i = 0; i < planeQty; ++i) {
    if (!PlaneAddress(planeIds[i])) return false;
  }
  EnterCriticalSection(AcquisitionLock());
  if (m_dataLink) {
    const unsigned long client = clientId == CAcquisitionDataLink::kNoClient ? m_zoneClient : clientId;
    const CAcquisitionDataLink::Zone taken = full ? m_dataLink->GetFullZone(client) : m_dataLink->GetNewZone(client);
    if (!full) m_LastZone = taken;
    if (zone) *zone = taken;
  }
  if (wrapped) {
    if (IsTopTurnMode()) {
      IsPatchBufferWrappedAroundTopTurn(wrapped, true);
    } else {
      *wrapped = IsPatchBufferWrappedAround(true);
    }
  }
  for (unsigned long i = 0; i < planeQty; ++i) planes[i] = reinterpret_cast<std::int32_t*>(PlaneAddress(planeIds[i]));
  if (status) *status = m_byCycleStatus;
  LeaveCriticalSection(AcquisitionLock());
  return true;
}

bool CECTAcquisition::GetReadings(void** plane, void** alarms, unsigned long planeId, CAcquisitionDataLink::Zone* zone,
                                  bool* wrapped, const bool& full) {
  if (plane) *plane = nullptr;
  if (alarms) *alarms = nullptr;
  if (zone) *zone = CAcquisitionDataLink::kNoZone;
  if (!plane || !alarms || !ReaderReady(true, full, acq::kFatalEctReadingsWait) || !PlaneAddress(planeId)) return false;
  EnterCriticalSection(AcquisitionLock());
  if (zone) *zone = full && m_dataLink ? m_dataLink->GetFullZone(m_zoneClient) : m_LastZone;
  if (wrapped) *wrapped = IsPatchBufferWrappedAround(true);
  *plane = PlaneAddress(planeId);
  *alarms = m_pAlarmStorage;
  LeaveCriticalSection(AcquisitionLock());
  return true;
}

bool CECTAcquisition::GetS4DataAcquired(void** plane, unsigned long planeId, RECT& rectangle, bool* wrapped,
                                        const bool& full) {
  if (plane) *plane = nullptr;
  rectangle = RECT{0, 0, 0, 0};
  if (!plane || !ReaderReady(true, full, acq::kFatalEctPlaneReadingsWait)) return false;
  EnterCriticalSection(AcquisitionLock());
  if (full) rectangle = RECT{0, static_cast<LONG>(m_rows), static_cast<LONG>(m_columns), 0};
  if (wrapped) *wrapped = IsPatchBufferWrappedAround(true);
  LeaveCriticalSection(AcquisitionLock());
  // Plane m_PlaneIndex[planeId + 1] + m_ulPlaneQty is never inside the storage.
  (void)planeId;
  return false;
}

bool CECTAcquisition::GetDisplayBuffer(void** buffer, unsigned long& size) {
  if (!buffer) return false;
  *buffer = nullptr;
  if (!ReaderReady(false, true, acq::kFatalEctDisplayBufferWait)) return false;
  EnterCriticalSection(AcquisitionLock());
  *buffer = m_pDisplayStorage;
  size = m_ulDisplayByteQty;
  LeaveCriticalSection(AcquisitionLock());
  return true;
}

bool CECTAcquisition::IsTopTurnScrolled() const {
  if (m_TopTurn.m_turnCount < 2) return false;
  const double perCell = m_patch.cyclesPerCell > 0 ? m_patch.cyclesPerCell : 1.0;
  return (m_TopTurn.m_turnCount - 2) / perCell >= m_columns;
}

void CECTAcquisition::IsPatchBufferWrappedAroundTopTurn(bool* wrapped, const bool& reset) {
  if (!wrapped) return;
  if (!IsTopTurnScrolled() || !*wrapped) {
    *wrapped = false;
    return;
  }
  if (m_topTurnWrapPending) {
    *wrapped = false;
    if (reset) m_topTurnWrapPending = false;
  } else {
    *wrapped = true;
  }
}
