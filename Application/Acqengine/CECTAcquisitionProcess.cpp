// The eddy-current cycle processing: each DSP cycle of a half goes to the raw storage at its
// cell, each element's X/Y value to its group's plane and the alarm word to its column. It runs
// on the acquisition thread under one hold of the acquisition lock and allocates nothing.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "Application/Acqengine/CECTAcquisition.h"
#include "Application/Acqengine/FatalErrorSites.h"
#include "Platform/Kernel/Clock.h"
#include "Platform/Kernel/Sync.h"

namespace {

using acq::Nearest;

// Copies through memcpy because a cycle is a plain byte buffer, so the address need not be aligned
// for a 32-bit read.
std::int32_t Word(const BYTE* at) {
  std::int32_t value;
  std::memcpy(&value, at, 4);
  return value;
}

// Reads as signed 16-bit, so a negative X or Y keeps its sign when widened: bytes FF FF give -1,
// not 65535.
std::int32_t Half(const BYTE* at) {
  std::int16_t value;
  std::memcpy(&value, at, 2);
  return value;
}

// A cell from wide coordinates; positions far outside the patch stay outside it.
POINT At(long column, long row) {
  // The limit leaves headroom in a 32-bit LONG: two clamped values can still be added without
  // overflow.
  constexpr long kLimit = 0x3FFFFFFF;
  return POINT{static_cast<LONG>(std::clamp(column, -kLimit, kLimit)), static_cast<LONG>(std::clamp(row, -kLimit, kLimit))};
}

// Brings negative values into 0..modulus-1 as well, which a bare % would not: Wrap(-1, 100) is (-1
// + 100) % 100 = 99. A zero modulus returns the value unchanged instead of dividing by zero.
long Wrap(long value, unsigned long modulus) {
  if (modulus == 0) return value;
  const long m = static_cast<long>(modulus);
  return ((value % m) + m) % m;
}

// Tables whose entries are shown only while the link enables their channel.
bool TestsChannelEnable(int table) { return table != acq::eTableMix && table != acq::eTableMerge; }

}  // namespace

