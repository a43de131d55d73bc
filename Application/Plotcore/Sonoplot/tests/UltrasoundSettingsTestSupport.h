// What the tests of the container's ultrasound and gate settings share: a logging container
// whose per-scan steps reach real ultrasound scans, and a created one with a few such scans.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/Sonoplot/GScanUT.h"
#include "Application/Plotcore/Sonoplot/tests/UltrasoundScanTestSupport.h"
#include "Application/Plotcore/Sonoplot/tests/ViewScansUTTestSupport.h"

namespace sonoplottest {

constexpr PLOTCORE_STATUS kUnchanged = 0x70000001;
constexpr PLOTCORE_STATUS kNotApplicable = static_cast<PLOTCORE_STATUS>(0x80000001);

// An ultrasound scan whose gate settings the tests can read.
class CSettingsScanUT : public CTestScanUT {
 public:
  using CTestScanUT::CTestScanUT;
  using CGScanUT::m_ascanSynchro;
  using CGScanUT::m_gateReferences;
  using CGScanUT::m_gatesGrabbable;
  using CGScanUT::m_gateTolerance;
  // The tables a C-scan or the strip chart was handed, as they hold them.
  std::shared_ptr<SContextTables> table;
  uint16_t tableCount = 0;
};

// The logging container whose per-scan pushers give the scan its group's value, as the
// container's scan creation does, and which can pretend an axis is missing or a step fails.
class CSettingsViewUT : public CLoggingViewUT {
 public:
  using Owner = CGViewScans::SScanOwner;
  using CGViewScans::m_groups;
  using CGViewScans::m_scans;
  using CGViewScansUT::m_linkValidationNesting;
  using CGWndObject::m_parent;
  CAxis* GetAxisPtr(uint32_t axisId) const override {
    return hidden.count(axisId) ? nullptr : CLoggingViewUT::GetAxisPtr(axisId);
  }
  std::set<uint32_t> hidden;
  // The step that answers 0x80000005.
  std::string failing;
  // What the strip chart was handed.
  std::shared_ptr<SContextTables> stripTable;
  uint16_t stripCount = 0;
  // While set, the scanning-mode and FFT-window steps are logged and then run.
  bool runModeSteps = false;
  using CGViewScansUT::UpdateUTScanTofdCalibrated;
  PLOTCORE_STATUS ContainerUpdateContextIndicator() { return CGViewScansUT::UpdateContextIndicator(); }
  PLOTCORE_STATUS ValidateContextIndicatorPos(uint8_t group) override {
    CLoggingViewUT::ValidateContextIndicatorPos(group);
    return runModeSteps ? CGViewScansUT::ValidateContextIndicatorPos(group) : kPlotcoreDone;
  }
  PLOTCORE_STATUS UpdateAngleAndContextAxisFromScanningMode(uint8_t group) override {
    CLoggingViewUT::UpdateAngleAndContextAxisFromScanningMode(group);
    return runModeSteps ? CGViewScansUT::UpdateAngleAndContextAxisFromScanningMode(group) : kPlotcoreDone;
  }
  PLOTCORE_STATUS UpdateFFTLimits(uint8_t group) override {
    CLoggingViewUT::UpdateFFTLimits(group);
    return runModeSteps ? CGViewScansUT::UpdateFFTLimits(group) : kPlotcoreDone;
  }
  PLOTCORE_STATUS UpdateFFTWindow(uint8_t group, double start, double range) override {
    CLoggingViewUT::UpdateFFTWindow(group, start, range);
    return runModeSteps ? CGViewScansUT::UpdateFFTWindow(group, start, range) : kPlotcoreDone;
  }
  PLOTCORE_STATUS UpdateFFTStart(double start) override {
    CLoggingViewUT::UpdateFFTStart(start);
    return runModeSteps ? CGViewScansUT::UpdateFFTStart(start) : kPlotcoreDone;
  }

