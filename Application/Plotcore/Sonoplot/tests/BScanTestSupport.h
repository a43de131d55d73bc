// A B-scan or D-scan window on the simulated board, over small stored A-scans: the container's
// axes it is bound to, the container's table pool, a palette of distinct colours, and the
// frozen picture read back from the video layout one letter a pixel.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Application/Foundation/Drawlayer/CColorUtil.h"
#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/LUTPool.h"
#include "Application/Plotcore/Sonoplot/GBScan.h"
#include "Application/Plotcore/Sonoplot/tests/SonoplotFixtures.h"
#include "Application/Plotcore/tests/BoardScreenTestSupport.h"

namespace bscantest {

constexpr uint32_t kIndexId = 3004;
constexpr uint32_t kScanId = 3008;
constexpr uint32_t kTimeId = 3009;
constexpr uint32_t kUltrasoundId = 3010;
constexpr uint32_t kTofdId = 3012;
constexpr uint32_t kPaletteId = 3005;
constexpr int32_t kIndexAxisType = 7;
constexpr int32_t kScanAxisType = 13;
constexpr int32_t kTimeAxisType = 15;
constexpr PLOTCORE_STATUS kBadArgument = static_cast<PLOTCORE_STATUS>(0x80000005);

// The window with its mouse steps open to the tests.
class CTestBScan : public CGBScan {
 public:
  using CGBScan::CGBScan;
  using CGBScan::GrabObject;
  using CGBScan::ReleaseObject;
};

// Eleven positions: the rulers, the cursors, the data cursor and the gates.
inline void MakeAxis(CAxis& axis, uint32_t id, double range, int32_t type) {
  ASSERT_EQ(axis.Create(1, id), kPlotcoreDone);
  ASSERT_FALSE(PlotcoreFailed(axis.SetPosQty(11, 0)));
  for (uint32_t i = 0; i < 11; ++i) axis.SetPosInputLockedState(i, false, 0);
  ASSERT_EQ(axis.SetAxisLimits(0, range, false, true, false, 0), kPlotcoreDone);
  ASSERT_FALSE(PlotcoreFailed(axis.SetRulerLimits(0, range, true, true, false, 0)));
  ASSERT_EQ(axis.SetDataType(CAxis::eDataSample, false, 0), kPlotcoreDone);
  ASSERT_FALSE(PlotcoreFailed(axis.SetAxisType(type, false, 0)));
  ASSERT_FALSE(PlotcoreFailed(axis.SetUnitType(1, false, 0)));
}

// A window whose data area is width x height pixels: a ruler each side, the title and the palette.
inline RECT PlaceFor(int width, int height) { return RECT{0, 0, 20 + width + 30, 20 + height + 20}; }

class BScanBoardTest : public sonoplottest::SimulatedBoardTest {
 protected:
  void SetUp() override {
    SimulatedBoardTest::SetUp();
    ASSERT_TRUE(pool.SetMemoryLimit(TLUTPool<int16_t>::kNoLimit));
    ASSERT_TRUE(pool.SetMemoryType(SLUTParameters::eHeap));
    std::vector<PALETTEENTRY> entries(256);
    for (int i = 0; i < 256; ++i) {
      entries[i] = PALETTEENTRY{static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>((i * 7) & 0xFF), 0};
    }
    palette = plotcoretest::MakePalette(entries);
    parentLog = driver->Record(parent.m_hWnd);
  }
  void TearDown() override {
    scan.reset();
    processors.reset();
    SimulatedBoardTest::TearDown();
  }

  // The frozen B-scan of `cells` scan cells by `indexCells`, `samples` a group's A-scan, each a
  // scan axis unit wide and each sample a unit of the ultrasound axis.
  void MakeFrozenBScan(DWORD cells, DWORD indexCells, DWORD contexts, DWORD samples, int width, int height) {
    processors = std::make_unique<sonoplottest::ArrayDataProcessors>(cells, indexCells, std::vector<DWORD>{contexts},
                                                                     std::vector<DWORD>{samples});
    m_cells = cells;
    m_contexts = contexts;
    MakeAxis(scanAxis, kScanId, cells, kScanAxisType);
    MakeAxis(ultrasound, kUltrasoundId, samples, CGScanUT::kUltrasoundAxisType);
    MakeAxis(paletteAxis, kPaletteId, 100, CGScanUT::kAmplitudePaletteAxisType);
    Make(ePlotcore_BScan, &scanAxis, &ultrasound, width, height);
    ASSERT_FALSE(PlotcoreFailed(scan->SetPatchSize(cells, indexCells)));
    ASSERT_FALSE(PlotcoreFailed(scan->SetDataQty(static_cast<uint16_t>(samples))));
  }