// Handles one due DMA half. Outside top-turn mode each cycle goes straight to ProcessDSP. In
// top-turn mode cycles are buffered and processed one turn late, because the row scale depends on
// how many cycles the whole turn had, which is known only at the next marker.
void CECTAcquisition::ProcessData() {
  const DWORD started = StatisticsEnabled() ? GetTickCount() : 0;
  const unsigned long count = TakeDueHalfCount();
  // A half that was taken must be given back even when it cannot be processed; with a count of
  // zero there is nothing to release.
  if (count == 0 || !m_acquisitionHalfA || m_layoutError) {
    if (count != 0) ReleaseDueHalf();
    return;
  }
  const BYTE* data = IsHalfASelected() ? m_acquisitionHalfA : m_acquisitionHalfA + m_acquisitionHalfBytes;
  const unsigned long statusOffset = m_positionBytes;
  // The status word follows the position words and its top three bits hold the status. The
  // unsigned cast keeps the shift from dragging the sign bit in, so the result stays within 0..7.
  m_byCycleStatus = static_cast<BYTE>(static_cast<std::uint32_t>(Word(data + statusOffset)) >> 29);
  bool running = m_byCycleStatus != 0;

  EnterCriticalSection(AcquisitionLock());
  const bool topTurn = IsTopTurnMode();
  const unsigned long markerWord = m_scanMode == acq::eEnc1TopTurn2 ? 2 : 1;
  for (unsigned long c = 0; c < count; ++c) {
    const BYTE* cycle = data + static_cast<size_t>(c) * m_ulCycleByteQty;
    if (topTurn) {
      // Reads the marker only if the cycle has enough position words; otherwise the marker counts
      // as 0.
      const unsigned long marker =
          m_positionBytes >= 4 * (markerWord + 1) ? static_cast<std::uint32_t>(Word(cycle + 4 * markerWord)) : 0;
      if (marker != m_ulLastTopTurnMarker) {
        m_ulLastTopTurnMarker = marker;
        // Finishes the buffered turn before its counters are replaced. If that turn had 100 cycles
        // and only 80 were processed while the new one arrived, the remaining 20 are done here.
        while (m_TopTurn.m_processedCount < m_TopTurn.m_lastTurnCycleQty) {
          ProcessDSPCycle();
          ++m_TopTurn.m_processedCount;
        }
        ++m_TopTurn.m_turnCount;
        m_TopTurn.m_lastTurnCycleQty = m_TopTurn.m_cycleCount;
        // Spreads the turn evenly over the patch rows: 400 cycles over 200 rows give a step of
        // 0.5, and 100 cycles give 2.0, leaving gaps that InterpolateTopTurn fills.
        m_TopTurn.m_rowStep = m_TopTurn.m_lastTurnCycleQty ? static_cast<double>(m_rows) / m_TopTurn.m_lastTurnCycleQty : 1.0;
        // Never below 1, since ProcessDSP divides by it. With 200 rows, 500 cycles give 2 by
        // integer division, and 150 cycles give 1.
        m_ulTopTurnCyclesPerRow = (m_rows > m_TopTurn.m_lastTurnCycleQty || m_rows == 0)
                                      ? 1
                                      : std::max(1ul, m_TopTurn.m_lastTurnCycleQty / m_rows);
        // Must come after the loop above, because ProcessDSPCycle still reads the older turn from
        // m_previous.
        m_TopTurn.SwapBuffers();
        m_TopTurn.m_rowPosition = 0.0;
        // Differs from the row position of 0 on purpose: ProcessDSPCycle skips a cycle whose row
        // equals the previous one, so equal values would lose the first cycle of the turn.
        m_TopTurn.m_previousRowPosition = 1.0;
        m_TopTurn.m_processingRow = 0;
        m_TopTurn.m_cycleCount = 0;
        m_TopTurn.m_processedCount = 0;
        const unsigned long context = 0;
        // A turn that wrote no cell has nothing to publish.
        if (m_TopTurn.m_lastWrittenColumn >= 0 && m_TopTurn.m_lastWrittenRow >= 0) {
          // ProcessDSP publishes no positions in top-turn mode. The finished turn is published
          // here instead, as row 0 and the last written row of its column.
          PutLastPositionWritten(At(m_TopTurn.m_lastWrittenColumn, 0), context);
          PutLastPositionWritten(At(m_TopTurn.m_lastWrittenColumn, m_TopTurn.m_lastWrittenRow), context);
        }
        // -1 marks that no cell has been written yet, so InterpolateTopTurn draws no line from the
        // end of one turn to the start of the next.
        m_TopTurn.m_lastWrittenColumn = -1;
        m_TopTurn.m_lastWrittenRow = -1;
      }
      // Nothing is buffered before the first marker, as that turn is incomplete, and nothing is
      // processed before the second, when the first whole turn is available. Each appended cycle
      // then pays for one buffered cycle, which spreads the work; the last cycle is left for the
      // loop at the next marker.
      if (m_TopTurn.m_turnCount > 0 && m_TopTurn.Append(cycle) && m_TopTurn.m_turnCount >= 2 &&
          m_TopTurn.m_processedCount + 1 < m_TopTurn.m_lastTurnCycleQty) {
        ProcessDSPCycle();
        ++m_TopTurn.m_processedCount;
      }
    } else {
      ProcessDSP(cycle);
    }
    if ((static_cast<std::uint32_t>(Word(cycle + statusOffset)) >> 29) == 1) running = true;
  }
  // Bit 0 is also set when only a later cycle reports status 1, so a half whose first cycle reads
  // 0 can still end with status 1.
  m_byCycleStatus |= running ? 1 : 0;
  if (m_bSaturationEventEnabled && m_bBalanced && m_activeFilterQty > 0) m_SaturationEvent.Fire(0, 0);
  LeaveCriticalSection(AcquisitionLock());

  if (StatisticsEnabled()) CountTransfer(GetTickCount() - started);
  // The half is processed: a replay may send the next one.
  SetEvent(m_events[evSpare]);
  // Comes after the loop because `data` points into this half until then.
  ReleaseDueHalf();
}