 protected:
  PLOTCORE_STATUS UpdateUSoundResols(uint32_t axisId, uint8_t group) override {
    if (failing == "UpdateUSoundResols") return kBadArgument;
    return CGViewScansUT::UpdateUSoundResols(axisId, group);
  }
  PLOTCORE_STATUS UpdateUTScanRectification(CGScan* scan) override {
    CLoggingViewUT::UpdateUTScanRectification(scan);
    return UT(scan).SetDataRectified(m_utGroups[scan->GetCurrentGroup()].rectified);
  }
  PLOTCORE_STATUS UpdateUTCScanRectification(CGScan* scan) override {
    CLoggingViewUT::UpdateUTCScanRectification(scan);
    return UT(scan).SetDataRectified(m_utGroups[scan->GetCurrentGroup()].rectified);
  }
  PLOTCORE_STATUS UpdateUTScanUSoundAngleCorrectedFactor(CGScan* scan) override {
    CLoggingViewUT::UpdateUTScanUSoundAngleCorrectedFactor(scan);
    return UT(scan).SetUltrasoundConverterFactorSecondToDisplayUnit(m_utGroups[scan->GetCurrentGroup()].converterFactor);
  }
  PLOTCORE_STATUS UpdateUTCScanUSoundAngleCorrectedFactor(CGScan* scan) override {
    CLoggingViewUT::UpdateUTCScanUSoundAngleCorrectedFactor(scan);
    return UT(scan).SetUltrasoundConverterFactorSecondToDisplayUnit(m_utGroups[scan->GetCurrentGroup()].converterFactor);
  }
  PLOTCORE_STATUS UpdateUTScanUSoundLowerAngleFactor(CGScan* scan) override {
    CLoggingViewUT::UpdateUTScanUSoundLowerAngleFactor(scan);
    return UT(scan).SetZeroAngleUltrasoundConverterFactorSecondToDisplayUnit(
        m_utGroups[scan->GetCurrentGroup()].zeroAngleConverterFactor);
  }
  PLOTCORE_STATUS CalculDSPPaletteLUT(uint8_t group, bool flag) override {
    CLoggingViewUT::CalculDSPPaletteLUT(group, flag);
    return failing == "CalculDSPPaletteLUT" ? kBadArgument : kPlotcoreDone;
  }
  PLOTCORE_STATUS SetUTScanAScanSynchro(CGScan* scan, EGdiAScanSynchro synchro) override {
    CLoggingViewUT::SetUTScanAScanSynchro(scan, synchro);
    return UT(scan).SetAScanSynchro(synchro);
  }
  PLOTCORE_STATUS UpdateUTScanGateVisibilityState(CGScan* scan) override {
    CLoggingViewUT::UpdateUTScanGateVisibilityState(scan);
    return failing == "UpdateUTScanGateVisibilityState" ? kBadArgument : kPlotcoreDone;
  }
  PLOTCORE_STATUS SetCScanBeamAndWedgeDelays(CGScan* scan, uint8_t group, const std::shared_ptr<SContextTables>& delays,
                                             uint16_t count) override {
    CLoggingViewUT::SetCScanBeamAndWedgeDelays(scan, group, delays, count);
    Hold(scan, delays, count);
    return kPlotcoreDone;
  }
  PLOTCORE_STATUS SetCScanSoundPathConverters(CGScan* scan, uint8_t group,
                                              const std::shared_ptr<SContextTables>& converters,
                                              uint16_t count) override {
    CLoggingViewUT::SetCScanSoundPathConverters(scan, group, converters, count);
    Hold(scan, converters, count);
    return kPlotcoreDone;
  }
  PLOTCORE_STATUS SetStripChartBeamAndWedgeDelays(uint8_t group, const std::shared_ptr<SContextTables>& delays,
                                                  uint16_t count) override {
    CLoggingViewUT::SetStripChartBeamAndWedgeDelays(group, delays, count);
    stripTable = delays;
    stripCount = count;
    return kPlotcoreDone;
  }
  PLOTCORE_STATUS SetStripChartSoundPathConverters(uint8_t group, const std::shared_ptr<SContextTables>& converters,
                                                   uint16_t count) override {
    CLoggingViewUT::SetStripChartSoundPathConverters(group, converters, count);
    stripTable = converters;
    stripCount = count;
    return kPlotcoreDone;
  }

