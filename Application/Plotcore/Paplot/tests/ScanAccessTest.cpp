// The access objects through which the views reach the component's S-scans and calibration
// scans by position: registration by window id, index errors, and the calls on all scans.
#include "Application/Plotcore/Paplot/ICalibrationScanAccess.h"
#include "Application/Plotcore/Paplot/ISScanAccess.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Application/Plotcore/Paplot/SectorCursor.h"
#include "Application/Plotcore/Paplot/tests/PaplotTestSupport.h"
#include "Application/Plotcore/Sonoplot/tests/SonoplotFixtures.h"

namespace scanaccesstest {

using namespace paplottest;

class ScanAccessTest : public ScanPATest {
 protected:
  void SetUp() override {
    ScanPATest::SetUp();
    MakeAxis(probe, kScanId, 0, 100, kScanAxisType, 6);
    MakeAxis(depth, kUltrasound2Id, 0, 50, kUltrasoundAxisType, 11);
    MakeAxis(angle, kAngleId, 0, 40, kAngleAxisType, 6, 4);
    MakeAxis(vpa, kVpaId, 0, 8, kVpaAxisType, 6, 4);
    // The start of 5 is deliberately not zero: with a range of 30 the axis ends at 35, so a test
    // can tell the end from the range.
    MakeAxis(ultrasound, kUltrasoundId, 5, 30, kUltrasoundAxisType, 11);
    MakeAxis(palette, kAmplitudePaletteId, 0, 100, kAmplitudePaletteAxisType, 6);
    for (UINT id : {90u, 91u}) {
      // Both scans get 101000 as first argument, the value that GetTypeID must answer, and differ
      // only in window id. They are given plain pointers to the fixture's axes, so the axes have
      // to be set up before this loop and outlive the scans.
      sscans.push_back(std::make_unique<CGSScan>(101000, &probe, &depth, &palette, &angle, &vpa, kScanId, nullptr,
                                                 &data.ascan));
      CGSScan& scan = *sscans.back();
      ASSERT_EQ(scan.SetMode(CGSScan::eTrueDepthSector), kPlotcoreDone);
      ASSERT_EQ(scan.Create(RECT{0, 0, 150, 120}, &m_container, id, CGWndObject::eDeviceContextWindow, &m_manager),
                kPlotcoreDone);
      scan.SetActive(true);
      ASSERT_EQ(scan.SetContextNamesAndQuantity(nullptr, 4), kPlotcoreDone);
    }
    calib = std::make_unique<CGCalibScan>(101100, &angle, &ultrasound, &palette, 0, nullptr, &data.ascan,
                                          &data.cscan);
    ASSERT_EQ(calib->SetMode(CGCalibScan::eWedgeDelay), kPlotcoreDone);
    ASSERT_EQ(calib->Create(RECT{0, 0, 150, 120}, &m_container, 95, CGWndObject::eDeviceContextWindow, &m_manager),
              kPlotcoreDone);
    calib->SetActive(true);
    ASSERT_EQ(calib->SetContextNamesAndQuantity(nullptr, 4), kPlotcoreDone);
    // Handles the messages left over from creation now, so that they do not arrive in the middle
    // of a test.
    m_driver.PumpUntilIdle();
  }
  void TearDown() override {
    // The scans go first because their parent, the container window, is destroyed in the base
    // TearDown.
    sscans.clear();
    calib.reset();
    ScanPATest::TearDown();
  }