// Processes the next buffered cycle only if it lands on a new row. At a step of 0.5 about every
// second cycle is dropped, yet the row position advances on every call, so the caller must count
// each call in m_processedCount.
void CECTAcquisition::ProcessDSPCycle() {
  const long row = Nearest(m_TopTurn.m_rowPosition);
  const long previous = Nearest(m_TopTurn.m_previousRowPosition);
  m_TopTurn.m_processingRow = row;
  if (row != previous && m_TopTurn.m_processedCount < CTopTurnBuffer::kCyclesPerBuffer) {
    ProcessDSP(m_TopTurn.m_previous + static_cast<size_t>(m_TopTurn.m_processedCount) * m_ulCycleByteQty);
  }
  m_TopTurn.m_previousRowPosition = m_TopTurn.m_rowPosition;
  m_TopTurn.m_rowPosition += m_TopTurn.m_rowStep;
}

// Turns the position words into a patch cell without checking that it lies inside the patch;
// callers do that. Encoder words the cycle does not carry read as 0.
POINT CECTAcquisition::CycleCell(const BYTE* cycle) {
  const std::int32_t w1 = m_positionBytes >= 8 ? Word(cycle + 4) : 0;
  const std::int32_t w2 = m_positionBytes >= 12 ? Word(cycle + 8) : 0;
  const double e1 = m_inversePolarity[0] ? -static_cast<double>(w1) : w1;
  const double e2 = m_inversePolarity[1] ? -static_cast<double>(w2) : w2;
  // The patch origin in cells. With scanStart 10 and scanIncrement 0.5 it is 20; an encoder at
  // 5000 with 200 steps per cell is at 25, so the cycle lands in column 5.
  const double a = m_patch.scanIncrement != 0 ? m_patch.scanStart / m_patch.scanIncrement : 0.0;
  const double b = m_patch.indexIncrement != 0 ? m_patch.indexStart / m_patch.indexIncrement : 0.0;
  const double scanSteps = m_patch.scanStepsPerCell != 0 ? m_patch.scanStepsPerCell : 1.0;
  const double indexSteps = m_patch.indexStepsPerCell != 0 ? m_patch.indexStepsPerCell : 1.0;
  const double perCell = m_patch.cyclesPerCell > 0 ? m_patch.cyclesPerCell : 1.0;
  auto topTurnRow = [&] {
    return Nearest(m_TopTurn.m_processingRow / m_topTurnRowRatio - b);
  };
  switch (m_scanMode) {
    case acq::eEnc2Enc1: return At(Nearest(e2 / scanSteps - a), Nearest(e1 / indexSteps - b));
    case acq::eEnc1Enc2: return At(Nearest(e1 / scanSteps - a), Nearest(e2 / indexSteps - b));
    case acq::eEnc2Off: {
      // With encoder 2 alone its value arrives in the first encoder word, but the polarity setting
      // of encoder 2 still applies.
      const double e = m_inversePolarity[1] ? -static_cast<double>(w1) : w1;
      return At(Nearest(e / scanSteps - a), 0);
    }
    case acq::eEnc1Off: return At(Nearest(e1 / scanSteps - a), 0);
    // Time takes the place of an encoder: the column follows the count of processed cycles. With 2
    // cycles per cell and 1000 columns, cycle 2100 gives 1050 and wraps to column 50.
    case acq::eTimeOff: return At(Wrap(Nearest(GetAcquisitionQuantity() / perCell), m_columns), 0);
    case acq::eOffTopTurn1:
    case acq::eOffTopTurn2: {
      // The first whole turn is processed while the turn count is 2, so subtracting 2 puts it in
      // column 0.
      const double turns = static_cast<double>(m_TopTurn.m_turnCount) - 2.0;
      return At(Wrap(Nearest(turns / perCell), m_columns), topTurnRow());
    }
    case acq::eEnc2TopTurn1: return At(Nearest(e2 / scanSteps - a), topTurnRow());
    case acq::eEnc1TopTurn2: return At(Nearest(e1 / scanSteps - a), topTurnRow());
    default:
      ReportFatalError(u"ECTThreadFunctions", acq::kFatalEctCellOfScanMode);
      return At(0, 0);
  }
}

