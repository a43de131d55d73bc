// The setup lock and the state indicators, the wizard layout of the parameter row and the
// wizard mode.
#include "Application/Filedesk/CSetupCode.h"
#include "Application/Foundation/Dialogkit/CMessagesWrapper.h"
#include "Application/Instrument/CDigitalOutput.h"
#include "Application/Instrument/CInstrumentContainer.h"
#include "Application/MainApp/View/Menuframe/CVQDViewClass.h"
#include "Platform/Mfc.h"

namespace {

// Keeps the frame's lock, positioning and wizard displays in step with the state behind them. The
// setup lock and the axis positioning are read from the inspection file each time and turned into
// indicator states, so the file stays the source and the view only mirrors it. For a wizard, the
// first three parameter slots are given new captions, ids and places, and a step caption is shown
// above normal use. Wizard mode and the setup lock share the menu control's read-only state, which
// is why the lock update looks at the mode before it frees the menu.
const WCHAR* const kSource = u"Application\\MainApp\\View\\Menuframe\\ViewWizard";
constexpr int kUnlockPrompt = 260;
constexpr int kInvalidCode = 261;
constexpr int kWaitAfterWrongCodes = 33902;

// Takes the four edges, while MoveWindow wants a width and a height: 109, 547, 224, 599 becomes a
// window 115 wide and 52 high. A null pointer or a control without a window yet is passed over.
void Move(CWnd* window, int left, int top, int right, int bottom) {
  if (window && window->m_hWnd) window->MoveWindow(left, top, right - left, bottom - top, TRUE);
}

}  // namespace

// ---- setup lock and indicators --------------------------------------------------------------------------

void CVQDViewClass::UpdateSetupLock() {
  if (IsUpdateReadingsAndIndicatorsSuspended()) return;
  UpdateMenuItemLockedState();
  IHXTIFF50Ptr file = GetInspectionFile();
  if (!file) _com_issue_error(E_POINTER);
  const bool locked = file->GetTessivorPointerValue()->GetIsSetupLockValue() != 0;
  if (locked) {
    // A set lock makes the menu read-only whatever the mode.
    m_menuControl->SetReadOnly(true, eReadOnlyReason_None);
    IndicatorSetState(LockIndicator(), 0);
  } else {
    // In wizard mode the menu was made read-only by SetWizardMode, so an open lock must not free
    // it here.
    if (!m_wizardMode) m_menuControl->SetReadOnly(false, eReadOnlyReason_None);
    IndicatorSetState(LockIndicator(), 1);
  }
  // The lamp runs opposite to the indicator: locked is indicator state 0 but lamp value 1.
  SendLed(kLockLed, locked ? 1 : 0);
}

// Asks again after each wrong code and leaves the loop only when the code is accepted or the
// dialog is left without OK. True means the caller may go on.
bool CVQDViewClass::AskSetupCode(UINT prompt) {
  // The code is kept hashed and no code is built in; without a code set nothing is asked.
  if (!CSetupCode::IsCodeSet()) return true;
  AFX_MODULE_STATE* own = AfxGetStaticModuleState();
  for (;;) {
    if (Wrapper()->InputDlg(own, prompt, true, CString(), eMT_OK_CANCEL) != 0) return false;
    uint32_t waitMs = 0;
    const CSetupCode::ECheck check = CSetupCode::Check(Wrapper()->GetInputText(), &waitMs);
    if (check == CSetupCode::eAccepted) return true;
    // The wait is rounded up to whole seconds, so 1 ms shows as 1 and 1500 ms as 2; plain division
    // would announce 0 for the last part of a second.
    if (check == CSetupCode::eWaitFirst)
      Wrapper()->MessageFormatDlg(own, eMT_OK, kWaitAfterWrongCodes, static_cast<int>((waitMs + 999) / 1000));
    else
      Wrapper()->MessageFormatDlg(own, eMT_OK, kInvalidCode);
  }
}

// The flag is cleared in the file first, because UpdateSetupLock at the end reads it back from
// there to set the menu, the indicator and the lamp.
void CVQDViewClass::OnUnlockSetup() {
  if (!AskSetupCode(kUnlockPrompt)) return;
  GetInspectionFile()->GetTessivorPointerValue()->SetIsSetupLock(FALSE);
  InitMenuID();
  SetMenuControl(m_menuControl);
  UpdateSetupLock();
}

