// A small ultrasound scans container for the tests: every follow-up step that the container
// hands on to its axes, scans, layouts and title bar is written to a log, in call order.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Application/Plotcore/Sonoplot/GViewScansUT.h"
#include "Application/Plotcore/Sonoplot/tests/SonoplotFixtures.h"
#include "Application/Plotcore/StripChartScan.h"
#include "Application/Plotcore/tests/PlotcoreTestSupport.h"
#include "Platform/Kernel/SystemRoot.h"

namespace sonoplottest {

// Both statuses have the top bit set, unlike the 0 that the fixtures below expect from a call that
// worked. The cast gives them the status type, so tests can compare them directly with what a
// method returns.
constexpr PLOTCORE_STATUS kBadArgument = static_cast<PLOTCORE_STATUS>(0x80000005);
constexpr PLOTCORE_STATUS kMissing = static_cast<PLOTCORE_STATUS>(0x80000006);

// The processors the container is made with: one group of two contexts over a 4 x 2 patch.
struct SProcessorsOfView {
  // Held by value, so the processors live exactly as long as the object that inherits this struct.
  ArrayDataProcessors processors{4, 2, {2}, {16}};
};

// The base order matters. Bases are built in the order listed, so the processors exist before
// CGViewScansUT is given their addresses, and they are destroyed after it. As an ordinary member
// they would be built after the container and destroyed before it. The overrides come in three
// kinds: some only log, some log and then run the container's own step, and some choose between
// the two by a switch.
class CLoggingViewUT : private SProcessorsOfView, public CGViewScansUT {
 public:
  // The container gets addresses of subobjects of this same view, so it must not delete them.
  CLoggingViewUT() : CGViewScansUT(&processors.ascan, &processors.cscan) {}
  using CGViewScansUT::m_bscan;
  using CGViewScansUT::m_cscans;
  using CGViewScansUT::m_dscan;
  using CGViewScansUT::m_fftScan;
  using CGViewScansUT::m_palettes;
  using CGViewScansUT::m_pendingLinkMessages;
  using CGViewScansUT::m_stripChart;
  using CGViewScansUT::m_utScans;
  using CGViewScansUT::m_links;
  using CGViewScansUT::m_utGroups;
  using CGViewScansUT::UpdateUSoundZoomLinkState;
  using CGViewScansUT::m_indexPatchLength;
  using CGViewScansUT::m_coderIndexPosition;
  using CGViewScansUT::m_coderScanPosition;
  using CGViewScansUT::UpdateScanAxisContextDataCursor;
  // Forwards unchanged to InitAxis and adds no log entry of its own; it only gives tests a public
  // way in.
  PLOTCORE_STATUS InitAxisForTest(uint32_t id, uint8_t group) { return InitAxis(id, group); }

  using CGViewScansUT::SetPaletteEntries;
  using CGViewScansUT::SetSpecialColors;

  // A step is written before its base version runs, so an outer step stands ahead of the steps it
  // triggers. The view never empties the log itself; OwnScansViewTest::Reset does, and other tests
  // must clear it when they want only the latest steps.
  std::vector<std::string> log;
  // Governs SendSpecialColorsToScans and CalculDSPPaletteLUT. While it is false both are logged
  // and answer kPlotcoreDone without any colour work.
  bool runPalettes = false;
  // The steps handed to the scans' own classes are logged only, unless a test wants them run on
  // the scans it placed under the container too.
  bool runScanSteps = false;

 protected:
  // Makes no scans, yet reports success so that the caller carries on. Tests that need scans make
  // their own and hand them to the container, as with OwnScansViewTest.
  PLOTCORE_STATUS CreateScans() override { return Log("CreateScans"); }
  // Succeeds without a log entry, so a test cannot tell from the log whether this step was called.
  PLOTCORE_STATUS InitScans(uint8_t) override { return kPlotcoreDone; }
  // CLayoutViewUT overrides this again to build the container's real layouts, and there the step
  // no longer shows up in the log.
  PLOTCORE_STATUS CreateLayouts() override { return Log("CreateLayouts"); }
  // Gives palette type 0 for every axis type and group. The output is always written, so the
  // caller never reads an unset value after the success status.
  PLOTCORE_STATUS AxisTypeToPaletteType(uint32_t, uint8_t, uint32_t& type) override {
    type = 0;
    return kPlotcoreDone;
  }

