// The Probe/Part menu: its submenus for array, conventional and TOFD groups, the probe's place on
// the part (scan and index offsets, skew or, for TOFD, scan type and probe centre separation) and
// the part itself (geometry, thickness, diameter, material, overlay), which decide every depth and
// position measured.
#include <cmath>

#include "Application/Displaysync/DataDisplayUpdates.h"
#include "Application/Foundation/Dialogkit/ShowFatalError.h"
#include "Application/Instrument/CInstrumentContainerUltrasound.h"
#include "Application/MainApp/Docframe/CVQDUTDocClass.h"
#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"
#include "Application/MainApp/View/Sonoviews/ProbePartRules.h"
#include "Application/TOFD/CTOFDManager.h"

namespace {

// Describes the controls of the probe and part submenus, fills them with stored values and carries
// an edit back to the inspection file, the laws and the displays. The submenu index and the
// parameter index choose the control, so the handlers rely on the slot order laid down by the Set
// methods. Values are kept in the file's own units and multiplied by GetDistanceFactor for
// display, then divided by it on the way back. Changes that cost calibrations ask the user before
// anything is written. COM failures are thrown as _com_error and mostly caught in the methods that
// handle the events, which report them through ShowFatalError.
constexpr WCHAR kSource[] = u"UTViewProbePart";

constexpr unsigned int kScanOffsetText = 5277, kIndexOffsetText = 5279, kSkewText = 5300, kScanTypeText = 5406,
                       kParallelText = 5676, kNonparallelText = 5677, kScanTypeDetail = 5678, kPCSText = 5405,
                       kFFTText = 5235, kProcedureText = 5246, kBlockNameText = 5244, kGeometryText = 5252,
                       kThicknessText = 5254, kDiameterText = 5256, kMaterialText = 5250, kOverlayText = 5258;
constexpr UINT kSkewForcedText = 5893, kInsideDiameterText = 5433, kOutsideDiameterText = 5429, kPCSAdjustedText = 5430;
constexpr unsigned long kScanOffsetHelp = 10259, kIndexOffsetHelp = 10260, kSkewHelp = 10205, kScanTypeHelp = 10206,
                        kPCSHelp = 10207, kFFTHelp = 10208, kProcedureHelp = 10209, kBlockNameHelp = 10210,
                        kGeometryHelp = 10211, kThicknessHelp = 10212, kDiameterHelp = 10213, kMaterialHelp = 10214,
                        kOverlayHelp = 10215;
// The FFT layout.
constexpr long kFFTLayout = 12;
constexpr unsigned char kMostNameCharacters = 39;

// Compares with an absolute tolerance, so a value that went through the display factor and back is
// not taken for a change. The same tolerance serves lengths and skew angles. The comparison is
// strict: a difference equal to the tolerance counts as a change.
bool Near(double a, double b) { return std::fabs(a - b) < sonoviews::kPositionTolerance; }

// A change event: the value moves, nothing is applied yet.
[[maybe_unused]] constexpr unsigned char kChangeEvent = 0;

CString DistanceUnit(bool inch) { return inch ? CString(u"in") : CString(u"mm"); }

// The setters return an HRESULT instead of throwing. Wrapping them turns a failure into a
// _com_error, so it reaches the same catch blocks as a failed getter and the steps after the write
// are skipped.
void Put(HRESULT hr) {
  if (FAILED(hr)) _com_issue_error(hr);
}

// Reads specimen 0, the one specimen this menu works on. A null file is raised as a COM error
// rather than returned as null, so callers can use the result without a test of their own but must
// expect the throw.
ISpecimenInformationPtr SpecimenInformation(IHXTIFF50* file) {
  if (!file) _com_issue_error(E_POINTER);
  return file->GetSetupGroupValue()->GetSpecimenValue(0)->GetSpecimenInformationGroupValue();
}

ISpecimenDimensionPtr SpecimenDimension(IHXTIFF50* file) {
  if (!file) _com_issue_error(E_POINTER);
  return file->GetSetupGroupValue()->GetSpecimenValue(0)->GetSpecimenDimensionGroupValue();
}

// Returns the first characterisation of the group's first probe, or null when the group, its probe
// or the characterisation is absent. Callers have to test for null: the name fields then stay
// unfilled, and accepted text is not stored.
IProbeUTCharacterisationPtr Characterisation(IGroupUT* group) {
  if (!group || group->GetProbeQtyValue() == 0) return nullptr;
  IProbeUTPtr probe = group->GetProbeValue(0);
  if (probe->GetProbeUTCharacterisationQtyValue() == 0) return nullptr;
  return probe->GetProbeUTCharacterisationValue(0);
}

}  // namespace

// ---- The menu ------------------------------------------------------------------------------------

void CVQDUTViewClass2::UpdateMenuProbePart(const bool& describe) {
  // Submenu indexes count from 0 while the method names count from 1, so index 3 runs
  // UpdateMenu7SubMenu4. An index outside 0 to 4 leaves the controls untouched.
  switch (GetCurrentSubMenu()) {
    case 0: return UpdateMenu7SubMenu1(describe ? 1 : 0);
    case 1: return UpdateMenu7SubMenu2(describe ? 1 : 0, kAllPositions);
    case 2: return UpdateMenu7SubMenu3(describe ? 1 : 0, kAllPositions);
    case 3: return UpdateMenu7SubMenu4(describe ? 1 : 0, kAllPositions);
    case 4: return UpdateMenu7SubMenu5(describe);
    default: return;
  }
}

void CVQDUTViewClass2::UpdateMenu7SubMenu1(int describe) {
  if (describe) SetMenu7SubMenu1Params();
  UpdateMenu7SubMenu1Params();
}

