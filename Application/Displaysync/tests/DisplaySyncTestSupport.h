// The display updates driving a real ultrasound scans container and a real A-scan component on
// the simulated board. The container operations still to come and the phased-array component
// are recording fakes: both write into the container's own log, so one log shows the order of
// every call a handler makes.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Application/Displaysync/DataDisplayUpdates.h"
#include "Application/Displaysync/PAComponentLink.h"
#include "Application/Displaysync/tests/SetupFixture.h"
#include "Application/Plotcore/Ascanplot/UTBaseComponent.h"
#include "Application/Plotcore/Paplot/ISScanAccess.h"
#include "Application/Plotcore/Paplot/PABaseComponent.h"
#include "Application/Plotcore/Sonoplot/tests/ViewScansUTTestSupport.h"

namespace displaysynctest {

inline std::string Text(bool value) { return value ? "1" : "0"; }

class CRecordingScansControl : public IUTScansSetupControl {
 public:
  explicit CRecordingScansControl(std::vector<std::string>* log) : m_log(log) {}
  PLOTCORE_STATUS BeginGDIInit() override { return Log("BeginGDIInit"); }
  PLOTCORE_STATUS EndGDIInit() override { return Log("EndGDIInit"); }
  bool SetAScanDefinitionLock(bool on) override { return Lock("AScanLock", 0, on); }
  bool SetBScanDefinitionLock(bool on) override { return Lock("BScanLock", 1, on); }
  bool SetSScanDefinitionLock(bool on) override { return Lock("SScanLock", 2, on); }
  bool SetProbeAxisMessageLock(bool on) override { return Lock("ProbeAxisLock", 3, on); }
  void SendDSPAScanDefinition(uint8_t g, bool forced) override {
    Log("AScanDefinition " + std::to_string(g) + " " + Text(forced));
  }
  void SendDSPBScanDefinition(uint8_t g, bool forced, bool clear) override {
    Log("BScanDefinition " + std::to_string(g) + " " + Text(forced) + " " + Text(clear));
  }
  void SendDSPSScanDefinition(uint8_t g, bool forced) override {
    Log("SScanDefinition " + std::to_string(g) + " " + Text(forced));
  }
  void SendProbeAxisUpdateMessage(uint8_t g, bool forced) override {
    Log("ProbeAxisUpdate " + std::to_string(g) + " " + Text(forced));
  }
  bool IsValidLayoutID(uint32_t id) override {
    Log("IsValidLayoutID " + std::to_string(id));
    return id != CDataDisplayUpdates::kInvalidLayoutID;
  }
  PLOTCORE_STATUS SetLayout(uint32_t id) override {
    Log("SetLayout " + std::to_string(id));
    const PLOTCORE_STATUS status = id == layout ? kPlotcoreUnchanged : layoutAnswer;
    layout = id;
    return status;
  }
  PLOTCORE_STATUS UpdateLayoutWithoutValidating() override { return Log("UpdateLayoutWithoutValidating"); }
  PLOTCORE_STATUS SetBScanAcceleratedParsingState(uint8_t g, bool on) override {
    return Log("BScanParsing " + std::to_string(g) + " " + Text(on));
  }
  PLOTCORE_STATUS SetCScanSource(uint8_t pair, uint8_t c, uint8_t g, int32_t gate, int32_t source) override {
    return Log("CScanSource " + std::to_string(pair) + " " + std::to_string(c) + " " + std::to_string(g) + " " +
               std::to_string(gate) + " " + std::to_string(source));
  }
  PLOTCORE_STATUS SetCScanThicknessSource(uint8_t pair, uint8_t c, uint8_t g, int32_t gate1, int32_t mode1,
                                          int32_t gate2, int32_t mode2) override {
    return Log("CScanThickness " + std::to_string(pair) + " " + std::to_string(c) + " " + std::to_string(g) + " " +
               std::to_string(gate1) + " " + std::to_string(mode1) + " " + std::to_string(gate2) + " " +
               std::to_string(mode2));
  }
  PLOTCORE_STATUS SetStripChartThicknessSource(int32_t gate1, int32_t mode1, int32_t gate2, int32_t mode2) override {
    return Log("StripChartThickness " + std::to_string(gate1) + " " + std::to_string(mode1) + " " +
               std::to_string(gate2) + " " + std::to_string(mode2));
  }
  PLOTCORE_STATUS SetStripChartData1(int32_t v) override { return Log("StripChartData1 " + std::to_string(v)); }
  PLOTCORE_STATUS SetStripChartData2(int32_t v) override { return Log("StripChartData2 " + std::to_string(v)); }
  PLOTCORE_STATUS SetStripChartMode(int32_t v) override { return Log("StripChartMode " + std::to_string(v)); }
  PLOTCORE_STATUS SetStripChartRealTimeRange(double v) override {
    return Log("StripChartRange " + std::to_string(v));
  }
  PLOTCORE_STATUS SetStripChartPRFSpeed(int32_t v) override { return Log("StripChartPRF " + std::to_string(v)); }
  PLOTCORE_STATUS SetStripChartOrientation(int32_t v) override {
    return Log("StripChartOrientation " + std::to_string(v));
  }

  uint32_t layout = 0;
  PLOTCORE_STATUS layoutAnswer = kPlotcoreLayoutApplied;
  bool locks[4] = {false, false, false, false};
  // Status every logged setter answers.
  PLOTCORE_STATUS answer = kPlotcoreDone;

 private:
  PLOTCORE_STATUS Log(const std::string& entry) {
    m_log->push_back(entry);
    return answer;
  }
  bool Lock(const char* name, int index, bool on) {
    m_log->push_back(std::string(name) + " " + Text(on));
    const bool previous = locks[index];
    locks[index] = on;
    return previous;
  }
  std::vector<std::string>* m_log;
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
  std::unique_ptr<sonoplottest::CLoggingViewUT> view;
  std::unique_ptr<CUTBaseComponent> ascan;
  std::unique_ptr<CSetupFixture> setup;
  std::unique_ptr<CRecordingScansControl> control;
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
