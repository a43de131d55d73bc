// The C-scan's context indicator: a 12 x 12 marker of this library's own, drawn over the data at
// the current data-cursor position of a sectorial or custom scan of several contexts placed by
// an encoder on its index axis, where the cursors alone do not tell which context is shown.
#include <cstdint>
#include <cstring>
#include <vector>

#include "Application/Foundation/Drawlayer/CDrawingInterfaceHDC.h"
#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/BitmapFile.h"
#include "Application/Plotcore/GBitmapCtrl.h"
#include "Application/Plotcore/GCommonTools.h"
#include "Application/Plotcore/GRuler.h"
#include "Application/Plotcore/Sonoplot/GCScanUT.h"
#include "Platform/Controls/Resources.h"

namespace {

const WCHAR* const kSource = PLOTCORE_SOURCE(u"Sonoplot/GCScanUT");

PLOTCORE_STATUS Fail(unsigned long line, PLOTCORE_STATUS status) {
  PlotcoreReport(kSource, line);
  return status;
}

// The positions the container keeps on the scan axis and on the other axis for the indicator.
constexpr uint32_t kScanAxisPosition = 5;
constexpr uint32_t kOtherAxisPosition = 6;

// A yellow diamond outlined in black on white, which the scan leaves out: an 8-bit bottom-up
// bitmap file of three palette entries, rows of 12 bytes.
std::vector<unsigned char> IndicatorFile() {
  constexpr int kSide = 12;
  constexpr int kColours = 3;
  plotcore::SBitmapFile file = plotcore::MakeBitmapFile(kSide, kSide, 8, kColours);
  // Blue, green, red, reserved: white, black, yellow.
  const unsigned char palette[kColours][4] = {{0xFF, 0xFF, 0xFF, 0}, {0, 0, 0, 0}, {0x00, 0xFF, 0xFF, 0}};
  std::memcpy(&file.bytes[file.palette], palette, sizeof palette);
  for (int row = 0; row < kSide; ++row) {
    for (int x = 0; x < kSide; ++x) {
      // Distances from the centre in half pixels: odd values from -11 to 11.
      const int dx = 2 * x - (kSide - 1), dy = 2 * row - (kSide - 1);
      const int d = (dx < 0 ? -dx : dx) + (dy < 0 ? -dy : dy);
      file.bytes[file.bits + static_cast<size_t>(row) * file.stride + static_cast<size_t>(x)] = d > 12 ? 0 : d >= 10 ? 1 : 2;
    }
  }
  return file.bytes;
}
const std::vector<unsigned char> kIndicatorFile = IndicatorFile();
const platform::ImageEntry kImages[] = {{CGCScanUT::kContextIndicatorBitmap, platform::ImageKind::Bitmap,
                                         kIndicatorFile.data(), kIndicatorFile.size()}};
const platform::ModuleImageTable g_images(kImages);

}  // namespace

CGCScanUT::~CGCScanUT() {
  if (m_contextIndicator) SetZOrderedObjectIndex(m_contextIndicator.get(), -1);
}

PLOTCORE_STATUS CGCScanUT::Create(const RECT& rect, CWnd* parent, const UINT& id, const eWindowType& type,
                                  CViewportManager* manager) {
  const PLOTCORE_STATUS status = CGCScan::Create(rect, parent, id, type, manager);
  if (PlotcoreFailed(status)) return status;
  const PLOTCORE_STATUS indicator = UpdateContextIndicatorPointer();
  return PlotcoreFailed(indicator) ? indicator : status;
}

bool CGCScanUT::IsContextIndicatorNeeded() const {
  return (m_scanningMode == ePlotcore_UT_Sectorial || m_scanningMode == ePlotcore_UT_Custom) && m_contextQty > 1 &&
         (m_indexPositioning == eGdiPositioningEncoder1 || m_indexPositioning == eGdiPositioningEncoder2);
}

PLOTCORE_STATUS CGCScanUT::UpdateContextIndicatorPointer() {
  try {
    if (!IsContextIndicatorNeeded()) {
      if (m_contextIndicator) m_contextIndicator->ShowObj(false);
      return kPlotcoreDone;
    }
    // Needed again after it was hidden: shown again.
    if (m_contextIndicator) {
      const PLOTCORE_STATUS shown = m_contextIndicator->ShowObj(true);
      return PlotcoreFailed(shown) ? Fail(__LINE__, shown) : kPlotcoreDone;
    }
    auto indicator = std::make_unique<CGBitmapCtrl>(GetDrawingInterface());
    indicator->SetCDCTransparentColor(0xFFFFFF);
    indicator->SetResourceHandle(m_resources);
    indicator->SetParentWnd(this);
    if (PlotcoreFailed(indicator->SetBitmap(kContextIndicatorBitmap, false))) {
      return Fail(__LINE__, kPlotcoreMissingObject);
    }
    CGRuler* x = GetRuler(eXAxis, 0);
    CGRuler* y = GetRuler(eYAxis, 0);
    if (!x || !y) return Fail(__LINE__, kPlotcoreBadArgument);
    indicator->SetRulers(x, y);
    indicator->SetContRect(m_dataRect, false);
    indicator->ShowObj(true);
    m_contextIndicator = std::move(indicator);
    SetZOrderedObjectIndex(m_contextIndicator.get(), 0);
    return kPlotcoreDone;
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

PLOTCORE_STATUS CGCScanUT::UpdateContextIndicator() {
  if (!m_contextIndicator || !IsContextIndicatorNeeded()) return kPlotcoreUnchanged;
  CGRuler* xRuler = GetRuler(eXAxis, 0);
  CGRuler* yRuler = GetRuler(eYAxis, 0);
  CAxis* xAxis = GetAxis(eXAxis, 0);
  CAxis* yAxis = GetAxis(eYAxis, 0);
  if (!xRuler || !yRuler || !xAxis || !yAxis) return Fail(__LINE__, kPlotcoreBadArgument);
  const bool scanHorizontal = IsScanAxisAt(eXAxis);
  PLOTCORE_STATUS status = kPlotcoreDone;
  OBJ_POINT point;
  point.x = xAxis->GetPos(scanHorizontal ? kScanAxisPosition : kOtherAxisPosition, status, xRuler->GetCurrentGroup());
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  point.y = yAxis->GetPos(scanHorizontal ? kOtherAxisPosition : kScanAxisPosition, status, yRuler->GetCurrentGroup());
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  return m_contextIndicator->SetPos(point, true);
}

PLOTCORE_STATUS CGCScanUT::RecalcObjPos() {
  const PLOTCORE_STATUS base = CGCScan::RecalcObjPos();
  if (PlotcoreFailed(base) || base == kPlotcoreUnchanged) return base;
  if (m_contextIndicator) {
    const PLOTCORE_STATUS status = m_contextIndicator->SetContRect(m_dataRect, true);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  }
  return base;
}

PLOTCORE_STATUS CGCScanUT::UpdateDataCursors(uint32_t axisId, int32_t cause) {
  const PLOTCORE_STATUS base = CGCScan::UpdateDataCursors(axisId, cause);
  if (PlotcoreFailed(base) || base == kPlotcoreUnchanged) return base;
  const PLOTCORE_STATUS status = UpdateContextIndicator();
  if (PlotcoreFailed(status)) return status;
  return base;
}
