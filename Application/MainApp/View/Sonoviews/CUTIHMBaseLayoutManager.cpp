/*
 * Translates between the many layouts a setup can store and the shorter list the user chooses
 * from. Three flags (second C-scan, all groups, strip-chart A-scan) hold what the shorter list
 * leaves out, so a GUI layout plus the flags gives a setup layout. Attaching a document or
 * changing the layout can load the flags from the stored layout; setting a property changes a flag
 * and, if asked, writes the resulting layout back. PropertyAt decides which flag a property index
 * means, and the property methods go through it. Without a document the group quantity is 0 and
 * the layout reads as A-scan.
 */
#include "Application/MainApp/View/Sonoviews/CUTIHMBaseLayoutManager.h"

#include "Hxtiff.h"

namespace {

using Manager = CUTIHMBaseLayoutManager;

// One row of kLayouts, which is indexed directly by EGUILayout. A new enumerator needs its row at
// the same place: a missing row would still compile and leave null names at the end of the table.
struct GUILayout {
  const char16_t* name;
  const char16_t* description;
  bool needsPhasedArray;  // shows an S-scan
};

// In the order of EGUILayout.
constexpr GUILayout kLayouts[Manager::eGUILayout_Quantity] = {
    {u"A", u"A-scan", false},
    {u"A-B", u"A-scan and B-scan", false},
    {u"A-B-C", u"A-scan, B-scan and C-scan", false},
    {u"A-B-C-D", u"A-scan, B-scan, C-scan and D-scan", false},
    {u"A-B-S", u"A-scan, B-scan and S-scan", true},
    {u"A-C-[C]", u"A-scan and one or two C-scans", false},
    {u"A-S", u"A-scan and S-scan", true},
    {u"A-S-[C]", u"A-scan, S-scan and C-scan", true},
    {u"B", u"B-scan", false},
    {u"C", u"One or two C-scans", false},
    {u"PA-TOFD", u"Phased-array and TOFD groups side by side", true},
    {u"S", u"S-scan", true},
    {u"Strip Chart-[A]", u"Strip chart, with or without the A-scan", false},
};

// Tells whether a setup layout is the all-groups variant. A new Multiple layout has to be listed
// here, or loading it would clear m_allGroups.
bool IsMultiple(int layout) {
  switch (layout) {
    case eLayoutID_Multiple_A_Scan:
    case eLayoutID_Multiple_A_C_Scan:
    case eLayoutID_Multiple_A_C_C_Scan:
    case eLayoutID_Multiple_A_S_Scan:
    case eLayoutID_Multiple_A_S_C_Scan:
    case eLayoutID_Multiple_S_Scan:
    case eLayoutID_Multiple_C_Scan:
    case eLayoutID_Multiple_C_C_Scan:
      return true;
    default:
      return false;
  }
}

bool HasSecondCScan(int layout) {
  return layout == eLayoutID_A_C_C_Scan || layout == eLayoutID_Multiple_A_C_C_Scan || layout == eLayoutID_C_C_Scan ||
         layout == eLayoutID_Multiple_C_C_Scan;
}

}  // namespace

CUTIHMBaseLayoutManager::CUTIHMBaseLayoutManager() = default;
CUTIHMBaseLayoutManager::~CUTIHMBaseLayoutManager() = default;

void CUTIHMBaseLayoutManager::SetHXTIFF(IHXTIFF50* document) {
  m_document = document;
  // The flags are taken from the new document at once, so that they describe its layout and not
  // that of the previous one.
  TakePropertiesFrom(GetCurrentLayout());
}
void CUTIHMBaseLayoutManager::SetApplicationMode(unsigned long mode) { m_applicationMode = mode; }
void CUTIHMBaseLayoutManager::SetDistanceConverterFactorMeterToDisplayUnit(double factor) { m_distanceFactor = factor; }
void CUTIHMBaseLayoutManager::SetImperial(bool imperial) { m_imperial = imperial; }

int CUTIHMBaseLayoutManager::GetCurrentLayout() const {
  if (!m_document) return eLayoutID_A_Scan;
  try {
    // The temporary smart pointer holds a reference only for this call; the member itself stays a
    // plain pointer that is not owned.
    const int layout = IHXTIFF50Ptr(m_document)->GetUTPackagePointerValue()->GetCurrentLayoutValue();
    // A stored number outside the enumeration is read as A-scan, so callers can rely on a valid
    // eLayoutID.
    return layout >= 0 && layout < eLayoutID_Quantity ? layout : eLayoutID_A_Scan;
  } catch (const _com_error&) {
    return eLayoutID_A_Scan;
  }
}

