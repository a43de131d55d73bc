// Drawing a zone of new C-scan data into the video layout, and moving the visible window onto
// new data. Each cell is one run of pixels on its first row, copied over the cell's height
// afterwards; a time-based one-line scan that wrapped round moves the picture left instead of
// redrawing it.
#include <algorithm>
#include <climits>

#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/GCommonTools.h"
#include "Application/Plotcore/LUTPool.h"
#include "Application/Plotcore/Sonoplot/GCScanUT.h"

namespace {

// Turns a changed zone of the data patch into pixels of the layout and keeps the visible window on
// that zone. UpdateSignal clips the zone to patch and view, works out for each context which data
// column a pixel shows, then goes row by row: fetch records, pick palette colours, write one line,
// copy it over the cell's height. AdjustViewWnd slides or stretches the view, rewrites the
// caller's zone to match and informs the parent window. Both work in screen orientation,
// transposing rectangles when the scan axis is not horizontal. In these rectangles bottom is the
// low row and top the high one.
const WCHAR* const kSource = PLOTCORE_SOURCE(u"Sonoplot/GCScanUT");

PLOTCORE_STATUS Fail(unsigned long line, PLOTCORE_STATUS status) {
  PlotcoreReport(kSource, line);
  return status;
}

// The pixel of data index i on one direction: a cell of the table, or its low or high value
// outside it. A negative index stands for the largest one, as an unsigned index would.
int32_t Pixel(const TLookUpTable<int16_t>& table, int64_t i) {
  const SLUTParameters& p = table.GetParameters();
  if (i < 0) return p.aboveValue;
  // The table starts at its first visible cell: with that cell at 100, index 103 reads entry 3.
  // Callers also ask for index + 1 to learn where a cell ends, so an index just past the table is
  // normal and gives aboveValue.
  const int64_t entry = i - table.GetFirstVisibleCell();
  if (entry < 0) return p.belowValue;
  if (entry >= static_cast<int64_t>(table.GetEntryCount()) || !table.GetEntries()) return p.aboveValue;
  return static_cast<int32_t>(p.visibleStart) + table.GetEntries()[entry];
}

void SwapRect(RECT& r) {
  const RECT o = r;
  r.left = o.bottom;
  r.right = o.top;
  r.top = o.right;
  r.bottom = o.left;
}

void SwapPoint(POINT& p) { std::swap(p.x, p.y); }

// An empty patch side leaves the value as it is instead of dividing by zero. With 100 columns,
// column 103 wraps to 3.
int64_t Wrap(int64_t value, uint32_t modulus) { return modulus == 0 ? value : value % modulus; }

}  // namespace

