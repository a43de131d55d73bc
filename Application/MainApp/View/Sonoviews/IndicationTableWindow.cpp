// The indication table's window under the scans: shown and hidden with the scan display moved
// to make room, its header and rows, and a row chosen there taking the data cursor and the zoom
// to its entry.
#include <algorithm>
#include <cfloat>
#include <iterator>

#include "Application/Control/Reading/CReadingControl.h"
#include "Application/Control/Widgetkit/CColorListCtrl.h"
#include "Application/Foundation/Dialogkit/CMessagesWrapper.h"
#include "Application/Foundation/Dialogkit/ShowFatalError.h"
#include "Application/Instrument/CInstrumentContainer.h"
#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"
#include "Application/MainApp/View/Sonoviews/IndicationTexts.h"
#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/GViewScans.h"
#include "Application/Plotcore/Sonoplot/UltrasoundAxes.h"
#include "Application/Plotcore/ZoomManager.h"
#include "Platform/Mfc/ModuleState.h"

namespace {

// The list window is built on the first show, then hidden and reused until
// DestroyIndicationTableWindow. Showing it shrinks the scan display, sets the column titles and
// has ListIndications fill the rows; both fills also need the package's display flag to be on.
// Picking a row stores its one-based number in the package, switches to the entry's group and law
// and, in analysis, moves the data cursor and the zoom. Positions are stored without the display
// factor and are multiplied by GetDistanceFactor whenever they are shown or sent to an axis.
constexpr WCHAR kSource[] = u"UTViewReading";
constexpr UINT kTableStyle = 0x50008589;
// Widths follow the order of the titles: entry, scan, index, group, channel, then the reading
// columns, which start at column 5.
constexpr int kColumnWidths[CVQDUTViewClass::kIndicationTableColumns] = {54, 81, 81, 60, 70, 81, 81, 81, 81};
using namespace sonoviews::indications;
constexpr UINT kNotAvailableText = 5317;
constexpr uint32_t kIndexAxisId = sonoplot::axes::kIndexAxis;
constexpr uint32_t kScanAxisId = sonoplot::axes::kScanAxis;
constexpr int kFrozenDisplays = 0x7F;

// A failed HRESULT becomes a _com_error, so the caller's catch block handles it like a failed
// property read.
void Put(HRESULT hr) {
  if (FAILED(hr)) _com_issue_error(hr);
}

// An empty _bstr_t can yield a null pointer, which CString turns into an empty string.
CString Text(const _bstr_t& text) { return CString(static_cast<const WCHAR*>(text)); }

}  // namespace

void CVQDUTViewClass::DestroyIndicationTableWindow() {
  if (!m_indicationTable) return;
  // The window goes before its object, so messages sent during its destruction still find a live
  // list. The null pointer makes a second call harmless and lets the next show build a new table.
  if (m_indicationTable->GetSafeHwnd()) m_indicationTable->DestroyWindow();
  delete m_indicationTable;
  m_indicationTable = nullptr;
}

bool CVQDUTViewClass::IsIndicationTableShown() const {
  // IsWindowVisible also looks at the parent windows, so a table inside a hidden view does not
  // count as shown.
  return m_indicationTable && m_indicationTable->GetSafeHwnd() && m_indicationTable->IsWindowVisible();
}

CString CVQDUTViewClass::GetIndicationTableText(int row, int column) const {
  if (!m_indicationTable || !m_indicationTable->GetSafeHwnd()) return CString();
  return m_indicationTable->GetItemText(row, column);
}

int CVQDUTViewClass::GetIndicationTableRowQty() const {
  return m_indicationTable && m_indicationTable->GetSafeHwnd() ? m_indicationTable->GetItemCount() : 0;
}

CString CVQDUTViewClass::GetIndicationTableTitle(int column) const {
  if (!m_indicationTable || !m_indicationTable->GetSafeHwnd()) return CString();
  WCHAR title[128] = {};
  LVCOLUMN info{};
  info.mask = LVCF_TEXT;
  info.pszText = title;
  // The size counts characters with the closing null, so a title longer than 127 characters is
  // cut. A column that does not exist makes GetColumn fail and gives an empty string.
  info.cchTextMax = static_cast<int>(std::size(title));
  return m_indicationTable->GetColumn(column, &info) ? CString(title) : CString();
}