// Storage runs plane by plane, then row by row, with 8 bytes per cell, X before Y. With 100
// columns and 50 rows, plane 1, row 2, column 3 is cell 5203, at byte 41624. False leaves x and y
// untouched. The plane number is not checked, so it must be one the storage holds.
bool CECTAcquisition::ReadCell(unsigned long plane, long column, long row, std::int32_t& x, std::int32_t& y) const {
  if (!m_pXYStorage || column < 0 || row < 0 || column >= static_cast<long>(m_columns) || row >= static_cast<long>(m_rows)) return false;
  const BYTE* cell = m_pXYStorage + (static_cast<size_t>(plane) * m_rows * m_columns +
                                     static_cast<size_t>(row) * m_columns + static_cast<size_t>(column)) * 8;
  x = Word(cell);
  y = Word(cell + 4);
  return true;
}

void CECTAcquisition::WriteCell(unsigned long plane, long column, long row, std::int32_t x, std::int32_t y) {
  // Cells outside the patch are dropped silently, which lets the interpolation and centring code
  // run past the edges without checks of its own.
  if (!m_pXYStorage || column < 0 || row < 0 || column >= static_cast<long>(m_columns) || row >= static_cast<long>(m_rows)) return;
  BYTE* cell = m_pXYStorage + (static_cast<size_t>(plane) * m_rows * m_columns + static_cast<size_t>(row) * m_columns +
                               static_cast<size_t>(column)) * 8;
  std::memcpy(cell, &x, 4);
  std::memcpy(cell + 4, &y, 4);
}

// Fills the n - 1 rows between this element's value, which the caller writes at row + c, and the
// neighbours n rows away on either side. With n = 4, c = 1 and row 8, the value belongs to row 9,
// the neighbours are rows 13 and 5, and rows 10-12 and 6-8 are filled. With n = 1 nothing is
// written.
void CECTAcquisition::FillElementRows(unsigned long plane, long column, long row, long n, long c, std::int32_t x,
                                      std::int32_t y) {
  // Interpolating from or to a cell without data would spread the marker value as a signal.
  if (x == kNoData) return;
  std::int32_t nx, ny;
  if (ReadCell(plane, column, row + n + c, nx, ny) && nx != kNoData) {
    // The difference of two 32-bit values may not fit 32 bits, hence long long. From 100 to 140
    // over 4 rows the step is 10, giving 110, 120 and 130.
    const long long stepX = (static_cast<long long>(nx) - x) / n, stepY = (static_cast<long long>(ny) - y) / n;
    for (long k = 1; k < n; ++k) {
      WriteCell(plane, column, row + c + k, static_cast<std::int32_t>(x + k * stepX), static_cast<std::int32_t>(y + k * stepY));
    }
  }
  if (ReadCell(plane, column, row - n + c, nx, ny) && nx != kNoData) {
    const long long stepX = (x - static_cast<long long>(nx)) / n, stepY = (y - static_cast<long long>(ny)) / n;
    for (long k = 1; k < n; ++k) {
      WriteCell(plane, column, row + c + k - n, static_cast<std::int32_t>(nx + k * stepX),
                static_cast<std::int32_t>(ny + k * stepY));
    }
  }
}