// Draws the zone into the layout. Having nothing to place (empty patch, no table, no area) counts
// as done, not as a failure; a missing zone or context table is a failure. The zone is copied
// before it is clipped or transposed, so the caller's stays unchanged.
PLOTCORE_STATUS CGCScanUT::UpdateSignal(const CDataZone::SZone* zone, bool wrapped, POINT patchFirst,
                                        bool fullRedraw) {
  if (!m_active || !zone) return Fail(__LINE__, kPlotcoreBadArgument);
  if (!m_contextTable) return Fail(__LINE__, kPlotcoreMissingObject);
  try {
    RequestXLUTIndex();
    RequestYLUTIndex();
    const uint16_t contexts = m_contextQty;
    // Nothing to place while the patch or the contexts are empty.
    if (m_patchX == 0 || m_patchY == 0 || contexts == 0 || !m_processor || !m_lutPool) return kPlotcoreDone;
    const TLookUpTable<int16_t>* xTable =
        m_xIndex == kNoTable ? nullptr : m_lutPool->GetLUT(static_cast<unsigned long>(m_xIndex));
    const TLookUpTable<int16_t>* yTable =
        m_yIndex == kNoTable ? nullptr : m_lutPool->GetLUT(static_cast<unsigned long>(m_yIndex));
    if (!xTable || !yTable) return kPlotcoreDone;
    const TLookUpTable<int16_t>& X = *xTable;
    const TLookUpTable<int16_t>& Y = *yTable;
    const int32_t W = m_dataRect.right - m_dataRect.left;
    const int32_t H = m_dataRect.bottom - m_dataRect.top;
    if (W <= 0 || H <= 0) return kPlotcoreDone;

    const bool scanHorizontal = IsScanAxisAt(eXAxis);
    const bool horizontalSubdivided = !scanHorizontal;
    const bool verticalSubdivided = !IsScanAxisAt(eYAxis);
    const uint32_t nX = scanHorizontal ? m_patchX : m_patchY;
    const uint32_t nY = IsScanAxisAt(eYAxis) ? m_patchX : m_patchY;
    // The contexts share out each cell on the axis that does not carry the scan. That axis has one
    // table entry per context and cell: with 4 contexts, context 2 of row 3 is entry 4 * 3 + 2 =
    // 14.
    const uint32_t qX = horizontalSubdivided ? contexts : 1;
    const uint32_t qY = verticalSubdivided ? contexts : 1;

    RECT rect = zone->rectangle;
    POINT first = zone->first;
    const LONG patchWidth = static_cast<LONG>(m_patchX);
    const LONG patchHeight = static_cast<LONG>(m_patchY);
    // A helicoidal scan placed by time on both axes refreshes the full patch width as soon as its
    // zone starts at column 0.
    if (m_inspectionType == eGdiHelicoidalScan && m_scanPositioning == eGdiPositioningTime &&
        m_indexPositioning == eGdiPositioningTime && rect.left == 0) {
      rect.right = patchWidth - 1;
    }
    if (rect.left < 0) {
      rect.left = 0;
      if (rect.right < 0) rect.right = 0;
    }
    if (rect.right > patchWidth - 1) rect.right = patchWidth - 1;
    if (rect.bottom < 0) {
      rect.bottom = 0;
      if (rect.top < 0) rect.top = 0;
    }
    if (rect.top > patchHeight - 1) rect.top = patchHeight - 1;
    // The clamping above uses the patch's own orientation, so the transposition has to come after
    // it; from here on left and right are screen columns.
    if (!scanHorizontal) {
      SwapRect(rect);
      SwapPoint(first);
      SwapPoint(patchFirst);
    }

    // Scrolling needs a zone that starts on row 0, is narrower than the patch and comes from a
    // wrapped time scan. This is tested before the clip to the view, because rect.bottom and
    // rect.right must still refer to the whole patch here.
    const bool scroll = wrapped && m_scanPositioning == eGdiPositioningTime &&
                        (m_indexPositioning == eGdiPositioningOff || m_indexPositioning == eGdiPositioningTime) &&
                        rect.bottom == 0 && !(rect.left == 0 && rect.right == static_cast<LONG>(nX) - 1) &&
                        !fullRedraw;

    if (rect.left < m_view.left) {
      rect.left = m_view.left;
      if (rect.right < m_view.left) rect.right = m_view.left;
    }
    if (rect.right > m_view.right) rect.right = m_view.right;
    if (rect.bottom < m_view.bottom) {
      rect.bottom = m_view.bottom;
      if (rect.top < m_view.bottom) rect.top = m_view.bottom;
    }
    if (rect.top > m_view.top) rect.top = m_view.top;

    int32_t scrollDistance = 0, newWidth = 0;
    // Neither number is used on a full redraw, since both the scroll and the shift below require
    // that it is not one.
    if (fullRedraw) {
      scrollDistance = newWidth = 32767;
    } else {
      // Adds up how many pixels the new columns take. Columns sharing a start pixel count once: if
      // the previous column starts at 9, the new ones at 10, 10 and 11, and the last ends at 12,
      // the widths counted are 1 and 1, so 2 pixels are needed.
      for (LONG i = rect.left; i <= rect.right; ++i) {
        const int64_t k = Wrap(int64_t{patchFirst.x} + i, nX);
        const int32_t start = Pixel(X, k * qX);
        const int32_t end = std::min(Pixel(X, (k + 1) * qX), W - 1);
        const int32_t before = Pixel(X, (k - 1) * static_cast<int64_t>(qX));
        int16_t w = static_cast<int16_t>(end - start);
        if (w == 0) w = 1;
        const bool moved = start != before;
        // When the zone does not begin on row 0, its first column adds to the width drawn but not
        // to the distance scrolled, so the picture is not moved again for that column.
        if (moved && !(i == rect.left && first.y != 0)) scrollDistance += w;
        if (i == rect.left || moved) newWidth += w;
      }
    }

    LONG firstRow = rect.bottom, lastRow = rect.top;
    // The whole picture has to move, not just the rows of the zone, so every row of the patch is
    // visited when scrolling.
    if (scroll) {
      firstRow = 0;
      lastRow = static_cast<LONG>(nY) - 1;
    }
    int32_t shift = 0;
    if (wrapped && !fullRedraw) {
      const int64_t k = Wrap(int64_t{patchFirst.x} + rect.left, nX);
      // Places the new columns against the right edge, wherever the table would put them. With W =
      // 500, a first column at pixel 120 and 3 new pixels, the shift is 377 and they land on 497
      // to 499.
      shift = static_cast<int16_t>(static_cast<int16_t>(W) - Pixel(X, k * qX) - static_cast<int16_t>(newWidth));
    }
    if (firstRow > lastRow) return kPlotcoreDone;

    const bool yRises = Y.GetPixelsPerCell() > 0;
    const uint8_t group = m_currentGroup;
    const bool amplitude = m_source.value == eAmplitude;
    // One hold of the processor for the whole zone, not three a cell.
    CCScanDataProcessorUltrasound::Reading reading(*m_processor);
    m_absoluteContexts.resize(contexts);
    for (uint32_t c = 0; c < contexts; ++c) {
      // If the list of context indexes is shorter than the number of contexts, its first entry
      // stands in for the rest; the row loop below makes the same choice.
      m_absoluteContexts[c] = reading.AbsoluteContext(group, m_contextIndexes[c < m_contextIndexes.size() ? c : 0].first);
    }
    // The columns of a cell are the same on every row: bounds worked out once per context.
    const size_t columns = static_cast<size_t>(rect.right - rect.left + 1);
    // Two numbers per context and column, start and end with the end exclusive. A start of -1
    // marks a column that is not drawn; it cannot be mistaken for a real start, as those are
    // clamped to 0 or more.
    m_cellBounds.assign(size_t{contexts} * columns * 2, -1);
    for (uint32_t c = 0; c < contexts; ++c) {
      int32_t* bounds = m_cellBounds.data() + size_t{c} * columns * 2;
      for (LONG i = rect.left; i <= rect.right; ++i, bounds += 2) {
        // A full redraw takes the columns in patch order, without the wrapped offset of
        // patchFirst.
        const int64_t k = fullRedraw ? i : Wrap(int64_t{patchFirst.x} + i, nX);
        const int64_t xIndex = int64_t{qX} * k + (qX > 1 ? c : 0);
        int32_t x0 = Pixel(X, xIndex) + shift;
        int32_t x1 = Pixel(X, xIndex + 1) + shift;
        if (x1 < 0 || x0 >= W) continue;
        x0 = std::max(x0, 0);
        x1 = std::min(x1, W);
        // A cell too narrow for a pixel of its own still gets one: 40 to 40 becomes 40 to 41.
        // Without it, data would vanish when there are more columns than pixels.
        if (x1 <= x0) {
          if (x1 < W) {
            x1 = x0 + 1;
          } else if (x0 != 0) {
            x0 = x1 - 1;
          }
        }
        bounds[0] = x0;
        bounds[1] = x1;
      }
    }
    m_linePixels.resize(static_cast<size_t>(W));
    // One entry for each value the raw amplitude mask can give, so a masked status word can index
    // the table without a range check.
    if (m_amplitudeMemo.empty()) m_amplitudeMemo.resize(CCScanDataProcessorUltrasound::kStatusRawAmplitude + 1);
    // A new stamp forgets the last zone's amplitudes; at the stamp's wrap they are wiped.
    m_amplitudeStamp = (m_amplitudeStamp + 1) & 0xFFFFFF;
    if (m_amplitudeStamp == 0) {
      std::fill(m_amplitudeMemo.begin(), m_amplitudeMemo.end(), 0u);
      m_amplitudeStamp = 1;
    }
    // A row's records and pixels, a cell each; what the cell loops read, held here.
    m_rowRecords.resize(columns);
    m_rowColours.resize(columns);
    const DWORD** const records = m_rowRecords.data();
    uint16_t* const colours = m_rowColours.data();
    uint16_t* const linePixels = m_linePixels.data();
    const uint16_t* const palette = m_colors;
    const uint32_t* const memos = m_amplitudeMemo.data();
    const uint32_t stamp = m_amplitudeStamp;
    // A column's patch coordinate, worked out once: the scan cell of a one-line or raster scan,
    // the index cell of a helicoidal one; the row gives the other.
    const bool columnGivesScan = m_inspectionType == eGdiOneLineScan || m_inspectionType == eGdiRasterScan;
    const bool columnGivesIndex = m_inspectionType == eGdiHelicoidalScan;
    m_columnData.resize(columns);
    DWORD* const columnData = m_columnData.data();
    for (size_t i = 0; i < columns; ++i) {
      DWORD dataX = 0, dataY = 0;
      // Row 0 serves for every row here, since only the coordinate that depends on the column is
      // kept.
      DataCoordinates(rect.left + static_cast<LONG>(i), 0, patchFirst, nX, dataX, dataY);
      columnData[i] = columnGivesIndex ? dataY : dataX;
    }
    // Which cell each pixel of a row shows is the same on every row: each context's cells go to
    // the layout as lines of pixels, cells that meet or overlap in one line and a gap (the other
    // contexts' columns) starting a new one, so that what lies between is left as it was; within
    // a line the later of two overlapping cells shows.
    std::vector<SContextRuns>& contextRuns = m_contextRuns;
    std::vector<SPixelRun>& runs = m_pixelRuns;
    std::vector<uint32_t>& runCellTable = m_runCells;
    std::vector<uint32_t>& cellListTable = m_contextCells;
    std::vector<DWORD>& cellCoordinateTable = m_contextCellData;
    contextRuns.assign(contexts, SContextRuns{});
    runs.clear();
    runCellTable.clear();
    cellListTable.clear();
    cellCoordinateTable.clear();
    for (uint32_t c = 0; c < contexts; ++c) {
      SContextRuns& layout = contextRuns[c];
      layout.firstRun = runs.size();
      const int32_t* const bounds = m_cellBounds.data() + size_t{c} * columns * 2;
      int32_t runStart = 0, runEnd = 0;
      size_t runFirstCell = 0;
      const auto flush = [&] {
        // The run keeps an offset into the cell table, not a pointer, because the table may still
        // grow and move. Equal start and end mean that no run is open.
        if (runEnd > runStart) runs.push_back(SPixelRun{runStart, runEnd, runFirstCell});
        runStart = runEnd = 0;
      };
      for (size_t i = 0; i < columns; ++i) {
        const int32_t x0 = bounds[2 * i], x1 = bounds[2 * i + 1];
        if (x0 < 0) continue;
        // A cell starting exactly at the run's end continues it. Cells 0 to 3, 3 to 5 and 8 to 9
        // give two runs, 0 to 5 and 8 to 9, and pixels 5 to 7 are not touched.
        if (runEnd > runStart && (x0 < runStart || x0 > runEnd)) flush();
        if (runEnd == runStart) {
          runStart = runEnd = x0;
          runFirstCell = runCellTable.size();
        }
        if (x1 > runEnd) runCellTable.resize(runFirstCell + static_cast<size_t>(x1 - runStart));
        // Each pixel of the run notes its column; writing in column order is what lets a later
        // cell win an overlap.
        for (int32_t x = x0; x < x1; ++x) runCellTable[runFirstCell + static_cast<size_t>(x - runStart)] = i;
        runEnd = std::max(runEnd, x1);
        // cellsLeft and cellsRight come from the first and last drawn columns in column order,
        // while leftmost is the smallest start and width the sum of the cells' widths.
        if (!layout.drawn) layout.cellsLeft = x0;
        layout.cellsRight = x1;
        layout.drawn = true;
        layout.leftmost = std::min(layout.leftmost, x0);
        layout.width += x1 - x0;
      }
      flush();
      layout.endRun = runs.size();
      // The cells drawn, and the coordinate their column gives.
      layout.firstCell = cellListTable.size();
      for (size_t i = 0; i < columns; ++i) {
        if (bounds[2 * i] < 0) continue;
        // Undrawn columns are left out, so position j in the record list is not column j; the row
        // loop goes through this list to get back to the column.
        cellListTable.push_back(static_cast<uint32_t>(i));
        cellCoordinateTable.push_back(columnData[i]);
      }
      layout.cellCount = cellListTable.size() - layout.firstCell;
    }
    // Taken only now that the tables are complete, since growing a vector can move its storage.
    const uint32_t* const cellLists = cellListTable.data();
    const DWORD* const cellCoordinates = cellCoordinateTable.data();
    const SPixelRun* const pixelRuns = runs.data();
    const uint32_t* const runCells = runCellTable.data();
    int32_t lastScrolled = -1;
    for (LONG r = firstRow; r <= lastRow; ++r) {
      bool rowDrawn = false;
      int32_t rowLeft = INT32_MAX, rowWidth = 0, rowY0 = 0, rowHeight = 0;
      for (uint32_t c = 0; c < contexts; ++c) {
        const int64_t yIndex = int64_t{qY} * r + (qY > 1 ? c : 0);
        int32_t y0 = Pixel(Y, yIndex);
        int32_t y1 = Pixel(Y, yIndex + 1);
        if (y1 != y0) y1 += yRises ? -1 : 1;
        const int32_t low = std::min(y0, y1), high = std::max(y0, y1);
        if (high < 0 || low >= H) continue;
        y0 = std::clamp(y0, 0, H - 1);
        y1 = std::clamp(y1, 0, H - 1);
        // Moves one pixel line left before anything new is drawn on it. Contexts side by side
        // share y0, so without lastScrolled the second would also push away what the first had
        // just drawn. A distance of 0 needs no move, and one of W or more leaves nothing to keep.
        if (scroll && y0 != lastScrolled && scrollDistance >= 1 && scrollDistance <= W - 1) {
          m_layout.ScrollColumns(scrollDistance, W - 1, y0, y0, -scrollDistance);
          lastScrolled = y0;
        }
        const DWORD context = m_contextIndexes[c < m_contextIndexes.size() ? c : 0].first;
        const DWORD absoluteContext = m_absoluteContexts[c];
        const auto gate = m_source.gate;
        const auto& references = m_processor->ReferencesOf(absoluteContext);
        // The range test comes first so that references is not indexed with a gate beyond its end;
        // such a gate takes the path that asks IsGateSynchronized.
        const bool referenced = static_cast<DWORD>(gate) >= CCScanDataProcessorUltrasound::kGateCount ||
                                references[gate].synchronized != 0;
        // The row's records first, in one call where a column gives one coordinate and the row
        // the other.
        const SContextRuns& layout = contextRuns[c];
        const uint32_t* const cells = cellLists + layout.firstCell;
        const DWORD* const cellData = cellCoordinates + layout.firstCell;
        const size_t cellCount = layout.cellCount;
        if (columnGivesScan) {
          reading.RecordsAlongScan(static_cast<DWORD>(r), cellData, cellCount, group, context, records);
        } else if (columnGivesIndex) {
          reading.RecordsAlongIndex(static_cast<DWORD>(r), cellData, cellCount, group, context, records);
        } else {
          for (size_t j = 0; j < cellCount; ++j) {
            DWORD dataX = 0, dataY = 0;
            DataCoordinates(rect.left + static_cast<LONG>(cells[j]), r, patchFirst, nX, dataX, dataY);
            records[j] = reading.Record(dataX, dataY, group, context);
          }
        }
        // Then their pixels. An amplitude is decided from its gate's status word, which lies at
        // the same place in every record; a gate timed from another needs the whole record, and
        // without that gate's detection it reads as 0, which raw 0 gives.
        if (!amplitude) {
          for (size_t j = 0; j < cellCount; ++j) {
            colours[cells[j]] =
                palette[records[j] ? RecordColorIndex(records[j], absoluteContext, static_cast<uint16_t>(context))
                                   : kNoDataIndex];
          }
        } else if (cellCount > 0) {
          const DWORD* const probe = records[0] ? m_processor->GateStatusWord(records[0], gate) : nullptr;
          // The distance in words from the start of the first record to its status word, applied
          // to the others as an index; -1 says it was not found.
          const ptrdiff_t statusAt = probe ? probe - records[0] : -1;
          // Uses the remembered colour if it carries this zone's stamp, otherwise works it out.
          // Both callers mask raw first, which keeps it inside the table.
          const auto colourOf = [&](DWORD raw) {
            const uint32_t memo = memos[raw];
            return (memo >> 8) == stamp ? static_cast<uint8_t>(memo & 0xFF) : RawAmplitudeColorIndex(raw);
          };
          if (statusAt < 0) {
            for (size_t j = 0; j < cellCount; ++j) colours[cells[j]] = palette[kNoDataIndex];
          } else if (!referenced) {
            // Every record is found here: the status word decides alone.
            for (size_t j = 0; j < cellCount; ++j) {
              const DWORD status = records[j][statusAt];
              const bool present = (status & CCScanDataProcessorUltrasound::kStatusDataPresent) != 0;
              colours[cells[j]] = palette[present ? colourOf(status & CCScanDataProcessorUltrasound::kStatusRawAmplitude)
                                                  : kNoDataIndex];
            }
          } else {
            for (size_t j = 0; j < cellCount; ++j) {
              const DWORD* const record = records[j];
              uint8_t colour = kNoDataIndex;
              if (record && (record[statusAt] & CCScanDataProcessorUltrasound::kStatusDataPresent)) {
                DWORD raw = record[statusAt] & CCScanDataProcessorUltrasound::kStatusRawAmplitude;
                // Data that is present but lacks its reference gate's detection shows the colour
                // of amplitude 0, distinct from the no-data colour kept for missing records.
                if (!m_processor->IsGateSynchronized(record, gate, references)) raw = 0;
                colour = colourOf(raw);
              }
              colours[cells[j]] = palette[colour];
            }
          }
        }
        // The context's runs of pixels, each from the cells it shows, then the row's extent.
        for (size_t k = layout.firstRun; k < layout.endRun; ++k) {
          const SPixelRun& run = pixelRuns[k];
          const uint32_t* const cellOf = runCells + run.cells;
          // linePixels is indexed by layout column, the cell table by distance from the run's
          // start. Only the first line of the cell, y0, is written here.
          for (int32_t x = run.start; x < run.end; ++x) linePixels[x] = colours[cellOf[x - run.start]];
          m_layout.SetPixelRow(run.start, static_cast<DWORD>(run.end - run.start), y0, linePixels + run.start);
        }
        const bool drawn = layout.drawn;
        const int32_t cellsLeft = layout.cellsLeft, cellsRight = layout.cellsRight;
        // Contexts side by side share the same lines, so their extents are gathered and copied
        // once after the context loop. Contexts one above the other have lines of their own and
        // are copied straight away.
        if (drawn && horizontalSubdivided) {
          if (!rowDrawn) {
            rowY0 = y0;
            rowHeight = y1 - y0;
          }
          rowLeft = std::min(rowLeft, layout.leftmost);
          rowWidth += layout.width;
          rowDrawn = true;
        }
        if (drawn && verticalSubdivided && y1 != y0) {
          const int32_t x = scroll ? 0 : cellsLeft;
          const int32_t width = scroll ? W : cellsRight - cellsLeft;
          if (width > 0) m_layout.DuplicateLine(x, static_cast<DWORD>(width), y0, y1 - y0);
        }
      }
      if (rowDrawn && rowHeight != 0) {
        const int32_t x = scroll ? 0 : rowLeft;
        const int32_t width = scroll ? W : rowWidth;
        if (width > 0) m_layout.DuplicateLine(x, static_cast<DWORD>(width), rowY0, rowHeight);
      }
    }
    return kPlotcoreDone;
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

// Makes the view follow the zone on the axes allowed by both the caller and m_trackingMode: 0
// follows none, 1 only the horizontal and 2 only the vertical. The zone is rewritten in place even
// when the view stays put.
void CGCScanUT::AdjustViewWnd(bool trackHorizontal, bool trackVertical, CDataZone::SZone* zone) {
  if (m_trackingMode == 0 || !m_parent || !m_parent->m_hWnd || !zone) return;
  if (m_patchX == 0 || m_patchY == 0) return;
  const bool scanHorizontal = IsScanAxisAt(eXAxis);
  RECT r = zone->rectangle;
  if (!scanHorizontal) SwapRect(r);
  // The view's right and top lie one past the last cell, the zone's on the last cell, so the zone
  // is widened by one for the comparison and narrowed again below.
  r.right += 1;
  r.top += 1;
  if (m_trackingMode == 1) trackVertical = false;
  if (m_trackingMode == 2) trackHorizontal = false;
  bool movedX = false, movedY = false;
  // Returns whether the view changed. A zone covering the view replaces its extent; one passing an
  // end slides it with its width kept. View 0 to 100 with zone 98 to 104 becomes 4 to 104; view 50
  // to 150 with zone 40 to 45 becomes 40 to 140.
  auto follow = [](LONG zoneLow, LONG zoneHigh, int32_t& low, int32_t& high) {
    if (zoneHigh >= high) {
      if (zoneLow <= low) {
        const bool moved = low != zoneLow || high != zoneHigh;
        low = zoneLow;
        high = zoneHigh;
        return moved;
      }
      if (zoneHigh > high) {
        const int32_t excess = zoneHigh - high;
        low += excess;
        high += excess;
        return true;
      }
      return false;
    }
    if (zoneLow < low) {
      const int32_t width = high - low;
      low = zoneLow;
      high = zoneLow + width;
      return true;
    }
    return false;
  };
  if (trackHorizontal) movedX = follow(r.left, r.right, m_view.left, m_view.right);
  if (trackVertical) movedY = follow(r.bottom, r.top, m_view.bottom, m_view.top);
  // Once the view has moved, all of it needs drawing, so the zone handed back grows to the whole
  // view.
  if (movedX || movedY) r = RECT{m_view.left, m_view.top, m_view.right, m_view.bottom};
  // Keeps at least one cell, so that low does not exceed high; std::clamp below is undefined
  // otherwise.
  r.right = std::max(r.right - 1, r.left);
  r.top = std::max(r.top - 1, r.bottom);
  if (!scanHorizontal) SwapRect(r);
  zone->rectangle = r;
  zone->first.x = std::clamp(zone->first.x, r.left, r.right);
  zone->first.y = std::clamp(zone->first.y, r.bottom, r.top);
  if (!movedX && !movedY) return;
  const double xResolution = scanHorizontal ? m_scanResolution : m_indexResolution;
  const double yResolution = scanHorizontal ? m_indexResolution : m_scanResolution;
  auto describe = [this](eGraphicalAxisIndex axis, SScanZoomInfo& info, int32_t low, int32_t high,
                         double resolution) {
    CAxis* a = GetAxis(axis, 0);
    double start = 0;
    if (a) a->GetAxisStart(start, m_currentGroup);
    // Converts cells to axis units, counting from 0 if there is no axis. With a start of 10, a
    // resolution of 0.5 and cells 20 to 60, the zoom starts at 20 and is 20 long.
    SetZoomStruct(&info, axis, start + low * resolution, (high - low) * resolution);
  };
  if (movedX) describe(eXAxis, m_xZoom, m_view.left, m_view.right, xResolution);
  if (movedY) describe(eYAxis, m_yZoom, m_view.bottom, m_view.top, yResolution);
  // An axis that did not move is passed as 0. The structures are members, so the pointers do not
  // refer to locals of this call.
  m_parent->SendMessage(plotcore_msg::kZoomWithoutAnnounce, movedX ? reinterpret_cast<WPARAM>(&m_xZoom) : 0,
                        movedY ? reinterpret_cast<LPARAM>(&m_yZoom) : 0);
}
