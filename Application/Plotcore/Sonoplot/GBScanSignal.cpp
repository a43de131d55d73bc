// The frozen B-scan and D-scan, redrawn from the stored A-scans into the video layout.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "Application/Plotcore/GCommonTools.h"
#include "Application/Plotcore/LUTPool.h"
#include "Application/Plotcore/Sonoplot/GBScan.h"
#include "Application/Plotcore/Sonoplot/GBScanReport.h"
#include "Application/Signalworks/CAScanDataProcessorUltrasound.h"

namespace {

// From this many data entries per pixel on, only every second sample is read.
struct SParsingStep {
  double ratio;
  uint32_t increment;
};
constexpr SParsingStep kParsingSteps[] = {{2.0, 2}};

// One opened A-scan: display entry y shows raw sample y - offset, and only while that sample
// exists; anything else shows 0.
class CAScanLine {
 public:
  CAScanLine(CAScanDataProcessorUltrasound& processor, DWORD first, DWORD second, DWORD group, DWORD context,
             DWORD samples)
      : m_processor(processor), m_samples(samples) {
    m_processor.SetCurrentPosition(first, second, group, context, m_handle);
    short offset = 0;
    m_processor.GetAScanRAWData(m_handle, &m_raw, &offset);
    m_offset = offset;
    if (!m_raw) m_samples = 0;
  }
  ~CAScanLine() { m_processor.CloseHDATA(m_handle); }
  CAScanLine(const CAScanLine&) = delete;
  CAScanLine& operator=(const CAScanLine&) = delete;

  uint8_t Value(int64_t entry) const {
    const int64_t sample = entry - m_offset;
    return sample >= 0 && sample < static_cast<int64_t>(m_samples) ? m_raw[sample] : 0;
  }

 private:
  CAScanDataProcessorUltrasound& m_processor;
  HDATA m_handle = 0;
  BYTE* m_raw = nullptr;
  int64_t m_offset = 0;
  DWORD m_samples = 0;
};

DWORD Wrap(int64_t value, uint32_t modulus) {
  const int64_t r = value % static_cast<int64_t>(modulus);
  return static_cast<DWORD>(r < 0 ? r + modulus : r);
}

}  // namespace

struct CGBScan::SRedraw {
  const TLookUpTable<int16_t>* x = nullptr;
  const TLookUpTable<int16_t>* y = nullptr;
  int64_t xFirst = 0, xLast = -1;
  int64_t yFirst = 0, yLast = -1;
  int width = 0, height = 0;
  DWORD samples = 0;
};

int CGBScan::PixelOfEntry(const TLookUpTable<int16_t>& table, int64_t entry) {
  const int64_t i = entry - table.GetFirstVisibleCell();
  const SLUTParameters& p = table.GetParameters();
  if (i < 0) return p.belowValue;
  if (i >= static_cast<int64_t>(table.GetEntryCount()) || !table.GetEntries()) return p.aboveValue;
  return static_cast<int>(p.visibleStart) + table.GetEntries()[i];
}

uint32_t CGBScan::GetParsingRatioFromDataPerPixelRatio(double ratio) {
  for (size_t i = std::size(kParsingSteps); i-- > 0;) {
    if (ratio >= kParsingSteps[i].ratio) return kParsingSteps[i].increment;
  }
  return 1;
}

uint32_t CGBScan::CalculateDataParsingIncrement(uint32_t entries, uint32_t pixels) {
  if (pixels == 0) return 1;
  return GetParsingRatioFromDataPerPixelRatio(static_cast<double>(entries) / pixels);
}

uint32_t CGBScan::GetDataParsingIncrement(uint32_t entries, double pixels) const {
  if (!m_acceleratedParsing) return 1;
  // A descending ruler has a negative count and is always read sample by sample.
  const double whole = std::trunc(pixels);
  return CalculateDataParsingIncrement(entries, whole > 0 ? static_cast<uint32_t>(whole) : 0xFFFFFFFF);
}

void CGBScan::GetEntryPixelDScan(const TLookUpTable<int16_t>& table, int64_t entry, int low, int high, int& start,
                                 int& count) {
  start = PixelOfEntry(table, entry);
  int end = PixelOfEntry(table, entry + 1);
  if (end != start) end += table.GetPixelsPerCell() >= 0 ? -1 : 1;
  if (end < start) std::swap(start, end);
  start = std::max(start, low);
  end = std::min(end, high);
  count = end - start + 1;
}

