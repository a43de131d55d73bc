// The Measurements menu of the ultrasound views: its submenus and where their events go, and its
// first submenu, which chooses the readings of the four reading fields (the shown list, a
// predefined group, the reading of each field).
#include <algorithm>
#include <exception>

#include "Application/Control/Reading/CReadingGroup.h"
#include "Application/Foundation/Dialogkit/ShowFatalError.h"
#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"
#include "Application/MainApp/View/Sonoviews/ReadingHelpers.h"

using sonoviews::Required;

namespace {

// The source name given with __LINE__ when an error of this menu is shown.
constexpr WCHAR kSource[] = u"UTViewReading";
// kFirstFieldText starts a run of consecutive texts, one for each reading field;
// GetReadingControlCaption adds the position to it.
constexpr unsigned int kListText = 5626, kGroupText = 5627, kFirstFieldText = 5115;
constexpr unsigned long kListHelp = 10216, kGroupHelp = 10444, kFieldHelp = 10217;
constexpr unsigned int kSubMenuText[4] = {5696, 5697, 5698, 5699};
constexpr unsigned long kSubMenuHelp[4] = {10482, 10483, 10484, 10485};

// Makes a refused write throw a _com_error, which the menu's event handlers catch.
void Put(HRESULT hr) {
  if (FAILED(hr)) _com_issue_error(hr);
}

// Fills ids with the readings of one list in field order, so index 0 belongs to the first field.
// Old content is removed first, and a null list leaves the array empty.
void ReadingsOf(IReadingsList* list, CArray<int32_t, int32_t>& ids) {
  ids.RemoveAll();
  for (ULONG position = 0; list && position < CVQDUTViewClass::kReadingFields; ++position)
    ids.Add(static_cast<int32_t>(Required(list->GetReadingValue(position))->GetIDValue()));
}

}  // namespace

// ---- The menu ---------------------------------------------------------------------------------

void CVQDUTViewClass2::UpdateMenuMeasurementSubMenu() {
  // The order of the two tables fixes the submenu numbers on which all the dispatch methods below
  // switch.
  for (int i = 0; i < 4; ++i) GetSubMenuControl(i)->SetSubMenu(GetString(kSubMenuText[i]), kSubMenuHelp[i]);
  SetEmptySubMenu(GetSubMenuControl(4));
}

// Passes the refresh to the submenu now open. With describe true the parameter controls are set up
// again; with false the pages shown here only bring their values up to date.
void CVQDUTViewClass2::UpdateMenuMeasurement(const bool& describe) {
  switch (GetCurrentSubMenu()) {
    case 0: return UpdateMenu2SubMenu1(describe);
    case 1: return UpdateMenu2SubMenu2(describe, 0x3F, true);
    case 2: return UpdateMenuMeasurementSubMenuTable(describe);
    case 3: return UpdateMenuMeasurementsSubmenuThickness(describe);
    default:
      // The fifth is empty.
      for (int i = 0; i < kParams; ++i) SetEmptyParam(GetParamControl(i));
      return;
  }
}

// Only submenus 1 and 2 have buttons. In the table submenu, parameters 0 and 3 are missing from
// the switch because they are a toggle and a text entry, handled by the toggle and text methods.
void CVQDUTViewClass2::OnMenuMeasurementParamClick() {
  if (GetCurrentSubMenu() == 1) return OnMenu2SubMenu2ParamClick();
  if (GetCurrentSubMenu() != 2) return;
  switch (GetCurrentParam()) {
    case 1: return OnAddIndicationClick();
    case 2: return OnDeleteIndicationClick();
    case 4: return OnEditIndicationCommentsClick();
    case 5: return OnExportIndicationTableClick();
    default: return;
  }
}

// The table submenu (2) has no list to choose from, so a selection event there is ignored.
void CVQDUTViewClass2::OnMenuMeasurementSelectionChange(const unsigned char& kind) {
  switch (GetCurrentSubMenu()) {
    case 0: return OnMenu2SubMenu1SelectionChange(kind);
    case 1: return OnMenu2SubMenu2SelectionChange(kind);
    case 3: return OnMenuMeasurementsSubmenuThicknessSelectionChange(kind);
    default: return;
  }
}

// Submenus without a text entry answer true. The table submenu does too, whichever parameter is
// current, and passes only parameter 3 on.
bool CVQDUTViewClass2::OnMenuMeasurementTextChange(const unsigned char& kind) {
  switch (GetCurrentSubMenu()) {
    case 1: return OnMenu2Submenu2TextChange(kind);
    case 2:
      if (GetCurrentParam() == 3) OnSelectIndicationTextChange(GetParamControl(3));
      return true;
    case 3: return OnMenuMeasurementsSubmenuThicknessTextChange(kind);
    default: return true;
  }
}

