// A main view of the view base for tests and benchmarks: the menus File, Preferences, Scan,
// Display and Gate/Alarm, the ultrasound scan container on it, and what the base asks of its
// derived view logged by name.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Application/Filedesk/FilterInfo.h"
#include "Application/MainApp/View/Menuframe/CVQDViewClass.h"
#include "Application/Plotcore/GViewScans.h"

// Only pointers to the two processors pass through this header, so the declarations are enough.
class CAScanDataProcessorUltrasound;
class CCScanDataProcessorUltrasound;

namespace menuframetest {

// The ultrasound container as the instrument's view makes it (kept apart: the setup document's
// header and the container's both name the sound paths).
std::unique_ptr<CGViewScans> MakeScans(CAScanDataProcessorUltrasound* ascans, CCScanDataProcessorUltrasound* cscans);

// The main view: the menus File, Preferences, Scan, Display and Gate/Alarm; what the base asks of
// it goes into the log.
class CTestMainView : public CVQDViewClass {
 public:
  // The processors are only kept here until Init hands them to MakeScans; this class never deletes
  // them.
  CTestMainView(CAScanDataProcessorUltrasound* ascans, CCScanDataProcessorUltrasound* cscans)
      : m_ascans(ascans), m_cscans(cscans) {}

  // m_scans has to point at the container before the base's Init runs, because
  // CreateDefaultGDIComponent uses it without a null check. The timers come last, when the view is
  // complete.
  void Init() override {
    m_ownScans = MakeScans(m_ascans, m_cscans);
    m_scans = m_ownScans.get();
    CVQDViewClass::Init();
    m_timerDisplay = SetTimer(kTimerDisplay, kDisplayPeriod, nullptr);
    SetTimer(kTimer300, 300, nullptr);
    SetTimer(kTimer250, 250, nullptr);
  }
  // Undoes Init in reverse: the timers stop first, so no new ticks are made for a view being taken
  // down, and the container stays alive through the base's Uninit. m_scans is cleared before the
  // container is destroyed and so never points at a deleted one.
  void Uninit() override {
    KillTimer(kTimerDisplay);
    KillTimer(kTimer300);
    KillTimer(kTimer250);
    CVQDViewClass::Uninit();
    m_scans = nullptr;
    m_ownScans.reset();
  }
  // The timers only the ultrasound view creates.
  void StartSpeedTimers() {
    // Each of these ticks every 200 ms. Init does not start them and Uninit does not stop them, so
    // a test that calls this pairs it with StopSpeedTimers.
    SetTimer(kTimerDspOverflow, 200, nullptr);
    SetTimer(kTimerTimeOverrun, 200, nullptr);
    SetTimer(kTimerSaturation, 200, nullptr);
  }
  void StopSpeedTimers() {
    KillTimer(kTimerDspOverflow);
    KillTimer(kTimerTimeOverrun);
    KillTimer(kTimerSaturation);
  }