bool CGBScan::BeginRedraw(SRedraw& redraw) {
  if (!m_active || !m_ascanProcessor) return false;
  std::memset(m_compressed, 0, m_compressedUsed);
  RequestXLUTIndex();
  RequestYLUTIndex();
  // No picture without both tables, cells on both patch directions and a data area.
  if (!m_lutPool || m_xLUT.index == kNoTable || m_yLUT.index == kNoTable) return false;
  redraw.x = m_lutPool->GetLUT(static_cast<unsigned long>(m_xLUT.index));
  redraw.y = m_lutPool->GetLUT(static_cast<unsigned long>(m_yLUT.index));
  if (!redraw.x || !redraw.y || !redraw.x->GetEntries() || !redraw.y->GetEntries()) return false;
  if (m_cellsAlong == 0 || m_cellsAcross == 0) return false;
  redraw.width = m_dataRect.right - m_dataRect.left;
  redraw.height = m_dataRect.bottom - m_dataRect.top;
  if (redraw.width <= 0 || redraw.height <= 0) return false;
  // Only entries that stand for data: a table may reach past its entry quantity.
  const auto bounds = [](const TLookUpTable<int16_t>& t, int64_t& first, int64_t& last) {
    first = std::max<int64_t>(t.GetFirstVisibleCell(), 0);
    last = std::min<int64_t>(int64_t{t.GetFirstVisibleCell()} + t.GetEntryCount() - 1,
                             int64_t{t.GetParameters().cellCount} - 1);
  };
  bounds(*redraw.x, redraw.xFirst, redraw.xLast);
  bounds(*redraw.y, redraw.yFirst, redraw.yLast);
  if (redraw.xLast < redraw.xFirst || redraw.yLast < redraw.yFirst) return false;
  redraw.samples = m_ascanProcessor->GetDataQuantities(m_currentGroup);
  return true;
}

void CGBScan::UpdateBScanTypeSignal(uint32_t& cutCell, POINT& patchFirst) {
  try {
    SRedraw r;
    if (!BeginRedraw(r)) return;
    const uint32_t increment =
        GetDataParsingIncrement(static_cast<uint32_t>(r.yLast - r.yFirst + 1), r.y->GetParameters().visibleLength);
    const int rows = std::min<int>(r.height, static_cast<int>(kCompressedSize));
    // The sample rows once, for every A-scan.
    std::vector<int> rowOf;
    std::vector<int64_t> entries;
    for (int64_t y = r.yFirst;; y = (y != r.yLast && y + increment > r.yLast) ? r.yLast : y + increment) {
      entries.push_back(y);
      rowOf.push_back(PixelOfEntry(*r.y, y));
      if (y == r.yLast) break;
    }
    const auto paint = [&](int row, int column, int width, uint8_t value) {
      if (row < 0 || row >= rows) return;
      const int from = std::max(column, 0);
      const int to = std::min(column + width, r.width);
      if (to <= from) return;
      m_layout.SetPixels(from, static_cast<DWORD>(to - from), row, m_colorTable[m_paletteLUT[value]]);
    };
    // The A-scans' columns are gathered into runs along each row, and a row's run goes to the
    // layout in one call: a call per pixel would take the layout's lock 160,000 times.
    const size_t stride = static_cast<size_t>(r.width);
    m_rowPixels.resize(static_cast<size_t>(std::max(rows, 0)) * stride);
    m_runFrom.assign(static_cast<size_t>(std::max(rows, 0)), 0);
    m_runTo.assign(static_cast<size_t>(std::max(rows, 0)), 0);
    const auto flushRow = [&](int row) {
      int& from = m_runFrom[static_cast<size_t>(row)];
      int& to = m_runTo[static_cast<size_t>(row)];
      if (to > from) {
        m_layout.SetPixelRow(from, static_cast<DWORD>(to - from), row,
                             m_rowPixels.data() + static_cast<size_t>(row) * stride + static_cast<size_t>(from));
      }
      from = to = 0;
    };
    const auto gather = [&](int row, int column, int width, uint8_t value) {
      if (row < 0 || row >= rows) return;
      const int from = std::max(column, 0);
      const int to = std::min(column + width, r.width);
      if (to <= from) return;
      int& runFrom = m_runFrom[static_cast<size_t>(row)];
      int& runTo = m_runTo[static_cast<size_t>(row)];
      // A run that does not carry on where the last ended goes out first, keeping the order.
      if (runTo > runFrom && runTo != from) flushRow(row);
      if (runTo <= runFrom) runFrom = from;
      uint16_t* line = m_rowPixels.data() + static_cast<size_t>(row) * stride;
      std::fill(line + from, line + to, m_colorTable[m_paletteLUT[value]]);
      runTo = to;
    };
    DWORD first = Wrap(int64_t{patchFirst.x} + r.xFirst, m_cellsAlong);
    const DWORD second = Wrap(int64_t{patchFirst.y} + cutCell, m_cellsAcross);
    const DWORD context = m_context.first;
    int previousLine = -1;
    bool havePrevious = false;
    for (int64_t x = r.xFirst; x <= r.xLast; ++x) {
      const int line = PixelOfEntry(*r.x, x);
      const int step = line - previousLine;
      {
        CAScanLine ascan(*m_ascanProcessor, first, second, m_currentGroup, context, r.samples);
        int lastRow = -1;
        for (size_t k = 0; k < entries.size(); ++k) {
          const int row = rowOf[k];
          if (row < 0 || row >= rows) continue;
          const uint8_t value = ascan.Value(entries[k]);
          if (row == lastRow) {
            // Samples sharing a row are merged.
            m_compressed[row] = CompressValue(m_compressed[row], value);
            continue;
          }
          // The previous A-scan's value of this row, up to this A-scan's column.
          if (havePrevious && previousLine != line) gather(row, previousLine, step, m_compressed[row]);
          m_compressed[row] = value;
          lastRow = row;
        }
      }
      previousLine = line;
      havePrevious = true;
      first = (first + 1) % m_cellsAlong;
    }
    for (int row = 0; row < rows; ++row) flushRow(row);
    // The last A-scan reaches the right edge; rows between sample rows repeat the row above.
    const int step = r.width - previousLine;
    int lastRow = -1;
    for (int row : rowOf) {
      if (row < 0 || row >= rows || row == lastRow) continue;
      paint(row, previousLine, step, m_compressed[row]);
      if (lastRow != -1 && row > lastRow + 1) {
        m_layout.DuplicateLine(0, static_cast<DWORD>(r.width), lastRow, row - lastRow - 1);
      }
      lastRow = row;
    }
    if (lastRow != -1 && r.height - 1 > lastRow) {
      m_layout.DuplicateLine(0, static_cast<DWORD>(r.width), lastRow, r.height - 1 - lastRow);
    }
  } catch (...) {
    PlotcoreReport(sonoplot::BScanSource(), __LINE__);
  }
}