  // The frozen D-scan: index positions down, each with its contexts, the ultrasound path across.
  void MakeFrozenDScan(DWORD cells, DWORD indexCells, DWORD contexts, DWORD samples, int width, int height) {
    processors = std::make_unique<sonoplottest::ArrayDataProcessors>(cells, indexCells, std::vector<DWORD>{contexts},
                                                                     std::vector<DWORD>{samples});
    m_cells = cells;
    m_contexts = contexts;
    MakeAxis(ultrasound, kUltrasoundId, samples, CGScanUT::kUltrasoundAxisType);
    MakeAxis(indexAxis, kIndexId, static_cast<double>(indexCells) * contexts, kIndexAxisType);
    MakeAxis(paletteAxis, kPaletteId, 100, CGScanUT::kAmplitudePaletteAxisType);
    Make(ePlotcore_DScan, &ultrasound, &indexAxis, width, height);
    ASSERT_FALSE(PlotcoreFailed(scan->SetRulerAscendant(CGScan::eYAxis, 0, true)));
    ASSERT_FALSE(PlotcoreFailed(scan->SetDataQty(static_cast<uint16_t>(samples))));
    names.assign(contexts, u"beam");
    ASSERT_FALSE(PlotcoreFailed(scan->SetContextNamesAndQuantity(names.data(), static_cast<uint16_t>(contexts))));
    ASSERT_FALSE(PlotcoreFailed(scan->SetPatchSize(cells, indexCells)));
  }

  void Make(ePlotcore_BScan_Type type, CAxis* x, CAxis* y, int width, int height) {
    scan = std::make_unique<CTestBScan>(type == ePlotcore_BScan ? 201000 : 201002, x, y, &paletteAxis, nullptr,
                                     &processors->ascan);
    scan->SetLUTPoolPointer(&pool);
    ASSERT_NO_FATAL_FAILURE(PlaceScan(*scan, PlaceFor(width, height), u"B"));
    const RECT data = scan->GetClientDataRect();
    ASSERT_EQ(data.right - data.left, width);
    ASSERT_EQ(data.bottom - data.top, height);
    ASSERT_EQ(scan->SetType(type), kPlotcoreDone);
    ASSERT_EQ(scan->SetPalette(palette.get()), kPlotcoreDone);
    ASSERT_EQ(scan->SetNoDataColor(RGB(0, 0, 0)), kPlotcoreDone);
  }

  // Sample s of the A-scan at (scan cell, index cell, context).
  void Put(DWORD cell, DWORD index, DWORD context, std::vector<BYTE> values) {
    BYTE* first = processors->Sample(cell, index, 0, context);
    for (size_t s = 0; s < values.size(); ++s) first[s] = values[s];
  }
  // The alignment offset of that A-scan: its entry y shows raw sample y - offset.
  void Align(DWORD cell, DWORD index, DWORD context, short offset) {
    processors->alignment[(size_t{index} * m_cells + cell) * m_contexts + context] = offset;
  }

  // The colour a data value is drawn in, as the video memory holds it.
  uint16_t Colour(BYTE value) const { return scan->GetColorTable()[scan->GetPaletteLookUp()[value]]; }

  // The data area, a letter a pixel: `legend` names the data values; '.' is anything else.
  std::vector<std::string> Picture(const std::map<BYTE, char>& legend) {
    std::map<uint16_t, char> byColour;
    for (const auto& [value, letter] : legend) {
      if (!byColour.emplace(Colour(value), letter).second) ADD_FAILURE() << "value " << int(value) << " shares a colour";
    }
    std::vector<std::string> rows;
    for (const std::string& row : Dump(scan->GetLayout())) {
      std::string letters;
      for (size_t at = 0; at + 4 <= row.size(); at += 5) {
        const uint16_t pixel = static_cast<uint16_t>(std::stoul(row.substr(at, 4), nullptr, 16));
        const auto found = byColour.find(pixel);
        letters += found == byColour.end() ? '.' : found->second;
      }
      rows.push_back(letters);
    }
    return rows;
  }

  TLUTPool<int16_t> pool;
  std::unique_ptr<CPalette> palette;
  std::unique_ptr<sonoplottest::ArrayDataProcessors> processors;
  CAxis scanAxis, ultrasound, indexAxis, paletteAxis;
  std::vector<std::u16string> names;
  std::unique_ptr<CTestBScan> scan;
  std::shared_ptr<platform::MessageLog> parentLog;
  plotcoretest::ReportRecorder reports;
  DWORD m_cells = 0;
  DWORD m_contexts = 0;
};

}  // namespace bscantest
