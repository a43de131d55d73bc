// A C-scan window over a patch of 8-bit cells, coloured through a 256-entry table along the Z
// limits and drawn cell by cell through its two lookup tables into a 16-bit frame of the data
// area (and into its video layout when there is one); it logs the operations the base calls.
// Also the part of a scans container a C-scan needs: the configured lookup-table pool.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Application/Plotcore/GCScan.h"
#include "Application/Plotcore/LUTPool.h"
#include "Platform/Mfc/GdiObject.h"
#include "System/Videochip/CGxLayout.h"

namespace plotcoretest {

// The pool as the scans container sets it up: no memory limit, tables on the heap.
struct CScanPoolOwner {
  CScanPoolOwner() {
    pool.SetMemoryLimit(TLUTPool<int16_t>::kNoLimit);
    pool.SetMemoryType(SLUTParameters::eHeap);
  }
  TLUTPool<int16_t> pool;
};

inline uint16_t Rgb565(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

class CPatchCScan : public CGCScan {
 public:
  using CGCScan::CGCScan;

  // Cells row by row, patchX per row.
  void SetCells(std::vector<uint8_t> cells) { m_cells = std::move(cells); }
  const std::vector<uint16_t>& Frame() const { return m_frame; }
  int FrameWidth() const { return m_frameWidth; }
  int FrameHeight() const { return m_frameHeight; }
  uint16_t FrameAt(int x, int y) const { return m_frame[static_cast<size_t>(y) * m_frameWidth + x]; }
  uint16_t ColorOf(uint8_t value) const { return m_colors[value]; }

  // One data update: the pending tables are fetched, then every visible cell drawn.
  void Render() {
    RequestXLUTIndex();
    RequestYLUTIndex();
    SizeFrame();
    std::fill(m_frame.begin(), m_frame.end(), uint16_t{0});
    const TLookUpTable<int16_t>* xs = m_lutPool ? m_lutPool->GetLUT(static_cast<unsigned long>(m_xIndex)) : nullptr;
    const TLookUpTable<int16_t>* ys = m_lutPool ? m_lutPool->GetLUT(static_cast<unsigned long>(m_yIndex)) : nullptr;
    if (m_xIndex == kNoTable || m_yIndex == kNoTable || !xs || !ys || !xs->GetEntries() || !ys->GetEntries() ||
        m_cells.size() < size_t{m_patchX} * m_patchY) {
      Show();
      return;
    }
    CellOfPixel(*xs, m_frameWidth, m_patchX, m_columnCell);
    CellOfPixel(*ys, m_frameHeight, m_patchY, m_rowCell);
    m_row.resize(static_cast<size_t>(m_frameWidth));
    long lastCellRow = -1;
    for (int y = 0; y < m_frameHeight; ++y) {
      uint16_t* out = m_frame.data() + static_cast<size_t>(y) * m_frameWidth;
      const long cellRow = m_rowCell[static_cast<size_t>(y)];
      if (cellRow < 0) continue;
      if (cellRow != lastCellRow) {
        const uint8_t* cells = m_cells.data() + static_cast<size_t>(cellRow) * m_patchX;
        for (int x = 0; x < m_frameWidth; ++x) {
          const long cell = m_columnCell[static_cast<size_t>(x)];
          m_row[static_cast<size_t>(x)] = cell < 0 ? uint16_t{0} : m_colors[cells[cell]];
        }
        lastCellRow = cellRow;
      }
      std::memcpy(out, m_row.data(), m_row.size() * sizeof(uint16_t));
    }
    Show();
  }

  std::vector<std::string> calls;

 protected:
  PLOTCORE_STATUS Clear() override {
    calls.push_back("Clear");
    std::fill(m_frame.begin(), m_frame.end(), uint16_t{0});
    return kPlotcoreDone;
  }
  PLOTCORE_STATUS UpdateLUT() override {
    calls.push_back("UpdateLUT");
    PALETTEENTRY entries[256] = {};
    const UINT count = m_palette ? m_palette->GetPaletteEntries(0, 256, entries) : 0;
    for (int v = 0; v < 256; ++v) {
      // The value's place on the shown Z range picks the palette entry.
      double place = m_zRulerRange != 0 ? (v - m_zRulerStart) / m_zRulerRange : 0;
      place = std::clamp(place, 0.0, 1.0);
      if (count == 0) {
        m_colors[v] = Rgb565(static_cast<uint8_t>(place * 255), static_cast<uint8_t>(place * 255),
                             static_cast<uint8_t>(place * 255));
        continue;
      }
      const PALETTEENTRY& e = entries[static_cast<UINT>(place * (count - 1) + 0.5)];
      m_colors[v] = Rgb565(e.peRed, e.peGreen, e.peBlue);
    }
    return kPlotcoreDone;
  }
  PLOTCORE_STATUS UpdateScanAxis() override {
    calls.push_back("UpdateScanAxis");
    return kPlotcoreDone;
  }
  PLOTCORE_STATUS UpdateResols() override {
    calls.push_back("UpdateResols");
    return kPlotcoreDone;
  }
  PLOTCORE_STATUS ResizeLUTs() override {
    calls.push_back("ResizeLUTs");
    m_xParameters.cellCount = static_cast<uint32_t>(m_patchX);
    m_yParameters.cellCount = static_cast<uint32_t>(m_patchY);
    UpdateXLUT();
    UpdateYLUT();
    return kPlotcoreDone;
  }

 public:
  using CGCScan::RequestXLUTIndex;
  using CGCScan::RequestYLUTIndex;
  using CGCScan::UpdateZLimits;
  using CGCScan::UpdateXLUT;
  using CGCScan::UpdateYLUT;

 private:
  void SizeFrame() {
    m_frameWidth = static_cast<int>(m_dataRect.right - m_dataRect.left);
    m_frameHeight = static_cast<int>(m_dataRect.bottom - m_dataRect.top);
    m_frame.resize(static_cast<size_t>(std::max(0, m_frameWidth)) * static_cast<size_t>(std::max(0, m_frameHeight)));
  }
  // For each pixel of one direction the cell drawn there, -1 for none: a cell covers the pixels
  // from its entry up to the next cell's entry, in the pixel direction of its table.
  static void CellOfPixel(const TLookUpTable<int16_t>& table, int size, unsigned long cells, std::vector<long>& out) {
    out.assign(static_cast<size_t>(std::max(0, size)), -1);
    const SLUTParameters& p = table.GetParameters();
    const long start = static_cast<long>(p.visibleStart);
    const long direction = p.visibleLength < 0 ? -1 : 1;
    const long first = std::max<long>(0, table.GetFirstVisibleCell());
    const long last = std::min<long>(static_cast<long>(cells), table.GetFirstVisibleCell() + table.GetEntryCount());
    for (long cell = first; cell < last; ++cell) {
      long from = table.CellPixel(cell);
      long to = cell + 1 < last ? table.CellPixel(cell + 1) : static_cast<long>(p.visibleLength);
      if (direction < 0) {
        from = -from;
        to = -to;
      }
      for (long i = std::max<long>(0, from); i < std::min<long>(to, size); ++i) {
        out[static_cast<size_t>(start + direction * i)] = cell;
      }
    }
  }
  void Show() {
    if (m_layout.IsCreated() && !m_frame.empty()) {
      m_layout.BitBlt(m_frame.data(), 0, 0, static_cast<WORD>(m_frameWidth), static_cast<WORD>(m_frameHeight), FALSE);
    }
  }

  std::vector<uint8_t> m_cells;
  uint16_t m_colors[256] = {};
  std::vector<uint16_t> m_frame;
  int m_frameWidth = 0;
  int m_frameHeight = 0;
  std::vector<long> m_columnCell;
  std::vector<long> m_rowCell;
  std::vector<uint16_t> m_row;
};

}  // namespace plotcoretest