// False covers both a refused write and a layout that is already current, so it must not be read
// as an error alone.
bool CUTIHMBaseLayoutManager::SetCurrentLayout(int layout, bool keepProperties) {
  if (!m_document || layout < 0 || layout >= eLayoutID_Quantity || layout == GetCurrentLayout()) return false;
  try {
    if (FAILED(IHXTIFF50Ptr(m_document)->GetUTPackagePointerValue()->SetCurrentLayout(static_cast<eLayoutID>(layout))))
      return false;
  } catch (const _com_error&) {
    return false;
  }
  // Done only after the write succeeded; a failed write leaves the flags untouched.
  if (!keepProperties) TakePropertiesFrom(layout);
  return true;
}

// Updates only the flags that the layout's family has and leaves the others as the user last set
// them. Loading eLayoutID_A_C_C_Scan sets the second C-scan and clears all groups; going on to
// eLayoutID_A_S_Scan leaves the second C-scan set for a later return to a C-scan layout.
void CUTIHMBaseLayoutManager::TakePropertiesFrom(int layout) {
  const EGUILayout gui = ConvertHxtiffLayoutIDToGUILayout(layout);
  if (gui == eGUILayout_A_C_OptionalC || gui == eGUILayout_C) m_secondCScan = HasSecondCScan(layout);
  if (PropertyAt(gui, 0) == eAllGroups || PropertyAt(gui, 1) == eAllGroups) m_allGroups = IsMultiple(layout);
  if (gui == eGUILayout_StripChart_OptionalA) m_stripChartAScan = layout == eLayoutID_Strip_Chart_A;
}

CUTIHMBaseLayoutManager::EGUILayout CUTIHMBaseLayoutManager::GetLayoutListSelection() const {
  return ConvertHxtiffLayoutIDToGUILayout(GetCurrentLayout());
}

// Several setup layouts fall on one GUI layout, so the way back needs the flags. Some do not come
// back at all: a PA_Calib layout shows as A-S and converts back to eLayoutID_A_S_Scan.
CUTIHMBaseLayoutManager::EGUILayout CUTIHMBaseLayoutManager::ConvertHxtiffLayoutIDToGUILayout(int layout) {
  switch (layout) {
    case eLayoutID_B_Scan: return eGUILayout_B;
    case eLayoutID_S_Scan:
    case eLayoutID_Multiple_S_Scan: return eGUILayout_S;
    case eLayoutID_C_Scan:
    case eLayoutID_C_C_Scan:
    case eLayoutID_Multiple_C_Scan:
    case eLayoutID_Multiple_C_C_Scan: return eGUILayout_C;
    case eLayoutID_A_B_Scan: return eGUILayout_A_B;
    case eLayoutID_A_S_Scan:
    case eLayoutID_Multiple_A_S_Scan:
    case eLayoutID_PA_Calib_Amplitude_Peak_Position:
    case eLayoutID_PA_Calib_Amplitude_Peak: return eGUILayout_A_S;
    case eLayoutID_A_S_C_Scan:
    case eLayoutID_Multiple_A_S_C_Scan:
    case eLayoutID_C_S_Scan_NoLongerUsed: return eGUILayout_A_S_OptionalC;
    case eLayoutID_A_B_S_Scan:
    case eLayoutID_B_S_Scan_NoLongerUsed: return eGUILayout_A_B_S;
    case eLayoutID_A_B_C_D_Scan: return eGUILayout_A_B_C_D;
    case eLayoutID_A_B_C_Scan: return eGUILayout_A_B_C;
    case eLayoutID_A_C_Scan:
    case eLayoutID_A_C_C_Scan:
    case eLayoutID_Multiple_A_C_Scan:
    case eLayoutID_Multiple_A_C_C_Scan: return eGUILayout_A_C_OptionalC;
    case eLayoutID_PA_TOFD: return eGUILayout_PA_TOFD;
    case eLayoutID_Strip_Chart:
    case eLayoutID_Strip_Chart_A: return eGUILayout_StripChart_OptionalA;
    default: return eGUILayout_A;  // A-scan, A-scan with FFT, the retired video layout
  }
}