void CGBScan::UpdateDScanTypeSignal(uint32_t& cutCell, POINT& patchFirst) {
  try {
    SRedraw r;
    if (!BeginRedraw(r)) return;
    const uint32_t increment =
        GetDataParsingIncrement(static_cast<uint32_t>(r.xLast - r.xFirst + 1), r.x->GetParameters().visibleLength);
    const int columns = std::min<int>(r.width, static_cast<int>(kCompressedSize));
    // The column band of every sample read, once for every line.
    struct SSample {
      int64_t entry;
      int column, count;
    };
    std::vector<SSample> samples;
    for (int64_t x = r.xFirst;; x = (x != r.xLast && x + increment > r.xLast) ? r.xLast : x + increment) {
      SSample s{x, 0, 0};
      GetEntryPixelDScan(*r.x, x, 0, columns - 1, s.column, s.count);
      if (s.count > 0) samples.push_back(s);
      if (x == r.xLast) break;
    }
    // A D-scan shows every context of each position, another cut the current context alone.
    const bool allContexts = m_type == ePlotcore_DScan && m_contextQty != 0;
    const uint32_t contexts = allContexts ? m_contextQty : 1;
    const DWORD first = Wrap(int64_t{patchFirst.x} + cutCell, m_cellsAcross);
    for (int64_t line = r.yFirst; line <= r.yLast; ++line) {
      int row = 0, rowCount = 0;
      GetEntryPixelDScan(*r.y, line, 0, r.height - 1, row, rowCount);
      if (rowCount <= 0) continue;
      // The table holds one line per position and context.
      const int64_t position = line / contexts;
      const DWORD context = allContexts ? static_cast<DWORD>(line % contexts) : m_context.first;
      const DWORD second = Wrap(int64_t{patchFirst.y} + position, m_cellsAlong);
      CAScanLine ascan(*m_ascanProcessor, first, second, m_currentGroup, context, r.samples);
      int column = -1, count = 0;
      uint8_t value = 0;
      const auto flush = [&] {
        if (count > 0) m_layout.SetPixels(column, static_cast<DWORD>(count), row, m_colorTable[m_paletteLUT[value]]);
      };
      for (const SSample& s : samples) {
        const uint8_t v = ascan.Value(s.entry);
        if (s.column == column) {
          value = CompressValue(value, v);
          continue;
        }
        flush();
        column = s.column;
        count = s.count;
        value = v;
      }
      flush();
      if (rowCount >= 2) m_layout.DuplicateLine(0, static_cast<DWORD>(r.width), row, rowCount - 1);
    }
  } catch (...) {
    PlotcoreReport(sonoplot::BScanSource(), __LINE__);
  }
}

uint8_t CGBScan::CompressValue(uint8_t held, uint8_t value) const {
  if (m_dataRectified) return value > held ? value : held;
  // Bipolar samples: the larger magnitude as signed 8-bit numbers.
  const int a = std::abs(static_cast<int>(static_cast<int8_t>(value)));
  const int b = std::abs(static_cast<int>(static_cast<int8_t>(held)));
  return a > b ? value : held;
}