  PLOTCORE_STATUS UpdateCScanGroupIndex() override { return Log("UpdateCScanGroupIndex"); }
  PLOTCORE_STATUS UpdatePatchAxisZoomableState() override { return Log("UpdatePatchAxisZoomableState"); }
  // Layout 3 is logged as "ShowScansVSLayout 3" and no window is shown or moved. CLayoutViewUT
  // replaces this step and the next with the container's own, without logging.
  PLOTCORE_STATUS ShowScansVSLayout(uint32_t layout) override { return Log("ShowScansVSLayout", layout); }
  PLOTCORE_STATUS UpdateScansPosVSLayout(uint32_t layout) override { return Log("UpdateScansPosVSLayout", layout); }
  PLOTCORE_STATUS UpdateCommonTitleBar() override { return Log("UpdateCommonTitleBar"); }
  PLOTCORE_STATUS UpdateBScanGroupIndex() override { return Log("UpdateBScanGroupIndex"); }
  // Logged first, then run, so any overridden steps that the container's version calls follow this
  // entry in the log.
  PLOTCORE_STATUS UpdateAScanProjectionState(uint8_t g) override {
    Log("UpdateAScanProjectionState", g);
    return CGViewScansUT::UpdateAScanProjectionState(g);
  }
  PLOTCORE_STATUS UpdateBScanAxis() override { return Log("UpdateBScanAxis"); }
  PLOTCORE_STATUS UpdateCScanAxis() override { return Log("UpdateCScanAxis"); }
  PLOTCORE_STATUS UpdateDScanAxis() override { return Log("UpdateDScanAxis"); }
  PLOTCORE_STATUS UpdateCommonTitleBarColumnQuantity() override { return Log("UpdateCommonTitleBarColumnQuantity"); }
  PLOTCORE_STATUS UpdateCommonTitleBarColumnColor() override { return Log("UpdateCommonTitleBarColumnColor"); }
  PLOTCORE_STATUS UpdateBScanCurrentGroupIndicator() override { return Log("UpdateBScanCurrentGroupIndicator"); }
  // The optimum state is really updated here, unlike in the neighbouring steps that only log. The
  // status returned is the container's, so a failure reaches the caller.
  PLOTCORE_STATUS UpdateBAndDScanOptimumState(uint8_t g) override {
    Log("UpdateBAndDScanOptimumState", g);
    return CGViewScansUT::UpdateBAndDScanOptimumState(g);
  }
  PLOTCORE_STATUS UpdateCScanFirstContextIndex(uint8_t g) override { return Log("UpdateCScanFirstContextIndex", g); }
  PLOTCORE_STATUS UpdateCScanCurrentGroupIndicator() override { return Log("UpdateCScanCurrentGroupIndicator"); }
  PLOTCORE_STATUS UpdateFFTLimits(uint8_t g) override { return Log("UpdateFFTLimits", g); }
  PLOTCORE_STATUS UpdateScanRectificationFromCurrentGroup(uint8_t g) override {
    return Log("UpdateScanRectificationFromCurrentGroup", g);
  }
  // This and the two cursor steps after it run the container's code whatever the switches say, so
  // tests can check the resulting cursor positions as well as the call order.
  PLOTCORE_STATUS UpdateContextAxisContextDataCursor(uint8_t g) override {
    Log("UpdateContextAxisContextDataCursor", g);
    return CGViewScansUT::UpdateContextAxisContextDataCursor(g);
  }
  PLOTCORE_STATUS UpdateAngleAxisContextDataCursor(uint8_t g) override {
    Log("UpdateAngleAxisContextDataCursor", g);
    return CGViewScansUT::UpdateAngleAxisContextDataCursor(g);
  }
  PLOTCORE_STATUS UpdateIndexAxisContextDataCursor(uint8_t g) override {
    Log("UpdateIndexAxisContextDataCursor", g);
    return CGViewScansUT::UpdateIndexAxisContextDataCursor(g);
  }
  PLOTCORE_STATUS UpdateAngleAndContextAxisFromScanningMode(uint8_t g) override {
    return Log("UpdateAngleAndContextAxisFromScanningMode", g);
  }
  PLOTCORE_STATUS UpdateIndexAxisDataCursorLimits(uint8_t g) override {
    return Log("UpdateIndexAxisDataCursorLimits", g);
  }
  // The axis comes before the group: axis 3010 of group 1 gives "UpdateUSoundResols 3010 1".
  PLOTCORE_STATUS UpdateUSoundResols(uint32_t axis, uint8_t g) override {
    return Log("UpdateUSoundResols " + std::to_string(axis) + " " + std::to_string(g));
  }
  // Steps the container builds itself: logged, then run.
  PLOTCORE_STATUS UpdateIndexAxisLimits() override {
    Log("UpdateIndexAxisLimits");
    return CGViewScansUT::UpdateIndexAxisLimits();
  }
  PLOTCORE_STATUS UpdateScanAxisLimits() override {
    Log("UpdateScanAxisLimits");
    return CGViewScansUT::UpdateScanAxisLimits();
  }
  PLOTCORE_STATUS UpdateGroupAxisLimitsForAllGroup() override {
    Log("UpdateGroupAxisLimitsForAllGroup");
    return CGViewScansUT::UpdateGroupAxisLimitsForAllGroup();
  }
  PLOTCORE_STATUS UpdateGroupAxisLimits(uint8_t g) override {
    Log("UpdateGroupAxisLimits", g);
    return CGViewScansUT::UpdateGroupAxisLimits(g);
  }
  // std::to_string writes a double with six decimals, so group 0 with length 0.5 is logged as
  // "UpdateIndexAxisResol 0 0.500000". Expected texts must be written the same way.
  PLOTCORE_STATUS UpdateIndexAxisResol(uint8_t g, double length) override {
    Log("UpdateIndexAxisResol " + std::to_string(g) + " " + std::to_string(length));
    return CGViewScansUT::UpdateIndexAxisResol(g, length);
  }
  PLOTCORE_STATUS UpdateVolumetricScanAxisResolutions() override {
    Log("UpdateVolumetricScanAxisResolutions");
    return CGViewScansUT::UpdateVolumetricScanAxisResolutions();
  }
  // With runScanSteps false the call ends at the log and answers kPlotcoreDone. With it true the
  // container's version runs and its own status is returned, which may be a failure.
  PLOTCORE_STATUS SetScansPatchCells(uint32_t scan, uint32_t index) override {
    Log("SetScansPatchCells " + std::to_string(scan) + " " + std::to_string(index));
    return runScanSteps ? CGViewScansUT::SetScansPatchCells(scan, index) : kPlotcoreDone;
  }
  PLOTCORE_STATUS ValidateContextIndicatorPos(uint8_t g) override { return Log("ValidateContextIndicatorPos", g); }
  PLOTCORE_STATUS UpdateBScanZoomArea() override {
    Log("UpdateBScanZoomArea");
    return runScanSteps ? CGViewScansUT::UpdateBScanZoomArea() : kPlotcoreDone;
  }
  PLOTCORE_STATUS UpdateCScansSkewAngle(uint8_t g, uint32_t skew) override {
    Log("UpdateCScansSkewAngle " + std::to_string(g) + " " + std::to_string(skew));
    return runScanSteps ? CGViewScansUT::UpdateCScansSkewAngle(g, skew) : kPlotcoreDone;
  }
  // Logged, then run.
  PLOTCORE_STATUS UpdateUTScanContextAngle(CGScan* scan) override {
    // This entry carries no scan name, unlike the C-scan step below, so the log shows how often it
    // ran but not for which scan.
    Log("UpdateUTScanContextAngle");
    return CGViewScansUT::UpdateUTScanContextAngle(scan);
  }
  PLOTCORE_STATUS UpdateUTCScanContextAngle(CGScan* scan) override {
    Log("UpdateUTCScanContextAngle " + Name(scan));
    return CGViewScansUT::UpdateUTCScanContextAngle(scan);
  }
  PLOTCORE_STATUS UpdateCScanTypeSignal(CGScan* scan, const CDataZone::SZone* zone, bool first, POINT point,
                                        bool second) override {
    // Zone start 3, first true, point (4, 5) and second false on scan 201001 give
    // "UpdateCScanTypeSignal 201001 3 1 4,5 0". A null zone is logged as -1, so it reads the same
    // as a zone that starts at -1.
    Log("UpdateCScanTypeSignal " + Name(scan) + " " + std::to_string(zone ? zone->first.x : -1) + " " +
        std::to_string(first) + " " + std::to_string(point.x) + "," + std::to_string(point.y) + " " +
        std::to_string(second));
    return runScanSteps ? CGViewScansUT::UpdateCScanTypeSignal(scan, zone, first, point, second) : kPlotcoreDone;
  }
  void AdjustCScanViewWnd(CGScan* scan, CDataZone::SZone* zone, bool first, bool second) override {
    // The zone is left out of the entry; only the scan and the two flags can be checked. Scans are
    // named by GetScanTypeID, so two scans with the same number cannot be told apart.
    Log("AdjustCScanViewWnd " + Name(scan) + " " + std::to_string(first) + " " + std::to_string(second));
    if (runScanSteps) CGViewScansUT::AdjustCScanViewWnd(scan, zone, first, second);
  }
  PLOTCORE_STATUS UpdateFFTScanSignal(const uint8_t* ascans, size_t samples) override {
    // The first byte is read for the entry even when the container's step is not run, so callers
    // must pass at least one sample in every case. A first byte of 12 among 512 samples gives
    // "UpdateFFTScanSignal 12 of 512".
    Log("UpdateFFTScanSignal " + std::to_string(ascans[0]) + " of " + std::to_string(samples));
    return runScanSteps ? CGViewScansUT::UpdateFFTScanSignal(ascans, samples) : kPlotcoreDone;
  }
  PLOTCORE_STATUS SetFFTScanCurveColor(COLORREF color) override {
    // The colour appears as a decimal COLORREF, whose low byte is red: pure red is 255 and pure
    // green, 0x00FF00, is 65280.
    Log("SetFFTScanCurveColor " + std::to_string(color));
    return runScanSteps ? CGViewScansUT::SetFFTScanCurveColor(color) : kPlotcoreDone;
  }
  void UpdateBScanTypeSignal(uint32_t& cell, POINT& first) override {
    // Cell and point are references that the container's step may change. The entry holds the
    // values on entry, and with runScanSteps false both come back to the caller untouched.
    Log("UpdateBScanTypeSignal " + std::to_string(cell) + " " + std::to_string(first.x) + "," + std::to_string(first.y));
    if (runScanSteps) CGViewScansUT::UpdateBScanTypeSignal(cell, first);
  }
  void UpdateDScanTypeSignal(uint32_t& cell, POINT& first) override {
    Log("UpdateDScanTypeSignal " + std::to_string(cell) + " " + std::to_string(first.x) + "," + std::to_string(first.y));
    if (runScanSteps) CGViewScansUT::UpdateDScanTypeSignal(cell, first);
  }
  // Not logged, as it is a const query and Log changes the view. Tests choose the mode through
  // stripChartMode, but that field is ignored once runScanSteps is true.
  int32_t GetStripChartMode() const override {
    return runScanSteps ? CGViewScansUT::GetStripChartMode() : stripChartMode;
  }
  PLOTCORE_STATUS SetStripChartGroupQty(uint8_t count) override {
    Log("SetStripChartGroupQty", count);
    return runScanSteps ? CGViewScansUT::SetStripChartGroupQty(count) : kPlotcoreDone;
  }
  PLOTCORE_STATUS SetStripChartContextQty(uint8_t g, uint16_t count) override {
    // The group comes first, then the count: 16 contexts for group 1 give "SetStripChartContextQty
    // 1 16".
    Log("SetStripChartContextQty " + std::to_string(g) + " " + std::to_string(count));
    return runScanSteps ? CGViewScansUT::SetStripChartContextQty(g, count) : kPlotcoreDone;
  }
  PLOTCORE_STATUS UpdateStripChartScanAxis() override { return Log("UpdateStripChartScanAxis"); }
  PLOTCORE_STATUS SetUTScanAScanSynchro(CGScan* scan, EGdiAScanSynchro synchro) override {
    // The synchro mode is logged as its enumerator's number, and a null scan as "null", so logging
    // itself works without a scan.
    Log("SetUTScanAScanSynchro " + Name(scan) + " " + std::to_string(synchro));
    return runScanSteps ? CGViewScansUT::SetUTScanAScanSynchro(scan, synchro) : kPlotcoreDone;
  }
  PLOTCORE_STATUS UpdateUTScanGateVisibilityState(CGScan* scan) override {
    return Log("UpdateUTScanGateVisibilityState " + Name(scan));
  }
  PLOTCORE_STATUS UpdateUTScanSpecimenLength(CGScan* scan) override {
    return Log("UpdateUTScanSpecimenLength " + Name(scan));
  }
  PLOTCORE_STATUS UpdateContextIndicator() override { return Log("UpdateContextIndicator"); }
  // What the ultrasound and gate settings hand on.
  PLOTCORE_STATUS UpdateUTScanRectification(CGScan* scan) override { return Log("UpdateUTScanRectification " + Name(scan)); }
  PLOTCORE_STATUS UpdateUTCScanRectification(CGScan* scan) override {
    return Log("UpdateUTCScanRectification " + Name(scan));
  }
  PLOTCORE_STATUS UpdateUTScanUSoundAngleCorrectedFactor(CGScan* scan) override {
    return Log("UpdateUTScanUSoundAngleCorrectedFactor " + Name(scan));
  }
  PLOTCORE_STATUS UpdateUTCScanUSoundAngleCorrectedFactor(CGScan* scan) override {
    return Log("UpdateUTCScanUSoundAngleCorrectedFactor " + Name(scan));
  }
  PLOTCORE_STATUS UpdateUTScanUSoundLowerAngleFactor(CGScan* scan) override {
    return Log("UpdateUTScanUSoundLowerAngleFactor " + Name(scan));
  }
  // Logged only, unless a test wants the container's own colours.
 public:
  // Public here, so a test can call the step directly as well as reach it through the container.
  PLOTCORE_STATUS SendSpecialColorsToScans(uint8_t g) override {
    Log("SendSpecialColorsToScans", g);
    return runPalettes ? CGViewScansUT::SendSpecialColorsToScans(g) : kPlotcoreDone;
  }
  PLOTCORE_STATUS CalculDSPPaletteLUT(uint8_t g, bool flag) override {
    Log("CalculDSPPaletteLUT " + std::to_string(g) + " " + std::to_string(flag));
    return runPalettes ? CGViewScansUT::CalculDSPPaletteLUT(g, flag) : kPlotcoreDone;
  }
  // Logged, then sent as the container sends them.
  PLOTCORE_STATUS SendBScanDefineToDsp(uint8_t g, bool clear) override {
    // No switch guards this step or the sending steps below: the container's version always runs,
    // so a test sees both the log entry and the effects of the sending. Flags are written as 0 or
    // 1.
    Log("SendBScanDefineToDsp " + std::to_string(g) + " " + std::to_string(clear));
    return CGViewScansUT::SendBScanDefineToDsp(g, clear);
  }
  void SendDSPAScanDefinition(uint8_t g, bool flush) override {
    Log("SendDSPAScanDefinition " + std::to_string(g) + " " + std::to_string(flush));
    CGViewScansUT::SendDSPAScanDefinition(g, flush);
  }
  void SendDSPSScanDefinition(uint8_t g, bool flush) override {
    Log("SendDSPSScanDefinition " + std::to_string(g) + " " + std::to_string(flush));
    CGViewScansUT::SendDSPSScanDefinition(g, flush);
  }
  void SendProbeAxisUpdateMessage(uint8_t g, bool flush) override {
    Log("SendProbeAxisUpdateMessage " + std::to_string(g) + " " + std::to_string(flush));
    CGViewScansUT::SendProbeAxisUpdateMessage(g, flush);
  }
  PLOTCORE_STATUS SendDSPBScanDefinition(uint8_t g, bool flush, bool clear) override {
    // The numbers are group, flush and clear, in that order: "SendDSPBScanDefinition 1 0 1" is
    // group 1, not flushed, cleared.
    Log("SendDSPBScanDefinition " + std::to_string(g) + " " + std::to_string(flush) + " " + std::to_string(clear));
    return CGViewScansUT::SendDSPBScanDefinition(g, flush, clear);
  }