 private:
  static CGScanUT& UT(CGScan* scan) { return dynamic_cast<CGScanUT&>(*scan); }
  static void Hold(CGScan* scan, const std::shared_ptr<SContextTables>& table, uint16_t count) {
    auto& held = dynamic_cast<CSettingsScanUT&>(*scan);
    held.table = table;
    held.tableCount = count;
  }
};

// Writes the arguments of each firing of an event it is registered on into a log.
template <typename T, typename R>
struct SLoggingHandler : IEventHandler<T, R> {
  SLoggingHandler(std::vector<std::string>* log, std::string name) : log(log), name(std::move(name)) {}
  void Invoke(T first, R second) override {
    log->push_back(name + " " + std::to_string(first) + " " + std::to_string(second));
  }
  bool IsEqual(const IEventHandler<T, R>* other) const override { return other == this; }
  std::vector<std::string>* log;
  std::string name;
};

// A created container with one C-scan pair on the recorded parent, two groups, the two
// ultrasound axes spanning 0 to 100 in both, and ultrasound scans made on demand.
class SettingsViewUTTest : public CreatedViewTest<CSettingsViewUT> {
 protected:
  void SetUp() override {
    CreatedViewTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(m_view.SetGroupQty(2), 0);
    for (uint8_t group = 0; group < 2; ++group) {
      for (uint32_t id : {3010u, 3011u}) {
        ASSERT_GE(Axis(id).SetAxisLimits(0, 100, false, true, true, group), 0);
        for (uint32_t position = 5; position <= 10; ++position) Axis(id).SetPosInputLockedState(position, false, group);
      }
    }
    m_reports.Clear();
    m_view.log.clear();
    m_parentLog->Clear();
  }
  void TearDown() override {
    // The records go; the scans are the test's.
    for (CSettingsViewUT::Owner* record : m_view.m_utScans) delete record;
    m_view.m_utScans.clear();
    m_view.m_cscans.clear();
    m_view.m_stripChart = nullptr;
    m_view.m_bscan = nullptr;
    m_view.m_fftScan = nullptr;
    m_scans.clear();
  }

  CAxis& Axis(uint32_t id) { return *m_view.GetAxisPtr(id); }
  double Resol(uint32_t id, uint32_t position, uint8_t group) {
    double value = 0;
    EXPECT_EQ(Axis(id).GetPosResol(position, group, value), 0);
    return value;
  }
  double Pos(uint32_t id, uint32_t position, uint8_t group) {
    PLOTCORE_STATUS status = 0;
    const double value = Axis(id).GetPos(position, status, group);
    EXPECT_FALSE(PlotcoreFailed(status));
    return value;
  }
  // An ultrasound scan of the group across the scan axis and down the ultrasound axis, on the
  // screen under the container so that it has its gates; `listed` puts it in the container's
  // ultrasound-scan list.
  CSettingsScanUT& Scan(uint32_t type, uint8_t group, bool active, bool listed = true) {
    auto scan = std::make_unique<CSettingsScanUT>(type, &Axis(3008), &Axis(3010), nullptr, nullptr,
                                                  m_view.GetAScanDataProcessor());
    const LONG left = static_cast<LONG>(m_scans.size()) * 10;
    EXPECT_EQ(scan->Create(RECT{left, 0, left + 150, 120}, &m_view, 600 + static_cast<UINT>(m_scans.size()),
                           CGWndObject::eDeviceContextWindow, &m_manager),
              kPlotcoreDone);
    scan->SetCurrentGroup(group);
    scan->SetActive(active);
    if (listed) m_view.m_utScans.push_back(new CSettingsViewUT::Owner{scan.get(), 0});
    m_scans.push_back(std::move(scan));
    return *m_scans.back();
  }
  // The scan pair of the container: source 0 shows group 0, source 1 group 1.
  void MakeCScans() {
    CSettingsScanUT& first = Scan(201001, 0, true, false);
    CSettingsScanUT& second = Scan(201001, 1, true, false);
    m_view.m_cscans = {&first, &second};
  }
  // How many sites reported since the last call; each may report again afterwards.
  size_t TakeReports() {
    const size_t count = m_reports.Reports().size();
    m_reports.Clear();
    PlotcoreForgetReportedSites();
    return count;
  }
  std::vector<std::string> TakeLog() {
    std::vector<std::string> log = std::move(m_view.log);
    m_view.log.clear();
    return log;
  }

  std::vector<std::unique_ptr<CSettingsScanUT>> m_scans;
};

}  // namespace sonoplottest