// Hands out slots with a running counter: group list 0, mode or link list 1, Tx/Rx selector 2,
// then probe 3 and wedge 4 when the selector has one of its three known values.
// UpdateMenu7SubMenu1Params and the toggle and click handlers count on this order, so a control
// added here must be added there too.
void CVQDUTViewClass2::SetMenu7SubMenu1Params() {
  int next = 0;
  CVQDControl* p[kParams];
  for (int i = 0; i < kParams; ++i) p[i] = GetParamControl(i);
  const bool array = GetApplicationMode() == 1;
  SetControlSelectGroup(p[next++]);
  if (array) {
    SetControlSelectGroupMode(p[next++]);
  } else {
    SetControlSelectGroupLink(p[next++]);
  }
  SetControlSelectDisplayTxRxDefine(p[next++]);
  switch (m_displayTxRxDefine) {
    case eDisplayTx:
    case eDisplayRx:
      SetControlSelectProbe(p[next++], true);
      SetControlSelectWedge(p[next++], true);
      break;
    case eDisplayDefine:
      SetControlDefineProbe(p[next++]);
      SetControlDefineWedge(p[next++]);
      break;
    default: break;
  }
  // Auto-detection exists for array groups and takes the next free slot: 5 after the probe and
  // wedge controls, or 3 when the selector value showed neither of them.
  if (array) SetControlProbeAutoDetection(p[next++]);
  // Clears the slots left over, so that a control from the submenu shown before does not remain. A
  // conventional group with probe and wedge shown ends with next at 5, and clearing starts at slot
  // 5.
  for (int i = next; i < kParams; ++i) SetEmptyParam(p[i]);
}

// Walks the slots in the same order as SetMenu7SubMenu1Params, with the same conditions on
// application mode and selector. If the two diverge, values land in the wrong controls.
void CVQDUTViewClass2::UpdateMenu7SubMenu1Params() {
  int next = 0;
  CVQDControl* p[kParams];
  for (int i = 0; i < kParams; ++i) p[i] = GetParamControl(i);
  const bool array = GetApplicationMode() == 1;
  UpdateControlSelectGroup(p[next++]);
  if (array) {
    UpdateControlSelectGroupMode(p[next++]);
  } else {
    UpdateControlSelectGroupLink(p[next++]);
  }
  UpdateControlSelectDisplayTxRxDefine(p[next++]);
  if (m_displayTxRxDefine == eDisplayTx || m_displayTxRxDefine == eDisplayRx) {
    UpdateControlSelectProbe(p[next++], m_displayTxRxDefine);
    UpdateControlSelectWedge(p[next++], m_displayTxRxDefine);
  } else if (m_displayTxRxDefine == eDisplayDefine) {
    // The two define controls have no value to refresh, but their slots must still be counted.
    // Without this step auto-detection would be refreshed in slot 3 instead of slot 5.
    next += 2;
  }
  if (array) UpdateControlProbeAutoDetection(p[next]);
}

