// The group wizard: one page at a time the user adds a group to the setup or modifies one
// (operation, source or target group, material, group type, connection, probe, wedge and
// position). Each change is written into the setup as the user makes it; the acquisition is
// reprogrammed when the wizard is left with group changes pending.
#include <exception>

#include "Application/Control/Pageviewer/CPageviewerControl.h"
#include "Application/Displaysync/DataDisplayUpdates.h"
#include "Application/Foundation/Dialogkit/ShowFatalError.h"
#include "Application/MainApp/View/Menuframe/CStorageInformationUltrasound.h"
#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"
#include "Application/MainApp/View/Sonoviews/ReadingHelpers.h"
#include "Application/MainApp/View/Sonoviews/SettingsScans.h"
#include "Application/Plotcore/GViewScans.h"
#include "System/Interface/Setuplinks/CUTDrvLink.h"

using Step = CVQDUTViewClass2::EGroupWizardStep;

namespace {

constexpr WCHAR kSource[] = u"UTViewGroupWizard";
// Stored in m_wizardKind while this wizard runs; both ways of leaving it put 0 back.
constexpr unsigned char kGroupWizard = 5;
constexpr unsigned int kStartStepText = 5621, kAcceptStepText = 5609, kStartText = 5622, kFinishText = 5613,
                       kOperationText = 5598, kAddItem = 5599, kModifyItem = 5600, kSourceText = 5602,
                       kGroupText = 5619, kGroupItem = 5603;
constexpr unsigned long kOperationHelp = 10189, kSourceHelp = 10190, kGroupHelp = 10191;

// Ties a step to its title string and help file name. The order of the rows in kPages carries no
// meaning, because PageOf searches by step; the order in which pages appear comes from
// m_groupWizardSteps.
struct StepPage {
  Step step;
  unsigned int title;
  const char16_t* help;
};
const StepPage kPages[] = {
    {CVQDUTViewClass2::eGroupWizardStep_Start, kStartStepText, u""},
    {CVQDUTViewClass2::eGroupWizardStep_SelectOperation, 5597, u"UT_GroupWizard_SelectOperation.html"},
    {CVQDUTViewClass2::eGroupWizardStep_SelectSourceGroup, 5601, u"UT_GroupWizard_SelectSourceGroup.html"},
    {CVQDUTViewClass2::eGroupWizardStep_ValidateMaterial, 5604, u"UT_GroupWizard_ValidateMaterial.html"},
    {CVQDUTViewClass2::eGroupWizardStep_SelectGroup, 5620, u"UT_GroupWizard_SelectGroup.html"},
    {CVQDUTViewClass2::eGroupWizardStep_SelectConnection, 5612, u"UT_GroupWizard_SelectConnection.html"},
    {CVQDUTViewClass2::eGroupWizardStep_SelectProbe, 5605, u"UT_GroupWizard_SelectProbe.html"},
    {CVQDUTViewClass2::eGroupWizardStep_SelectWedge, 5871, u"UT_GroupWizard_SelectWedge.html"},
    {CVQDUTViewClass2::eGroupWizardStep_SetPosition, 5608, u"UT_GroupWizard_SetPosition.html"},
    {CVQDUTViewClass2::eGroupWizardStep_SelectGroupType, 5879, u"PA_GroupWizard_SelectGroupType.html"},
    {CVQDUTViewClass2::eGroupWizardStep_Accept, kAcceptStepText, u"UT_GroupWizard_Accept.html"},
};

// Linear search by step. A step without a row in kPages gets the first row, so it would show the
// Start title instead of failing; add a row here whenever a step is added to the enum.
const StepPage& PageOf(Step step) {
  for (const StepPage& page : kPages) {
    if (page.step == step) return page;
  }
  return kPages[0];
}

}  // namespace

// ---- the entry points: the Probe/Part menu's fifth submenu and the Wizard menu's Group page ----

