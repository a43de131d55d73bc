// The videoscope scan alone: pixels to display units and back, and creation without a table.
#include "Application/Plotcore/Scopeplot/GVideoscopeScan.h"

#include <gtest/gtest.h>

#include "Application/Foundation/Drawlayer/CDrawingInterfaceHDC.h"
#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/Scopeplot/BaseUnitConversion.h"
#include "Application/Plotcore/Scopeplot/ScopeplotResources.h"
#include "Application/Plotcore/tests/PlotcoreTestSupport.h"

namespace {

// Tests a scan apart from its component, with three axes and a divider table that the fixture
// supplies. The derived class lifts protected conversion and background methods into public view
// so the tests can call them directly. Each test builds its own scan on the fixture's axes, and
// most then place it in the parent window with Place. The conversions read the divider table at
// the time of the call, so a divider changed after creation takes effect at once.
class CConvertingScan : public CGVideoscopeScan {
 public:
  using CGVideoscopeScan::CGVideoscopeScan;
  using CGVideoscopeScan::ConvertToDisplayUnit;
  using CGVideoscopeScan::ConvertToPixelUnit;
  using CGVideoscopeScan::DrawBkgnd;
};

class GVideoscopeScanTest : public plotcoretest::GraphicWindowTest {
 protected:
  // The axes start with a ruler of 0 to 100 in millimetres and no divider set, so one pixel counts
  // as one unit until a test says otherwise.
  void SetUp() override {
    GraphicWindowTest::SetUp();
    for (auto [axis, id] : {std::pair{&x, 41u}, std::pair{&y, 42u}, std::pair{&z, 43u}}) {
      ASSERT_EQ(axis->Create(1, id), kPlotcoreDone);
      // Six positions, because the visual cursor uses index 5.
      axis->SetPosQty(6, 0);
      axis->SetAxisLimits(0, 100, false, true, false, 0);
      axis->SetRulerLimits(0, 100, true, true, false, 0);
      axis->SetDataType(CAxis::eDataMillimeter, false, 0);
      // Position 5 is limited by value at both ends; the resize test reads these limits back.
      axis->SetPosMinLimitType(5, CAxis::eLimitValue, true, true, 0);
      axis->SetPosMaxLimitType(5, CAxis::eLimitValue, true, true, 0);
      // Without this record, setting a divider for the axis would be refused.
      conversion.AddBaseUnitConversionInfo(id);
    }
  }
  PLOTCORE_STATUS Place(CGVideoscopeScan& scan) {
    return scan.Create(RECT{0, 0, 200, 150}, &m_parent, 60, CGWndObject::eDeviceContextWindow, &m_manager,
                       &conversion);
  }
  // The library's own module, which holds the junction bitmap.
  static HINSTANCE Module() {
    bool loaded = false;
    return scopeplot::LoadOwnModule(loaded);
  }
  // The axes and the table belong to the fixture and the scans are locals of the tests, so a scan
  // is gone before anything it points to.
  CAxis x, y, z;
  CBaseUnitConversion conversion;
};

// The refusal must leave nothing half built: neither a window handle nor a visual cursor.
TEST_F(GVideoscopeScanTest, CreatingWithoutAConversionTableMakesNoWindow) {
  CGVideoscopeScan scan(9, &x, &y, &z, nullptr);
  EXPECT_EQ(scan.Create(RECT{0, 0, 200, 150}, &m_parent, 60, CGWndObject::eDeviceContextWindow, &m_manager, nullptr),
            static_cast<PLOTCORE_STATUS>(0x80000001));
  EXPECT_EQ(scan.m_hWnd, nullptr);
  EXPECT_EQ(scan.GetVisualCursor(), nullptr);
}

TEST_F(GVideoscopeScanTest, AWindowOutsideTheLayoutDrawsNoBackground) {
  CConvertingScan scan(9, &x, &y, &z, Module());
  ASSERT_EQ(Place(scan), kPlotcoreDone);
  // SetActive tells whether the scan takes part in the layout; it is this state that stops the
  // background.
  scan.SetActive(false);
  scan.SetActivateState(1);  // the activation state is another thing
  EXPECT_EQ(scan.DrawBkgnd(*scan.GetDrawingInterface()), kPlotcoreUnchanged);
}

// To pixels the value is divided, to display units the pixel is multiplied. 3.26 / 0.1 = 32.6,
// plus 0.5 is 33.1, cut to 33; -1.4 + 0.5 = -0.9 is cut to 0, while -1.6 + 0.5 = -1.1 gives -1.
TEST_F(GVideoscopeScanTest, PixelsAndDisplayUnitsConvertByTheAxisDivider) {
  CConvertingScan scan(9, &x, &y, &z, Module());
  ASSERT_EQ(Place(scan), kPlotcoreDone);
  // Rounded half up, then cut toward zero: slightly negative values are pixel 0.
  const struct {
    double divider;
    double value;
    int32_t pixels;
  } cases[] = {{0.1, 3.26, 33}, {0.1, -0.04, 0}, {0.1, 3.24, 32}, {2.0, 5.0, 3}, {1.0, -1.4, 0}, {1.0, -1.6, -1}};
  for (const auto& c : cases) {
    conversion.SetBaseUnitConversionDivider(41, CAxis::eDataMillimeter, c.divider);
    EXPECT_EQ(scan.ConvertToPixelUnit(&x, c.value), c.pixels) << c.divider << " " << c.value;
  }
  conversion.SetBaseUnitConversionDivider(41, CAxis::eDataMillimeter, 0.1);
  EXPECT_DOUBLE_EQ(scan.ConvertToDisplayUnit(&x, 7), 0.7);
  EXPECT_DOUBLE_EQ(scan.ConvertToDisplayUnit(&y, 7), 7.0) << "Y has no divider for mm";
}

TEST_F(GVideoscopeScanTest, AResizedScanTellsItsParentAndKeepsTheCursorInside) {
  CGVideoscopeScan scan(9, &x, &y, &z, Module());
  ASSERT_EQ(Place(scan), kPlotcoreDone);
  scan.SetActive(true);
  scan.MoveWindow(0, 0, 300, 200, TRUE);
  // Lets the pending messages of the resize run before the parent's log and the new limits are
  // read.
  m_driver.PumpUntilIdle();
  EXPECT_GE(m_parentLog->Count(4058), 1u);
  // The 9-pixel junction: its centre stays 4 pixels from either edge of the data area.
  const RECT data = scan.GetClientDataRect();
  // The ruler's 100 units span width - 1 steps between pixels. For a data area 101 pixels wide,
  // the limits below would be 4 and 97.
  const long width = data.right - data.left;
  double minimum = 0, maximum = 0;
  x.GetPosMin(5, 0, &minimum, nullptr);
  x.GetPosMax(5, 0, &maximum, nullptr);
  EXPECT_NEAR(minimum, 4 * 100.0 / (width - 1), 1e-9);
  EXPECT_NEAR(maximum, (width - 4) * 100.0 / (width - 1), 1e-9);
}

}  // namespace
