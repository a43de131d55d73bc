// The Display menu's Properties submenu: the display properties of one scan kind at a time (the
// A-scan's colour, envelope, source, appearance and overlay, the B-scan's compression and
// optimum, the C-scan's 1:1 ratio, the FFT's colour, the strip chart's orientation and the
// S-scan's interpolation), and the workers that apply them to the setup, the DSP and the scans.
#include <algorithm>
#include <cmath>
#include <exception>

#include "Application/Displaysync/DataDisplayUpdates.h"
#include "Application/Foundation/Dialogkit/ShowFatalError.h"
#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"
#include "Application/MainApp/View/Sonoviews/DisplayRules.h"
#include "Application/MainApp/View/Sonoviews/DisplayScans.h"
#include "Application/MainApp/View/Sonoviews/ReadingHelpers.h"
#include "Application/Plotcore/GViewScans.h"

using sonoviews::Required;
using Look = sonoviews::CScanGraphics::AScanLook;

namespace {

// Runs the submenu as a cycle of describing, loading and applying. UpdateMenuDisplaySubMenu5 with
// rebuild set works out which scan kinds the layout offers, settles m_scanWithProperties and has
// DescribePropertiesControls lay out the controls; with or without a rebuild,
// RefreshPropertiesControls then loads their current values. User events travel the other way: the
// current control index and m_scanWithProperties pick a worker, which writes the inspection file,
// the scan graphics, the scans or several of these. The same control index therefore means
// something different for each scan kind, and the describe, refresh and event switches have to
// agree on it.
constexpr WCHAR kSource[] = u"UTViewDisplayProperties";
// String ids read through GetString. The Text ids give a control's caption, apart from
// kEraseDataText, which is the question asked before a source change; the Item ids give single
// list entries that are joined on with commas.
constexpr unsigned int kScanText = 5783, kAScanItem = 5778, kBScanItem = 5779, kCScanItem = 5780, kFFTItem = 5781,
                       kStripChartItem = 5782, kSScanItem = 5787, kAScanColorText = 5163, kEnvelopeText = 5166,
                       kNoEnvelopeItem = 5882, kInfiniteItem = 5883, kSourceText = 5168, kAppearanceText = 5162,
                       kOverlayText = 5354, kCompressionText = 5169, kOptimumText = 5884, kRatioText = 5197,
                       kFFTColorText = 5173, kOrientationText = 5689, kVerticalItem = 5690, kHorizontalItem = 5691,
                       kInterpolationText = 5200, kEraseDataText = 5359;
// Help ids, handed to SetControl next to the text of the same control.
constexpr unsigned long kScanHelp = 10176, kAScanColorHelp = 10177, kEnvelopeHelp = 10178, kSourceHelp = 10179,
                        kAppearanceHelp = 10180, kOverlayHelp = 10181, kCompressionHelp = 10182,
                        kOptimumHelp = 10442, kRatioHelp = 10183, kFFTColorHelp = 10184, kOrientationHelp = 10185,
                        kInterpolationHelp = 10497;
// The envelopes offered: none and infinite.
constexpr unsigned long kOfferedEnvelopes[] = {E_ASCAN_ENVELOPE_NONE, E_ASCAN_ENVELOPE_Infinite};
// The A-scan sources in the setup's order; those that gather the laws need a group that has them.
const char16_t* const kSourceNames[] = {u"Normal",  u"Overall Highest", u"Overall Thinnest", u"All Laws",
                                        u"A% Max", u"Min. Thickness",  u"Max. Thickness"};
// Step sizes for the B-scan compression field. SetSteps is given the count 3 separately, so a
// change in length here needs a change there.
constexpr double kCompressionSteps[] = {1.0, 0.1, 10.0};
// Tolerance for telling whether the scans kept the requested compression ratio. It absorbs
// floating-point noise yet lies far below the field's smallest step of 0.1.
constexpr double kRatioEpsilon = 5e-10;

// Turns a failed HRESULT from a setter into a _com_error, so that a failed write to the setup ends
// in the same catch blocks as other COM errors. Success codes other than S_OK pass through
// silently.
void Put(HRESULT hr) {
  if (FAILED(hr)) _com_issue_error(hr);
}

}  // namespace