  // Members are destroyed in reverse order of declaration, so the data processors and the axes,
  // declared before the scans, outlive them even if TearDown has not emptied the scan members.
  sonoplottest::ArrayDataProcessors data{1, 1, {4}, {16}};
  CAxis probe, depth, angle, vpa, ultrasound, palette;
  std::vector<std::unique_ptr<CGSScan>> sscans;
  std::unique_ptr<CGCalibScan> calib;
};

TEST_F(ScanAccessTest, ScansAreListedOncePerWindowId) {
  CISScanAccess access;
  unsigned long type = 0;
  EXPECT_EQ(access.GetTypeID(&type), kPlotcoreDone);
  // An empty list is not a failure: the status is done and only the value tells that there is no
  // type to give.
  EXPECT_EQ(type, 0xFFFFFFFFu) << "no S-scan listed";
  EXPECT_FALSE(access.AddSScan(nullptr));
  EXPECT_TRUE(access.AddSScan(sscans[0].get()));
  // True here means that the scan is listed, not that it was added: the second call succeeds, yet
  // the quantity stays 1. Only the null pointer is refused.
  EXPECT_TRUE(access.AddSScan(sscans[0].get()));
  EXPECT_EQ(access.GetSScanQuantity(), 1u);
  EXPECT_TRUE(access.RemoveSScan(sscans[1].get())) << "not listed: nothing changes";
  EXPECT_EQ(access.GetSScanQuantity(), 1u);
  EXPECT_TRUE(access.AddSScan(sscans[1].get()));
  EXPECT_EQ(access.GetTypeID(&type), kPlotcoreDone);
  EXPECT_EQ(type, 101000u);
  unsigned long id = 0;
  ASSERT_EQ(access.GetID(1, id), kPlotcoreDone);
  EXPECT_EQ(id, 91u);
  EXPECT_TRUE(access.RemoveSScan(sscans[0].get()));
  // Removing the first scan moves the second from position 1 to 0. A position is therefore valid
  // only until the list changes, while the window id stays with the scan.
  ASSERT_EQ(access.GetID(0, id), kPlotcoreDone);
  EXPECT_EQ(id, 91u);
  EXPECT_FALSE(access.RemoveSScan(nullptr));

  CICalibrationScanAccess calibrations;
  EXPECT_TRUE(calibrations.AddCalibrationScan(calib.get()));
  EXPECT_TRUE(calibrations.AddCalibrationScan(calib.get()));
  EXPECT_EQ(calibrations.GetCalibrationScanQuantity(), 1u);
  EXPECT_TRUE(calibrations.RemoveCalibrationScan(calib.get()));
  EXPECT_EQ(calibrations.GetCalibrationScanQuantity(), 0u);
}

TEST_F(ScanAccessTest, AnIndexPastTheListIsReportedAndRefused) {
  CISScanAccess access;
  // With one scan in each list, index 1 is the first one past the end, the nearest wrong value.
  access.AddSScan(sscans[0].get());
  CICalibrationScanAccess calibrations;
  calibrations.AddCalibrationScan(calib.get());
  // These variables only serve as output arguments for the refused calls; their contents are not
  // checked afterwards.
  CString name;
  bool flag = false;
  CGSScan::eMode mode = CGSScan::eNoMode;
  CGCalibScan::eMode calibMode = CGCalibScan::eNotChosen;
  unsigned long id = 0;
  unsigned char group = 0;
  const double* envelope = nullptr;
  double start = 0, end = 0;
  // The calls run while the table is being initialised. A braced list is evaluated from first to
  // last, so report i belongs to row i; rows must stay in the table for that pairing to hold.
  const struct {
    const char* name;
    PLOTCORE_STATUS status;
    const char16_t* source;
  } cases[] = {
      {"S-scan name", access.GetName(1, name), u"ISScanAccess"},
      {"S-scan active", access.IsActive(1, flag), u"ISScanAccess"},
      {"S-scan mode", access.GetMode(1, mode), u"ISScanAccess"},
      {"S-scan id", access.GetID(1, id), u"ISScanAccess"},
      {"S-scan group", access.GetGroupIndex(1, group), u"ISScanAccess"},
      {"S-scan axis", access.IsAxisOwned(1, kScanId, flag), u"ISScanAccess"},
      {"S-scan visible", access.IsVisible(1, flag), u"ISScanAccess"},
      {"S-scan zoomed", access.IsZoomed(1, flag), u"ISScanAccess"},
      {"S-scan polar update", access.SetPolarCursorUpdateState(1, true, flag), u"ISScanAccess"},
      {"calibration name", calibrations.GetName(1, name), u"ICalibrationScanAccess"},
      {"calibration mode", calibrations.GetMode(1, calibMode), u"ICalibrationScanAccess"},
      {"calibration clear", calibrations.Clear(1), u"ICalibrationScanAccess"},
      {"calibration envelope", calibrations.GetEnvelopeArray(1, &envelope), u"ICalibrationScanAccess"},
      {"calibration echo", calibrations.SetEchoType(1, eGDIRadiusEcho), u"ICalibrationScanAccess"},
      {"calibration sound limits", calibrations.GetUltrasoundSoundLimit(1, &start, &end),
       u"ICalibrationScanAccess"},
  };
  // One report per refused call, and none from the two additions above. This is an ASSERT because
  // the loop below indexes the reports by row.
  ASSERT_EQ(m_reports.Reports().size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(cases[i].status, kPlotcoreBadArgument);
    EXPECT_EQ(m_reports.Reports()[i].tag, cases[i].source);
  }
}

TEST_F(ScanAccessTest, IndexedCallsReachTheListedScans) {
  CISScanAccess access;
  access.AddSScan(sscans[0].get());
  bool flag = false;
  ASSERT_EQ(access.IsAxisOwned(0, kUltrasound2Id, flag), kPlotcoreDone);
  EXPECT_TRUE(flag);
  // The angle axis was also passed to the constructor, but it does not count as owned by the scan,
  // unlike the depth axis above.
  ASSERT_EQ(access.IsAxisOwned(0, kAngleId, flag), kPlotcoreDone);
  EXPECT_FALSE(flag);
  ASSERT_EQ(access.IsZoomed(0, flag), kPlotcoreDone);
  EXPECT_FALSE(flag);
  // MakeAxis laid the ruler over the whole axis, 0 to 50, which counts as not zoomed. A ruler from
  // 10 with range 20 covers only 10 to 30, and the scan then answers zoomed.
  ASSERT_FALSE(PlotcoreFailed(depth.SetRulerLimits(10, 20, false, false, false, 0)));
  ASSERT_EQ(access.IsZoomed(0, flag), kPlotcoreDone);
  EXPECT_TRUE(flag);
  // The last argument receives the state before the call: switching off answers true, and
  // switching on again answers false.
  ASSERT_EQ(access.SetPolarCursorUpdateState(0, false, flag), kPlotcoreDone);
  EXPECT_TRUE(flag) << "on at start";
  ASSERT_EQ(access.SetPolarCursorUpdateState(0, true, flag), kPlotcoreDone);
  EXPECT_FALSE(flag);

  CICalibrationScanAccess calibrations;
  calibrations.AddCalibrationScan(calib.get());
  double start = 0, end = 0;
  ASSERT_EQ(calibrations.GetUltrasoundSoundLimit(0, &start, &end), kPlotcoreDone);
  EXPECT_DOUBLE_EQ(start, 5);
  // The second limit is an end, not a range: 5 + 30 = 35.
  EXPECT_DOUBLE_EQ(end, 35);
  const double* envelope = nullptr;
  ASSERT_EQ(calibrations.GetEnvelopeArray(0, &envelope), kPlotcoreDone);
  // The addresses are compared, not the values: the caller gets a pointer into the scan's array,
  // so it must not be used once that array is gone.
  EXPECT_EQ(envelope, calib->GetEnvelopePositions().data()) << "the scan's own array";
  // This call takes no index; it is meant for the whole list, here a single scan.
  calibrations.SetGateAMeasurementMode(CCScanDataProcessorUltrasound::eEdge);
  EXPECT_EQ(calib->GetGateAMeasurementMode(), CCScanDataProcessorUltrasound::eEdge);
  CGCalibScan::eMode mode = CGCalibScan::eNotChosen;
  ASSERT_EQ(calibrations.GetMode(0, mode), kPlotcoreDone);
  EXPECT_EQ(mode, CGCalibScan::eWedgeDelay);
  EXPECT_TRUE(m_reports.Reports().empty());
}

TEST_F(ScanAccessTest, SectorLimitsGoOnlyToTheScansOfTheGroup) {
  CISScanAccess access;
  access.AddSScan(sscans[0].get());
  access.AddSScan(sscans[1].get());
  for (auto& scan : sscans) {
    scan->SetViewportID(0);
    // Contexts 0 to 3 cover the limits 1 to 2 used below.
    scan->SetContextRange(SContextIndexs{0, 0}, SContextIndexs{3, 3});
  }
  // The arguments are the group, then the first and last beam. A group that no listed scan shows
  // leaves the outlines empty.
  access.SetSectorCursorLimits(1, 0, 2);
  for (auto& scan : sscans) EXPECT_EQ(scan->GetSectorCursor()->GetOutlinePointCount(), 0) << "no scan shows group 1";
  access.SetSectorCursorLimits(0, 1, 2);
  // Beams 1 and 2 give two starts, two ends and the closing point, hence 5.
  for (auto& scan : sscans) EXPECT_EQ(scan->GetSectorCursor()->GetOutlinePointCount(), 5);
  // Unlike the limits, visibility takes no group and reaches both listed scans.
  access.ShowSectorCursor(true);
  for (auto& scan : sscans) EXPECT_TRUE(scan->GetSectorCursor()->IsVisible());
}

}  // namespace scanaccesstest