int CUTIHMBaseLayoutManager::ConvertGUILayoutToHxtiffLayoutID(EGUILayout layout) const {
  // The all-groups flag counts only with two or more groups. It is not cleared when there are
  // fewer, so the choice takes effect again once a second group exists.
  const bool all = m_allGroups && GroupQuantity() > 1;
  switch (layout) {
    case eGUILayout_A: return all ? eLayoutID_Multiple_A_Scan : eLayoutID_A_Scan;
    case eGUILayout_A_B: return eLayoutID_A_B_Scan;
    case eGUILayout_A_B_C: return eLayoutID_A_B_C_Scan;
    case eGUILayout_A_B_C_D: return eLayoutID_A_B_C_D_Scan;
    case eGUILayout_A_B_S: return eLayoutID_A_B_S_Scan;
    case eGUILayout_A_C_OptionalC:
      // Two flags pick one of four layouts: with three groups, all groups on and the second C-scan
      // off, the result is eLayoutID_Multiple_A_C_Scan.
      if (all) return m_secondCScan ? eLayoutID_Multiple_A_C_C_Scan : eLayoutID_Multiple_A_C_Scan;
      return m_secondCScan ? eLayoutID_A_C_C_Scan : eLayoutID_A_C_Scan;
    case eGUILayout_A_S: return all ? eLayoutID_Multiple_A_S_Scan : eLayoutID_A_S_Scan;
    case eGUILayout_A_S_OptionalC: return all ? eLayoutID_Multiple_A_S_C_Scan : eLayoutID_A_S_C_Scan;
    case eGUILayout_B: return eLayoutID_B_Scan;
    case eGUILayout_C:
      if (all) return m_secondCScan ? eLayoutID_Multiple_C_C_Scan : eLayoutID_Multiple_C_Scan;
      return m_secondCScan ? eLayoutID_C_C_Scan : eLayoutID_C_Scan;
    case eGUILayout_PA_TOFD: return eLayoutID_PA_TOFD;
    case eGUILayout_S: return all ? eLayoutID_Multiple_S_Scan : eLayoutID_S_Scan;
    case eGUILayout_StripChart_OptionalA: return m_stripChartAScan ? eLayoutID_Strip_Chart_A : eLayoutID_Strip_Chart;
    default: return eLayoutID_A_Scan;
  }
}

// Any of the three arrays may be null; those given are emptied first and filled in step, so that
// entry i of each describes the same layout.
void CUTIHMBaseLayoutManager::GetLayoutNamesAndDescriptions(CStringArray* names, CStringArray* descriptions,
                                                            CDWordArray* layouts) const {
  if (names) names->RemoveAll();
  if (descriptions) descriptions->RemoveAll();
  if (layouts) layouts->RemoveAll();
  for (int i = 0; i < eGUILayout_Quantity; ++i) {
    if (names) names->Add(kLayouts[i].name);
    if (descriptions) descriptions->Add(kLayouts[i].description);
    if (layouts) layouts->Add(static_cast<DWORD>(i));
  }
}

// The one place that maps a layout and property index to a flag. Indices must be filled from 0
// without gaps, because GetLayoutPropertyQuantity stops counting at the first eNone.
CUTIHMBaseLayoutManager::EProperty CUTIHMBaseLayoutManager::PropertyAt(EGUILayout layout, int index) const {
  switch (layout) {
    case eGUILayout_A_C_OptionalC:
    case eGUILayout_C: return index == 0 ? eSecondCScan : index == 1 ? eAllGroups : eNone;
    case eGUILayout_A:
    case eGUILayout_A_S:
    case eGUILayout_A_S_OptionalC:
    case eGUILayout_S: return index == 0 ? eAllGroups : eNone;
    case eGUILayout_StripChart_OptionalA: return index == 0 ? eStripChartAScan : eNone;
    default: return eNone;
  }
}

unsigned char CUTIHMBaseLayoutManager::GetLayoutPropertyQuantity(EGUILayout layout) const {
  unsigned char count = 0;
  while (count < eLayoutPropertyIndex_Quantity && PropertyAt(layout, count) != eNone) ++count;
  // A-C-[C] gives 2, A-S gives 1 and B gives 0.
  return count;
}

// The result is reset to its defaults before the lookup, so an unknown index returns false with an
// empty description. The order of the items matters: index 1 of the group list is "All", which the
// value methods depend on.
bool CUTIHMBaseLayoutManager::GetLayoutProperty(EGUILayout layout, int index, SPropertyInformations* information) const {
  if (!information) return false;
  *information = SPropertyInformations();
  switch (PropertyAt(layout, index)) {
    case eSecondCScan:
      information->caption = u"Second C-scan";
      information->kind = ePropertyKind_Toggle;
      information->items.Add(u"Off");
      information->items.Add(u"On");
      return true;
    case eAllGroups:
      information->caption = u"Groups";
      information->kind = ePropertyKind_List;
      information->items.Add(u"Current");
      information->items.Add(u"All");
      return true;
    case eStripChartAScan:
      information->caption = u"A-scan";
      information->kind = ePropertyKind_Toggle;
      information->items.Add(u"Off");
      information->items.Add(u"On");
      return true;
    default:
      return false;
  }
}