  // The link that writes the encoders into the module's driver (the fixture's).
  CDrvLink* drvLink = nullptr;
  // Null until a fixture sets drvLink, which gives a view without a link to the driver.
  CDrvLink* GetDrvLink() override { return drvLink; }
  using CVQDViewClass::m_menuList;
  using CVQDViewClass::m_storageInformation;
  using CVQDViewClass::SaveSetupBeforeClosingOrSwitching;
  using CVQDViewClass::SaveScreenShot;
  using CVQDViewClass::m_userMenu;
  // Noted before the base runs, so the calls the base makes from here stand after this name in the
  // log.
  void UpdateParam(const bool& describe) override {
    Note("UpdateParam");
    CVQDViewClass::UpdateParam(describe);
  }
  // Names in the order the calls came. Nothing in this class empties the list, so a test clears it
  // before the step it looks at.
  std::vector<std::string> calls;
  // Off, nothing is logged (a benchmark's loop makes no allocation of the log's).
  bool logging = true;
  // What the display timer does besides logging.
  void (*onDisplay)(CTestMainView&) = nullptr;
  std::vector<CString> reports;
  CString reportTemplate = u"Complete";
  CString reportName = u"Report####";
  // The ids of the timer ticks, in order of arrival, as WindowProc sees them.
  std::vector<UINT_PTR> timers;
  // What the ultrasound view would know of the module and of its factory probes.
  std::optional<CString> deviceModel;
  CString providedProbes;
  CString probeExtension = u".tpp";
  // The texts handed to ShowCompatibilityMessage, kept instead of shown.
  std::vector<std::u16string> shown;
  // The library's texts shown in an OK box, by id.
  std::vector<UINT> saveMessages;
  // The boxes of the shutdown: OK texts, the staying box's text id, the names asked (question id
  // and the proposed name) with the scripted answers (none left: No).
  std::vector<std::u16string> okMessages;
  std::vector<UINT> shutdownBoxes;
  std::vector<std::pair<UINT, std::u16string>> asked;
  std::vector<std::u16string> answers;
  bool overwrite = true;
  // What GetGroupQty answers. It is separate from the scan container, which
  // CreateDefaultGDIComponent gives one group: setting 3 here makes the base count three groups
  // but adds none to the container.
  unsigned char groups = 1;
  // The pages of the modal viewer, and the close code it gives (1: closed, 0: the help key).
  std::vector<std::u16string> dialogPages;
  int dialogCode = 1;
  // Returns at once instead of waiting for a user; the three flags are not kept.
  int ShowPageviewerDialog(const CString& page, bool, bool, bool) override {
    dialogPages.emplace_back(page.GetString());
    return dialogCode;
  }
  // Usable between Init and Uninit; null after Uninit.
  CGViewScans* Scans() const { return m_scans; }

