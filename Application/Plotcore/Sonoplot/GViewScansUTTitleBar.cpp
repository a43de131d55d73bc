// The common title bar of the multiple-group layouts and the borders that mark the current
// group's B-scan and C-scans.
#include <new>

#include "Application/Plotcore/GTitle.h"
#include "Application/Plotcore/Sonoplot/GViewScansUT.h"
#include "Application/Plotcore/Sonoplot/GViewScansUTReport.h"

namespace {

using sonoplot::Fail;

// By scheme set times two plus scheme index: the current group's and the other groups' colours.
constexpr const COLORREF (&kHighlightColors)[4] = CGViewScans::kBorderColors;
constexpr const COLORREF (&kGreyColors)[4] = CGViewScans::kSecondDataZoneColors;

constexpr long kTitleBarHeight = 20;
// Brush indexes for SetColumnBrushIndex. Index 1 is the background colour that
// UpdateCommonTitleBarColors sets to grey.
constexpr uint8_t kCurrentGroupBrush = 0, kOtherGroupBrush = 1;

// The layouts with a title bar and the string each shows, in the order of the loaded names.
struct STitledLayout {
  uint32_t layout;
  size_t name;
};
constexpr STitledLayout kTitledLayouts[] = {{3013, 1}, {3014, 2}, {3015, 0}, {3016, 3}, {3021, 4}};

// The PA-TOFD layout shows groups 0, 2 and 1 side by side.
constexpr uint8_t kPATOFDColumnGroups[3] = {0, 2, 1};

// These layouts can show C-scans of several groups at once, so the borders have to tell the
// current group apart.
bool IsMultipleCScanLayout(uint32_t layout) { return layout == 3013 || layout == 3014 || layout == 3016; }

}  // namespace

// Returns null for a layout without a title bar; UpdateCommonTitleBar uses that to leave the bar
// hidden.
const std::u16string* CGViewScansUT::GetCommonTitleBarName(uint32_t layoutId) const {
  for (const STitledLayout& titled : kTitledLayouts) {
    if (titled.layout == layoutId) return &GetTitleBarLayoutName(titled.name);
  }
  return nullptr;
}

// In the PA-TOFD layout with three groups, column 1 stands for group 2 and column 2 for group 1.
// With two groups, column 1 would name group 2, which does not exist, so it falls back to group 1.
uint8_t CGViewScansUT::GetCommonTitleBarColumnGroup(uint8_t column) const {
  // A column beyond the arrangement, or one whose group does not exist, shows its own group.
  if (GetLayout() != kPATOFDTitleLayout || column >= std::size(kPATOFDColumnGroups)) return column;
  const uint8_t group = kPATOFDColumnGroups[column];
  return group < GetGroupQty() ? group : column;
}