void CVQDViewClass::UpdateSynchroIndicator() {
  if (IsUpdateReadingsAndIndicatorsSuspended()) return;
  IHXTIFF50Ptr file = GetInspectionFile();
  if (!file) _com_issue_error(E_POINTER);
  // Axis 0 alone decides. Time gives state 0, either encoder gives state 1, and any other
  // positioning leaves the indicator with no active state.
  const EAxisPositioning positioning = file->GetPatchPointerValue()->GetAxisValue(0)->GetPositioningValue();
  if (positioning == eAxisPositioning_Time)
    IndicatorSetState(SynchroIndicator(), 0);
  else if (positioning == eAxisPositioning_Encoder1 || positioning == eAxisPositioning_Encoder2)
    IndicatorSetState(SynchroIndicator(), 1);
  else
    IndicatorRemoveAllStates(SynchroIndicator());
}

void CVQDViewClass::InitViewIndicator(CIndicator& indicator, const UINT* icons, int position) {
  try {
    indicator.Init(AfxGetStaticModuleState()->m_hCurrentInstanceHandle, icons, position, BackgroundColour());
  } catch (CException* exception) {
    ReportProblem(kSource, __LINE__, u"An indicator could not be made.");
    // MFC exceptions are caught by pointer and must be released with Delete; the same holds for
    // the other indicator methods. The failure is reported and goes no further, so the view
    // carries on.
    exception->Delete();
  }
}

void CVQDViewClass::IndicatorSetState(CIndicator& indicator, int state) {
  try {
    indicator.SetState(state, true, false, this);
  } catch (CException* exception) {
    ReportProblem(kSource, __LINE__, u"An indicator could not be drawn.");
    exception->Delete();
  }
}

// Unlike IndicatorSetState, which always switches the given state on, this one can also switch it
// off, with zero for on.
void CVQDViewClass::IndicatorChangeState(int on, CIndicator& indicator, int state) {
  try {
    indicator.SetState(state, on != 0, true, this);
  } catch (CException* exception) {
    ReportProblem(kSource, __LINE__, u"An indicator could not be drawn.");
    exception->Delete();
  }
}

void CVQDViewClass::IndicatorRemoveAllStates(CIndicator& indicator) {
  try {
    indicator.DeactivateAllStates(this);
  } catch (CException* exception) {
    ReportProblem(kSource, __LINE__, u"An indicator could not be drawn.");
    exception->Delete();
  }
}

// ---- wizard layout ------------------------------------------------------------------------------------------

void CVQDViewClass::SetWizardControlBack() {
  // Back, Next and Continue take slots 0, 1 and 2 and lie edge to edge: 109 to 224, 224 to 339,
  // 339 to 569. Their right and left edges must be changed together.
  m_params[0]->SetControl(GetString(336), 10000);
  Move(m_params[0], 109, 547, 224, 599);
}

void CVQDViewClass::SetWizardControlNext() {
  m_params[1]->SetControl(GetString(337), 10001);
  Move(m_params[1], 224, 547, 339, 599);
}

// The caller picks the slot for this button, and null is allowed; the place of the control is left
// as it is.
void CVQDViewClass::SetWizardControlRestart(CVQDControl* control) {
  if (control) control->SetControl(GetString(339), 10002);
}

void CVQDViewClass::SetWizardControlResetAll(CVQDControl* control) {
  if (control) control->SetControl(GetString(340), 10003);
}

void CVQDViewClass::SetWizardControlContinue() {
  m_params[2]->SetControl(GetString(477), 10004);
  // Continue spans 230 pixels, twice a normal slot, and answers both keys.
  // ResetWizardControlContinue gives back the single width and leaves F9 alone.
  const unsigned int keys[2] = {VK_F9, VK_F10};
  m_params[2]->InitVirtualKey(keys, 2);
  Move(m_params[2], 339, 547, 569, 599);
}

void CVQDViewClass::ResetWizardControlContinue() {
  const unsigned int key = VK_F9;
  m_params[2]->InitVirtualKey(&key, 1);
  Move(m_params[2], 339, 523, 454, 599);
}