 protected:
  // A tick is logged before the base handles it, so its id is there even while the handler runs.
  // Ticks that arrive while the updates are suspended are not logged, but they still go on to the
  // base.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (logging && message == WM_TIMER && !IsTimerAndGDIUpdateSuspended()) timers.push_back(wParam);
    return CVQDViewClass::WindowProc(message, wParam, lParam);
  }
  void CreateDefaultGDIComponent() override {
    Note("CreateDefaultGDIComponent");
    m_scans->SetGroupQty(1);
  }
  void DeleteDefaultGDIComponent() override { Note("DeleteDefaultGDIComponent"); }
  void InitMenuID() override {
    m_menuList = {eMenu_File, eMenu_Preferences, eMenu_Scan, eMenu_Display, eMenu_GateAlarm};
  }
  // The captions must stand in the order of m_menuList, since item i gets the menu at index i as
  // its data: item 2, Scan, carries eMenu_Scan. InitMenuID has to have filled the list before, or
  // the items get no data.
  void SetMenuControl(CVQDControl* menu) override {
    menu->SetControl(u"Menu,4,0,File,Preferences,Scan,Display,Gate/Alarm", VQD_NO_HELP_ID);
    for (unsigned char i = 0; i < m_menuList.size(); ++i) menu->SetListItemData(i, static_cast<unsigned long>(m_menuList[i]));
  }
  void SaveData() override { Note("SaveData"); }
  // The report names and template the ultrasound view keeps in its package, kept here.
  void UpdateReportTemplateControl(CVQDControl* control) override { control->SetListSelection(reportTemplate); }
  void UpdateReportFilenameTemplateControl(CVQDControl* control) override { control->SetValue(reportName); }
  // Only an accepted choice becomes the template; moving through the list leaves it as it was. The
  // file name below is taken at each text change.
  void OnReportTemplateSelectionChange(const unsigned char& kind, CVQDControl* control) override {
    if (kind == kEventAccept) reportTemplate = control->GetStringValue();
  }
  void OnReportFilenameTemplateTextChange(CVQDControl* control) override { reportName = control->GetStringValue(); }
  void UpdateMenu1SubMenu2ForUserMenu() override { Note("UpdateMenu1SubMenu2ForUserMenu"); }
  DigitalInputFunction GetDigitalInputCallback(const unsigned char&) override { return nullptr; }
  long GetDigitalInputAlternateActionNumber() const override { return 1; }
  // An action number is an index into these captions: 0 is Gain and 1 is None, the number
  // GetUserMenuUnasignedActionNumber gives. Numbers from 2 on lie past the list and count as
  // macros. Changing the captions means changing those two answers as well. Without a caption list
  // nothing is written, not even the availability.
  void GetUserMenuAssignKeyCaptionList(std::vector<CString>* captions, std::vector<bool>* available) override {
    if (!captions) return;
    *captions = {u"Gain", u"None"};
    if (available) available->assign(captions->size(), true);
  }
  // Here None comes first, so the unassigned number is 0, and the alternate action 1 is Own. As
  // above, macros start at 2, just past the captions, and each of the other two outputs may be
  // null.
  void GetDigitalInputAssignKeyCaptionList(std::vector<CString>* captions, std::vector<bool>* available,
                                           bool* alternate, const unsigned char&) override {
    if (!captions) return;
    *captions = {u"None", u"Own"};
    if (available) available->assign(captions->size(), true);
    if (alternate) *alternate = true;
  }
  bool IsUserMenuActionIsAMacro(const long& action) const override { return action >= 2; }
  bool IsDigitalInputActionIsAMacro(const long& action) const override { return action >= 2; }
  long GetUserMenuUnasignedActionNumber() const override { return 1; }
  long GetDigitalInputUnasignedActionNumber() const override { return 0; }
  void AcqClear() override { Note("AcqClear"); }
  void UpdateMenuItemLockedState() override { Note("UpdateMenuItemLockedState"); }
  void UpdateContextualReadings() override { Note("UpdateContextualReadings"); }
  // The base's version is not called. The hook runs even with logging off, so a benchmark can put
  // its own work on the display timer.
  void OnUpdateDisplay() override {
    Note("OnUpdateDisplay");
    if (onDisplay) onDisplay(*this);
  }
  void OnUpdateFreezedDisplay(unsigned char, unsigned char, int, long, long) override {}
  void SetUserSubMenu() override {}
  unsigned char GetGroupQty() override { return groups; }
  // No axes here and no ids below: code that walks a group's axes finds nothing to do, and the
  // conversions between ids and types answer a fixed value whatever they are asked.
  unsigned long GetHXTIFFAxisQty(unsigned char) override { return 0; }
  void GetAllGDIAxisID(std::vector<uint32_t>& ids) override { ids.clear(); }
  uint32_t HXTIFFAxisTypeToGDIAxisID(int32_t) override { return 0; }
  int32_t GDIAxisIDToHXTIFFAxisType(uint32_t) override { return 18; }
  // Both positions are set, so the caller never reads a variable left without a value.
  void GetGDIDataPosition(unsigned char, double& index, double& scan) override { index = scan = 0; }
  void SetGDIDataPosition(unsigned char, double, double) override {}
  double GetScanSpeedFromParam(IHXTIFF50*) override { return 0; }
  unsigned long GetAcquisitionRateFromParam(IHXTIFF50*) override { return 0; }
  // Submenus are named from 1 but their controls are indexed from 0: submenu 1 is control 0, 4 is
  // control 3 and 5 is control 4.
  void SetAlarmSubmenu1Caption() override { GetSubMenuControl(0)->SetSubMenu(u"Gate", 10421); }
  void SetAlarmSubmenu4Caption() override { GetSubMenuControl(3)->SetSubMenu(u"Sizing", 10422); }
  void SetAlarmSubmenu5Caption() override { GetSubMenuControl(4)->SetSubMenu(u"Custom", 10423); }
  void UpdateMenuAlarmSubmenu1(const bool&) override { Note("UpdateMenuAlarmSubmenu1"); }
  // Describing sets up what each control is, and only happens on request; the values are refreshed
  // on each call. Both halves must use the same positions: 0 the alarm, 1 and 2 group A and its
  // condition, 3 the operator, 4 and 5 group B and its condition. A control moved in one half
  // alone would show another parameter's value.
  void UpdateMenuAlarmSubmenuAlarm(const bool& describe) override {
    Note("UpdateMenuAlarmSubmenuAlarm");
    if (describe) {
      SetAlarmSelectedAlarmControl(GetParamControl(0));
      SetAlarmGroupControl(GetParamControl(1), eAlarmGroupA);
      SetAlarmGroupConditionControl(GetParamControl(2), eAlarmGroupA);
      SetAlarmOperatorControl(GetParamControl(3));
      SetAlarmGroupControl(GetParamControl(4), eAlarmGroupB);
      SetAlarmGroupConditionControl(GetParamControl(5), eAlarmGroupB);
    }
    UpdateAlarmSelectedAlarmControl(GetParamControl(0));
    UpdateAlarmGroupAControl(GetParamControl(1));
    UpdateAlarmGroupAConditionControl(GetParamControl(2));
    UpdateAlarmOperatorControl(GetParamControl(3));
    UpdateAlarmGroupBControl(GetParamControl(4));
    UpdateAlarmGroupBConditionControl(GetParamControl(5));
  }
  void UpdateMenuAlarmSubmenu4(const bool&) override { Note("UpdateMenuAlarmSubmenu4"); }
  void UpdateMenuAlarmSubmenu5(const bool&) override { Note("UpdateMenuAlarmSubmenu5"); }
  // The handlers of submenus 1, 4 and 5 only leave their names, so a test can tell which submenu
  // and which kind of event the base chose.
  long OnMenuAlarmSubmenu1TextChange(unsigned char) override { return Log("OnMenuAlarmSubmenu1TextChange"); }
  long OnMenuAlarmSubmenu4TextChange(unsigned char) override { return Log("OnMenuAlarmSubmenu4TextChange"); }
  long OnMenuAlarmSubmenu5TextChange(unsigned char) override { return Log("OnMenuAlarmSubmenu5TextChange"); }
  void OnMenuAlarmSubmenu1SelectionChange(unsigned char) override { Log("OnMenuAlarmSubmenu1SelectionChange"); }
  void OnMenuAlarmSubmenu4SelectionChange(unsigned char) override { Log("OnMenuAlarmSubmenu4SelectionChange"); }
  void OnMenuAlarmSubmenu5SelectionChange(unsigned char) override { Log("OnMenuAlarmSubmenu5SelectionChange"); }
  void OnMenuAlarmSubmenu1ParamClick() override { Log("OnMenuAlarmSubmenu1ParamClick"); }
  void OnMenuAlarmSubmenu4ParamClick() override { Log("OnMenuAlarmSubmenu4ParamClick"); }
  void OnMenuAlarmSubmenu5ParamClick() override { Log("OnMenuAlarmSubmenu5ParamClick"); }
  void OnMenuAlarmSubmenu1ToggleChange() override { Log("OnMenuAlarmSubmenu1ToggleChange"); }
  void OnMenuAlarmSubmenu4ToggleChange() override { Log("OnMenuAlarmSubmenu4ToggleChange"); }
  void OnMenuAlarmSubmenu5ToggleChange() override { Log("OnMenuAlarmSubmenu5ToggleChange"); }
  void UpdateSpeedAndPositionsReadings() override { Note("UpdateSpeedAndPositionsReadings"); }
  void OnTimer_DspOverflow() override { Note("OnTimer_DspOverflow"); }
  void OnTimer_AcquisitionTimeOverrun() override { Note("OnTimer_AcquisitionTimeOverrun"); }
  // Unlike the timer handlers above, this one still runs the base's check after logging.
  void CheckForHighTemperature() override {
    Note("CheckForHighTemperature");
    CVQDViewClass::CheckForHighTemperature();
  }
  // Only the text is kept; the first two arguments are dropped, so a test sees a code only where
  // the text contains it.
  void ReportProblem(const WCHAR*, unsigned long, const CString& text) override { reports.push_back(text); }
  CString GetProvidedProbePath(unsigned char) override { return providedProbes; }
  CString GetProbeFileExtension(unsigned char) override { return probeExtension; }
  void ShowCompatibilityMessage(const CString& text) override { shown.emplace_back(text.GetString()); }
  void ShowSaveMessage(UINT id) override { saveMessages.push_back(id); }
  void ShowOkMessage(const CString& text) override { okMessages.emplace_back(text.GetString()); }
  void ShowShutdownBox(UINT id) override { shutdownBoxes.push_back(id); }
  // The question and the proposed name are recorded before the name is overwritten. Answers are
  // used up from the front: with two scripted, the first two calls return them in turn and the
  // third returns false, leaving the name as proposed.
  bool AskSetupName(UINT id, CString& name) override {
    asked.emplace_back(id, name.GetString());
    if (answers.empty()) return false;
    name = answers.front().c_str();
    answers.erase(answers.begin());
    return true;
  }
  // One answer for each question, whatever its id.
  bool AskYesNo(UINT) override { return overwrite; }
 public:
  // The file manager answers `picked` (nothing when empty) and the lock `lockPicked`; the loader
  // keeps what it is asked to open, with its two flags, and answers `loads`.
  CString picked;
  int lockPicked = 0;
  std::vector<std::u16string> filterExtensions;
  CString proposedName;
  std::vector<std::pair<std::u16string, std::pair<bool, bool>>> opened;
  int loads = 1;
  int OpenFileDlg(stFilterInfo* filters, const unsigned long& count, CString* chosen) override;
  int SaveSetupAsDlg(stFilterInfo* filters, const unsigned long& count, const CString& proposed, CString* chosen,
                     int* lock) override;
  // Nothing is loaded: the open document stays as it is, and the caller goes on as if the loader
  // had answered `loads`.
  int OpenFile(CString name, const bool& validation, const bool& probe) override {
    Note("OpenFile");
    opened.push_back({name.GetString(), {validation, probe}});
    return loads;
  }