// Draws a straight line of interpolated values from the last written cell to this one, then
// remembers this cell as the next start. The caller writes the end cell itself.
void CECTAcquisition::InterpolateTopTurn(unsigned long plane, long column, long row, std::int32_t x, std::int32_t y) {
  const long lastColumn = m_TopTurn.m_lastWrittenColumn, lastRow = m_TopTurn.m_lastWrittenRow;
  const long dc = column - lastColumn, dr = row - lastRow;
  // Counts the cells strictly between the two along the longer axis: from row 20 to row 24 in one
  // column s is 3, so rows 21 to 23 are filled.
  const long s = std::max(std::labs(dc), std::labs(dr)) - 1;
  std::int32_t x0, y0;
  if (s > 0 && lastColumn != -1 && lastRow != -1 && x != kNoData && ReadCell(plane, lastColumn, lastRow, x0, y0) &&
      x0 != kNoData) {
    // A vertical line has no slope; 0 stands for it, and the loop then leaves the column
    // unchanged.
    const double slope = dc != 0 ? static_cast<double>(dr) / dc : 0.0;
    const double intercept = dc != 0 ? lastRow - lastColumn * slope : 0.0;
    const long long stepX = (static_cast<long long>(x) - x0) / (s + 1), stepY = (static_cast<long long>(y) - y0) / (s + 1);
    long c = lastColumn, r = lastRow;
    for (long k = 1; k <= s; ++k) {
      // Steps one cell at a time along the longer axis and derives the other coordinate, so the
      // line has no holes.
      if (std::labs(dc) > std::labs(dr)) {
        c += dc > 0 ? 1 : -1;
        if (slope != 0) r = Nearest(c * slope + intercept);
      } else {
        r += dr > 0 ? 1 : -1;
        if (slope != 0) c = Nearest((r - intercept) / slope);
      }
      WriteCell(plane, c, r, static_cast<std::int32_t>(x0 + k * stepX), static_cast<std::int32_t>(y0 + k * stepY));
    }
  }
  // Remembered even when nothing was drawn; a start cell without data is rejected by the check
  // above on the next call.
  m_TopTurn.m_lastWrittenColumn = column;
  m_TopTurn.m_lastWrittenRow = row;
}

