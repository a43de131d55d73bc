/*
 * Reads one stored A-scan through the engine into a buffer kept between calls, then reduces it to
 * one byte a point for the caller. Calls on one reader share that buffer and must not overlap.
 */
#include "Application/Acqlink/CStoredAScanReader.h"

#include <algorithm>
#include <cstring>

#include "Application/Acqengine/CUTAcquisition.h"

unsigned long CStoredAScanReader::GetColumnQty() const { return m_engine.GetColumnQty(); }

unsigned long CStoredAScanReader::GetRowQty() const { return m_engine.GetRowQty(); }

unsigned long CStoredAScanReader::TransformToHardwareContextIndex(unsigned long group, unsigned long context) const {
  const UTSettings& settings = m_engine.GetUTSettings();
  // The group is checked before it indexes the groups array, so the order of these tests matters.
  if (group >= settings.groupCount || group >= kMaximumGroups || context >= settings.groups[group].contextCount)
    return kNoContext;
  return m_engine.TransformToHardwareContextIndex(group, context);
}

bool CStoredAScanReader::GetAScanData(unsigned long context, unsigned long column, unsigned long row, BYTE* buffer,
                                      unsigned long size) {
  if (!buffer || context >= kMaximumContexts) return false;
  const unsigned long bytes = m_engine.GetAScanContextByteQty(context);
  if (bytes == 0) return false;
  // Sized for the whole A-scan even when the caller wants less; it grows but never shrinks.
  if (m_stored.size() < bytes) m_stored.resize(bytes);
  if (!m_engine.GetAScanData(context, column, row, m_stored.data())) return false;
  const bool wide = m_engine.GetUTSettings().contexts[context].sixteenBit;
  // A 16-bit A-scan of 4 bytes has 2 points: with a size of 4, bytes 1 and 3 are copied and the
  // last two places zeroed.
  const unsigned long points = wide ? bytes / 2 : bytes;
  const unsigned long copied = std::min(size, points);
  if (wide) {
    // Little-endian samples: the high byte is the second of each pair.
    for (unsigned long k = 0; k < copied; ++k) buffer[k] = m_stored[2 * k + 1];
  } else {
    std::memcpy(buffer, m_stored.data(), copied);
  }
  std::memset(buffer + copied, 0, size - copied);
  return true;
}