// Two toggles are handled: the predefined reading group (submenu 0, parameter 1) and the display
// of the indication table (submenu 2, parameter 0).
void CVQDUTViewClass2::OnMenuMeasurementToggleChange() {
  if (GetCurrentSubMenu() == 0 && GetCurrentParam() == 1) return OnReadingsGroupToggleChange();
  if (GetCurrentSubMenu() == 2 && GetCurrentParam() == 0) OnDisplayIndicationTableToggleChange(GetParamControl(0));
}

// The positions given to the controls here must agree with the parameter numbers tested in the
// click, text and toggle methods above; moving a control means changing both.
void CVQDUTViewClass2::UpdateMenuMeasurementSubMenuTable(const bool& init) {
  CVQDControl* p[kParams];
  for (int i = 0; i < kParams; ++i) p[i] = GetParamControl(i);
  if (init) {
    SetDisplayIndicationTableControl(p[0]);
    SetAddIndicationControl(p[1]);
    SetDeleteIndicationControl(p[2]);
    SetSelectIndicationControl(p[3]);
    SetEditIndicationCommentsControl(p[4]);
    SetExportIndicationTableControl(p[5]);
  }
  // Only the display toggle and the selected entry are refreshed on each call; the other four
  // controls are just set up on init.
  UpdateDisplayIndicationTableControl(p[0]);
  UpdateSelectIndicationControl(p[3]);
}

// ---- The readings -----------------------------------------------------------------------------

void CVQDUTViewClass2::InitDisplayedReadings() {
  const unsigned char group = GetCurrentGroupIndex();
  const bool phasedArray = IsAPhasedArrayGroup(group), conventional = IsAConventionalUltrasoundGroup(group);
  std::vector<EReading>& r = m_offeredReadings;
  r.clear();
  // Adds each value from first to last, both included. It relies on the EReading enumerators being
  // consecutive, so a value inserted between two bounds is offered as well.
  auto range = [&r](int first, int last) {
    for (int id = first; id <= last; ++id) r.push_back(static_cast<EReading>(id));
  };
  range(eReading_APercent, eReading_Umr);
  // The readings of this range, and the API ones further down, are offered for phased-array groups
  // only, while the TOFD ones need a conventional group.
  if (phasedArray) range(eReading_Pr, eReading_Pmr);
  range(eReading_Sr, eReading_SB);
  range(eReading_ViA, eReading_ViB);
  range(eReading_VsA, eReading_LB);
  range(eReading_EPercent, eReading_E20dB);
  if (phasedArray) range(eReading_API_DL, eReading_API_HW);
  range(eReading_AWS_D_A, eReading_AWS_D_CLASS_CL);
  if (conventional) range(eReading_TOFD_ReferenceCursor, eReading_TOFD_Length);
  // eReading_None is offered too, so that a field can be left without a reading.
  for (EReading last : {eReading_ScaleFactor, eReading_Amplitude_Ur, eReading_Amplitude_Um, eReading_None})
    r.push_back(last);
}

// Lists the predefined groups on offer, in order: TOFD first, for conventional groups only, then
// every identifier from eCorrosion to eAPI, which must be consecutive.
std::vector<uint32_t> CVQDUTViewClass2::FillReadingsGroupArray(const bool& conventional) {
  std::vector<uint32_t> ids;
  if (conventional) ids.push_back(CReadingGroupUltrasound::eTOFD);
  for (uint32_t id = CReadingGroupUltrasound::eCorrosion; id <= CReadingGroupUltrasound::eAPI; ++id) ids.push_back(id);
  return ids;
}

void CVQDUTViewClass2::FillReadingsGroup(CReadingGroupUltrasound& groups) {
  for (uint32_t id : FillReadingsGroupArray(IsAConventionalUltrasoundGroup(GetCurrentGroupIndex()))) groups.Add(id);
}

// Gives the position of a group identifier in such an array, or -1 if it is absent. As TOFD comes
// first for conventional groups, eCorrosion is at position 1 there and at 0 otherwise.
long CVQDUTViewClass2::GetReadingsGroupIndexFromArray(const uint32_t& id, const std::vector<uint32_t>& ids) {
  const auto found = std::find(ids.begin(), ids.end(), id);
  return found == ids.end() ? -1 : static_cast<long>(found - ids.begin());
}