// Each bit of mask refreshes one slot: 0x01 scan offset, 0x02 index offset, 0x04 skew or scan
// type, 0x08 probe centre separation. A mask of 0x05 thus refreshes slots 0 and 2. The description
// is independent of the mask and covers six slots.
void CVQDUTViewClass2::UpdateMenu7SubMenu2(int describe, unsigned char mask) {
  try {
    CVQDControl* p[kParams];
    for (int i = 0; i < kParams; ++i) p[i] = GetParamControl(i);
    InitTOFDCalibrationManager();
    const bool tofd = IsCurrentGroupTOFD();
    if (describe) {
      SetControlScanOffset(p[0]);
      SetControlIndexOffset(p[1]);
      if (tofd) {
        SetTOFDControlScanType(p[2]);
        SetControlPCS(p[3]);
      } else {
        SetControlSkew(p[2]);
        // A group that is not TOFD has no separation, so slot 3 is emptied here and its mask bit
        // is ignored below.
        SetEmptyParam(p[3]);
      }
      SetEmptyParam(p[4]);
      SetEmptyParam(p[5]);
    }
    if (mask & 0x01) UpdateControlScanOffset(p[0]);
    if (mask & 0x02) UpdateControlIndexOffset(p[1]);
    if (mask & 0x04) {
      if (tofd) {
        UpdateTOFDControlScanType(p[2]);
      } else {
        UpdateControlSkew(p[2]);
      }
    }
    if ((mask & 0x08) && tofd) UpdateControlPCS(p[3]);
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

void CVQDUTViewClass2::UpdateMenu7SubMenu3(int describe, unsigned char mask) {
  // The values follow the description only, as the submenu always did.
  if (describe != 1) return;
  try {
    CVQDControl* p[kParams];
    for (int i = 0; i < kParams; ++i) p[i] = GetParamControl(i);
    SetShowFFTControl(p[0]);
    SetGainControl(p[1]);
    SetGateStartControl(p[2], CCScanDataProcessorUltrasound::eGateA);
    SetGateWidthControl(p[3], CCScanDataProcessorUltrasound::eGateA);
    SetProcedureControl(p[4]);
    SetBlockNameControl(p[5]);
    if (mask & 0x01) UpdateShowFFTControl(p[0]);
    if (mask & 0x02) UpdateGainControl(p[1]);
    if (mask & 0x04) UpdateGateStartControl(p[2], CCScanDataProcessorUltrasound::eGateA);
    if (mask & 0x08) UpdateGateWidthControl(p[3], CCScanDataProcessorUltrasound::eGateA);
    if (mask & 0x10) UpdateProcedureControl(p[4]);
    if (mask & 0x20) UpdateBlockNameControl(p[5]);
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

// Describes the controls when describe is exactly 1, but refreshes the masked values in either
// case. The limits of thickness and diameter are set in the description, so a change that moves
// them needs a new description and not just a refresh.
void CVQDUTViewClass2::UpdateMenu7SubMenu4(int describe, unsigned char mask) {
  try {
    CVQDControl* p[kParams];
    for (int i = 0; i < kParams; ++i) p[i] = GetParamControl(i);
    InitTOFDCalibrationManager();
    if (describe == 1) {
      SetGeometryControl(p[0]);
      SetThicknessControl(p[1]);
      SetDiameterControl(p[2]);
      SetMaterialControl(p[3]);
      SetEmptyParam(p[4]);
      SetEmptyParam(p[5]);
    }
    if (mask & 0x01) UpdateGeometryControl(p[0]);
    if (mask & 0x02) UpdateThicknessControl(p[1]);
    if (mask & 0x04) UpdateDiameterControl(p[2]);
    if (mask & 0x08) UpdateMaterialControl(p[3]);
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

// Routes a list choice by submenu and slot. Slot 2 of the position submenu holds a scan type for
// TOFD groups and a skew otherwise, so the group type must be tested again here, as it was when
// the control was described.
void CVQDUTViewClass2::OnMenuProbePartSelectionChange(const unsigned char& kind) {
  const int32_t param = GetCurrentParam();
  CVQDControl* control = GetParamControl(param);
  switch (GetCurrentSubMenu()) {
    case 1:
      if (param == 2 && kind != kChangeEvent) {
        if (IsCurrentGroupTOFD()) {
          OnTOFDScanTypeSelectionChange(control);
        } else {
          OnSkewAngleChange(control, kind);
        }
      }
      return;
    case 3:
      if (param == 0 && kind != kChangeEvent) OnGeometrySelectionChange(kind, control);
      if (param == 3 && kind != kChangeEvent) OnMaterialSelectionChange(kind, control);
      return;
    case 4: return OnMenu7Submenu5SelectionChange(kind);
    // The Select submenu's lists answer through their own events.
    default: return;
  }
}

// Routes typed values in the same way as the list choices. Handlers receive change events too and
// decide themselves whether to ignore them; the skew is filtered here as well.
long CVQDUTViewClass2::OnMenuProbePartTextChange(const unsigned char& kind) {
  const int32_t param = GetCurrentParam();
  CVQDControl* control = GetParamControl(param);
  switch (GetCurrentSubMenu()) {
    case 1:
      // The two offsets end here with 0 and do not reach the base class. The other edits of
      // submenus 1 to 3 go on to CVQDUTViewClass::TextChange after their own handler.
      if (param == 0) return OnScanOffsetChange(control, kind), 0;
      if (param == 1) return OnIndexOffsetChange(control, kind), 0;
      if (param == 2 && !IsCurrentGroupTOFD() && kind != kChangeEvent) OnSkewAngleChange(control, kind);
      if (param == 3 && IsCurrentGroupTOFD()) OnPCSTextChange(kind, control);
      break;
    case 2:
      if (param == 1) OnGainTextChange(kind, control);
      if (param == 2) OnGateStartTextChange(kind, control, CCScanDataProcessorUltrasound::eGateA);
      if (param == 3) OnGateWidthTextChange(kind, control, CCScanDataProcessorUltrasound::eGateA);
      if (param == 4) OnProcedureTextChange(kind, control);
      if (param == 5) OnBlockNameTextChange(kind, control);
      break;
    case 3:
      if (param == 1) OnThicknessTextChange(kind, control);
      if (param == 2) OnDiameterTextChange(kind, control);
      break;
    case 4: return OnMenu7SubMenu5TextChange(kind);
    default: break;
  }
  return CVQDUTViewClass::TextChange(kind);
}

void CVQDUTViewClass2::OnMenuProbePartToggleChange() {
  const int32_t param = GetCurrentParam();
  CVQDControl* control = GetParamControl(param);
  if (!control) return;
  switch (GetCurrentSubMenu()) {
    case 0:
      // The toggles follow the group list, its mode or link list and the Tx/Rx selector.
      if (param == 3 && m_displayTxRxDefine != eDisplayDefine) OnSelectProbeToggleChange(m_displayTxRxDefine);
      if (param == 4 && m_displayTxRxDefine != eDisplayDefine) OnSelectWedgeToggleChange(m_displayTxRxDefine);
      // Finds the auto-detection toggle at the slot SetMenu7SubMenu1Params gave it: 5 when the
      // selector shows probe and wedge, 3 when it does not. The comparison relies on
      // eDisplayDefine being the largest of the three selector values.
      if (GetApplicationMode() == 1 && param == (m_displayTxRxDefine <= eDisplayDefine ? 5 : 3))
        OnProbeAutoDetection(control->GetToggleValue());
      return;
    case 2:
      if (param == 0) ShowFFT(control->GetToggleValue());
      return;
    case 4: return OnGroupWizardToggleChange();
    default: return;
  }
}

// Clicks matter in define mode, where slots 3 and 4 open the probe and wedge definitions. In Tx or
// Rx mode the same slots are toggles and are answered by OnMenuProbePartToggleChange. A group
// whose definition is read-only ignores the click.
void CVQDUTViewClass2::OnMenuProbePartParamClick() {
  const int32_t param = GetCurrentParam();
  if (GetCurrentSubMenu() == 4) return OnMenu7SubMenu5ParamClick();
  if (GetCurrentSubMenu() != 0 || m_displayTxRxDefine != eDisplayDefine) return;
  if (param == 3 && !IsDefineProbeReadOnly(GetCurrentGroupIndex())) OnDefineProbe();
  if (param == 4 && !IsDefineWedgeReadOnly(GetCurrentGroupIndex())) OnDefineWedge();
}

// ---- Descriptions -----------------------------------------------------------------------------------

void CVQDUTViewClass2::SetControlScanOffset(CVQDControl* control) {
  if (!control) return;
  control->SetControl(GetString(kScanOffsetText), kScanOffsetHelp);
  control->SetCharMode(2);
  // Steps are in the displayed unit, with one set for each unit. Inches get three decimals and
  // millimetres two, because the finest steps, 0.001 and 0.1, would otherwise not both be visible.
  double metric[] = {1, 5, 0.1}, inch[] = {0.05, 0.125, 0.001};
  const bool inches = IsInchDisplay();
  control->InitControl(-1e6, 1e6, 3, inches ? inch : metric, m_offsetIncrement, inches ? 3 : 2, DistanceUnit(IsInchDisplay()));
}

void CVQDUTViewClass2::SetControlIndexOffset(CVQDControl* control) {
  if (!control) return;
  // Takes over the set-up of the scan offset, including its character mode, then replaces the
  // label, help and range. A setting added to the scan offset is therefore inherited here unless
  // it is set again below.
  SetControlScanOffset(control);
  control->SetControl(GetString(kIndexOffsetText), kIndexOffsetHelp);
  double metric[] = {1, 5, 0.1}, inch[] = {0.05, 0.125, 0.001};
  const bool inches = IsInchDisplay();
  control->InitControl(-1e6, 1e6, 3, inches ? inch : metric, m_offsetIncrement, inches ? 3 : 2, DistanceUnit(IsInchDisplay()));
}

void CVQDUTViewClass2::SetControlSkew(CVQDControl* control) {
  if (!control) return;
  control->SetControl(GetString(kSkewText), kSkewHelp);
  control->SetCharMode(2);
  double steps[] = {1, 10, 100};
  // The range stops at 359.9, one step of the single decimal shown before a full turn. Skew is
  // fixed in analysis, so the control is locked there.
  control->InitControl(0, 359.9, 3, steps, 1, 1, CString());
  if (IsAnalysis()) control->SetReadOnly(true, eReadOnlyReason_None);
}

void CVQDUTViewClass2::SetTOFDControlScanType(CVQDControl* control) {
  if (!control) return;
  // The list entries follow the label in one comma-separated string. Their order must match
  // ETOFDScanType, because the list position is cast straight to that type on a choice and back on
  // a refresh.
  control->SetControl(GetString(kScanTypeText) + u",0," + GetString(kParallelText) + u"," + GetString(kNonparallelText),
                      kScanTypeHelp);
  const CString details[] = {GetString(kScanTypeDetail), GetString(kScanTypeDetail)};
  control->SetListDetail(details, 2);
}

void CVQDUTViewClass2::SetControlPCS(CVQDControl* control) {
  if (!control) return;
  control->SetControl(GetString(kPCSText), kPCSHelp);
  CTOFDManager tofd(GetInspectionFile());
  double metric[] = {0.01, 0.1, 1, 10}, inch[] = {0.005, 0.05, 0.5, 1};
  const bool inches = IsInchDisplay();
  const double factor = GetDistanceFactor();
  // The manager gives the limits in stored units, so they are scaled like the value itself. With a
  // factor of 1000, a limit of 0.05 is offered as 50.
  control->InitControl(tofd.GetPCSMinValue() * factor, tofd.GetPCSMaxValue() * factor, 4, inches ? inch : metric,
                       m_pcsIncrement, inches ? 3 : 2, DistanceUnit(IsInchDisplay()));
}

void CVQDUTViewClass2::SetShowFFTControl(CVQDControl* control) {
  if (control) control->SetControl(GetString(kFFTText), kFFTHelp);
}

void CVQDUTViewClass2::SetProcedureControl(CVQDControl* control) {
  if (!control) return;
  control->SetControl(GetString(kProcedureText), kProcedureHelp);
  control->SetCharMode(1);
  control->SetMaxCharQty(kMostNameCharacters);
}

void CVQDUTViewClass2::SetBlockNameControl(CVQDControl* control) {
  if (!control) return;
  control->SetControl(GetString(kBlockNameText), kBlockNameHelp);
  control->SetCharMode(1);
  control->SetMaxCharQty(kMostNameCharacters);
}

// List positions stand for Specimen_enumType values: UpdateGeometryControl selects by the stored
// type and OnGeometrySelectionChange passes the position back as the type. Entries must keep that
// order.
void CVQDUTViewClass2::SetGeometryControl(CVQDControl* control) {
  if (!control) return;
  control->SetControl(GetString(kGeometryText), kGeometryHelp);
  // A helicoidal scan turns around a tube: no plate.
  if (GetInspectionType() == eInspectionType_HelicoidalScan) control->LockListItem(0, eReadOnlyReason_None);
}

void CVQDUTViewClass2::SetThicknessControl(CVQDControl* control) {
  if (!control) return;
  control->SetControl(GetString(kThicknessText), kThicknessHelp);
  CTOFDManager tofd(GetInspectionFile());
  double metric[] = {0.01, 0.1, 1, 10}, inch[] = {0.005, 0.05, 0.5, 1};
  const bool inches = IsInchDisplay();
  const double factor = GetDistanceFactor();
  control->InitControl(tofd.GetThicknessMinValue() * factor, tofd.GetThicknessMaxValue() * factor, 4,
                       inches ? inch : metric, m_thicknessPartIncrement, inches ? 3 : 2, DistanceUnit(IsInchDisplay()));
}

void CVQDUTViewClass2::SetDiameterControl(CVQDControl* control) {
  if (!control) return;
  control->SetControl(GetString(kDiameterText), kDiameterHelp);
  CTOFDManager tofd(GetInspectionFile());
  const Specimen_enumType geometry = tofd.GetGeometry();
  // The smallest diameter depends on the group: a TOFD group gets its limit from the manager,
  // other groups from the thickness and geometry. Any geometry but the inside diameter is computed
  // with the outside rule, which also gives a plate a usable range although its control is locked
  // below.
  const double minimum = IsCurrentGroupTOFD() ? tofd.GetDiameterMinValue(GetCurrentGroupIndex())
                                              : sonoviews::MinimumDiameter(geometry == Specimen_INFO_ID ? geometry
                                                                                                       : Specimen_INFO_OD,
                                                                           tofd.GetThickness());
  double metric[] = {0.01, 0.1, 1, 10}, inch[] = {0.005, 0.05, 0.5, 1};
  const bool inches = IsInchDisplay();
  const double factor = GetDistanceFactor();
  control->InitControl(minimum * factor, tofd.GetDiameterMaxValue() * factor, 4, inches ? inch : metric,
                       m_diameterIncrement, inches ? 3 : 2, DistanceUnit(IsInchDisplay()));
  if (geometry == Specimen_INFO_PLATE) control->SetReadOnly(true, eReadOnlyReason_None);
}

// Fills the list from the document's material names, in their order. A position is later used both
// as the material type in the file and as the index for the velocities, so the names must not be
// sorted or filtered here.
void CVQDUTViewClass2::SetMaterialControl(CVQDControl* control) {
  auto* document = dynamic_cast<CVQDUTDocClass*>(GetDocument());
  if (!control || !document) return;
  control->SetControl(GetString(kMaterialText), kMaterialHelp);
  CStringArray names;
  document->GetUTMaterialNameList(&names);
  std::vector<CString> items;
  for (INT_PTR i = 0; i < names.GetSize(); ++i) items.push_back(names[i]);
  if (!items.empty()) control->SetListItems(items.data(), static_cast<unsigned char>(items.size()));
}

void CVQDUTViewClass2::SetOverlayControl(CVQDControl* control) {
  if (!control) return;
  control->SetControl(GetString(kOverlayText), kOverlayHelp);
  // Overlay applies to plates. For the other geometries the toggle is locked, in line with
  // ChangeGeometry, which switches overlay off when the part stops being a plate.
  if (SpecimenInformation(GetInspectionFile())->GetTypeValue() != Specimen_INFO_PLATE)
    control->SetReadOnly(true, eReadOnlyReason_None);
}

// ---- Refreshes --------------------------------------------------------------------------------------

void CVQDUTViewClass2::UpdateControlScanOffset(CVQDControl* control) {
  IGroupUTPtr g = Group(GetCurrentGroupIndex());
  if (control && g) control->SetValue(g->GetInterfaceScanOffsetValue() * GetDistanceFactor(), VQD_SELECTED_ITEM);
}

void CVQDUTViewClass2::UpdateControlIndexOffset(CVQDControl* control) {
  IGroupUTPtr g = Group(GetCurrentGroupIndex());
  if (control && g) control->SetValue(g->GetInterfaceIndexOffsetValue() * GetDistanceFactor(), VQD_SELECTED_ITEM);
}

void CVQDUTViewClass2::UpdateControlSkew(CVQDControl* control) {
  IGroupUTPtr g = Group(GetCurrentGroupIndex());
  if (control && g) control->SetListSelectionFromValue(g->GetInterfaceSkewAngleValue());
}

// A TOFD group stores no scan type of its own here: it is derived from the skew. A skew that
// matches no scan type makes GetScanTypeFromSkewAngle report an error during this refresh.
void CVQDUTViewClass2::UpdateTOFDControlScanType(CVQDControl* control) {
  IGroupUTPtr g = Group(GetCurrentGroupIndex());
  if (control && g)
    control->SetListSelection(static_cast<unsigned char>(GetScanTypeFromSkewAngle(g->GetInterfaceSkewAngleValue())));
}

void CVQDUTViewClass2::UpdateControlPCS(CVQDControl* control) {
  if (control)
    control->SetValue(CTOFDManager(GetInspectionFile()).GetPCS(GetCurrentGroupIndex()) * GetDistanceFactor(),
                      VQD_SELECTED_ITEM);
}

void CVQDUTViewClass2::UpdateShowFFTControl(CVQDControl* control) {
  if (!control) return;
  // The toggle mirrors the current layout instead of a flag of its own, so leaving the FFT layout
  // by another route also turns it off at the next refresh.
  const long layout = GetInspectionFile()->GetUTPackagePointerValue()->GetCurrentLayoutValue();
  control->SetToggleValue(layout == kFFTLayout ? 1 : 0);
  control->SetReadOnly(IsAnalysis(), eReadOnlyReason_None);
}

void CVQDUTViewClass2::UpdateProcedureControl(CVQDControl* control) {
  IProbeUTCharacterisationPtr c = Characterisation(Group(GetCurrentGroupIndex()));
  if (control && c) control->SetValue(CString(static_cast<const WCHAR*>(c->GetProcedureNameValue())));
}

void CVQDUTViewClass2::UpdateBlockNameControl(CVQDControl* control) {
  IProbeUTCharacterisationPtr c = Characterisation(Group(GetCurrentGroupIndex()));
  if (control && c) control->SetValue(CString(static_cast<const WCHAR*>(c->GetBlockNameValue())));
}

void CVQDUTViewClass2::UpdateGeometryControl(CVQDControl* control) {
  if (control)
    control->SetListSelection(static_cast<unsigned char>(CTOFDManager(GetInspectionFile()).GetGeometry()));
}

void CVQDUTViewClass2::UpdateThicknessControl(CVQDControl* control) {
  if (control)
    control->SetValue(CTOFDManager(GetInspectionFile()).GetThickness() * GetDistanceFactor(), VQD_SELECTED_ITEM);
}

void CVQDUTViewClass2::UpdateDiameterControl(CVQDControl* control) {
  if (!control) return;
  CTOFDManager tofd(GetInspectionFile());
  const Specimen_enumType geometry = tofd.GetGeometry();
  if (geometry == Specimen_INFO_OD || geometry == Specimen_INFO_ID) {
    control->SetValue(tofd.GetDiameter() * GetDistanceFactor(), VQD_SELECTED_ITEM);
  } else {
    // A plate has no diameter, so the control is switched to the character mode of the name fields
    // and shows an empty text rather than a number.
    control->SetCharMode(1);
    control->SetValue(CString());
  }
}

void CVQDUTViewClass2::UpdateMaterialControl(CVQDControl* control) {
  if (control)
    control->SetListSelection(
        static_cast<unsigned char>(SpecimenInformation(GetInspectionFile())->GetMaterialTypeValue()));
}

void CVQDUTViewClass2::UpdateOverlayControl(CVQDControl* control) {
  if (control) control->SetToggleValue(SpecimenInformation(GetInspectionFile())->GetSkipEnableValue() != 0 ? 1 : 0);
}

// ---- Position ---------------------------------------------------------------------------------------

void CVQDUTViewClass2::OnScanOffsetChange(CVQDControl* control, const unsigned char& kind) {
  if (!control || kind == kChangeEvent) return;
  try {
    const unsigned char group = GetCurrentGroupIndex();
    IGroupUTPtr g = Group(group);
    if (!g) _com_issue_error(E_POINTER);
    // Converts the shown value back to stored units: with a factor of 1000, 12.5 on screen becomes
    // 0.0125. This must come before the comparison, which is made in stored units.
    const double offset = control->GetDoubleValue(VQD_SELECTED_ITEM) / GetDistanceFactor();
    // An unchanged offset stops here, so confirming a field without editing it causes no write and
    // no redraw.
    if (Near(g->GetInterfaceScanOffsetValue(), offset)) return;
    Put(g->SetInterfaceScanOffset(offset));
    // The scan graphics may not exist yet, in which case the offset is still stored and the frozen
    // display still refreshed. The index offset and the skew follow the same pattern.
    if (CDataDisplayUpdates* updates = m_scanGraphics.IsCreated() ? m_scanGraphics.Updates() : nullptr)
      updates->UpdateFromProbeScanOffsetChange();
    OnUpdateFreezedDisplay(group, group, 0x7F, 0, 0);
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

void CVQDUTViewClass2::OnIndexOffsetChange(CVQDControl* control, const unsigned char& kind) {
  if (!control || kind == kChangeEvent) return;
  try {
    const unsigned char group = GetCurrentGroupIndex();
    IGroupUTPtr g = Group(group);
    if (!g) _com_issue_error(E_POINTER);
    const double offset = control->GetDoubleValue(VQD_SELECTED_ITEM) / GetDistanceFactor();
    if (Near(g->GetInterfaceIndexOffsetValue(), offset)) return;
    Put(g->SetInterfaceIndexOffset(offset));
    if (CDataDisplayUpdates* updates = m_scanGraphics.IsCreated() ? m_scanGraphics.Updates() : nullptr)
      updates->UpdateFromProbeIndexOffsetChange();
    OnUpdateFreezedDisplay(group, group, 0x7F, 0, 0);
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

// Reached from both the list and the text events of the skew control. The typed value is an angle,
// so no distance factor is applied.
void CVQDUTViewClass2::OnSkewAngleChange(CVQDControl* control, const unsigned char& kind) {
  if (control && kind != kChangeEvent) SkewAngleChange(control->GetDoubleValue(VQD_SELECTED_ITEM));
}

void CVQDUTViewClass2::SkewAngleChange(double angle) {
  try {
    // Tested before the angle is replaced, since the wrapped value no longer tells whether the
    // entry was out of range. Written as a negation so that a value that is not a number also
    // counts as out of range.
    const bool wrapped = !(angle >= 0 && angle < 360);
    angle = sonoviews::WrapSkewAngle(angle);
    const unsigned char group = GetCurrentGroupIndex();
    IGroupUTPtr g = Group(group);
    if (!g) _com_issue_error(E_POINTER);
    if (!Near(g->GetInterfaceSkewAngleValue(), angle)) {
      // The new skew must be stored first: the steps after it, from the probe event and the group
      // name to the focal laws and the display, run for a group that already has the new angle.
      // Acquisition is started again last, once they are done.
      Put(g->SetInterfaceSkewAngle(angle));
      if (auto* container = dynamic_cast<CInstrumentContainerUltrasound*>(GetInstrumentContainer()))
        container->FireProbeChangedEvent(group);
      UpdateDataGroupName(group);
      SendFocalLawToDSP(group, group);
      if (CDataDisplayUpdates* updates = m_scanGraphics.IsCreated() ? m_scanGraphics.Updates() : nullptr)
        updates->UpdateFromProbeSkewAngleChange();
      UpdateProbeReadingBordercolor();
      OnStart(eResetModeData);
    }
    // An entry such as 370 leaves a number in the control that differs from the angle kept, so the
    // parameters are refreshed. This stands outside the comparison because the wrapped angle may
    // equal the stored one, and the field would then still need correcting.
    if (wrapped) UpdateParam(false);
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

void CVQDUTViewClass2::UpdateProbeReadingBordercolor() {
  try {
    IReadingsListPtr readings = GetReadingsList(GetCurrentGroupIndex());
    if (!readings) return;
    // Looks at the first four readings at most. One probe position reading among them is enough to
    // redraw the readings, so the loop ends at the first match.
    const ULONG quantity = std::min<ULONG>(readings->GetReadingQtyValue(), 4);
    for (ULONG i = 0; i < quantity; ++i) {
      const long id = readings->GetReadingValue(i)->GetIDValue();
      if (id == eReading_Pr || id == eReading_Pm || id == eReading_Pmr) {
        UpdateReadings();
        return;
      }
    }
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

double CVQDUTViewClass2::GetSkewAngleFromScanType(const ETOFDScanType& type) {
  bool known = false;
  const double angle = sonoviews::SkewAngleOfScanType(type, &known);
  if (!known) ShowFatalError(kSource, __LINE__, nullptr);
  return angle;
}

// Inverse of GetSkewAngleFromScanType. An angle without a scan type is reported, but a type is
// still returned, so the caller goes on with whatever ScanTypeOfSkewAngle gave.
CVQDUTViewClass2::ETOFDScanType CVQDUTViewClass2::GetScanTypeFromSkewAngle(const double& angle) {
  bool known = false;
  const long type = sonoviews::ScanTypeOfSkewAngle(angle, &known);
  if (!known) ShowFatalError(kSource, __LINE__, nullptr);
  return static_cast<ETOFDScanType>(type);
}

void CVQDUTViewClass2::OnTOFDScanTypeSelectionChange(CVQDControl* control) {
  if (!control) return;
  try {
    const unsigned char group = GetCurrentGroupIndex();
    IGroupUTPtr g = Group(group);
    if (!g) _com_issue_error(E_POINTER);
    const double skew = GetSkewAngleFromScanType(static_cast<ETOFDScanType>(control->GetListSelection()));
    // Compared exactly, without the tolerance used for typed angles, as the new skew comes from
    // the fixed angle of a scan type. A stored skew that is merely close is therefore replaced by
    // the exact one.
    if (g->GetInterfaceSkewAngleValue() == skew) return;
    // Both offsets are passed back as they are, so that a new scan type turns the probe without
    // moving it. The laws, the axis limits and the hyperbolic cursors are then brought in line, in
    // that order.
    UTProbePositionChange(group, g->GetInterfaceScanOffsetValue(), g->GetInterfaceIndexOffsetValue(), skew);
    SendFocalLawToDSP(group, group);
    UpdateProbeAxisLimitsAndSScanCursor(group);
    UpdateGDITOFDHyperbolicCursors(group, false);
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

void CVQDUTViewClass2::OnPCSTextChange(const unsigned char& kind, CVQDControl* control) {
  if (!control || kind == kChangeEvent) return;
  try {
    const unsigned char group = GetCurrentGroupIndex();
    const double pcs = control->GetDoubleValue(VQD_SELECTED_ITEM) / GetDistanceFactor();
    CTOFDManager tofd(GetInspectionFile());
    // The question is put only when the separation really differs, and before the write. If the
    // user declines, neither the separation nor the calibrations change. The same code, 3, goes to
    // the question and to the loss, so the two must be kept equal.
    if (tofd.GetPCS(group) != pcs && AskBeforeLostCalibration(group, 3)) {
      tofd.SetPCS(group, pcs);
      OnCalibrationsLost(group, 3);
    }
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

// Forces the skew to 90 degrees on a group with linear 0-degree laws and returns true when it did
// so. False covers several cases: no such group, other laws, a skew already within tolerance of
// 90, or a COM error. The caller uses the result to decide whether the user has been told.
bool CVQDUTViewClass2::ValidateSkewAngleCompatibilityWithLawConfiguration(const unsigned char& group,
                                                                         const bool& tell) {
  try {
    IGroupUTPtr g = Group(group);
    if (!g || g->GetLawConfigurationValue() != eLawConfiguration_Linear0Degree ||
        Near(g->GetInterfaceSkewAngleValue(), 90.0))
      return false;
    if (tell) {
      CString text;
      text.Format(static_cast<LPCTSTR>(GetString(kSkewForcedText)), 90);
      ShowOkMessage(text);
    }
    // The steps of a skew change, on that group.
    Put(g->SetInterfaceSkewAngle(90.0));
    if (auto* container = dynamic_cast<CInstrumentContainerUltrasound*>(GetInstrumentContainer()))
      container->FireProbeChangedEvent(group);
    UpdateDataGroupName(group);
    SendFocalLawToDSP(group, group);
    if (CDataDisplayUpdates* updates = m_scanGraphics.IsCreated() ? m_scanGraphics.Updates() : nullptr)
      updates->UpdateFromProbeSkewAngleChange();
    UpdateProbeReadingBordercolor();
    OnStart(eResetModeData);
    return true;
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
    return false;
  }
}

void CVQDUTViewClass2::ValidateSkewAngleCompatibilityWithLawConfiguration() {
  bool tell = true;
  // The message appears once for the whole pass. If groups 1 and 3 both need correcting, group 1
  // shows it and clears tell, and group 3 is then corrected silently.
  for (unsigned char g = 0; g < GetGroupQty(); ++g) {
    if (ValidateSkewAngleCompatibilityWithLawConfiguration(g, tell)) tell = false;
  }
}

void CVQDUTViewClass2::PauseResume() {
  // The base class switches the state first, so the test below sees the new one and the check runs
  // on resuming, not on pausing.
  CVQDUTViewClass::PauseResume();
  // Stored data may have brought a skew that the linear 0-degree laws do not allow.
  if (!IsAcquisitionPaused()) ValidateSkewAngleCompatibilityWithLawConfiguration();
}

// ---- Characterisation names -------------------------------------------------------------------------

void CVQDUTViewClass2::OnProcedureTextChange(const unsigned char& kind, CVQDControl* control) {
  // Names are stored on acceptance alone, whereas the offsets and the diameter react to any event
  // other than a change.
  if (!control || kind != kEventAccept) return;
  try {
    IProbeUTCharacterisationPtr c = Characterisation(Group(GetCurrentGroupIndex()));
    if (c) Put(c->SetProcedureName(_bstr_t(control->GetStringValue().GetString())));
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

void CVQDUTViewClass2::OnBlockNameTextChange(const unsigned char& kind, CVQDControl* control) {
  if (!control || kind != kEventAccept) return;
  try {
    IProbeUTCharacterisationPtr c = Characterisation(Group(GetCurrentGroupIndex()));
    if (c) Put(c->SetBlockName(_bstr_t(control->GetStringValue().GetString())));
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

// ---- The part -----------------------------------------------------------------------------------------

void CVQDUTViewClass2::OnThicknessTextChange(const unsigned char& kind, CVQDControl* control) {
  if (!control || kind != kEventAccept) return;
  try {
    const double shown = control->GetDoubleValue(VQD_SELECTED_ITEM);
    // The file takes the thickness in stored units, while the rebound update in the next step
    // takes the number as shown. The two must not be swapped.
    Put(SpecimenDimension(GetInspectionFile())->SetZ2(shown / GetDistanceFactor()));
    for (unsigned char g = 0; g < GetGroupQty(); ++g) DisplayedReboundNumberChange(g, shown, nullptr);
    // Runs after the new thickness is stored, because the smallest diameter is computed from it.
    // The depth range is adjusted last.
    ValidAndAdjustPartAndPosition(GetCurrentGroupIndex());
    ValidAndAdjustMinAndMaxThickness();
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
  // Placed after the catch so that the controls are brought back to the stored values even when a
  // step failed.
  UpdateParam(true);
}

// Keeps the package's depth range around the part's thickness by moving the nearer limit onto it.
// With a range of 5 to 20, a thickness of 25 raises the maximum to 25 and a thickness of 3 lowers
// the minimum to 3. Differences within the tolerance move nothing.
void CVQDUTViewClass2::ValidAndAdjustMinAndMaxThickness() {
  try {
    const double thickness = GetSpecimenThicknessInMeter();
    IUTPackagePtr package = GetInspectionFile()->GetUTPackagePointerValue();
    const double minimum = package->GetDepthMinThicknessValue(), maximum = package->GetDepthMaxThicknessValue();
    if (minimum > thickness && !Near(minimum, thickness)) {
      MinThicknessTextChange(thickness);
    } else if (maximum < thickness && !Near(maximum, thickness)) {
      MaxThicknessTextChange(thickness);
    }
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

void CVQDUTViewClass2::OnDiameterTextChange(const unsigned char& kind, CVQDControl* control) {
  if (!control || kind == kChangeEvent) return;
  try {
    // ChangeDiameter is given the number as shown, without dividing by the distance factor. The
    // check after it works on the stored diameter and raises it if it is too small for the
    // thickness.
    ChangeDiameter(control->GetDoubleValue(VQD_SELECTED_ITEM));
    ValidAndAdjustPartAndPosition(GetCurrentGroupIndex());
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
  UpdateParam(true);
}

void CVQDUTViewClass2::OnGeometrySelectionChange(const unsigned char& kind, CVQDControl* control) {
  if (!control || kind != kEventAccept) return;
  try {
    ChangeGeometry(control->GetListSelection());
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
  UpdateParam(true);
}

void CVQDUTViewClass2::ChangeGeometry(int32_t type) {
  ISpecimenInformationPtr information = SpecimenInformation(GetInspectionFile());
  // Choosing the present geometry again must not cost calibrations, so it ends before the
  // question. The question in turn comes before the change, so that a refusal leaves the part as
  // it was; the caller's refresh then puts the list back.
  if (information->GetTypeValue() == static_cast<Specimen_enumType>(type)) return;
  if (!AskBeforeLostAllCalibrationsOnAllGroups()) return;
  CVQDUTViewClass::ChangeGeometry(type);
  for (unsigned char g = 0; g < GetGroupQty(); ++g) LostAllCalibrations(g);
  // The type is read again after the base class has made the change, so the decision rests on what
  // the file now holds and not on what was asked for. Overlay is removed from each group, as it is
  // meant for plates.
  if (information->GetTypeValue() != Specimen_INFO_PLATE) {
    for (unsigned char g = 0; g < GetGroupQty(); ++g) ChangePartsOverlay(g, false);
  }
}

// Brings the diameter and then the separation back within their limits, telling the user each
// time. It must run after thickness, diameter or geometry is stored, since it reads them from the
// file. A negative group skips the separation check, and a plate skips the diameter check.
void CVQDUTViewClass2::ValidAndAdjustPartAndPosition(int32_t group) {
  try {
    InitTOFDCalibrationManager();
    const IHXTIFF50Ptr& file = GetInspectionFile();
    CTOFDManager tofd(file);
    const Specimen_enumType geometry = tofd.GetGeometry();
    if (geometry == Specimen_INFO_OD || geometry == Specimen_INFO_ID) {
      const double minimum = sonoviews::MinimumDiameter(geometry, tofd.GetThickness());
      const double diameter = tofd.GetDiameter();
      // The tolerance keeps a diameter at the limit from being reported because of rounding.
      if (diameter < minimum && !Near(diameter, minimum)) {
        CString text;
        if (geometry == Specimen_INFO_ID) {
          text.Format(static_cast<LPCTSTR>(GetString(kInsideDiameterText)), IsInchDisplay() ? 3 : 2,
                      0.01 * GetDistanceFactor(), static_cast<LPCTSTR>(DistanceUnit(IsInchDisplay())));
        } else {
          text = GetString(kOutsideDiameterText);
        }
        ShowOkMessage(text);
        // The file keeps a radius, so the smallest diameter is halved: a minimum of 0.06 is
        // written as 0.03.
        Put(SpecimenDimension(file)->SetExternalRadius(minimum / 2));
      }
    }
    if (group >= 0 && IsGroupTOFD(static_cast<unsigned long>(group))) {
      // Read after the diameter has been corrected, so the limit belongs to the part as it now
      // stands. A separation above it is set to the limit itself.
      const double largest = tofd.GetPCSMaxValue();
      if (tofd.GetPCS(static_cast<ULONG>(group)) > largest && !Near(tofd.GetPCS(static_cast<ULONG>(group)), largest)) {
        ShowOkMessage(GetString(kPCSAdjustedText));
        tofd.SetPCS(static_cast<ULONG>(group), largest);
      }
    }
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

void CVQDUTViewClass2::OnMaterialSelectionChange(const unsigned char& kind, CVQDControl* control) {
  if (!control || kind != kEventAccept) return;
  try {
    ChangeMaterial(control->GetListSelection());
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
  UpdateParam(true);
}

// Returns true when at least one group received a new velocity. False means the material was
// already set, the user declined, there is no document, or no group had a wave type with a
// velocity. In the last case the material has still been changed and the calibrations dropped.
bool CVQDUTViewClass2::ChangeMaterial(const unsigned char& material) {
  auto* document = dynamic_cast<CVQDUTDocClass*>(GetDocument());
  if (!document) return false;
  ISpecimenInformationPtr information = SpecimenInformation(GetInspectionFile());
  if (information->GetMaterialTypeValue() == static_cast<Specimen_enumMaterialType>(material)) return false;
  if (!AskBeforeLostAllCalibrationsOnAllGroups()) return false;
  // One index serves both the velocity tables and the material type in the file. Both velocities
  // are fetched once, before the write, and each group later picks the one for its wave type.
  const double longitudinal = document->GetUTMaterialLongitudinalVelocity(material);
  const double shear = document->GetUTMaterialShearVelocity(material);
  Put(information->SetMaterialType(static_cast<Specimen_enumMaterialType>(material)));
  // Lost before the velocities are written, so that no group is asked again.
  for (unsigned char g = 0; g < GetGroupQty(); ++g) LostAllCalibrations(g);
  bool set = false;
  for (unsigned char g = 0; g < GetGroupQty(); ++g) {
    double velocity = 0;
    // A material without a shear velocity gives a shear wave the longitudinal one, never 0.
    if (!sonoviews::VelocityOfWaveType(Group(g)->GetWaveTypeValue(), longitudinal, shear, true, &velocity)) continue;
    SetMaterialVelocity(velocity, 0, g, true);
    set = true;
  }
  return set;
}

void CVQDUTViewClass2::OnOverlayToggleChange(CVQDControl* control) {
  if (!control) return;
  // Overlay belongs to the part, so the toggle is applied to each group and not just to the
  // current one.
  for (unsigned char g = 0; g < GetGroupQty(); ++g) ChangePartsOverlay(g, control->GetToggleValue());
}