 protected:
  PLOTCORE_STATUS UpdateFFTWindow(uint8_t g, double start, double range) override {
    // Start and range have six decimals, as in "UpdateFFTWindow 0 1.500000 10.000000".
    return Log("UpdateFFTWindow " + std::to_string(g) + " " + std::to_string(start) + " " + std::to_string(range));
  }
  PLOTCORE_STATUS UpdateFFTStart(double start) override { return Log("UpdateFFTStart " + std::to_string(start)); }
  PLOTCORE_STATUS SetBScanDistanceFactor(double factor) override {
    return Log("SetBScanDistanceFactor " + std::to_string(factor));
  }
  PLOTCORE_STATUS SetBScanScanAxisPositioning(EGdiAxisPositioning positioning) override {
    return Log("SetBScanScanAxisPositioning", positioning);
  }
  PLOTCORE_STATUS SetCScanInspectionTypeAndPositioning(CGScan* scan, EGdiInspectionType type, EGdiAxisPositioning scanAxis,
                                                       EGdiAxisPositioning indexAxis) override {
    // The order after the scan is inspection type, scan axis positioning, index axis positioning.
    // The last two share one type, so only their place in the text tells a swapped pair apart.
    return Log("SetCScanInspectionTypeAndPositioning " + Name(scan) + " " + std::to_string(type) + " " +
               std::to_string(scanAxis) + " " + std::to_string(indexAxis));
  }
  PLOTCORE_STATUS SetCScanBeamAndWedgeDelays(CGScan* scan, uint8_t g, const std::shared_ptr<SContextTables>&,
                                             uint16_t count) override {
    // The tables are not part of the entry. A test can check that the scan, group and count are
    // right, but not which delays were handed over.
    return Log("SetCScanBeamAndWedgeDelays " + Name(scan) + " " + std::to_string(g) + " " + std::to_string(count));
  }
  PLOTCORE_STATUS SetCScanSoundPathConverters(CGScan* scan, uint8_t g, const std::shared_ptr<SContextTables>&,
                                              uint16_t count) override {
    return Log("SetCScanSoundPathConverters " + Name(scan) + " " + std::to_string(g) + " " + std::to_string(count));
  }
  PLOTCORE_STATUS SetStripChartBeamAndWedgeDelays(uint8_t g, const std::shared_ptr<SContextTables>&,
                                                  uint16_t count) override {
    return Log("SetStripChartBeamAndWedgeDelays " + std::to_string(g) + " " + std::to_string(count));
  }
  PLOTCORE_STATUS SetStripChartSoundPathConverters(uint8_t g, const std::shared_ptr<SContextTables>&,
                                                   uint16_t count) override {
    return Log("SetStripChartSoundPathConverters " + std::to_string(g) + " " + std::to_string(count));
  }
  void SetStripChartUnitFactor(double factor) override { Log("SetStripChartUnitFactor " + std::to_string(factor)); }