 protected:
  // The name is written only when a model is set; otherwise the caller's text stays and the answer
  // is false.
  bool GetDeviceModelName(CString& name) override {
    if (deviceModel) name = *deviceModel;
    return deviceModel.has_value();
  }

 private:
  // The switch covers only the names and the timer ids; reports, messages and opened files are
  // still collected with logging off.
  void Note(const char* name) {
    if (logging) calls.push_back(name);
  }
  // The fixed 1 lets a handler that must return a long log and answer in one statement; the void
  // handlers ignore it.
  long Log(const char* name) {
    Note(name);
    return 1;
  }
  CAScanDataProcessorUltrasound* m_ascans;
  CCScanDataProcessorUltrasound* m_cscans;
  // Owns the container; m_scans is only a second pointer to it, so the two are set and cleared
  // together in Init and Uninit.
  std::unique_ptr<CGViewScans> m_ownScans;
};

// The list of extensions is emptied first, so it describes the last dialog alone. `chosen` is
// written even when nothing was picked, and the result, 0 or 1, tells the caller whether to use
// it.
inline int CTestMainView::OpenFileDlg(stFilterInfo* filters, const unsigned long& count, CString* chosen) {
  Note("OpenFileDlg");
  filterExtensions.clear();
  for (unsigned long i = 0; i < count; ++i) filterExtensions.emplace_back(filters[i].strExtensions.GetString());
  *chosen = picked;
  return picked.IsEmpty() ? 0 : 1;
}

// Shares filterExtensions and `picked` with OpenFileDlg, so a test that goes through both dialogs
// sets and reads them between the two. The lock is written even when the answer is 0.
inline int CTestMainView::SaveSetupAsDlg(stFilterInfo* filters, const unsigned long& count, const CString& proposed,
                                         CString* chosen, int* lock) {
  Note("SaveSetupAsDlg");
  filterExtensions.clear();
  for (unsigned long i = 0; i < count; ++i) filterExtensions.emplace_back(filters[i].strExtensions.GetString());
  proposedName = proposed;
  *chosen = picked;
  *lock = lockPicked;
  return picked.IsEmpty() ? 0 : 1;
}

}  // namespace menuframetest
