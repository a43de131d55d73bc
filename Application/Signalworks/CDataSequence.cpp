/*
 * Tells a reader which linear position of the patch to visit next. Scan line mode computes
 * positions from the line, first point and zoom, and needs the dimensions set first; the other
 * mode hands out those queued by AddData in a circular buffer. Both work in batches: m_remaining
 * counts one down, and the next starts once it is zero.
 */
#include "Application/Signalworks/CDataSequence.h"

#include <cstdint>

#include "Application/Foundation/Basekit/CCircularBuffer.h"
#include "Application/Signalworks/SignalworksErrors.h"

namespace {
constexpr long kPositionCapacity = 130000;
}  // namespace

CDataSequence::CDataSequence()
    : m_positions(std::make_unique<CCircularBuffer>(kPositionCapacity, static_cast<long>(sizeof(DWORD)), FALSE)) {}

CDataSequence::~CDataSequence() = default;

void CDataSequence::SetDataArrayDimensions(DWORD scanLength, DWORD indexLength) {
  if (scanLength == 0 || indexLength == 0) signalworks::RaiseError(signalworks::kInvalidPatchDimension);
  if (scanLength == m_scanLength && indexLength == m_indexLength) return;
  // Linear positions are 32-bit: a patch they cannot address is refused.
  const uint64_t points = static_cast<uint64_t>(scanLength) * indexLength;
  // The product is taken in 64 bits because 65536 x 65536 would wrap to 0 in 32. 0xFFFFFFFF itself
  // is refused, as m_pointCount uses it for a patch not yet known.
  if (points >= 0xFFFFFFFFull) signalworks::RaiseError(signalworks::kInvalidPatchDimension);
  m_scanLength = scanLength;
  m_indexLength = indexLength;
  m_pointCount = static_cast<DWORD>(points);
}

void CDataSequence::SetSequenceToUse(ESequence sequence) {
  if (sequence == eScanLineSequence) {
    m_scanLineMode = true;
  } else if (sequence == eLastAcquiredDataSequence) {
    m_scanLineMode = false;
  }
}

void CDataSequence::SetPatchFirstPoint(POINT firstPoint) {
  const DWORD x = static_cast<DWORD>(firstPoint.x);
  const DWORD y = static_cast<DWORD>(firstPoint.y);
  // A negative coordinate becomes a huge unsigned value, fails this test and leaves the earlier
  // first point in place.
  if (x < m_scanLength && y < m_indexLength) {
    m_firstX = x;
    m_firstY = y;
  }
}

void CDataSequence::SetScanLine(DWORD line) { m_scanLine = line; }

void CDataSequence::SetScanLineZoom(DWORD start, DWORD length) {
  if (!m_scanLineMode) return;
  m_zoomStart = start;
  m_zoomLength = length;
  m_zoomOn = true;
}

void CDataSequence::SetScanLineZoomOff() {
  m_zoomOn = false;
  m_zoomStart = 0xFFFFFFFF;
  m_zoomLength = 0xFFFFFFFF;
}

void CDataSequence::StartRead() { m_reading = true; }

void CDataSequence::StopRead() { m_reading = false; }

bool CDataSequence::AddData(DWORD linearPosition) {
  const CCircularBuffer::eBufferResult result = m_positions->WriteItem(&linearPosition);
  // The position is written either way; an overflow is reported only while m_reading is set.
  return m_reading && result == CCircularBuffer::eBufferOverflow;
}

bool CDataSequence::AddDataRun(DWORD first, DWORD count) {
  bool overflow = false;
  for (DWORD k = 0; k < count; ++k) overflow = AddData(first + k);
  return overflow;
}

void CDataSequence::SkipOldData() {
  if (m_scanLineMode) return;
  m_positions->SetReadPositionToWritePosition();
  // Ends the current batch, so the next read counts the buffer afresh.
  m_remaining = 0;
}

CDataSequence::EDataState CDataSequence::GetNextData(DWORD* position) {
  *position = 0xFFFFFFFF;
  return m_scanLineMode ? GetNextDataScanLine(position) : GetNextDataLastAcquiredData(position);
}

CDataSequence::EDataState CDataSequence::GetNextDataScanLine(DWORD* position) {
  // Nothing to walk before the patch is known.
  if (m_pointCount == 0xFFFFFFFF) return eNoData;
  // A new line or zoom takes effect here, not in the middle of a batch.
  if (m_remaining == 0) {
    m_remaining = m_zoomOn ? m_zoomLength : m_scanLength;
    m_cursor = m_firstX + ((m_scanLine + m_firstY) % m_indexLength) * m_scanLength;
    if (m_zoomOn) m_cursor += m_zoomStart;
    if (m_indexLength == 1) m_cursor %= m_scanLength;
  }
  if (m_remaining == 0) return eNoData;

  *position = m_cursor;
  --m_remaining;
  EDataState state;
  if (m_cursor >= m_pointCount) {
    // Past the patch: the reader skips it, also when it closes the batch.
    state = eNoData;
  } else {
    state = m_remaining == 0 ? eDataLast : eDataContinue;
  }
  ++m_cursor;
  // A single-row patch is walked as a ring: 100 points starting at 10 give 10 to 99, then 0 to 9.
  if (m_indexLength == 1 && m_cursor == m_pointCount) m_cursor = 0;
  return state;
}

CDataSequence::EDataState CDataSequence::GetNextDataLastAcquiredData(DWORD* position) {
  // The count is fixed as the batch starts, so positions added meanwhile wait for a later batch.
  if (m_remaining == 0) m_remaining = m_positions->GetNotReadItemQty();
  if (m_remaining == 0) return eNoData;
  DWORD value = 0;
  if (m_positions->ReadItem(&value) != CCircularBuffer::eBufferDone) return eNoData;
  *position = value;
  --m_remaining;
  return m_remaining == 0 ? eDataLast : eDataContinue;
}
