// The display updates driving a real ultrasound scans container with its B-scan, C-scans and strip
// chart, and a real A-scan component, on the simulated board. The container writes its steps, the
// requests it passes on and its window's hide and show into one log; the phased-array component
// is a recording fake writing into the same log, or the real one.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Application/Displaysync/DataDisplayUpdates.h"
#include "Application/Displaysync/PAComponentLink.h"
#include "Application/Displaysync/tests/SetupFixture.h"
#include "Application/Plotcore/Ascanplot/UTBaseComponent.h"
#include "Application/Plotcore/Paplot/ISScanAccess.h"
#include "Application/Plotcore/Paplot/PABaseComponent.h"
#include "Application/Plotcore/Sonoplot/GCScanUT.h"
#include "Application/Plotcore/Sonoplot/StripChartScanUT.h"
#include "Application/Plotcore/Sonoplot/tests/UltrasoundScanTestSupport.h"
#include "Application/Plotcore/Sonoplot/tests/ViewScansUTLayoutSupport.h"
#include "Application/Plotcore/Sonoplot/tests/ViewScansUTTestSupport.h"

namespace displaysynctest {

inline std::string Text(bool value) { return value ? "1" : "0"; }

// The container of the tests: its own B-scan, the two C-scans of its one pair and the strip chart,
// made on its axes when it is created; its steps written down as the logging container writes
// them, and the window's hide and show, which open and close an init block.
class CSyncViewUT : public sonoplottest::CLayoutViewUT {
 public:
  ~CSyncViewUT() override;
  // Written down, then laid out as the container lays out.
  PLOTCORE_STATUS UpdateScansPosVSLayout(uint32_t id) override {
    log.push_back("UpdateScansPosVSLayout " + std::to_string(id));
    return CLayoutViewUT::UpdateScansPosVSLayout(id);
  }
  using CLayoutViewUT::SetPaletteEntries;
  using CLayoutViewUT::SetSpecialColors;
  PLOTCORE_STATUS SetPaletteEntries(uint32_t type, const PALETTEENTRY* entries, uint32_t count) override {
    log.push_back("SetPaletteEntries " + std::to_string(type));
    return CLayoutViewUT::SetPaletteEntries(type, entries, count);
  }
  PLOTCORE_STATUS SetSpecialColors(uint32_t type, const PALETTEENTRY* colors, uint32_t count) override {
    log.push_back("SetSpecialColors " + std::to_string(type) + " " + std::to_string(count));
    return CLayoutViewUT::SetSpecialColors(type, colors, count);
  }

  // Made by CreateScans. The B-scan is a plain ultrasound scan: the container defines it to the DSP
  // like any B-scan, and its own drawing is not what the display updates set.
  std::unique_ptr<sonoplottest::CTestScanUT> bscan;
  std::unique_ptr<CGCScanUT> cscans[2];
  std::unique_ptr<CStripChartScanUT> stripChart;

 protected:
  PLOTCORE_STATUS CreateScans() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_SHOWWINDOW) log.push_back(wParam ? "Shown" : "Hidden");
    return CLayoutViewUT::WindowProc(message, wParam, lParam);
  }

 private:
  std::vector<CGScan*> OwnScans() const;
};

// Writes the group of each DSP definition request the container passes on to the components.
struct SDefinitionEventLog : IEventHandler<uint8_t, int32_t> {
  SDefinitionEventLog(std::vector<std::string>* log, std::string name) : log(log), name(std::move(name)) {}
  void Invoke(uint8_t group, int32_t) override { log->push_back(name + " " + std::to_string(group)); }
  bool IsEqual(const IEventHandler<uint8_t, int32_t>* other) const override { return other == this; }
  std::vector<std::string>* log;
  std::string name;
};

class CRecordingPAComponent : public IPAComponentSetupControl {
 public:
  explicit CRecordingPAComponent(std::vector<std::string>* log) : m_log(log) {}
  PLOTCORE_STATUS GetLayoutIDFromLayoutIndex(const unsigned long& index, unsigned long& id) override {
    if (index > 2) return kPlotcoreBadArgument;
    id = 5000 + index;
    return kPlotcoreDone;
  }
  CISScanAccess* GetSScanAccess() override { return access; }
  PLOTCORE_STATUS UpdateContextCursorFromDSP(uint8_t g) override { return Log("PA CursorFromDSP " + std::to_string(g)); }
  PLOTCORE_STATUS SetSScanInterpolation(uint8_t g, bool on) override {
    return Log("PA Interpolation " + std::to_string(g) + " " + Text(on));
  }
  PLOTCORE_STATUS SetProbePosition(uint8_t g, double start, double end) override {
    return Log("PA ProbePosition " + std::to_string(g) + " " + std::to_string(start) + " " + std::to_string(end));
  }
  PLOTCORE_STATUS SetProbeAxisType(uint8_t g, uint32_t type) override {
    return Log("PA ProbeAxisType " + std::to_string(g) + " " + std::to_string(type));
  }
  uint32_t DspViewPortId(uint32_t s) override {
    m_log->push_back("PA ViewPort " + std::to_string(s));
    return s < viewPorts.size() ? viewPorts[s] : 0xFFFFFFFF;
  }
  bool DspUtRequestSScanDimension(uint32_t viewPort, double dimensions[4]) override {
    m_log->push_back("PA Dimension " + std::to_string(viewPort));
    for (int i = 0; i < 4; ++i) dimensions[i] = dimension[i];
    return dimensionAnswer;
  }

  CISScanAccess* access = nullptr;
  std::vector<uint32_t> viewPorts;
  double dimension[4] = {0, 0, 0, 0};
  bool dimensionAnswer = true;
  PLOTCORE_STATUS answer = kPlotcoreDone;

 private:
  PLOTCORE_STATUS Log(const std::string& entry) {
    m_log->push_back(entry);
    return answer;
  }
  std::vector<std::string>* m_log;
};

// Two groups of two contexts in the setup and in the container, group 0 current and shown.
class DisplaySyncTest : public sonoplottest::SimulatedBoardTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // The container's log from here on, without the entries not listed in `only` when given.
  std::vector<std::string> Log(std::initializer_list<const char*> only = {}) const;
  void ClearLog() { view->log.clear(); }
  // The real phased-array component, initialised in the container, in place of the fake.
  void UseRealPAComponent();

  CAScanDataProcessorUltrasound processor;
  std::unique_ptr<CSyncViewUT> view;
  std::unique_ptr<CUTBaseComponent> ascan;
  std::unique_ptr<CSetupFixture> setup;
  std::unique_ptr<CRecordingPAComponent> pa;
  CCScanDataProcessorUltrasound cscanProcessor;
  CAScanDataProcessorUltrasound paProcessor;
  std::unique_ptr<CPABaseComponent> paComponent;
  std::unique_ptr<CPAComponentLink> paLink;
  std::unique_ptr<CDataDisplayUpdates> updates;
  std::shared_ptr<platform::MessageLog> mainLog;
  plotcoretest::ReportRecorder reports;
  double angleFactors[2] = {2.0, 4.0};
  double probeFactors[2] = {1000.0, 10.0};
  double distanceFactor = 1000.0;
};

}  // namespace displaysynctest
