// The ultrasound scans container with its own layouts and DSP view ports at work, and the scans
// the tests lay out: windows of the graphic library under the type identifiers of the container's
// scans and of the components' A-scans, S-scans and calibration scans.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/Sonoplot/tests/UltrasoundScanTestSupport.h"
#include "Application/Plotcore/Sonoplot/tests/ViewScansUTTestSupport.h"

namespace sonoplottest {

constexpr uint32_t kAScanType = 301000, kSScanType = 101000, kCalibrationPositionType = 101001,
                   kCalibrationSensitivityType = 101002;
constexpr uint32_t kBScanType = 201000, kCScanType = 201001, kDScanType = 201002, kFFTType = 201003;
constexpr uint32_t kNone = 0xFFFFFFFF;

class CLayoutViewUT : public CLoggingViewUT {
 public:
  CLayoutViewUT() {
    m_ascanTypeId = kAScanType;
    m_sscanTypeId = kSScanType;
    m_calibrationPositionTypeId = kCalibrationPositionType;
    m_calibrationSensitivityTypeId = kCalibrationSensitivityType;
  }
  using CGViewScansUT::AdjustRulersState;
  using CGViewScansUT::m_scans;
  using CGViewScansUT::m_dspViewPorts;
  PLOTCORE_STATUS ShowScansVSLayout(uint32_t id) override { return CGViewScansUT::ShowScansVSLayout(id); }
  PLOTCORE_STATUS UpdateScansPosVSLayout(uint32_t id) override { return CGViewScansUT::UpdateScansPosVSLayout(id); }
  PLOTCORE_STATUS CreateLayouts() override { return CGViewScansUT::CreateLayouts(); }
  PLOTCORE_STATUS CallShowScansVSLayout(uint32_t id) { return ShowScansVSLayout(id); }
  PLOTCORE_STATUS CallUpdateScansPosVSLayout(uint32_t id) { return UpdateScansPosVSLayout(id); }
  // A scan in both scan lists, the base's and the ultrasound one, owned by neither.
  void Register(CGScan* scan) {
    m_scans.push_back(new SScanOwner{scan, 0});
    m_utScans.push_back(new SScanOwner{scan, 0});
  }
};

// An ultrasound scan that keeps what its rulers, palette, cursor value boxes and title were last
// told, all on at first.
class CRulerScanUT : public CTestScanUT {
 public:
  using CTestScanUT::CTestScanUT;
  PLOTCORE_STATUS ActivateGraphicalAxisObjects(eGraphicalAxisIndex index, bool show) override {
    if (index <= eZAxis) axes[index] = show;
    return CTestScanUT::ActivateGraphicalAxisObjects(index, show);
  }
  PLOTCORE_STATUS ShowPalette(const bool& show, const bool& update) override {
    palette = show;
    return CTestScanUT::ShowPalette(show, update);
  }
  PLOTCORE_STATUS ShowCursorTextBox(int index, bool show) override {
    if (index >= 0 && index < 4) boxes[index] = show;
    return CTestScanUT::ShowCursorTextBox(index, show);
  }
  PLOTCORE_STATUS ShowTitle(const bool& show, const bool& update) override {
    title = show;
    return CTestScanUT::ShowTitle(show, update);
  }
  // What is off: "X- Z- P- b0- b1- T-"; empty when all is on.
  std::string Off() const {
    std::string off;
    auto note = [&](bool on, const std::string& name) {
      if (!on) off += (off.empty() ? "" : " ") + name + "-";
    };
    note(axes[0], "X");
    note(axes[1], "Y");
    note(axes[2], "Z");
    note(palette, "P");
    for (int i = 0; i < 4; ++i) note(boxes[i], "b" + std::to_string(i));
    note(title, "T");
    return off;
  }
  void Reset() {
    axes[0] = axes[1] = axes[2] = palette = title = true;
    boxes[0] = boxes[1] = boxes[2] = boxes[3] = true;
  }
  bool axes[3] = {true, true, true};
  bool palette = true;
  bool boxes[4] = {true, true, true, true};
  bool title = true;
};

// Scans made on axes of their own; the container goes before them.
struct SLaidOutScans {
  SLaidOutScans() {
    MakeScanAxis(ultrasound, 3010, 100, 16, 11);
    MakeScanAxis(scanAxis, 3008, 100, 13, 11);
    MakeScanAxis(amplitude, 3000, 100, 8, 11);
  }
  // A created scan of that type, showing `group`, inactive until a layout shows it.
  CRulerScanUT* Make(uint32_t type, CWnd& parent, CViewportManager& manager, UINT windowId, uint8_t group = 0,
                    const RECT& place = RECT{0, 0, 120, 90}, CAxis* x = nullptr) {
    auto scan = std::make_unique<CRulerScanUT>(type, x ? x : &ultrasound, &scanAxis, &amplitude, nullptr, nullptr);
    EXPECT_EQ(scan->Create(place, &parent, windowId, CGWndObject::eDeviceContextWindow, &manager), kPlotcoreDone);
    scan->SetCurrentGroup(group);
    scan->SetActive(false);
    scans.push_back(std::move(scan));
    return scans.back().get();
  }
  CAxis ultrasound, scanAxis, amplitude;
  std::vector<std::unique_ptr<CRulerScanUT>> scans;
};

}  // namespace sonoplottest