// Creates the bar on first use, then on each call fits it to the client width, sets the text of
// the layout and marks the current group's column. It can be called again after a layout or size
// change, because the creation steps run only while the bar has no window.
PLOTCORE_STATUS CGViewScansUT::UpdateCommonTitleBar() {
  try {
    if (!m_commonTitleBar) {
      m_commonTitleBar = new (std::nothrow) CGTitle();
      if (!m_commonTitleBar) return Fail(__LINE__, kPlotcoreMissingObject);
    }
    CGTitle& bar = *m_commonTitleBar;
    if (!bar.m_hWnd) {
      PLOTCORE_STATUS status = bar.Create(RECT{0, 0, 1, 1}, this, 0, m_windowType, m_viewportManager);
      if (PlotcoreFailed(status)) return Fail(__LINE__, status);
      if (!bar.m_hWnd) return Fail(__LINE__, kPlotcoreNoWindow);
      bar.SetDoubleClickMessageState(false);
      status = bar.SetBackgroundStyle(CGTitle::eBackgroundPerColumn, 0, 0);
      if (PlotcoreFailed(status)) return Fail(__LINE__, status);
      status = bar.SetBackgroundColorQuantity(2);
      if (PlotcoreFailed(status)) return Fail(__LINE__, status);
      // The bar borrows its font from the title of the first scan; without such a title it keeps
      // the font it was created with.
      SScanOwner* first = GetScan(0);
      CGTitle* firstTitle = first && first->scan ? first->scan->GetTitlePtr() : nullptr;
      if (firstTitle) {
        SCompatibleFontSettings font{8, 0, CCompatibleFont::eNormal, CCompatibleFont::eHorizontal};
        if (!firstTitle->GetFont(font)) return Fail(__LINE__, kPlotcoreNotApplicable);
        status = bar.SetFont(font);
        if (PlotcoreFailed(status)) return Fail(__LINE__, status);
      }
      // The number of columns is set before the colours, and the per-column brushes follow at the
      // end of the method, once the columns exist.
      status = UpdateCommonTitleBarColumnQuantity();
      if (PlotcoreFailed(status)) return Fail(__LINE__, status);
      status = UpdateCommonTitleBarColors();
      if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    }
    // Hidden first, so that a layout without a title leaves no bar behind and the others show it
    // only after it has its new place and text.
    bar.ShowWindow(SW_HIDE);
    RECT client{0, 0, 0, 0};
    GetClientRect(&client);
    bar.MoveWindow(client.left, client.top, client.right - client.left, kTitleBarHeight - client.top, TRUE);
    if (const std::u16string* name = GetCommonTitleBarName(GetLayout())) {
      const PLOTCORE_STATUS status = bar.SetText(*name);
      if (PlotcoreFailed(status)) return Fail(__LINE__, status);
      bar.ShowWindow(SW_SHOW);
    }
    const PLOTCORE_STATUS status = UpdateCommonTitleBarColumnColor();
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    return kPlotcoreDone;
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

PLOTCORE_STATUS CGViewScansUT::SetColorScheme(int32_t set, uint8_t index) {
  PLOTCORE_STATUS status = CGViewScans::SetColorScheme(set, index);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  // The scheme is the same as before, so the bar and the borders already have its colours.
  if (status == kPlotcoreUnchanged) return status;
  status = UpdateCommonTitleBarColors();
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  status = UpdateCScanCurrentGroupIndicator();
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  return kPlotcoreDone;
}

// Each step runs only if the one before succeeded, so the first failure is the status that gets
// reported.
PLOTCORE_STATUS CGViewScansUT::UpdateCommonTitleBarColors() {
  if (!m_commonTitleBar) return kPlotcoreUnchanged;
  CGTitle& bar = *m_commonTitleBar;
  const int32_t set = GetColorSchemeSet();
  const uint8_t index = GetColorSchemeIndex();
  PLOTCORE_STATUS status = bar.SetColorListSchemeIndex(set, index);
  if (!PlotcoreFailed(status)) status = bar.SetColor(SchemeColor(kTitleBarColors));
  if (!PlotcoreFailed(status)) status = bar.SetBorderColor(SchemeColor(kHighlightColors));
  if (!PlotcoreFailed(status)) status = bar.SetTextColor(SchemeColor(kTitleBarTextColors));
  if (!PlotcoreFailed(status)) status = bar.SetBackgroundColor(1, SchemeColor(kGreyColors));
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  return kPlotcoreDone;
}

// Keeps one column for each group. Without a bar there is nothing to do, and the repaint is asked
// for only if the window exists.
PLOTCORE_STATUS CGViewScansUT::UpdateCommonTitleBarColumnQuantity() {
  if (!m_commonTitleBar) return kPlotcoreUnchanged;
  const PLOTCORE_STATUS status = m_commonTitleBar->SetColQty(GetGroupQty(), false);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  if (m_commonTitleBar->m_hWnd) m_commonTitleBar->WndInvalidate();
  return kPlotcoreDone;
}

// A column is marked by the group it stands for, not by its own number, since the PA-TOFD layout
// changes the order.
PLOTCORE_STATUS CGViewScansUT::UpdateCommonTitleBarColumnColor() {
  if (!m_commonTitleBar) return kPlotcoreUnchanged;
  for (uint8_t column = 0; column < GetGroupQty(); ++column) {
    const uint8_t brush =
        GetCommonTitleBarColumnGroup(column) == GetCurrentGroup() ? kCurrentGroupBrush : kOtherGroupBrush;
    const PLOTCORE_STATUS status = m_commonTitleBar->SetColumnBrushIndex(column, brush);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  }
  if (m_commonTitleBar->m_hWnd) m_commonTitleBar->WndInvalidate();
  return kPlotcoreDone;
}

// The result tells the caller whether the border really changed; a failed or unchanged style gives
// false.
bool CGViewScansUT::UpdateBScansBorderLineStyle() {
  const CGScan::eBorderStyle style = GetLayout() == kPATOFDTitleLayout ? CGScan::eDoubleBorder : CGScan::eThinBorder;
  // The former lock state is kept and put back instead of simply unlocking, so a caller that
  // already holds the lock still holds it afterwards.
  const bool locked = GetLayoutUpdateLockedState();
  SetLayoutUpdateLockedState(true);
  bool changed = false;
  if (m_bscan) {
    const PLOTCORE_STATUS status = m_bscan->SetBorderStyle(style);
    if (PlotcoreFailed(status)) Fail(__LINE__, status);
    changed = status == kPlotcoreDone;
  }
  SetLayoutUpdateLockedState(locked);
  return changed;
}

// The stored flag remembers which kind of layout the borders were last set for, so the C-scans are
// touched only when the layout passes from single to multiple or back. A border that fails is
// reported and the others are still set.
bool CGViewScansUT::UpdateCScansBorderLineStyle() {
  const bool multiple = IsMultipleCScanLayout(GetLayout());
  if (multiple == m_cscanMultipleLayoutBorder) return false;
  m_cscanMultipleLayoutBorder = multiple;
  const bool locked = GetLayoutUpdateLockedState();
  SetLayoutUpdateLockedState(true);
  const CGScan::eBorderStyle style = multiple ? CGScan::eDoubleBorder : CGScan::eThinBorder;
  for (uint8_t pair = 0; pair < GetCScanPairQuantity(); ++pair) {
    for (eCScanIndexBySource source : {eCScanSource0, eCScanSource1}) {
      CGScan* cscan = GetCScanUTPointer(pair, source);
      if (!cscan) continue;
      const PLOTCORE_STATUS status = cscan->SetBorderStyle(style);
      if (PlotcoreFailed(status)) Fail(__LINE__, status);
    }
  }
  SetLayoutUpdateLockedState(locked);
  return true;
}

// The grey border is used in the PA-TOFD layout alone, when the B-scan shows another group than
// the current one. In the other layouts an active B-scan has the highlight colour whatever its
// group.
PLOTCORE_STATUS CGViewScansUT::UpdateBScanCurrentGroupIndicator() {
  if (!m_bscan || !m_bscan->IsActive()) return kPlotcoreUnchanged;
  const bool other = GetLayout() == kPATOFDTitleLayout && GetBScanGroupIndex() != GetCurrentGroup();
  return m_bscan->SetBorderPenColor(SchemeColor(other ? kGreyColors : kHighlightColors));
}

// Missing and inactive C-scans are passed over. In a layout for a single C-scan group the border
// is highlighted even if the group differs from the current one.
PLOTCORE_STATUS CGViewScansUT::UpdateCScanCurrentGroupIndicator() {
  const bool multiple = IsMultipleCScanLayout(GetLayout());
  for (uint8_t pair = 0; pair < GetCScanPairQuantity(); ++pair) {
    for (eCScanIndexBySource source : {eCScanSource0, eCScanSource1}) {
      CGScan* cscan = GetCScanUTPointer(pair, source);
      if (!cscan || !cscan->IsActive()) continue;
      uint8_t group = 0;
      PLOTCORE_STATUS status = GetCScanGroupIndex(pair, source, group);
      if (PlotcoreFailed(status)) return Fail(__LINE__, status);
      const bool other = multiple && group != GetCurrentGroup();
      status = cscan->SetBorderPenColor(SchemeColor(other ? kGreyColors : kHighlightColors));
      if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    }
  }
  return kPlotcoreDone;
}