void CVQDViewClass::EnableWizardControlBack(const bool& enabled) {
  m_params[0]->SetReadOnly(!enabled, eReadOnlyReason_None);
}

void CVQDViewClass::EnableWizardControlNext(const bool& enabled, const CString* caption) {
  // The caption is set on each call, so a step that passes null gets the standard text back after
  // a step with its own.
  m_params[1]->SetCaption(caption ? *caption : GetString(421));
  m_params[1]->SetReadOnly(!enabled, eReadOnlyReason_None);
}

// The normal slot starts at 523 instead of 547, which makes it 76 high against 52 in the wizard.
void CVQDViewClass::CancelWizardControlBackSize() { Move(m_params[0], 109, 523, 224, 599); }

void CVQDViewClass::CancelWizardControlNextSize() { Move(m_params[1], 224, 523, 339, 599); }

// Slot 2 is not part of this; it is put back by ResetWizardControlContinue.
void CVQDViewClass::ResetParamDisplayForNormalUse() {
  CancelWizardControlBackSize();
  CancelWizardControlNextSize();
  HideStepIndicator();
}

void CVQDViewClass::ShowStepIndicator(const CString& text) {
  m_steps[0]->SetCaption(text);
  m_steps[0]->ShowWindow(SW_SHOW);
}

void CVQDViewClass::HideStepIndicator() {
  // The step window may not exist yet when hiding, whereas ShowStepIndicator needs it to be made.
  if (m_steps[0]) m_steps[0]->ShowWindow(SW_HIDE);
}

// After showing, the window is raised to the top of its siblings without moving or resizing it, so
// that a control beneath cannot cover it.
void CVQDViewClass::ShowNextWizardIndicator(const CString& text) {
  m_steps[1]->SetCaption(text);
  m_steps[1]->ShowWindow(SW_SHOW);
  ::SetWindowPos(m_steps[1]->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
}

void CVQDViewClass::HideNextWizardIndicator() { m_steps[1]->ShowWindow(SW_HIDE); }

bool CVQDViewClass::CancelWizard() {
  // The base runs no wizard of its own here: leaving wizard mode undoes nothing more.
  return true;
}

// ---- wizard mode ----------------------------------------------------------------------------------------------

void CVQDViewClass::SetWizardMode(const bool& on) {
  // The alarm output is told only on a real change of mode; the steps below run on every call,
  // even with the same value.
  if (on != m_wizardMode) {
    if (CDigitalOutput* output = m_instrument ? m_instrument->GetDigitalOutput() : nullptr) {
      try {
        output->ReadyToProduceAlarms(!on);
      } catch (const _com_error& error) {
        // A failure at the output is reported, but the mode still changes.
        ReportComError(kSource, __LINE__, error);
      }
    }
  }
  m_wizardMode = on;
  // Focus goes to Next on entering and to the first parameter on leaving.
  m_params[on ? 1 : 0]->SetFocus();
  m_menuControl->SetReadOnly(on, eReadOnlyReason_None);
  MenuSelectionChange(m_menu, 0, true);
  SetAllRadioReadOnlyState(on);
}

void CVQDViewClass::SetAllRadioReadOnlyState(const bool& readOnly) {
  for (CVQDControl* control : m_subMenus) control->SetReadOnly(readOnly, eReadOnlyReason_None);
}

void CVQDViewClass::SetAllParamReadOnlyState(const bool& readOnly) {
  for (CVQDControl* control : m_params) control->SetReadOnly(readOnly, eReadOnlyReason_None);
}

void CVQDViewClass::InitWizardStep(const CString& text, const bool& backEnabled, const bool& nextEnabled,
                                   const CString* nextCaption) {
  ShowStepIndicator(text);
  // Only false acts on Back; true leaves its state untouched, so a caller that needs it freed uses
  // EnableWizardControlBack.
  if (!backEnabled) m_params[0]->SetReadOnly(true, eReadOnlyReason_None);
  EnableWizardControlNext(nextEnabled, nextCaption);
}

void CVQDViewClass::InitWizardStep(UINT textId, const bool& backEnabled, const bool& nextEnabled,
                                   const CString* nextCaption) {
  InitWizardStep(GetString(textId), backEnabled, nextEnabled, nextCaption);
}