// Tests one bit of the layout's display mask per scan kind and replaces whatever the vector held.
// A mask of 33 (1 + 32), for example, yields the A-scan and then the FFT. The order of the pushes
// is the order of the menu list, and its first entry is the fallback choice when the current kind
// is no longer offered.
void CVQDUTViewClass2::GetScansWithProperties(std::vector<EScanWithProperties>* scans) {
  if (!scans) return;
  scans->clear();
  const unsigned long needed = GetDataDisplayNeededFromHXTIFFLayoutID(GetCurrentLayout());
  if (needed & 1) scans->push_back(eScanWithProperties_AScan);
  if (needed & 2) scans->push_back(eScanWithProperties_BScan);
  if (needed & 4) scans->push_back(eScanWithProperties_CScan);
  if (needed & 16) scans->push_back(eScanWithProperties_SScan);
  if (needed & 32) scans->push_back(eScanWithProperties_FFT);
  if (needed & 128) scans->push_back(eScanWithProperties_StripChart);
}

// With rebuild set, recomputes the offered kinds and lays out all the controls again; without it,
// reuses the list and layout of the last rebuild and reloads values only. Anything decided in
// DescribePropertiesControls, such as a locked colour or the ratio's read-only state, therefore
// stays as it was until the next rebuild.
void CVQDUTViewClass2::UpdateMenuDisplaySubMenu5(const bool& rebuild) {
  try {
    CVQDControl* p[kParams];
    for (int i = 0; i < kParams; ++i) p[i] = GetParamControl(i);
    if (rebuild) {
      GetScansWithProperties(&m_offeredScanProperties);
      // Keeps the user's choice across a rebuild as long as the new layout still offers it, and
      // otherwise falls back to the first offered kind. With nothing offered the old choice is
      // left alone, so it can come back with a later layout.
      if (!m_offeredScanProperties.empty() &&
          std::find(m_offeredScanProperties.begin(), m_offeredScanProperties.end(), m_scanWithProperties) ==
              m_offeredScanProperties.end())
        m_scanWithProperties = m_offeredScanProperties.front();
      if (p[0]) {
        CString text = GetString(kScanText) + u",0";
        for (EScanWithProperties scan : m_offeredScanProperties) {
          // Indexed by the numeric value of EScanWithProperties, so the entries must stay in the
          // order of its enumerators. This differs from the order in which GetScansWithProperties
          // pushes the kinds.
          static const unsigned int kItems[] = {kAScanItem, kBScanItem, kCScanItem, kFFTItem, kStripChartItem, kSScanItem};
          text += CString(u",") + GetString(kItems[scan]);
        }
        p[0]->SetControl(text, kScanHelp);
        // Ties each list position to its scan kind, because positions shift with the layout. If
        // just the B-scan and the S-scan are offered, position 1 stands for the S-scan. The
        // selection handler reads the kind back from this data, not from the position.
        for (size_t i = 0; i < m_offeredScanProperties.size(); ++i)
          p[0]->SetListItemData(static_cast<unsigned char>(i), static_cast<unsigned long>(m_offeredScanProperties[i]));
        p[0]->SetReadOnly(m_offeredScanProperties.empty(), eReadOnlyReason_None);
      }
      DescribePropertiesControls(p);
    }
    // Selects by the attached data, so this must come after the item data has been set during a
    // rebuild.
    if (p[0] && !m_offeredScanProperties.empty()) p[0]->SelectListItemData(static_cast<unsigned long>(m_scanWithProperties));
    // With no scan kind offered, m_scanWithProperties may name a scan the layout lacks, so its
    // values are not looked up.
    if (!m_offeredScanProperties.empty()) RefreshPropertiesControls(p);
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  } catch (const std::exception&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

// Lays out controls 1 and up for the chosen scan kind: captions, entries, limits, locks and event
// subscriptions. Values are left to RefreshPropertiesControls, which has to run afterwards.
// Control 0, the list of scan kinds, belongs to the caller.
void CVQDUTViewClass2::DescribePropertiesControls(CVQDControl* const* p) {
  // Blanks every dependent control first, since the kinds use different numbers of them. Going
  // from the A-scan (five) to the FFT (one) would otherwise leave four stale controls behind.
  for (int i = 1; i < kParams; ++i) SetEmptyParam(p[i]);
  if (m_offeredScanProperties.empty()) return;
  const unsigned char scheme = GetColorSchemeIndex();
  const bool analysis = IsAnalysis();
  switch (m_scanWithProperties) {
    case eScanWithProperties_AScan: {
      if (p[1]) {
        p[1]->SetControl(GetString(kAScanColorText), kAScanColorHelp);
        p[1]->EnableAutoAccept();
        const int locked = sonoviews::AScanLockedColorIndex(scheme);
        // One colour can be unavailable under the current colour scheme; a negative index means
        // there is none to lock.
        if (locked >= 0) p[1]->LockListItem(static_cast<unsigned char>(locked), eReadOnlyReason_None);
      }
      if (p[2]) {
        CString text = GetString(kEnvelopeText);
        text += CString(u",0,") + GetString(kNoEnvelopeItem) + u"," + GetString(kInfiniteItem);
        p[2]->SetControl(text, kEnvelopeHelp);
        // The envelope values travel as item data, so the list position need not equal the
        // enumerator. Refreshing selects by this data and the selection handler passes it on to
        // the worker.
        for (unsigned char i = 0; i < 2; ++i) p[2]->SetListItemData(i, kOfferedEnvelopes[i]);
      }
      if (p[3]) {
        CString text = GetString(kSourceText) + u",0";
        for (const char16_t* name : kSourceNames) text += CString(u",") + name;
        p[3]->SetControl(text, kSourceHelp);
        // The sources gathered over the laws need the laws of an array group.
        if (!IsAPhasedArrayGroup(GetCurrentGroupIndex())) {
          for (unsigned char source = E_UT_ASCAN_SOURCE_OVERALL_HIGHEST; source <= E_UT_ASCAN_SOURCE_ALL_LAWS; ++source)
            p[3]->LockListItem(source, eReadOnlyReason_None);
        }
        p[3]->SetReadOnly(analysis, eReadOnlyReason_None);
      }
      if (p[4]) {
        p[4]->SetControl(GetString(kAppearanceText), kAppearanceHelp);
        p[4]->EnableAutoAccept();
      }
      if (p[5]) {
        p[5]->SetControl(GetString(kOverlayText), kOverlayHelp);
        p[5]->EnableAutoAccept();
      }
      return;
    }
    case eScanWithProperties_BScan:
      if (p[1]) {
        p[1]->SetControl(GetString(kCompressionText), kCompressionHelp);
        p[1]->SetCharMode(VQD_CHARMODE_REAL);
        p[1]->SetMinValue(0.1);
        p[1]->SetDecimalQty(1);
        p[1]->SetSteps(3, kCompressionSteps);
        // The ratio can be edited only outside analysis and while the patch axis is in time.
        p[1]->SetReadOnly(analysis || !IsPatchAxisInTime(0), eReadOnlyReason_None);
      }
      if (p[2]) {
        p[2]->SetControl(GetString(kOptimumText), kOptimumHelp);
        // Changes of this toggle arrive through the subscribed callback;
        // OnMenuDisplaySubMenu5ToggleChange acts on the C-scan ratio alone.
        p[2]->SubscribeToggleChangeEvent(m_bscanOptimumToggle.get());
      }
      return;
    case eScanWithProperties_CScan:
      if (p[1]) {
        p[1]->SetControl(GetString(kRatioText), kRatioHelp);
        const sonoviews::CScanRatioState state = sonoviews::GetScanCScanRatioState(m_scans, GetCurrentGroupIndex());
        if (state.failed) ShowFatalError(kSource, __LINE__, nullptr);
        // The ratio can be changed only with at most one group, exactly one C-scan shown and
        // support from all of them. With two groups, or with no C-scan shown, the control is
        // read-only.
        const bool writable = GetGroupQty() <= 1 && state.shown == 1 && state.allSupported;
        p[1]->SetReadOnly(!writable, eReadOnlyReason_None);
      }
      return;
    case eScanWithProperties_FFT:
      if (p[1]) {
        p[1]->SetControl(GetString(kFFTColorText), kFFTColorHelp);
        p[1]->EnableAutoAccept();
        const int locked = sonoviews::FFTLockedColorIndex(scheme);
        if (locked >= 0) p[1]->LockListItem(static_cast<unsigned char>(locked), eReadOnlyReason_None);
      }
      return;
    case eScanWithProperties_StripChart:
      // The entry order matters: the list position is cast directly to EStripChartOrientation when
      // selected, and the stored orientation is cast back to a position when refreshed.
      if (p[1])
        p[1]->SetControl(GetString(kOrientationText) + u",0," + GetString(kVerticalItem) + u"," + GetString(kHorizontalItem),
                         kOrientationHelp);
      return;
    case eScanWithProperties_SScan:
      if (p[1]) {
        p[1]->SetControl(GetString(kInterpolationText), kInterpolationHelp);
        p[1]->SubscribeToggleChangeEvent(m_sscanInterpolationToggle.get());
      }
      return;
  }
}

// Loads the stored values into the controls of the chosen scan kind. They come from the inspection
// file, except for the C-scan ratio, which is worked out from the scans themselves. It also sets
// those read-only states that are renewed on each refresh.
void CVQDUTViewClass2::RefreshPropertiesControls(CVQDControl* const* p) {
  const IHXTIFF50Ptr file = Required(GetInspectionFile());
  const unsigned char group = GetCurrentGroupIndex();
  const bool analysis = IsAnalysis();
  switch (m_scanWithProperties) {
    case eScanWithProperties_AScan: {
      IAScanViewPtr ascan = Required(file->GetAScanViewPointerValue(group));
      const int colour = sonoviews::AScanIndexOfColor(static_cast<uint32_t>(ascan->GetCurveColorValue()));
      // A stored colour without a list position leaves the selection as it is. The FFT case below
      // treats the same situation as an error instead.
      if (p[1] && colour >= 0) p[1]->SetListSelection(static_cast<unsigned char>(colour));
      const long source = ascan->GetSourceValue();
      if (p[2]) {
        p[2]->SelectListItemData(static_cast<unsigned long>(ascan->GetEnvelopeValue()));
        // The envelope cannot be edited while the source is one of the two overall ones. This is
        // decided here and not in the describe step because the source can change without a
        // rebuild.
        const bool overall = source == E_UT_ASCAN_SOURCE_OVERALL_HIGHEST || source == E_UT_ASCAN_SOURCE_OVERALL_THINNEST;
        p[2]->SetReadOnly(analysis || overall, eReadOnlyReason_None);
      }
      // The list order and the stored source values are separate numberings, so the value is
      // converted here and converted back in OnLayoutProperties4SelectionChange.
      if (p[3]) p[3]->SetListSelection(ConvertAScanSourceFromHxtiffToGui(source));
      if (p[4]) {
        p[4]->SetListSelection(static_cast<unsigned char>(ascan->GetAppearanceValue()));
        p[4]->SetReadOnly(analysis, eReadOnlyReason_None);
      }
      if (p[5]) {
        p[5]->SetListSelection(static_cast<unsigned char>(ascan->GetOverlayValue()));
        p[5]->SetReadOnly(analysis, eReadOnlyReason_None);
      }
      return;
    }
    case eScanWithProperties_BScan: {
      IBScanViewPtr bscan = file->GetUTViewPointerValue(group)->GetBScanViewValue(0);
      if (!bscan) return ShowFatalError(kSource, __LINE__, nullptr);
      if (p[1]) p[1]->SetValue(bscan->GetCompRatioValue());
      if (p[2]) p[2]->SetToggleValue(bscan->GetOptimumValue() ? 1 : 0);
      return;
    }
    case eScanWithProperties_CScan: {
      const sonoviews::CScanRatioState state = sonoviews::GetScanCScanRatioState(m_scans, group);
      // Shown as on only for fewer than two groups, with a ratio activated and at most one C-scan
      // shown. With no C-scan shown it can thus read as on, although the describe step makes it
      // read-only then.
      if (p[1]) p[1]->SetToggleValue(GetGroupQty() < 2 && state.anyActivated && state.shown <= 1 ? 1 : 0);
      return;
    }
    case eScanWithProperties_FFT: {
      const int colour = sonoviews::FFTIndexOfColor(
          static_cast<uint32_t>(Required(file->GetUTViewPointerValue(group))->GetFFTCurveColorValue()));
      if (colour < 0) return ShowFatalError(kSource, __LINE__, nullptr);
      if (p[1]) p[1]->SetListSelection(static_cast<unsigned char>(colour));
      return;
    }
    case eScanWithProperties_StripChart:
      if (p[1])
        p[1]->SetListSelection(static_cast<unsigned char>(
            Required(file->GetSetupGroupValue()->GetStripChartViewGroupValue())->GetOrientationValue()));
      return;
    case eScanWithProperties_SScan:
      if (p[1]) p[1]->SetToggleValue(Required(file->GetSScanViewPointerValue(group))->GetInterpolationValue() ? 1 : 0);
      return;
  }
}

// Routes a list change by control index first and scan kind second. Controls 0, 3, 4 and 5 and the
// strip chart's orientation react only to kEventAccept; controls 1 and 2 otherwise hand the event
// kind on, and their workers act on any nonzero kind.
void CVQDUTViewClass2::OnMenuDisplaySubMenu5SelectionChange(const unsigned char& kind) {
  const int param = GetCurrentParam();
  CVQDControl* control = GetParamControl(param);
  if (!control) return;
  try {
    switch (param) {
      case 0:
        if (kind != kEventAccept) return;
        if (static_cast<EScanWithProperties>(control->GetListItemData(control->GetListSelection())) == m_scanWithProperties)
          return;
        m_scanWithProperties = static_cast<EScanWithProperties>(control->GetListItemData(control->GetListSelection()));
        // A new scan kind changes the meaning of every other control, so a full rebuild is
        // requested, not just a reload of values.
        return UpdateParam(true);
      case 1:
        if (m_scanWithProperties == eScanWithProperties_StripChart) {
          if (kind != kEventAccept) return;
          IStripChartViewPtr chart = Required(Required(GetInspectionFile())->GetSetupGroupValue()->GetStripChartViewGroupValue());
          const auto orientation = static_cast<EStripChartOrientation>(control->GetListSelection());
          if (orientation == chart->GetOrientationValue()) return;
          Put(chart->SetOrientation(orientation));
          // The setup is written before this call, which receives no orientation and depends on
          // the stored one. Without created graphics the setup still takes the change and the
          // display update is skipped.
          if (CDataDisplayUpdates* updates = m_scanGraphics.IsCreated() ? m_scanGraphics.Updates() : nullptr)
            updates->UpdateGDIStripChartOrientationFromHXTIFF();
          return UpdateParam(false);
        }
        OnLayoutProperties2SelectionChange(kind, m_scanWithProperties, control->GetListSelection());
        return;
      case 2:
        // Control 2 is a toggle for the B-scan, but the worker ignores every kind except the
        // A-scan, so such an event has no effect here.
        OnLayoutProperties3SelectionChange(kind, m_scanWithProperties, control->GetListItemData(control->GetListSelection()));
        return;
      case 3:
        if (kind == kEventAccept && m_scanWithProperties == eScanWithProperties_AScan) {
          OnLayoutProperties4SelectionChange(kind, m_scanWithProperties, control->GetListSelection(), true);
          // Refreshes even when the user declined the question: the setup then still holds the old
          // source while the list shows the new pick. After an accepted change it also renews the
          // envelope's read-only state.
          UpdateParam(false);
        }
        return;
      case 4:
        if (kind == kEventAccept && m_scanWithProperties == eScanWithProperties_AScan) OnAScanAppearance(control->GetListSelection());
        return;
      case 5:
        if (kind == kEventAccept && m_scanWithProperties == eScanWithProperties_AScan) OnAScanOverlay(control->GetListSelection());
        return;
      default: return;
    }
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

// Handles typed text for the B-scan compression alone and returns true in every case. A nonzero
// result from SetBScanCompression means the typed ratio was not kept as entered, so the field is
// reloaded.
bool CVQDUTViewClass2::OnMenuDisplaySubMenu5TextChange(const unsigned char& kind) {
  CVQDControl* control = GetParamControl(GetCurrentParam());
  if (GetCurrentParam() != 1 || m_scanWithProperties != eScanWithProperties_BScan || !control) return true;
  if (kind != 0 && SetBScanCompression(control->GetDoubleValue(), false) != 0) UpdateParam(false);
  return true;
}

void CVQDUTViewClass2::OnMenuDisplaySubMenu5ToggleChange() {
  // The optimum and interpolation toggles have callbacks of their own.
  if (GetCurrentParam() == 1 && m_scanWithProperties == eScanWithProperties_CScan)
    OnDisplayPropertiesCScanRatioToggleChange(GetParamControl(1));
}

// Applies a curve colour for the A-scan or the FFT; other kinds fall through with no effect. The
// list position is converted to a colour and compared with the stored one, so choosing the current
// colour again touches neither the setup nor the scans.
int CVQDUTViewClass2::OnLayoutProperties2SelectionChange(const unsigned char& kind, const EScanWithProperties& scan,
                                                         const unsigned char& index) {
  if (kind == 0) return 0;
  const IHXTIFF50Ptr file = Required(GetInspectionFile());
  const unsigned char group = GetCurrentGroupIndex();
  if (scan == eScanWithProperties_AScan) {
    IAScanViewPtr ascan = Required(file->GetAScanViewPointerValue(group));
    const uint32_t colour = sonoviews::AScanColorOfIndex(index);
    if (static_cast<uint32_t>(ascan->GetCurveColorValue()) == colour) return 0;
    Put(ascan->SetCurveColor(static_cast<long>(colour)));
    if (sonoviews::SetScanCurveColor(m_scans, 0, group, colour) < 0) ShowFatalError(kSource, __LINE__, nullptr);
  } else if (scan == eScanWithProperties_FFT) {
    IUTViewPtr view = Required(file->GetUTViewPointerValue(group));
    const uint32_t colour = sonoviews::FFTColorOfIndex(index);
    if (static_cast<uint32_t>(view->GetFFTCurveColorValue()) == colour) return 0;
    Put(view->SetFFTCurveColor(static_cast<long>(colour)));
    if (sonoviews::SetScanCurveColor(m_scans, 5, group, colour) < 0) ShowFatalError(kSource, __LINE__, nullptr);
  }
  return 0;
}

// Applies an A-scan envelope in a fixed sequence: graphics, setup, the definition sent to the
// scans, then clearing the envelope. The test for an unchanged value looks at what the graphics
// show, not at the setup.
int CVQDUTViewClass2::OnLayoutProperties3SelectionChange(const unsigned char& kind, const EScanWithProperties& scan,
                                                         const unsigned long& envelope) {
  if (scan != eScanWithProperties_AScan || kind == 0) return 0;
  const unsigned char group = GetCurrentGroupIndex();
  int32_t shown = 0;
  if (!m_scanGraphics.GetAScanLook(Look::Envelope, group, shown)) ShowFatalError(kSource, __LINE__, nullptr);
  if (static_cast<unsigned long>(shown) == envelope) return 0;
  if (!m_scanGraphics.SetAScanLook(Look::Envelope, group, static_cast<int32_t>(envelope)))
    ShowFatalError(kSource, __LINE__, nullptr);
  Put(Required(Required(GetInspectionFile())->GetAScanViewPointerValue(group))
          ->SetEnvelope(static_cast<E_ASCAN_ENVELOPE>(envelope)));
  {
    // The inner braces end the pause as soon as the definition is sent, so the envelope is cleared
    // after the pause object is gone.
    CAcquisitionPause pause(*this);
    sonoviews::SendScanAScanDefinition(m_scans, group);
  }
  OnClearEnvelopeClick(false);
  return 0;
}

// Changes the A-scan source, which costs the acquired data. With ask set, the user is asked first;
// with ask false, the change goes straight through.
int CVQDUTViewClass2::OnLayoutProperties4SelectionChange(const unsigned char& kind, const EScanWithProperties& scan,
                                                         const unsigned char& index, const bool& ask) {
  if (scan != eScanWithProperties_AScan || kind != kEventAccept) return 1;
  const unsigned char group = GetCurrentGroupIndex();
  const long source = ConvertAScanSourceFromGuiToHxtiff(index);
  int answer = 1;
  IAScanViewPtr ascan = Required(Required(GetInspectionFile())->GetAScanViewPointerValue(group));
  // The short circuit keeps the question away when the source is unchanged, so picking the current
  // entry again neither asks nor erases.
  if (source != ascan->GetSourceValue() && (!ask || AskYesNoText(GetString(kEraseDataText)))) {
    SetAScanSource(group, source, true, true);
    answer = 1;
    AcqClear();
  }
  // Runs for every accepted event, including a declined or unchanged source.
  UTPRFSpeedUpdateWithHXTIFF();
  return answer;
}

// Applies the A-scan appearance and returns 0 once it has been sent to the scans, or 1 when there
// is no A-scan component, the value is already shown or a COM error occurred. The list position is
// itself the stored value, with no conversion.
int CVQDUTViewClass2::OnAScanAppearance(const unsigned char& index) {
  try {
    if (!m_scanGraphics.HasAScanComponent()) return 1;
    const unsigned char group = GetCurrentGroupIndex();
    int32_t shown = 0;
    if (!m_scanGraphics.GetAScanLook(Look::Appearance, group, shown)) ShowFatalError(kSource, __LINE__, nullptr);
    if (shown == index) return 1;
    if (!m_scanGraphics.SetAScanLook(Look::Appearance, group, index)) ShowFatalError(kSource, __LINE__, nullptr);
    Put(Required(Required(GetInspectionFile())->GetAScanViewPointerValue(group))->SetAppearance(index));
    // This pause lasts until the function returns, so it covers the sending of the definition but
    // not the earlier writes to the graphics and the setup.
    CAcquisitionPause pause(*this);
    sonoviews::SendScanAScanDefinition(m_scans, group);
    return 0;
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
    return 1;
  }
}

// Follows the same path as the appearance, but without pausing the acquisition, and then updates
// the peak flag and the reference. With no A-scan component or an unchanged value, none of this
// happens.
void CVQDUTViewClass2::OnAScanOverlay(const unsigned char& index) {
  try {
    if (!m_scanGraphics.HasAScanComponent()) return;
    const unsigned char group = GetCurrentGroupIndex();
    int32_t shown = 0;
    if (!m_scanGraphics.GetAScanLook(Look::Overlay, group, shown)) ShowFatalError(kSource, __LINE__, nullptr);
    if (shown == index) return;
    if (!m_scanGraphics.SetAScanLook(Look::Overlay, group, index)) ShowFatalError(kSource, __LINE__, nullptr);
    Put(Required(Required(GetInspectionFile())->GetAScanViewPointerValue(group))
            ->SetOverlay(static_cast<E_ASCAN_OVERLAY>(index)));
    // The bound protects the per-group array. Any overlay other than the peak one clears the flag,
    // so it follows the latest choice.
    if (group < kMaxGroups) m_peakOverlay[group] = index == E_ASCAN_OVERLAY_PEAK;
    sonoviews::SendScanAScanDefinition(m_scans, group);
    OnSetReferenceClick(eAScanToUse_Acquired, false);
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

// Offers the ratio to the scans first and stores it only if they accept. Returns 0 when it was
// kept as requested, and 1 when it was refused, altered or failed, which tells the caller to
// reload the field. A negative status is reported as an error, a positive one is not.
int CVQDUTViewClass2::SetBScanCompression(const double& ratio, const bool& force) {
  try {
    const unsigned char group = GetCurrentGroupIndex();
    const int32_t status = sonoviews::SetScanBScanCompRatio(m_scans, ratio, group, force);
    if (status < 0) {
      ShowFatalError(kSource, __LINE__, nullptr);
      return 1;
    }
    if (status != 0) return 1;
    double taken = ratio;
    // Reads back what the scans hold. If that fails, the requested ratio is stored instead.
    if (sonoviews::GetScanBScanCompRatio(m_scans, group, taken) < 0) taken = ratio;
    IBScanViewPtr bscan = Required(GetInspectionFile())->GetUTViewPointerValue(group)->GetBScanViewValue(0);
    if (!bscan) {
      ShowFatalError(kSource, __LINE__, nullptr);
      return 1;
    }
    // The scans may round the ratio: the setup keeps the one they draw.
    Put(bscan->SetCompRatio(taken));
    // If 2.34 is requested and the scans settle on 2.3, the setup stores 2.3, the difference of
    // 0.04 exceeds the tolerance and the result is 1, so the field gets reloaded.
    return std::fabs(taken - ratio) < kRatioEpsilon ? 0 : 1;
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
    return 1;
  }
}

void CVQDUTViewClass2::OnPropertiesBScanOptimumToggle(CToggleEventArg event) { OnBScanOptimumChange(event.m_on); }
void CVQDUTViewClass2::OnPropertiesSScanInterpolationToggle(CToggleEventArg event) { OnSScanInterpolationChange(event.m_on); }

// Stores the optimum flag before asking the display to update, because the update call receives
// just the group and not the flag.
void CVQDUTViewClass2::OnBScanOptimumChange(const bool& on) {
  try {
    uint8_t group = GetCurrentGroupIndex();
    IBScanViewPtr bscan = Required(Required(GetInspectionFile())->GetUTViewPointerValue(group)->GetBScanViewValue(0));
    Put(bscan->SetOptimum(on ? 1 : 0));
    if (CDataDisplayUpdates* updates = m_scanGraphics.IsCreated() ? m_scanGraphics.Updates() : nullptr)
      updates->UpdateGDIBScanOptimumFromHXTIFF(group);
    // In analysis the frozen display is updated explicitly. The test for a nonzero group count
    // matters: with no groups, 0 - 1 cast to unsigned char would become 255.
    if (IsAnalysis() && GetGroupQty()) OnUpdateFreezedDisplay(0, static_cast<unsigned char>(GetGroupQty() - 1), 127, 0, 0);
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

// Hands the toggle to the scans and writes nothing to the setup here. The refresh afterwards shows
// the state the scans really have, even when they did not accept the change.
void CVQDUTViewClass2::OnDisplayPropertiesCScanRatioToggleChange(CVQDControl* control) {
  if (!control) return;
  if (!sonoviews::SetScanCScanRatioState(m_scans, control->GetToggleValue())) ShowFatalError(kSource, __LINE__, nullptr);
  UpdateParam(false);
}

// Stores the interpolation flag first, then has the display pick it up for the group. Unlike the
// B-scan optimum, it requests no separate update of the frozen display in analysis.
void CVQDUTViewClass2::OnSScanInterpolationChange(const bool& on) {
  try {
    uint8_t group = GetCurrentGroupIndex();
    Put(Required(Required(GetInspectionFile())->GetSScanViewPointerValue(group))->SetInterpolation(on ? 1 : 0));
    if (CDataDisplayUpdates* updates = m_scanGraphics.IsCreated() ? m_scanGraphics.Updates() : nullptr)
      updates->UpdateGDISScanInterpolationFromHXTIFF(group);
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}