// The group choice exists for a layout even with a single group, but is then reported as
// unavailable; the toggles are available wherever they exist.
bool CUTIHMBaseLayoutManager::GetLayoutPropertyAvailability(EGUILayout layout, int index) const {
  const EProperty property = PropertyAt(layout, index);
  if (property == eAllGroups) return GroupQuantity() > 1;
  return property != eNone;
}

bool CUTIHMBaseLayoutManager::GetLayoutPropertyValue(EGUILayout layout, int index, SPropertyValue* value) const {
  if (!value) return false;
  *value = SPropertyValue();
  switch (PropertyAt(layout, index)) {
    case eSecondCScan:
      value->kind = ePropertyKind_Toggle;
      value->state = m_secondCScan;
      return true;
    case eAllGroups:
      value->kind = ePropertyKind_List;
      // Reports what is in effect and not the bare flag: with one group the answer is 0 (Current)
      // even while m_allGroups is set.
      value->listIndex = m_allGroups && GroupQuantity() > 1 ? 1 : 0;
      return true;
    case eStripChartAScan:
      value->kind = ePropertyKind_Toggle;
      value->state = m_stripChartAScan;
      return true;
    default:
      return false;
  }
}

// Stores the flag first and then, with apply, writes the layout if it is the one on display.
// Switching the second C-scan on while eLayoutID_A_C_Scan is current converts to
// eLayoutID_A_C_C_Scan and returns true.
bool CUTIHMBaseLayoutManager::SetLayoutPropertyValue(EGUILayout layout, int index, const SPropertyValue& value,
                                                     bool apply) {
  const EProperty property = PropertyAt(layout, index);
  switch (property) {
    case eSecondCScan:
    case eStripChartAScan:
      if (value.kind != ePropertyKind_Toggle) return false;
      (property == eSecondCScan ? m_secondCScan : m_stripChartAScan) = value.state;
      break;
    case eAllGroups:
      // The value must come in the kind the property was described with, and a list index has to
      // be 0 or 1; otherwise nothing is stored.
      if (value.kind != ePropertyKind_List || value.listIndex > 1) return false;
      if (value.listIndex == 1 && GroupQuantity() <= 1) return false;
      m_allGroups = value.listIndex == 1;
      break;
    default:
      return false;
  }
  // False here still means that the flag was stored; it will count when this layout is chosen.
  if (!apply || layout != GetLayoutListSelection()) return false;
  // Properties are kept because the flags are already right. Reading them back could lose a
  // choice: with one group, eLayoutID_A_C_C_Scan would clear an m_allGroups that is only dormant.
  return SetCurrentLayout(ConvertGUILayoutToHxtiffLayoutID(layout), true);
}

// Only item 1 of the group list can be barred: one group gives the flags 1, 0 and two groups give
// 1, 1, as a toggle does.
bool CUTIHMBaseLayoutManager::GetLayoutPorpertyValuesAvailablity(EGUILayout layout, int index,
                                                                 CDWordArray* available) const {
  if (!available) return false;
  available->RemoveAll();
  SPropertyInformations information;
  if (!GetLayoutProperty(layout, index, &information)) return false;
  for (INT_PTR i = 0; i < information.items.GetSize(); ++i)
    available->Add(PropertyAt(layout, index) == eAllGroups && i == 1 ? GroupQuantity() > 1 : 1);
  return true;
}

// Lists what to bar, not what to offer. In an application mode other than 1 that is the five
// layouts marked needsPhasedArray, indices 4, 6, 7, 10 and 11; in mode 1 with a single group it is
// index 10 alone.
void CUTIHMBaseLayoutManager::GetUnavailableGUILayouts(CDWordArray* layouts) const {
  if (!layouts) return;
  layouts->RemoveAll();
  for (int i = 0; i < eGUILayout_Quantity; ++i) {
    // An S-scan needs the phased-array mode; phased array beside TOFD needs two groups as well.
    const bool missing = (kLayouts[i].needsPhasedArray && m_applicationMode != 1) ||
                         (i == eGUILayout_PA_TOFD && GroupQuantity() < 2);
    if (missing) layouts->Add(static_cast<DWORD>(i));
  }
}

// A missing document or a COM error gives 0, which the callers treat like a single group: no
// all-groups variant and no PA-TOFD.
unsigned long CUTIHMBaseLayoutManager::GroupQuantity() const {
  if (!m_document) return 0;
  try {
    return IHXTIFF50Ptr(m_document)->GetSetupGroupValue()->GetGroupUTQtyValue();
  } catch (const _com_error&) {
    return 0;
  }
}