void CVQDUTViewClass2::UpdateMenu7SubMenu5(const bool& full) {
  try {
    const Step step = GetCurrentGroupWizardStepID();
    // A full update rebuilds the page from its step, controls included. A partial one only
    // refreshes the values in controls that are already set up, which is cheaper and leaves the
    // Back and Next buttons alone.
    if (full) {
      SetWizardControlBack();
      SetWizardControlNext();
      EnterGroupWizardStep(step);
      SetWizardHelpStep(step);
    } else {
      UpdateControlsForGroupWizard(step);
    }
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  } catch (const std::exception&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

// Maps the clicked parameter slot to an action. Slot 0 is Back and slot 1 is Next, or Finish on
// the Accept page. On the Accept page slots 2 and 3 both finish and continue; on other pages slot
// 3 goes to the define handler and slot 2 does nothing on a click.
void CVQDUTViewClass2::OnMenu7SubMenu5ParamClick() {
  const Step step = GetCurrentGroupWizardStepID();
  switch (GetCurrentParam()) {
    case 0: return OnGroupWizardBackClick();
    case 1:
      if (step == eGroupWizardStep_Accept) return OnGroupWizardFinishClick();
      return OnGroupWizardNextClick();
    case 2:
    case 3:
      if (step == eGroupWizardStep_Accept) return OnGroupWizardAcceptContinueClick();
      if (GetCurrentParam() == 3) OnGroupWizardDefineClick();
      return;
    default: return;
  }
}

// Forwards a selection event to the handler of the active slot. Slots 0 and 1 hold the Back and
// Next buttons, so only slots 2 to 5 have a selection to pass on.
void CVQDUTViewClass2::OnMenu7Submenu5SelectionChange(const unsigned char& kind) {
  CVQDControl* control = GetParamControl(GetCurrentParam());
  if (!control) return;
  try {
    switch (GetCurrentParam()) {
      case 2: return OnGroupWizardParam3SelectionChange(kind, control);
      case 3: return OnGroupWizardParam4SelectionChange(kind, control);
      case 4: return OnGroupWizardParam5SelectionChange(kind, control);
      case 5: return OnGroupWizardParam6SelectionChange(kind, control);
      default: return;
    }
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

// Returns 1 on every path, including a missing control and a reported COM error, so the caller
// cannot tell from the result whether the text was taken.
long CVQDUTViewClass2::OnMenu7SubMenu5TextChange(const unsigned char& kind) {
  CVQDControl* control = GetParamControl(GetCurrentParam());
  if (!control) return 1;
  try {
    switch (GetCurrentParam()) {
      case 2: OnGroupWizardParam3TextChange(kind, control); break;
      case 3: OnGroupWizardParam4TextChange(kind, control); break;
      case 4: OnGroupWizardParam5TextChange(kind, control); break;
      default: break;
    }
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
  return 1;
}

// ---- steps ----

CVQDUTViewClass2::EGroupWizardStep CVQDUTViewClass2::GetCurrentGroupWizardStepID() const {
  // Outside a run the step list is empty, and the Start page is reported then. This is what makes
  // the menu show Start both before the wizard is entered and after LeaveGroupWizard has cleared
  // the list.
  if (m_groupWizardSteps.empty() || m_groupWizardIndex >= m_groupWizardSteps.size()) return eGroupWizardStep_Start;
  return m_groupWizardSteps[m_groupWizardIndex];
}

// Only the first two steps are known at the beginning. The rest depends on the chosen operation
// and is appended when the operation page is left with Next.
void CVQDUTViewClass2::BuildInitialStepsArray() {
  m_groupWizardSteps = {eGroupWizardStep_Start, eGroupWizardStep_SelectOperation};
}

// Appends the tail shared by adding and modifying. Adding to a setup of three groups in
// application mode 1 gives nine steps in all: Start, operation, source group, group type,
// connection, probe, wedge, position and Accept.
void CVQDUTViewClass2::AppendGroupWizardCommonSteps() {
  if (IsGroupWizardSelectGroupTypeStepAvailable()) m_groupWizardSteps.push_back(eGroupWizardStep_SelectGroupType);
  if (IsGroupWizardSelectConnectionStepAvailable()) m_groupWizardSteps.push_back(eGroupWizardStep_SelectConnection);
  for (Step step : {eGroupWizardStep_SelectProbe, eGroupWizardStep_SelectWedge, eGroupWizardStep_SetPosition,
                    eGroupWizardStep_Accept})
    m_groupWizardSteps.push_back(step);
}

// Reads the group count as it stands before the new group exists, so it has to run ahead of
// AddWizardGroup. With one group already present, a call after the add would count two and insert
// a source page that is no longer needed.
void CVQDUTViewClass2::BuildAddGroupStepsArray() {
  if (GetGroupQty() > 1) m_groupWizardSteps.push_back(eGroupWizardStep_SelectSourceGroup);
  AppendGroupWizardCommonSteps();
}

void CVQDUTViewClass2::BuildModifyGroupStepsArray() {
  // With a single group there is nothing to pick, so the material page takes the place of the
  // group selection.
  m_groupWizardSteps.push_back(GetGroupQty() == 1 ? eGroupWizardStep_ValidateMaterial : eGroupWizardStep_SelectGroup);
  AppendGroupWizardCommonSteps();
}

// Decides both whether the group type page is put in the list and whether the connection page may
// offer Back after an add. Both uses must get the same answer during one run, or Back would be
// offered with the wrong page behind it.
bool CVQDUTViewClass2::IsGroupWizardSelectGroupTypeStepAvailable() { return GetApplicationMode() == 1; }
bool CVQDUTViewClass2::IsGroupWizardSelectConnectionStepAvailable() { return true; }

// ---- pages ----

void CVQDUTViewClass2::EnterGroupWizardStep(const EGroupWizardStep& step) {
  CVQDControl* p[kParams];
  for (int i = 0; i < kParams; ++i) p[i] = GetParamControl(i);
  // Slots 0 and 1 keep Back and Next. The others are emptied first because pages fill different
  // numbers of slots, and a control from the previous page would otherwise stay visible.
  for (int i = 2; i < kParams; ++i) SetEmptyParam(p[i]);
  const bool analysis = IsAnalysis();
  const CString title = GetString(PageOf(step).title);
  // Each page disables Back where it has none.
  EnableWizardControlBack(true);
  switch (step) {
    case eGroupWizardStep_Start: {
      ShowStepIndicator(title);
      EnableWizardControlBack(false);
      const CString start = GetString(kStartText);
      // The Next button doubles as the start button here, with its own caption. In analysis it is
      // disabled, so the wizard cannot be started from this page.
      EnableWizardControlNext(!analysis, &start);
      break;
    }
    case eGroupWizardStep_SelectOperation:
      InitWizardStep(title, false, !analysis, nullptr);
      SetGroupWizardSelectOperationControl(p[2]);
      break;
    case eGroupWizardStep_SelectSourceGroup:
      InitWizardStep(title, true, true, nullptr);
      SetGroupWizardSelectSourceControl(p[2]);
      break;
    case eGroupWizardStep_SelectGroup:
      InitWizardStep(title, true, true, nullptr);
      SetGroupWizardSelectGroupControl(p[2]);
      break;
    case eGroupWizardStep_ValidateMaterial:
      InitWizardStep(title, false, true, nullptr);
      InitTOFDCalibrationManager();
      SetGeometryControl(p[2]);
      SetThicknessControl(p[3]);
      SetDiameterControl(p[4]);
      SetMaterialControl(p[5]);
      break;
    case eGroupWizardStep_SelectConnection:
      EnterGroupWizardStep_SelectConnection(title);
      break;
    case eGroupWizardStep_SelectGroupType:
      // When adding, the page before this one has already created the group. Going back and
      // pressing Next again would add a second one, so Back is offered only when modifying.
      InitWizardStep(title, m_groupWizardOperation != 0, true, nullptr);
      SetControlSelectGroupMode(p[2]);
      break;
    case eGroupWizardStep_SelectProbe:
      InitWizardStep(title, true, true, nullptr);
      SetControlSelectDisplayTxRxDefine(p[2]);
      // The selector in slot 2 decides what slot 3 holds: the define control in define mode,
      // otherwise the list to select from. The wedge page follows the same pattern and shares
      // m_displayTxRxDefine, so the choice carries over between the two pages.
      if (m_displayTxRxDefine == eDisplayDefine) {
        SetControlDefineProbe(p[3]);
      } else {
        SetControlSelectProbe(p[3], true);
      }
      if (IsAPhasedArrayGroup(GetCurrentGroupIndex())) SetControlProbeAutoDetection(p[4]);
      break;
    case eGroupWizardStep_SelectWedge:
      InitWizardStep(title, true, true, nullptr);
      SetControlSelectDisplayTxRxDefine(p[2]);
      if (m_displayTxRxDefine == eDisplayDefine) {
        SetControlDefineWedge(p[3]);
      } else {
        SetControlSelectWedge(p[3], true);
      }
      break;
    case eGroupWizardStep_SetPosition:
      InitWizardStep(title, true, true, nullptr);
      InitTOFDCalibrationManager();
      SetControlScanOffset(p[2]);
      // A TOFD group is positioned by scan type and PCS, where other groups use index offset and
      // skew. Slots 3 and 4 therefore change meaning with the group, and
      // UpdateGroupWizardStep_SetPosition has to match this layout.
      if (IsCurrentGroupTOFD()) {
        SetTOFDControlScanType(p[3]);
        SetControlPCS(p[4]);
      } else {
        SetControlIndexOffset(p[3]);
        SetControlSkew(p[4]);
      }
      break;
    case eGroupWizardStep_Accept:
      EnterGroupWizardStep_Accept(title);
      break;
  }
  // The code above only sets the controls up; their current values and locks are filled in here.
  // The call has to come last, since the update works on the controls just placed in the slots.
  UpdateControlsForGroupWizard(step);
}

void CVQDUTViewClass2::EnterGroupWizardStep_SelectConnection(const CString& title) {
  // Back is no way out of a group just added without a group type to go back to.
  const bool back = !(m_groupWizardOperation == 0 && !IsGroupWizardSelectGroupTypeStepAvailable());
  InitWizardStep(title, back, true, nullptr);
  SetTxRxModeControl(GetParamControl(2));
  SetPulserControl(GetParamControl(3));
  SetReceiverControl(GetParamControl(4));
}

void CVQDUTViewClass2::EnterGroupWizardStep_Accept(const CString& title) {
  ShowStepIndicator(title);
  EnableWizardControlBack(true);
  // Next carries the finish caption on this page, and OnMenu7SubMenu5ParamClick sends its click to
  // OnGroupWizardFinishClick instead of to the next step.
  const CString finish = GetString(kFinishText);
  EnableWizardControlNext(true, &finish);
}

// Refreshes values without rebuilding the page. Start and Accept have no value controls of their
// own and fall through to the default.
void CVQDUTViewClass2::UpdateControlsForGroupWizard(const EGroupWizardStep& step) {
  switch (step) {
    case eGroupWizardStep_SelectOperation: return UpdateGroupWizardOperationControl(GetParamControl(2));
    case eGroupWizardStep_SelectSourceGroup:
    case eGroupWizardStep_SelectGroup: return UpdateGroupWizardSourceControl(GetParamControl(2));
    case eGroupWizardStep_ValidateMaterial: return UpdateGroupWizardStep_ValidateMaterial();
    case eGroupWizardStep_SelectConnection: return UpdateGroupWizardStep_SelectConnection();
    case eGroupWizardStep_SelectProbe: return UpdateGroupWizardStep_SelectProbe();
    case eGroupWizardStep_SelectWedge: return UpdateGroupWizardStep_SelectWedge();
    case eGroupWizardStep_SetPosition: return UpdateGroupWizardStep_SetPosition();
    case eGroupWizardStep_SelectGroupType: return UpdateControlSelectGroupMode(GetParamControl(2));
    default: return;
  }
}

void CVQDUTViewClass2::UpdateGroupWizardStep_SelectConnection() {
  UpdateTxRxModeControl(GetParamControl(2));
  UpdatePulserControl(GetParamControl(3));
  UpdateReceiverControl(GetParamControl(4));
}

// The order of the items is significant: the list index is stored unchanged as
// m_groupWizardOperation, where 0 means add and 1 means modify.
void CVQDUTViewClass2::SetGroupWizardSelectOperationControl(CVQDControl* control) {
  if (control)
    control->SetControl(GetString(kOperationText) + u",0," + GetString(kAddItem) + u"," + GetString(kModifyItem),
                        kOperationHelp);
}

void CVQDUTViewClass2::SetGroupWizardSelectSourceControl(CVQDControl* control) {
  if (control) control->SetControl(GetString(kSourceText), kSourceHelp);
}

void CVQDUTViewClass2::SetGroupWizardSelectGroupControl(CVQDControl* control) {
  if (control) control->SetControl(GetString(kGroupText), kGroupHelp);
}

void CVQDUTViewClass2::UpdateGroupWizardOperationControl(CVQDControl* control) {
  if (!control) return;
  IGroupUTPtr current = Group(GetCurrentGroupIndex());
  const bool full = GetGroupQty() >= GetMaximumGroupQty();
  const bool linear0 = current && current->GetLawConfigurationValue() == eLawConfiguration_Linear0Degree;
  // Adding is locked when the setup already holds the maximum number of groups or the current
  // group uses the linear 0 degree law configuration. An operation still set to add is moved to
  // modify, so the selection set below does not land on the locked item.
  if (full || linear0) {
    control->LockListItem(0, eReadOnlyReason_None);
    if (m_groupWizardOperation == 0) m_groupWizardOperation = 1;
  } else {
    control->UnLockListItem(0, eReadOnlyReason_None);
  }
  control->SetListSelection(static_cast<unsigned char>(m_groupWizardOperation));
}

void CVQDUTViewClass2::UpdateGroupWizardSourceControl(CVQDControl* control) {
  if (!control) return;
  CArray<CString, CString> items;
  for (unsigned char g = 0; g < GetGroupQty(); ++g) {
    CString item;
    // Groups are counted from 0 inside and shown from 1, so index 0 is listed as group 1. The list
    // position equals the group index, which lets the selection handler store it without
    // conversion.
    item.Format(GetString(kGroupItem), g + 1);
    items.Add(item);
  }
  const unsigned char selected = m_groupWizardGroup < GetGroupQty() ? m_groupWizardGroup : 0;
  control->SetListItems(items, selected);
  control->SetListSelection(selected);
}

void CVQDUTViewClass2::OnGroupWizardOperationSelectionChange(const unsigned char& kind, CVQDControl* control) {
  // Only an accepted selection is stored. Scrolling through the list changes nothing, and the
  // group setup itself is left alone until Next is pressed.
  if (kind == kEventAccept && control) m_groupWizardOperation = control->GetListSelection();
}

void CVQDUTViewClass2::OnGroupWizardSourceSelectionChange(const unsigned char& kind, CVQDControl* control) {
  if (kind == kEventAccept && control) m_groupWizardGroup = control->GetListSelection();
}

// ---- moving along ----

bool CVQDUTViewClass2::EnterGroupWizard() {
  SuspendProbeDetection(true);
  InitGroupWizardVariablesWithDefaultValue();
  BuildInitialStepsArray();
  m_groupWizardIndex = 0;
  SetWizardMode(true);
  m_wizardKind = kGroupWizard;
  // The group settings reach the driver once, when the wizard is left.
  if (m_drvLink) m_drvLink->SuspendGroupUpdate(true);
  // A negative result is reported, but the wizard is entered all the same.
  if (m_scans && m_scans->ShowGDI(false) < 0) ShowFatalError(kSource, __LINE__, nullptr);
  SuspendTimerAndGDIUpdate();
  PauseAcquisition();
  ShowWizardHelp();
  return true;
}

// Preselects the current group as source or target. m_groupWizardOperation is not reset here, so
// the operation page opens with whatever value it already has.
void CVQDUTViewClass2::InitGroupWizardVariablesWithDefaultValue() { m_groupWizardGroup = GetCurrentGroupIndex(); }

void CVQDUTViewClass2::OnGroupWizardNextClick() {
  try {
    // The first click on the Start page does two things: it enters the wizard, which builds the
    // list with index 0, and then goes on to the operation page in the same click.
    if (!IsInWizardMode() && !EnterGroupWizard()) return;
    GoToGroupWizardNextStep();
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

void CVQDUTViewClass2::GoToGroupWizardNextStep() {
  // Leaving comes first because it can refuse the move and can also extend the list. On the
  // operation page the index is 1 and the list has two entries, so the bounds check below would
  // stop the wizard there if it ran before the remaining steps were appended.
  if (!LeaveGroupWizardStep(GetCurrentGroupWizardStepID(), eWizardEvent_Next)) return;
  if (m_groupWizardIndex + 1 >= m_groupWizardSteps.size()) return;
  const Step next = m_groupWizardSteps[m_groupWizardIndex + 1];
  EnterGroupWizardStep(next);
  SetWizardHelpStep(next);
  // The index moves only after the page has been built, so a COM error on the way leaves it on the
  // old step. While the page is being built GetCurrentGroupWizardStepID still returns the step
  // being left, which is why the new step is passed along explicitly.
  ++m_groupWizardIndex;
}

void CVQDUTViewClass2::OnGroupWizardBackClick() {
  try {
    if (m_groupWizardIndex == 0 || !LeaveGroupWizardStep(GetCurrentGroupWizardStepID(), eWizardEvent_Back)) return;
    const Step previous = m_groupWizardSteps[m_groupWizardIndex - 1];
    EnterGroupWizardStep(previous);
    SetWizardHelpStep(previous);
    --m_groupWizardIndex;
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

// Does the work tied to leaving a page and returns whether the move may go ahead; false keeps the
// user where he is. Work that changes the setup is tied to Next, so going back does not trigger
// it.
bool CVQDUTViewClass2::LeaveGroupWizardStep(const EGroupWizardStep& step, const EWizardEvent& event) {
  switch (step) {
    case eGroupWizardStep_SelectOperation: {
      if (event != eWizardEvent_Next) return true;
      // Drops the steps appended by an earlier choice. Going back from the source page and
      // switching from add to modify cuts the list to Start and operation again (index 1, size 2)
      // before the new tail is added; without this the two tails would follow each other.
      m_groupWizardSteps.resize(m_groupWizardIndex + 1);
      if (m_groupWizardOperation == 0) {
        if (GetGroupQty() >= GetMaximumGroupQty()) return false;
        // The steps are built before the group is added because they depend on the old group
        // count. If the add is then refused, the surplus steps do no harm: the page stays, and the
        // next attempt cuts the list again.
        BuildAddGroupStepsArray();
        // With one group there is no source to choose: the copy is made at once.
        if (GetGroupQty() == 1) return AddWizardGroup();
        return true;
      }
      if (m_groupWizardOperation == 1) {
        BuildModifyGroupStepsArray();
        return true;
      }
      return false;
    }
    case eGroupWizardStep_SelectSourceGroup:
      if (event == eWizardEvent_Next) return AddWizardGroup();
      return true;
    case eGroupWizardStep_SelectGroup:
      // Makes the chosen group the current one, since the pages that follow work on the current
      // group.
      if (event == eWizardEvent_Next) OnChangeGroup(m_groupWizardGroup, false);
      return true;
    case eGroupWizardStep_Accept: return LeaveGroupWizardStep_Accept(event);
    default: return true;
  }
}

bool CVQDUTViewClass2::LeaveGroupWizardStep_Accept(const EWizardEvent&) { return true; }

void CVQDUTViewClass2::OnGroupWizardCompleted() {
  LeaveGroupWizardStep(GetCurrentGroupWizardStepID(), eWizardEvent_Next);
}

void CVQDUTViewClass2::OnGroupWizardFinishClick() {
  OnGroupWizardCompleted();
  LeaveGroupWizard();
}

void CVQDUTViewClass2::OnGroupWizardAcceptContinueClick() {
  OnGroupWizardCompleted();
  LeaveGroupWizardAndContinueNextWizard();
}

void CVQDUTViewClass2::LeaveGroupWizardAndContinueNextWizard() {
  m_wizardKind = 0;
  m_groupWizardIndex = 0;
  m_groupWizardSteps.clear();
}

void CVQDUTViewClass2::LeaveGroupWizard() {
  // Focus is moved to the Next slot before the state is cleared; that slot exists on the Start
  // page too, which is what the menu shows afterwards.
  if (CVQDControl* next = GetParamControl(1)) next->SetFocus();
  m_wizardKind = 0;
  m_groupWizardIndex = 0;
  m_groupWizardSteps.clear();
  HideWizardHelp();
  // Has to come before the acquisition is resumed, so that the driver is already programmed with
  // the changed groups when data starts to flow again.
  ApplyGroupWizardChanges();
  ResumeAcquisition();
  ResumeTimerAndGDIUpdate();
  if (m_scans && m_scans->ShowGDI(true) < 0) ShowFatalError(kSource, __LINE__, nullptr);
  sonoviews::UpdateProbeAxisLimitsAndSScanCursor(m_scanGraphics, GetCurrentGroupIndex());
  SetWizardMode(false);
  SuspendProbeDetection(false);
  // A full update at the very end: the step list is empty by now, so this rebuilds the submenu as
  // the Start page, with wizard mode already off.
  UpdateParam(true);
}

void CVQDUTViewClass2::ApplyGroupWizardChanges() {
  if (!m_drvLink) return;
  // Lifting the suspension comes first, then a single reset covers whatever piled up: five changed
  // settings cost one reprogramming, and a run without group changes costs none. Without a driver
  // link there is nothing to release or program.
  m_drvLink->SuspendGroupUpdate(false);
  // Any result other than S_OK is reported, including success codes such as S_FALSE; this is
  // stricter than the test for negative values used for the drawing calls.
  if (m_drvLink->IsGroupUpdatePending() && m_drvLink->ResetDriverWithAllHXTIFF() != S_OK)
    ShowFatalError(kSource, __LINE__, nullptr);
}

// Does not roll anything back. Changes made on the pages are already in the setup, and leaving
// applies them to the driver just as Finish does. On the Accept page the step is first left as
// with Next, so both exits take the same path.
bool CVQDUTViewClass2::CancelGroupWizard() {
  if (GetCurrentGroupWizardStepID() == eGroupWizardStep_Accept)
    LeaveGroupWizardStep(eGroupWizardStep_Accept, eWizardEvent_Next);
  LeaveGroupWizard();
  return true;
}

// ---- help pages ----

void CVQDUTViewClass2::ShowWizardHelp() { ShowPageviewerControl(CString()); }
void CVQDUTViewClass2::HideWizardHelp() { ShowPageviewer(false); }

void CVQDUTViewClass2::SetWizardHelpStep(const EGroupWizardStep& step) {
  // Emptied first, so the Start step and a storage object of another type both leave no page
  // remembered from an earlier step. The path is kept even when there is no viewer to show it.
  m_groupWizardHelpPage.Empty();
  if (step == eGroupWizardStep_Start) return;
  auto* storage = dynamic_cast<CStorageInformationUltrasound*>(GetStorageInformation());
  if (!storage) return;
  m_groupWizardHelpPage = storage->GetGroupWizardHelpPath() + PageOf(step).help;
  if (CPageviewerControl* viewer = GetPageviewerControl()) viewer->Navigate(m_groupWizardHelpPage);
}

// ---- the group management's add ----

bool CVQDUTViewClass2::AddWizardGroup() {
  // Success is judged by the group count. The sum is computed as unsigned int, so it does not
  // wrap: with 255 groups before, the comparison is against 256 and not 0.
  const unsigned char before = GetGroupQty();
  OnAddGroup(static_cast<long>(m_groupWizardGroup));
  // A refused group keeps the page: the steps after it would otherwise set the source group.
  return GetGroupQty() == before + 1u;
}