// Collects the gate settings that CUTReadingUtil needs to word the captions. The measurement modes
// are read from context 0 on behalf of the whole group, and the two thickness gates from the group
// itself.
void CVQDUTViewClass2::GetReadingGates(CUTReadingUtil::SGatesMeasurementMode& modes,
                                       CUTReadingUtil::SThicknessGates& gates) {
  IGroupUTPtr g = Required(Group(GetCurrentGroupIndex()));
  IVqdUT_ContextPtr law0 = Required(g->GetContextValue(0));
  // The mode array is indexed by the gate's own enumerator, the same number that selects the gate
  // in the context.
  for (long gate = eGate_I; gate <= eGate_B; ++gate)
    modes.mode[gate] = Required(law0->GetGateValue(static_cast<ULONG>(gate)))->GetMeasurementModeValue();
  gates.first = g->GetThicknessGate1Value();
  gates.second = g->GetThicknessGate2Value();
}

// Runs the readings page: parameter 0 is the list choice, 1 the predefined group, and 2 to 5 the
// four fields. With init the controls are described first; the values are then selected in either
// case.
void CVQDUTViewClass2::UpdateMenu2SubMenu1(const bool& init) {
  try {
    CVQDControl* p[kParams];
    for (int i = 0; i < kParams; ++i) p[i] = GetParamControl(i);
    IReadingsListPtr shown = Required(GetReadingsList(GetCurrentGroupIndex()));
    if (init) {
      SetReadingsListControl(p[0]);
      SetReadingsGroupControl(p[1]);
      // Must come before the captions and SetReadingControl, as both are built from
      // m_offeredReadings.
      InitDisplayedReadings();
      CUTReadingUtil::SGatesMeasurementMode modes{};
      CUTReadingUtil::SThicknessGates gates{};
      GetReadingGates(modes, gates);
      CUTReadingUtil::ReadingArray offered;
      for (EReading r : m_offeredReadings) offered.Add(r);
      CUTReadingUtil util;
      // Captions and details are made once from the same array and shared by the four fields, so
      // item i means the same reading in each of them.
      const CString captions = util.GetReadingCaptionList(offered, modes, gates);
      CStringArray details;
      util.GetReadingDetailList(offered, details);
      for (int position = 0; position < static_cast<int>(kReadingFields); ++position)
        SetReadingControl(p[2 + position], position, captions, details);
    }
    UpdateReadingsListControl(p[0]);
    UpdateReadingsGroupControl(p[1]);
    // The fields show the list that is selected in the setup at this moment, so the index is read
    // afresh on each refresh.
    const ULONG list = static_cast<ULONG>(Required(GetReadingsMode(GetCurrentGroupIndex()))->GetReadingsListIndexValue());
    for (unsigned long position = 0; position < kReadingFields; ++position)
      UpdateReadingControl(p[2 + position], list, position);
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  } catch (const std::exception&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

// Parameter 1 is a toggle and does not belong here. Parameters 2 to 5 map to field positions 0 to
// 3, so parameter 4 changes the third field, position 2.
void CVQDUTViewClass2::OnMenu2SubMenu1SelectionChange(const unsigned char& kind) {
  try {
    const int param = GetCurrentParam();
    if (param == 0) return OnReadingsListSelectionChange(kind, GetParamControl(0));
    if (param < 2 || param > 5) return;
    const ULONG list = static_cast<ULONG>(Required(GetReadingsMode(GetCurrentGroupIndex()))->GetReadingsListIndexValue());
    OnReadingSelectionChange(kind, GetParamControl(param), list, static_cast<unsigned long>(param - 2));
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

// Describes the choice between the reading lists and gives each a detail line with its group name
// and its readings, so the user can tell the numbers apart.
void CVQDUTViewClass2::SetReadingsListControl(CVQDControl* control) {
  if (!control) return;
  CString text = GetString(kListText) + u",0";
  // The lists are shown counting from 1, whereas the setup and the details array count from 0: the
  // item "1" stands for list 0.
  for (int list = 1; list <= eReadingsList_Qty; ++list) {
    CString item;
    item.Format(u"%d", list);
    text += CString(u",") + item;
  }
  control->SetControl(text, kListHelp);
  IReadingsModePtr mode = Required(GetReadingsMode(GetCurrentGroupIndex()));
  CUTReadingUtil::SGatesMeasurementMode modes{};
  CUTReadingUtil::SThicknessGates gates{};
  GetReadingGates(modes, gates);
  CReadingGroupUltrasound groups;
  FillReadingsGroup(groups);
  CUTReadingUtil util;
  CString details[eReadingsList_Qty];
  for (ULONG list = 0; list < eReadingsList_Qty; ++list) {
    CArray<int32_t, int32_t> ids;
    ReadingsOf(Required(mode->GetReadingsListValue(list)), ids);
    // The group name is found by comparing the list's readings with the predefined groups allowed
    // here. The line then has the form "name: first, second, third, fourth".
    CString detail = groups.GetGroupName(groups.GetCorrespondingGroup(ids)) + u": ";
    for (INT_PTR i = 0; i < ids.GetSize(); ++i) {
      if (i) detail += u", ";
      detail += util.GetReadingCaption(static_cast<EReading>(ids[i]), modes, gates);
    }
    details[list] = detail;
  }
  control->SetListDetail(details, eReadingsList_Qty);
}

void CVQDUTViewClass2::UpdateReadingsListControl(CVQDControl* control) {
  if (control)
    control->SetListSelection(
        static_cast<unsigned char>(Required(GetReadingsMode(GetCurrentGroupIndex()))->GetReadingsListIndexValue()));
}

void CVQDUTViewClass2::SetReadingsGroupControl(CVQDControl* control) {
  if (control) control->SetControl(GetString(kGroupText), kGroupHelp);
}

// The setup is not asked for a group name: it is worked out from the four readings shown. Changing
// a single field can therefore change the name on this control.
void CVQDUTViewClass2::UpdateReadingsGroupControl(CVQDControl* control) {
  if (!control) return;
  CReadingGroupUltrasound groups;
  FillReadingsGroup(groups);
  CArray<int32_t, int32_t> ids;
  ReadingsOf(Required(GetReadingsList(GetCurrentGroupIndex())), ids);
  const CString name = groups.GetGroupName(groups.GetCorrespondingGroup(ids));
  // Both states of the toggle get the same text, because the control only serves to open the group
  // dialog and has no on or off to show.
  control->SetSpecialToggleStringValues(name, name);
}

// The texts of the fields follow one another, so position 2 gives text 5117. A position outside
// the fields gives an empty caption.
CString CVQDUTViewClass2::GetReadingControlCaption(const int& position) {
  return position >= 0 && position < static_cast<int>(kReadingFields) ? GetString(kFirstFieldText + position) : CString();
}

// Describes one field: its title with the shared captions, the reading behind each item and the
// detail texts.
void CVQDUTViewClass2::SetReadingControl(CVQDControl* control, const int& position, const CString& captions,
                                         const CStringArray& details) {
  if (!control) return;
  control->SetControl(GetReadingControlCaption(position) + captions, kFieldHelp);
  // Each item carries its reading's identifier, so selections are stored and restored by
  // identifier and not by position. Positions would not do, as the offered readings differ between
  // kinds of group.
  for (size_t i = 0; i < m_offeredReadings.size(); ++i)
    control->SetListItemData(static_cast<unsigned char>(i), static_cast<unsigned long>(m_offeredReadings[i]));
  // SetListDetail takes a plain array of strings, so the details are copied into a vector and the
  // call is left out when there are none.
  std::vector<CString> shown;
  for (INT_PTR i = 0; i < details.GetSize(); ++i) shown.push_back(details[i]);
  if (!shown.empty()) control->SetListDetail(shown.data(), static_cast<unsigned char>(shown.size()));
}

// Selects the item that carries the identifier stored in the setup for this list and position.
void CVQDUTViewClass2::UpdateReadingControl(CVQDControl* control, const unsigned long& list,
                                            const unsigned long& position) {
  if (!control) return;
  IReadingsListPtr readings = Required(Required(GetReadingsMode(GetCurrentGroupIndex()))->GetReadingsListValue(list));
  control->SelectListItemData(static_cast<unsigned long>(Required(readings->GetReadingValue(position))->GetIDValue()));
}

// After any change of the shown readings: the fields, the page and the indication table's
// columns follow.
void CVQDUTViewClass2::UpdateReadings() {
  // A group without a readings list is left as it is, without an error.
  IReadingsListPtr list = GetReadingsList(GetCurrentGroupIndex());
  if (!list) return;
  CUTReadingUtil::SGatesMeasurementMode modes{};
  CUTReadingUtil::SThicknessGates gates{};
  // The captions depend on the gates, so their settings are read again on each update.
  GetReadingGates(modes, gates);
  CUTReadingUtil util;
  for (ULONG position = 0; position < kReadingFields; ++position) {
    // A field that has no control on the page is skipped and the others are still updated.
    CReadingControl* field = GetReading(static_cast<EReadingControl>(kFirstReadingField + position));
    if (field)
      field->SetCaption(util.GetReadingCaption(Required(list->GetReadingValue(position))->GetIDValue(), modes, gates));
  }
  // Values come after the captions, so that each number appears under its new title.
  UpdateReadingsValue();
}

// Acts only when the choice is accepted; other events of the control change nothing.
void CVQDUTViewClass2::OnReadingsListSelectionChange(const unsigned char& kind, CVQDControl* control) {
  if (kind != kEventAccept || !control) return;
  IReadingsModePtr mode = Required(GetReadingsMode(GetCurrentGroupIndex()));
  const auto selected = static_cast<EReadingsList>(control->GetListSelection());
  // Choosing the same list again, or a number outside the lists, stops here, so neither the setup
  // nor the indication table is touched.
  if (selected == mode->GetReadingsListIndexValue() || selected < 0 || selected >= eReadingsList_Qty) return;
  // The setup is written first because all the refreshes that follow read from it. The table's
  // header is renewed before its entries are listed, since the columns follow the readings.
  Put(mode->SetReadingsListIndex(selected));
  UpdateReadings();
  UpdateParam(true);
  UpdateIndicationTableHeader();
  ListIndications();
}

// Changes one reading of the given list. The other positions and lists keep theirs.
void CVQDUTViewClass2::OnReadingSelectionChange(const unsigned char& kind, CVQDControl* control,
                                                const unsigned long& list, const unsigned long& position) {
  if (kind != kEventAccept || !control) return;
  IReadingsModePtr mode = Required(GetReadingsMode(GetCurrentGroupIndex()));
  IReadingPtr reading = Required(Required(mode->GetReadingsListValue(list))->GetReadingValue(position));
  // The selected position is turned back into a reading through the item data set in
  // SetReadingControl.
  const auto id = static_cast<EReading>(control->GetListItemData(control->GetListSelection()));
  if (id == reading->GetIDValue()) return;
  Put(reading->SetID(id));
  UpdateReadings();
  UpdateParam(true);
  UpdateIndicationTableHeader();
  ListIndications();
}

// Shows the dialog of predefined groups, starting from the present readings, and returns its
// result. The chosen group stays in the groups object, where the caller asks for it after IDOK.
INT_PTR CVQDUTViewClass2::ChooseReadingsGroup(CReadingGroupUltrasound& groups, const CArray<int32_t, int32_t>& readings,
                                              const CUTReadingUtil::SGatesMeasurementMode& modes,
                                              const CUTReadingUtil::SThicknessGates& gates) {
  return groups.DoModal(readings, modes, gates, nullptr);
}

// Writes a group's readings into the shown list. All positions are written, so nothing of the
// former choice remains: three readings fill positions 0 to 2 and position 3 becomes
// eReading_None, while readings beyond the fourth are dropped.
void CVQDUTViewClass2::SetShownReadings(const CArray<int32_t, int32_t>& readings) {
  IReadingsListPtr list = Required(GetReadingsList(GetCurrentGroupIndex()));
  const INT_PTR taken = std::min<INT_PTR>(readings.GetSize(), kReadingFields);
  for (INT_PTR position = 0; position < static_cast<INT_PTR>(kReadingFields); ++position)
    Put(Required(list->GetReadingValue(static_cast<ULONG>(position)))
            ->SetID(position < taken ? static_cast<EReading>(readings[position]) : eReading_None));
}

// Lets the user replace all four readings at once by a predefined group. The setup is written only
// after IDOK.
void CVQDUTViewClass2::OnReadingsGroupToggleChange() {
  try {
    CReadingGroupUltrasound groups;
    // The same groups must be added here as for the control's caption, so that the dialog offers
    // just those allowed for the current kind of group.
    FillReadingsGroup(groups);
    CUTReadingUtil::SGatesMeasurementMode modes{};
    CUTReadingUtil::SThicknessGates gates{};
    GetReadingGates(modes, gates);
    CArray<int32_t, int32_t> current;
    ReadingsOf(Required(GetReadingsList(GetCurrentGroupIndex())), current);
    if (ChooseReadingsGroup(groups, current, modes, gates) == IDOK) {
      CArray<int32_t, int32_t> chosen;
      groups.GetGroupReadings(groups.GetSelectedGroup(), chosen);
      SetShownReadings(chosen);
      UpdateReadings();
      UpdateIndicationTableHeader();
      ListIndications();
    }
    // Runs after a cancel as well, so the menu is drawn again from the setup whichever way the
    // dialog was closed.
    UpdateParam(true);
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}