void CVQDUTViewClass::PlaceScanDisplay(bool withTable) {
  if (!m_scans || !m_scans->GetSafeHwnd()) return;
  // Drawing is off while the display is moved and laid out again. No return stands between this
  // call and ShowGDI(true), so a failed step in the middle does not skip turning it back on.
  if (PlotcoreFailed(m_scans->ShowGDI(false))) ShowFatalError(kSource, __LINE__, nullptr);
  const RECT& area = withTable ? kScansBesideIndicationTable : kScanRect;
  m_scans->MoveWindow(area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
  if (!sonoviews::AdjustScanLayout(m_scans)) ShowFatalError(kSource, __LINE__, nullptr);
  if (PlotcoreFailed(m_scans->ShowGDI(true))) ShowFatalError(kSource, __LINE__, nullptr);
}

void CVQDUTViewClass::ShowIndicationTableControl() {
  CMessagesWrapper wrapper(this);
  wrapper.WaitDlg(AfxGetStaticModuleState(), eWT_WAIT, 0);
  if (!m_indicationTable) {
    auto* table = new CColorListCtrl();
    // On failure the object is deleted and the wait message closed before the error is shown.
    // m_indicationTable is still null then, so the next show tries again.
    if (!table->Create(kTableStyle, kIndicationTableRect, this, kIndicationTableId)) {
      delete table;
      wrapper.WaitDone();
      ShowFatalError(kSource, __LINE__, nullptr);
      return;
    }
    table->SetParentDlg(this);
    table->SetID(kIndicationTableId);
    if (CFont* font = GetFont()) table->SetFont(font);
    // Columns start with empty titles, since the units and captions can change later;
    // UpdateIndicationTableHeader writes them.
    for (int c = 0; c < kIndicationTableColumns; ++c) table->InsertColumn(c, u"", LVCFMT_LEFT, kColumnWidths[c]);
    // The member is set only once the list has its window and columns, so the other methods never
    // meet a half-built table.
    m_indicationTable = table;
  }
  m_indicationTable->ShowWindow(SW_SHOW);
  PlaceScanDisplay(true);
  const unsigned char groups = GetGroupQty();
  // The test for zero groups also keeps groups - 1 from wrapping to 255 in the unsigned char.
  if (IsAnalysis() && groups > 0)
    OnUpdateFreezedDisplay(0, static_cast<unsigned char>(groups - 1), kFrozenDisplays, 0, 0);
  // The header and the rows are filled only while the package's display flag is on, so the flag
  // must be set before this method is called, as OnDisplayIndicationTableToggleChange does.
  UpdateIndicationTableHeader();
  ListIndications();
  ComputeTOFDAxis(GetCurrentGroupIndex());
  wrapper.WaitDone();
}

void CVQDUTViewClass::HideIndicationTableControl() {
  CMessagesWrapper wrapper(this);
  wrapper.WaitDlg(AfxGetStaticModuleState(), eWT_WAIT, 0);
  // Hiding keeps the window and its columns for the next show.
  if (m_indicationTable && m_indicationTable->GetSafeHwnd()) m_indicationTable->ShowWindow(SW_HIDE);
  PlaceScanDisplay(false);
  const unsigned char groups = GetGroupQty();
  if (IsAnalysis() && groups > 0)
    OnUpdateFreezedDisplay(0, static_cast<unsigned char>(groups - 1), kFrozenDisplays, 0, 0);
  ComputeTOFDAxis(GetCurrentGroupIndex());
  wrapper.WaitDone();
}

void CVQDUTViewClass::UpdateIndicationTableHeader() {
  if (!m_indicationTable || !m_indicationTable->GetSafeHwnd()) return;
  try {
    if (!GetInspectionFile()->GetUTPackagePointerValue()->GetDisplayDefectTableValue()) return;
    CString unit = GetScanEncoderUnit();
    unit.TrimRight(u' ');
    CString titles[kIndicationTableColumns];
    titles[0] = GetString(kEntryText);
    // The scan and index texts are format strings that take the unit; the entry, group and channel
    // texts are used as they are.
    titles[1].Format(GetString(kScanText), static_cast<LPCTSTR>(unit));
    titles[2].Format(GetString(kIndexText), static_cast<LPCTSTR>(unit));
    titles[3] = GetString(kGroupText);
    titles[4] = GetString(kChannelText);
    const unsigned char group = GetCurrentGroupIndex();
    IReadingsListPtr list = GetReadingsList(group);
    CReadingControl** boxes = GetReadings();
    static const CUTReadingUtil util;
    for (ULONG j = 0; j < kReadingFields; ++j) {
      CReadingControl* box = boxes ? boxes[kFirstReadingField + j] : nullptr;
      CString caption = box ? box->GetCaption() : CString();
      IReadingPtr reading = list ? list->GetReadingValue(j) : nullptr;
      // The caption is changed in place. Without a readings list or a reading in this position,
      // the plain caption of the reading box stands.
      if (reading) util.AddUnitToDisplayedValue(reading->GetIDValue(), unit, GetUSoundAxisUnit(group), false, caption);
      titles[5 + j] = caption;
    }
    for (int c = 0; c < kIndicationTableColumns; ++c) {
      LVCOLUMN info{};
      info.mask = LVCF_TEXT;
      // LVCOLUMN wants a writable pointer, but setting a column only reads the text, and titles
      // outlives the loop.
      info.pszText = const_cast<LPTSTR>(titles[c].GetString());
      m_indicationTable->SetColumn(c, &info);
    }
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

void CVQDUTViewClass::FillIndicationTableRows() {
  if (!m_indicationTable || !m_indicationTable->GetSafeHwnd()) return;
  // Rows are cleared before the display flag is tested, so a table switched off does not keep old
  // entries. There is no try block here: a _com_error goes up to ListIndications.
  m_indicationTable->DeleteAllItems();
  IUTPackagePtr package = GetInspectionFile()->GetUTPackagePointerValue();
  if (!package->GetDisplayDefectTableValue()) return;
  IDefectTableUTPtr table = package->GetDefectTableUTGroupValue();
  const ULONG count = table->GetDefectUTQtyValue();
  const double factor = GetDistanceFactor();
  const int decimals = IsInchDisplay() ? 3 : 2;
  int row = 0;
  for (ULONG n = 0; n < count; ++n) {
    IDefectUTPtr entry;
    if (FAILED(table->GetDefectUT(n, &entry)) || !entry) continue;
    m_indicationTable->InsertItem(row, IndicationNumberText(static_cast<long>(n), Text(entry->GetImageValue()),
                                                            Text(entry->GetCommentsValue())));
    CString text;
    text.Format(u"%.*f", decimals, entry->GetScanValue() * factor);
    m_indicationTable->SetItemText(row, 1, text);
    text.Format(u"%.*f", decimals, entry->GetIndexValue() * factor);
    m_indicationTable->SetItemText(row, 2, text);
    const unsigned long group = entry->GetGroupUTIndexValue();
    text.Format(u"%d", static_cast<int>(group + 1));
    m_indicationTable->SetItemText(row, 3, text);
    m_indicationTable->SetItemText(row, 4, IndicationChannelText(entry, false));
    // The group number comes from the stored entry, so it is checked before it is narrowed: 256
    // would otherwise turn into group 0.
    IReadingsListPtr list = group < kMaxGroups ? GetReadingsList(static_cast<unsigned char>(group)) : nullptr;
    for (ULONG j = 0; j < kReadingFields; ++j) {
      CString value = GetString(kNotAvailableText);
      IReadingPtr shown = list ? list->GetReadingValue(j) : nullptr;
      const EReading id = shown ? shown->GetIDValue() : eReading_None;
      CUTReadingUtil::SIndicationReadingInfo info{};
      GetGateInformationsForReadingID(id, &info);
      // A stored value is shown only if its reading id, gates and measurement modes equal this
      // key. If a gate's mode has changed since the entry was made, the column keeps the
      // not-available text.
      const SExportIndicationReadingInfo key{id, info};
      if (id == eReading_None) {
        FormatReadingValue(DBL_MAX, id, &value);
      } else {
        const ULONG readings = entry->GetReadingQtyValue();
        for (ULONG r = 0; r < readings; ++r) {
          IReadingPtr stored = entry->GetReadingValue(r);
          if (!stored || KeyOf(stored) != key) continue;
          FormatReadingValue(stored->GetValueValue(), id, &value);
          break;
        }
      }
      m_indicationTable->SetItemText(row, static_cast<int>(5 + j), value);
    }
    ++row;
  }
  const long selected = package->GetSelectedDefectValue();
  // The selection counts from one, so number 3 marks row 2; a number outside the listed rows marks
  // nothing.
  if (selected >= 1 && selected <= row) m_indicationTable->SetItemState(static_cast<int>(selected - 1), 1, 1);
}

long CVQDUTViewClass::OnIndicationTableSelectionChange(unsigned row, long) {
  // This scoped object lasts until the method returns, whichever return is taken.
  CParamUpdateSuspension suspension(*this);
  try {
    IHXTIFF50Ptr file = GetInspectionFile();
    IUTPackagePtr package = file->GetUTPackagePointerValue();
    IDefectTableUTPtr table = package->GetDefectTableUTGroupValue();
    if (row >= table->GetDefectUTQtyValue()) return 0;
    // The number is stored before the entry is examined, so the selection holds even when the
    // entry is null or its group does not exist in the present setup.
    Put(package->SetSelectedDefect(static_cast<long>(row + 1)));
    IDefectUTPtr entry = table->GetDefectUTValue(row);
    if (!entry) return 0;
    const unsigned long group = entry->GetGroupUTIndexValue();
    if (group >= GetGroupQty()) return 0;
    const auto g8 = static_cast<unsigned char>(group);
    OnChangeGroup(g8, false);
    ChangeCurrentContext(group, static_cast<uint16_t>(entry->GetContextIndexValue()));

    const bool analysis = IsAnalysis();
    if (analysis && m_scans) {
      const double factor = GetDistanceFactor();
      const struct {
        uint32_t id;
        double position;
      } axes[] = {{kScanAxisId, entry->GetScanValue() * factor}, {kIndexAxisId, entry->GetIndexValue() * factor}};
      for (const auto& a : axes) {
        CAxis* axis = m_scans->GetAxisPtr(a.id);
        if (!axis) continue;
        // The data cursor onto the entry, then the zoom centred on it and kept inside the axis.
        const double position = a.position;
        if (PlotcoreFailed(axis->SetPos(ePlotcore_Axis_Base_Pos_Index_DataCursor, position, false, true, g8)))
          ShowFatalError(kSource, __LINE__, nullptr);
        double width = 0, start = 0, end = 0;
        // Without a readable range or a zoom manager only the zoom is skipped; the cursor has
        // already moved.
        if (PlotcoreFailed(axis->GetRulerRange(width, g8)) || PlotcoreFailed(axis->GetAxisStart(start, g8)) ||
            PlotcoreFailed(axis->GetAxisEnd(end, g8)) || !m_zoomManager)
          continue;
        // On an axis from 0 to 100 with a width of 20, position 95 gives 85, and since 105 passes
        // the end, 80. Position 4 gives -6, raised to 0. The start is tested last, so a width
        // larger than the axis still begins at the start.
        double from = position - width / 2.0;
        if (from + width > end) from = end - width;
        if (from < start) from = start;
        if (PlotcoreFailed(m_zoomManager->SetZoomOnAxis(a.id, g8, eZoomStartRange, from, width, 0, true, true)))
          ShowFatalError(kSource, __LINE__, nullptr);
      }
    }
    if (m_indicationTable && m_indicationTable->GetSafeHwnd())
      m_indicationTable->EnsureVisible(row, FALSE);
    // Only the entry's group is redrawn, while showing or hiding the table redraws the whole range
    // of groups.
    if (analysis) OnUpdateFreezedDisplay(g8, g8, kFrozenDisplays, 0, 0);
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
  return 0;
}