 public:
  // What GetStripChartMode answers.
  int32_t stripChartMode = 0;
  // The texts of the view ports the DSP refused, in place of their message boxes.
  void ShowDSPRefusal(const std::u16string& text) override { refusals.push_back(text); }
  // Grows with each refusal in call order. OwnScansViewTest::Reset does not empty it, so refusals
  // from before a reset are still there.
  std::vector<std::u16string> refusals;
  // Names the scans of the log: their window identifiers.
  static std::string Name(CGScan* scan) { return scan ? std::to_string(scan->GetScanTypeID()) : "null"; }

 private:
  // The constant success status lets an override log and return in one statement, and makes a step
  // that was only logged look done to its caller.
  PLOTCORE_STATUS Log(const std::string& step) {
    log.push_back(step);
    return kPlotcoreDone;
  }
  // Group numbers, layout numbers and enumerators convert to unsigned here, so a uint8_t group 1
  // is written as "1" and not as a character.
  PLOTCORE_STATUS Log(const std::string& step, unsigned value) { return Log(step + " " + std::to_string(value)); }
};

// A strip chart that writes its data updates down and answers what it is told to.
class CRecordingStripChart : public CStripChartScan {
 public:
  explicit CRecordingStripChart(CAxis* x, CAxis* y) : CStripChartScan(201005, x, y, nullptr, nullptr) {}
  // Replaces the chart's own update, so nothing is processed. With canWrap true, wrapped false,
  // from (0, 5) and to (3, 5) the entry is "10 0,5 3,5": the two flags stand together without a
  // space.
  PLOTCORE_STATUS UpdateSignal(const bool& canWrap, const bool& wrapped, const POINT& from, const POINT& to) override {
    updates.push_back(std::to_string(canWrap) + std::to_string(wrapped) + " " + std::to_string(from.x) + "," +
                      std::to_string(from.y) + " " + std::to_string(to.x) + "," + std::to_string(to.y));
    return answer;
  }
  // With no curves and zero lengths, code that loops over the curves finds nothing to visit.
  uint32_t GetCurveQty() override { return 0; }
  uint32_t GetCurveLength(const unsigned char&) override { return 0; }
  std::vector<std::string> updates;
  // Set it to a failure such as kMissing to see how the container takes a failed update; the
  // update is still written down.
  PLOTCORE_STATUS answer = kPlotcoreDone;
};

// The library where the container loads it from: "\Windows\Sonoplot.dll" of the root, the very
// file the tests are linked with, so that the module loaded by name is the one running.
inline void PlaceLibraryInRoot(const std::string& root) {
  const std::filesystem::path folder = std::filesystem::path(root) / "Windows";
  std::filesystem::create_directories(folder);
  std::error_code error;
  // A hard link gives the same file a second name, where a copy would be a different file and
  // could load as a second module with its own state. Linking fails if the name already exists, so
  // call this once for each root. The error_code overload turns a failure into a test failure
  // instead of an exception.
  std::filesystem::create_hard_link(SONOPLOT_MODULE, folder / "Sonoplot.dll", error);
  ASSERT_FALSE(error) << error.message();
}

// Counts the calls of an event it is registered on.
template <typename T, typename R>
struct SCountingHandler : IEventHandler<T, R> {
  // The counter is borrowed and must outlive the handler. Several handlers may share one counter
  // to get a common total.
  explicit SCountingHandler(int* count) : count(count) {}
  void Invoke(T, R) override { ++*count; }
  // Equality is identity: two handlers on the same counter are still different handlers.
  bool IsEqual(const IEventHandler<T, R>* other) const override { return other == this; }
  int* count;
};

// A created container with one C-scan pair on the recorded parent; the base's report of the
// headless screen's missing video window is cleared.
template <typename View>
class CreatedViewTest : public plotcoretest::GraphicWindowTest {
 protected:
  // The order counts. The library goes into the root before the container is created, and the
  // C-scan pair count is set before Create. Reports are cleared last, so a test starts with only
  // its own.
  void SetUp() override {
    GraphicWindowTest::SetUp();
    PlaceLibraryInRoot(m_root.path());
    ASSERT_EQ(m_view.SetCScanPairQuantity(1), 0);
    ASSERT_EQ(m_view.Create(RECT{0, 0, 300, 200}, &m_parent, 400, CGWndObject::eDeviceContextWindow, &m_manager),
              0);
    m_reports.Clear();
  }
  View m_view;
};
using CreatedViewUTTest = CreatedViewTest<CLoggingViewUT>;

// A created container of two groups whose own scans the test makes and places under it; the
// container forgets them before they go.
template <typename View>
class OwnScansViewTest : public CreatedViewTest<View> {
 protected:
  // A failed ASSERT in the base SetUp returns only from that function, so the check is needed to
  // avoid working on a container that was never created. Reset comes last so that the entries from
  // creation and SetGroupQty stay out of the test's log.
  void SetUp() override {
    CreatedViewTest<View>::SetUp();
    if (this->HasFatalFailure()) return;
    ASSERT_EQ(this->m_view.SetGroupQty(2), 0);
    Reset();
  }
  // The scan pointers are dropped without being followed, so this works even when the scans were
  // locals of the test body and are already gone. It also covers scans held by a derived fixture,
  // since m_view sits in the base and is destroyed after them.
  void TearDown() override {
    this->m_view.m_bscan = nullptr;
    this->m_view.m_dscan = nullptr;
    this->m_view.m_cscans.clear();
    this->m_view.m_stripChart = nullptr;
  }
  // Can also be called in the middle of a test to see only the steps that follow. It leaves the
  // run switches and the container's own state as they are. Being virtual, it lets a derived
  // fixture clear more.
  virtual void Reset() {
    this->m_view.log.clear();
    this->m_reports.Clear();
    PlotcoreForgetReportedSites();
  }
  CAxis* Axis(uint32_t id) { return this->m_view.GetAxisPtr(id); }
  // Creates the scan as a child window of the container but does not register it there: the test
  // still has to set m_bscan, m_dscan, m_cscans or m_stripChart itself. If Create fails, the
  // ASSERT returns before SetActive is reached.
  template <class Scan>
  void Place(Scan& scan, UINT id, bool active) {
    ASSERT_EQ(scan.Create(RECT{0, 0, 150, 120}, &this->m_view, id, CGWndObject::eDeviceContextWindow, &this->m_manager),
              kPlotcoreDone);
    scan.SetActive(active);
  }
};

}  // namespace sonoplottest
