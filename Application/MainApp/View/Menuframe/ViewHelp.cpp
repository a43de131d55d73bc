// Help: the page that belongs to the open inspection file, shown in the modal page viewer, and
// the contextual help, a page of the instrument's help folder chosen by the menu and the focused
// control, shown in the embedded viewer over the scans while the acquisition is paused.
#include "Application/Control/Pageviewer/CPageviewerControl.h"
#include "Application/Control/Pageviewer/CPageviewerDlg.h"
#include "Application/Foundation/Dialogkit/ShowFatalError.h"
#include "Application/Instrument/CInstrumentContainer.h"
#include "Application/MainApp/View/Menuframe/CStorageInformation.h"
#include "Application/MainApp/View/Menuframe/CVQDViewClass.h"
#include "Platform/Kernel/CStreams.h"
#include "Platform/Mfc.h"

namespace {

const WCHAR* const kSource = u"Application\\MainApp\\View\\Menuframe\\View";
// Where the embedded viewer covers the scans, and its control id.
constexpr RECT kPageviewerArea = {109, 81, 799, 521};
constexpr UINT kPageviewerId = 17;

bool CanOpen(const CString& path) {
  FILE* file = _wfopen(path, u"r");
  if (!file) return false;
  fclose(file);
  return true;
}

}  // namespace

CString CVQDViewClass::GetHelpMenuName(const eMenu& menu) {
  static const char16_t* const kNames[] = {
      u"File_Menu",   u"Measurements_Menu", u"Preferences_Menu", u"UT_Settings_Menu", u"Scan_Menu",
      u"Display_Menu", u"ProbePart_Menu",   u"Focal_Law_Menu",   u"Tools",            u"Calibration",
      u"User_Menu",   u"FlawDetector",      u"Conductivity",     u"Thickness",        u"Area",
      u"Reading",     u"Scan",              u"Display",          u"ProbeSetup",       u"GateAlarm_Menu",
      u"NOT_A_MENU",  u"PA__UT_Menu",       u"FileFlaw",         u"Measurements_Menu", u"UltrasoundSettings_Menu",
      u"DisplayFlaw_Menu", u"Wizard_Menu",  u"Preferences_Menu",
  };
  static_assert(sizeof kNames / sizeof kNames[0] == 28);
  return menu >= 0 && menu < 28 ? CString(kNames[menu]) : CString();
}

CString CVQDViewClass::GetContextualHelpPage(const unsigned long& helpId) const {
  if (!m_storageInformation) return CString();
  // Before the first menu, or for a value that names none, the page of no menu.
  CString name = GetHelpMenuName(m_userMenu ? eMenu_User : m_menu);
  if (name.IsEmpty()) name = GetHelpMenuName(eMenu_NotAMenu);
  CString page;
  page.Format(m_storageInformation->GetContextualHelpPathAndFilenameTemplate(), static_cast<LPCTSTR>(name),
              static_cast<int>(helpId));
  return page;
}

long CVQDViewClass::OnHelp(WPARAM, LPARAM) {
  if (m_helpMode)
    HideHelp();
  else
    DisplayHelpProcedure();
  return 0;
}

void CVQDViewClass::DisplayHelpProcedure() {
  CString page = m_instrument ? m_instrument->GetInspectionFilePathAndFilename() : CString();
  const int dot = page.ReverseFind(u'.');
  page = dot >= 0 ? page.Left(dot) : CString();
  CString found;
  if (!page.IsEmpty()) {
    if (CanOpen(page + u".htm"))
      found = page + u".htm";
    else if (CanOpen(page + u".html"))
      found = page + u".html";
  }
  PauseAcquisition();
  if (found.IsEmpty() || ShowPageviewerDialog(found, true, false, true) == eCloseF1) DisplayHelpContextual();
  // The acquisition stays paused while the contextual help is shown.
  if (!m_helpMode) ResumeAcquisition();
}

void CVQDViewClass::DisplayHelpContextual() {
  const HWND focused = ::GetFocus();
  m_helpMode = 1;
  ShowPageviewerControl(CString());
  for (CVQDControl* control : m_subMenus) {
    if (control && control->m_hWnd && control->m_hWnd == focused) {
      DisplayHelpOfAMenu(control->GetHelpID());
      return;
    }
  }
  for (CVQDControl* control : m_params) {
    if (control && control->m_hWnd && control->m_hWnd == focused) {
      DisplayHelpOfAControl(control->GetHelpID());
      return;
    }
  }
}

long CVQDViewClass::DisplayHelpOfAControl(WPARAM helpId, LPARAM) {
  DisplayHelpOfAControl(static_cast<unsigned long>(helpId));
  return 0;
}

void CVQDViewClass::DisplayHelpOfAMenu(const unsigned long& helpId) {
  if (!m_pageviewer || !m_pageviewer->m_hWnd) return;
  m_pageviewer->Navigate(GetContextualHelpPage(helpId));
  m_pageviewer->SetFocus();
}

void CVQDViewClass::DisplayHelpOfAControl(const unsigned long& helpId) { DisplayHelpOfAMenu(helpId); }

void CVQDViewClass::HideHelp() {
  ShowPageviewer(false);
  m_helpMode = 0;
  ResumeAcquisition();
  UpdateFocusPosition();
}

void CVQDViewClass::ShowPageviewer(bool show) {
  CString restore;
  if (show) {
    if (!m_pageviewer) return;
    m_pageStack.push_back(m_pageviewer->GetLastNavigated());
  } else {
    if (m_pageStack.empty()) {
      ShowFatalError(kSource, __LINE__, nullptr);
      return;
    }
    restore = m_pageStack.back();
    m_pageStack.pop_back();
  }
  if (!m_pageviewer || !m_pageviewer->m_hWnd) return;
  m_pageviewer->ShowWindow(m_pageStack.empty() ? SW_HIDE : SW_SHOW);
  if (!restore.IsEmpty() && !m_pageStack.empty()) m_pageviewer->Navigate(restore);
}

int CVQDViewClass::ShowPageviewerDialog(const CString& page, bool f1Option, bool buttonOption, bool saveOption) {
  int mouseMode = m_mouseMode;
  return pageviewer_DisplayDlg(this, page, ePackageSchemeSet_Green, m_scheme, m_keypad, &m_off, &m_on, &mouseMode,
                               f1Option ? 1 : 0, buttonOption ? 1 : 0, saveOption ? 1 : 0);
}

void CVQDViewClass::ShowPageviewerControl(const CString& page) {
  if (!m_loadHtml) m_loadHtml = new CLoadHTMLDlg(this);
  if (!m_pageviewer) {
    auto* viewer = new CPageviewerControl(CString(), ePackageSchemeSet_Green, m_scheme, 1);
    if (!viewer->Create(nullptr, u"", WS_CHILD, kPageviewerArea, this, kPageviewerId)) {
      delete viewer;
      ShowFatalError(kSource, __LINE__, nullptr);
      return;
    }
    m_pageviewer = viewer;
  }
  ShowPageviewer(true);
  m_pageviewer->SetFocus();
  if (!page.IsEmpty()) m_pageviewer->Navigate(page);
}