// Stores one cycle. The raw part is filed under the cycle's own cell, while each table entry is
// shifted by its element offset and sample delay before it reaches its plane.
void CECTAcquisition::ProcessDSP(const BYTE* cycle) {
  const POINT position = CycleCell(cycle);
  const long columns = static_cast<long>(m_columns), rows = static_cast<long>(m_rows);
  const bool topTurn = IsTopTurnMode(), strip = IsStripMode();

  if (m_pRawStorage && position.x >= 0 && position.x < columns && position.y >= 0 &&
      position.y < static_cast<long>(m_ulRawRowQty)) {
    // A turn need not hit every raw row, so on entering a new column the whole column is set to
    // the no-data byte first; otherwise rows from an earlier pass would remain among the new ones.
    if (topTurn && position.x != m_lLastClearedColumn) {
      for (unsigned long r = 0; r < m_ulRawRowQty; ++r) {
        std::memset(m_pRawStorage + (static_cast<size_t>(r) * m_columns + position.x) * m_ulRawCycleByteQty, kNoDataByte,
                    m_ulRawCycleByteQty);
      }
      m_lLastClearedColumn = position.x;
    }
    std::memcpy(m_pRawStorage + (static_cast<size_t>(position.y) * m_columns + position.x) * m_ulRawCycleByteQty, cycle,
                m_ulRawCycleByteQty);
  }

  unsigned long blockOffset = m_ulRawCycleByteQty;
  for (int t = 0; t < acq::eTableCount; ++t) {
    const unsigned long blockBytes = m_BlockByteQty[t];
    // A table without groups still occupies its block in the cycle, so the offset must move on or
    // all later blocks would be read from the wrong place.
    if (t != acq::eTableChannels && m_BlockGroupQty[t] == 0) {
      blockOffset += blockBytes;
      continue;
    }
    const unsigned long* table = m_GroupTable[t];
    const unsigned long entries = t == acq::eTableChannels ? std::min(m_contextsPerCycle, acq::kEctTableEntries[t])
                                                           : acq::kEctTableEntries[t];
    unsigned long used = 0;
    for (unsigned long i = 0; i < entries && used + 4 <= blockBytes; ++i) {
      const unsigned long g = table[i];
      if (g == 0) {
        // Only the channel block keeps a 4-byte slot for an unassigned entry; the other blocks are
        // packed. For table entries 3, 0, 5 the third value is at byte 8 among the channels but at
        // byte 4 elsewhere.
        if (t == acq::eTableChannels) used += 4;
        continue;
      }
      const BYTE* entry = cycle + blockOffset + used;
      used += 4;
      // Per-group state may change only here, so that all adjacent entries of a group see the same
      // values within a cycle.
      const bool lastOfGroup = i + 1 >= entries || table[i + 1] != g;
      std::int32_t x = Half(entry), y = Half(entry + 2);
      if (m_StabilisationCount[g] != 0) {
        x = y = kNoData;
        if (lastOfGroup) {
          // One call stands for m_ulTopTurnCyclesPerRow cycles, so the count falls by that many
          // and stops at 0: 5 with 2 per row goes 3, 1, 0.
          m_StabilisationCount[g] = m_StabilisationCount[g] > m_ulTopTurnCyclesPerRow ? m_StabilisationCount[g] - m_ulTopTurnCyclesPerRow : 0;
        }
      }

      POINT at = position;
      const unsigned long delay = m_SampleDelay[g];
      if (delay > 0) {
        POINT& slot = m_DelayedPosition[g][m_secondAcquisitionCount % delay];
        if (m_secondAcquisitionCount < delay / m_ulTopTurnCyclesPerRow) {
          slot = position;
          at = POINT{0, 0};
        } else {
          at = slot;
          if (lastOfGroup) slot = position;
        }
      }
      long column = at.x + m_ElementOffset[t][i][0];
      const long row = at.y + m_ElementOffset[t][i][1];
      if (strip) column = Wrap(column, m_columns);
      // The published column is not wrapped in strip mode, except for eTimeOff, where the element
      // offset is also left out.
      const long reported = m_scanMode == acq::eTimeOff ? Wrap(at.x, m_columns) : at.x + m_ElementOffset[t][i][0];
      // Safe for the next entry to follow: `used` and the settling and delay state have already
      // been advanced.
      if (column < 0 || column >= columns || row < 0 || row >= rows) continue;

      const unsigned long plane = m_PlaneIndex[g];
      long centre = 0;
      if (topTurn) {
        InterpolateTopTurn(plane, column, row, x, y);
      } else {
        const double pitch = m_GroupElementPitch[g];
        if (pitch > m_patch.indexIncrement && m_patch.indexIncrement > 0) {
          // An element wider than one row covers n rows and its value goes to the middle one: a
          // pitch of 2.0 with an increment of 0.5 gives n = 4 and centre 1.
          const long n = std::max(1l, Nearest(pitch / m_patch.indexIncrement));
          centre = (n - 1) / 2;
          FillElementRows(plane, column, row, n, centre, x, y);
        }
        const unsigned long context = 0;
        PutLastPositionWritten(At(reported, row), context);
      }
      // The link keeps one enable flag per DSP channel; entries past them have none to test.
      if (TestsChannelEnable(t) && m_pECTDrvLink && i < acq::kEctChannelEnableFlags && m_pECTDrvLink->IsChannelEnable(i) != 1) {
        // The cell is overwritten with the no-data value rather than skipped, so an earlier value
        // does not stay visible.
        x = y = kNoData;
      }
      WriteCell(plane, column, row + centre, x, y);
    }
    blockOffset += blockBytes;
  }

  if (m_ulAlarmByteQty > 0 && m_pAlarmStorage) {
    // The alarm data sits at the end of the cycle and is kept per column, so a later cycle in the
    // same column replaces it. The column is shifted like the first channel entry.
    long column = position.x + m_ElementOffset[acq::eTableChannels][0][0];
    if (strip) column = Wrap(column, m_columns);
    if (column >= 0 && column < columns && position.y >= 0 && position.y < rows) {
      std::memcpy(m_pAlarmStorage + static_cast<size_t>(column) * m_ulAlarmByteQty,
                  cycle + m_ulCycleByteQty - m_ulAlarmByteQty, m_ulAlarmByteQty);
    }
  }
  // Both counters advance last, and also for cycles outside the patch: CycleCell derives the
  // eTimeOff column from the first, and the delay slots above depend on the second staying fixed
  // within a cycle.
  AddAcquisitionQuantity(1);
  ++m_secondAcquisitionCount;
}
