/*
 * Gives the shared ultrasound view base its two variants, one for conventional channels and one
 * for phased arrays. Each supplies a menu table, an application mode, defaults for new groups and
 * a way to make a group's laws, and forwards to the base for the common work. The methods that
 * walk the setup through COM catch _com_error and turn it into a false result, a fallback value or
 * an error report. Adding a group is the longest path: copy or initialise it, give it a context
 * range, then update the driver and the DSP.
 */
#include "Application/MainApp/View/Sonoviews/CMainViews.h"

#include <iterator>
#include <string>

#include "Application/Control/Paramcontrol/CVQDControl.h"
#include "Application/Foundation/Dialogkit/ShowFatalError.h"
#include "Application/MainApp/View/Sonoviews/SetupLaws.h"
#include "Platform/Kernel/Text.h"
#include "System/Interface/Setuplinks/CUTDrvLink.h"

namespace {

constexpr WCHAR kSource[] = u"CMainViews.cpp";

struct SMenuCaption {
  eMenu menu;
  unsigned int text;
};

// The menu bars, in order; each menu's caption from the table.
constexpr SMenuCaption kUTMenus[] = {
    {eMenu_Wizard, 10177},     {eMenu_File, 10178},    {eMenu_Measurements, 10179},
    {eMenu_Preferences, 10180}, {eMenu_UTSettings, 10181}, {eMenu_GateAlarm, 10182},
    {eMenu_Display, 10183},     {eMenu_ProbePart, 10184}, {eMenu_Scan, 10185},
};
constexpr SMenuCaption kPAMenus[] = {
    {eMenu_Wizard, 15268},     {eMenu_File, 15269},       {eMenu_Measurements, 15270}, {eMenu_Preferences, 15271},
    {eMenu_UTSettings, 15272}, {eMenu_GateAlarm, 15273},   {eMenu_Display, 15274},      {eMenu_ProbePart, 15275},
    {eMenu_FocalLaw, 15276},   {eMenu_Scan, 15277},
};

// Builds one control string from the captions, then ties each list position to its eMenu value as
// item data. The data is set after SetControl because the positions belong to the list which that
// call describes. In both tables position 4 carries eMenu_UTSettings, so reordering a table moves
// caption and value together.
template <size_t N>
void DescribeMenu(CVQDControl* menu, const SMenuCaption (&captions)[N]) {
  CString text = u"Menu,4,0";
  for (const SMenuCaption& caption : captions) text += CString(u",") + CVQDUTViewClass::GetString(caption.text);
  menu->SetControl(text, VQD_NO_HELP_ID);
  for (unsigned char i = 0; i < N; ++i) menu->SetListItemData(i, static_cast<unsigned long>(captions[i].menu));
}

template <size_t N>
std::vector<eMenu> MenuList(const SMenuCaption (&captions)[N]) {
  std::vector<eMenu> menus;
  for (const SMenuCaption& caption : captions) menus.push_back(caption.menu);
  return menus;
}

// The band-pass filter numbers by position in the filter list.
constexpr unsigned char kFilterNumbers[] = {0, 1, 2, 3, 13, 4, 14, 5, 6, 7, 8, 9, 10, 11, 12};

// Turns a failed HRESULT into a _com_error, so that a run of setter calls can share the one catch
// block of its caller.
void Put(HRESULT hr) {
  if (FAILED(hr)) _com_issue_error(hr);
}

// A null file, or a COM error anywhere along the chain, counts as "not in time"; the PRF methods
// then fall back to their maximum.
bool IsScanAxisInTime(const IHXTIFF50Ptr& file) {
  try {
    return file && file->GetPatchPointerValue()->GetAxisValue(0)->GetPositioningValue() == eAxisPositioning_Time;
  } catch (const _com_error&) {
    return false;
  }
}

// The group's mode, and the kind of channel each of its contexts fires.
bool SetGroupMode(IGroupUT* group, eGroupMode mode) {
  try {
    if (!group || FAILED(group->SetGroupMode(mode))) return false;
    // The context type follows from the group mode, so the two cannot disagree after a successful
    // call. The loop stops at the first context that refuses its type.
    const VqdUTContext_enumType type = mode == eGroupMode_PhasedArray ? VqdUTContext_TYPE_PA : VqdUTContext_TYPE_UT;
    for (ULONG c = 0; c < group->GetContextQtyValue(); ++c) {
      if (FAILED(group->GetContextValue(c)->SetType(type))) return false;
    }
    return true;
  } catch (const _com_error&) {
    return false;
  }
}

}  // namespace

// ---- CUTMainView ----------------------------------------------------------------------------

CUTMainView::CUTMainView() = default;
CUTMainView::~CUTMainView() = default;

void CUTMainView::Init() {
  // The mode is set before the base Init runs, so that the base starts with it in place.
  m_applicationMode = m_dualBoard ? 2 : 0;
  CVQDUTViewClass2::Init();
}

void CUTMainView::Uninit() { CVQDUTViewClass2::Uninit(); }

// Both the list and the control are made from kUTMenus, which keeps the order of m_menuList equal
// to that of the menu bar.
void CUTMainView::InitMenuID() { m_menuList = MenuList(kUTMenus); }
void CUTMainView::SetMenuControl(CVQDControl* menu) { DescribeMenu(menu, kUTMenus); }

void CUTMainView::UpdateMenuUltrasoundSettingsSubMenu() {
  CVQDUTViewClass2::UpdateMenuUltrasoundSettingsSubMenu();
  // Done after the base call so that the Beam submenu has the last word on button index 4.
  SetSubMenuControlUltrasoundSettingsBeam(GetSubMenuControl(4));
}

void CUTMainView::SetSubMenuControlWizard() {
  SetSubMenuControlWizardGroup(GetSubMenuControl(0));
  // This index must stay equal to what GetWizardCalibrationSubMenu returns for this view, here 1.
  SetSubMenuControlWizardCalibration(GetSubMenuControl(1));
  for (int i = 2; i < kSubMenus; ++i) SetEmptySubMenu(GetSubMenuControl(i));
}

// The range test comes first, so the group is looked up only when its index is below kMaxGroups.
// The null argument means that no reason text is collected, unlike in the phased-array view.
bool CUTMainView::GenerateLaw(IHXTIFF50* root, const unsigned long& group) {
  // This view makes no array laws; a conventional group's one law is its conventional channel.
  return group < kMaxGroups && IsAConventionalUltrasoundGroup(group) &&
         sonoviews::MakeConventionalLaw(root, group, nullptr);
}

bool CUTMainView::InitGroupUltrasoundMode(IGroupUT* group) {
  return SetGroupMode(group, eGroupMode_ConventionalUltrasound);
}

long CUTMainView::GetDefaultLayout() const { return eLayoutID_A_B_Scan; }

// A time-based scan axis gives 60, anything else 10000.
unsigned long CUTMainView::ComputeOptimumPRF() { return IsScanAxisInTime(GetInspectionFile()) ? kTimePRF : kMaxPRF; }

void CUTMainView::GetDefaultAScanPointQty(unsigned long*, int* mode) {
  if (mode) *mode = 0;
}

// Maps a list position to a filter number; the two differ from position 4 on. Position 4 gives 13,
// position 5 gives 4, position 6 gives 14, and a position past the table, such as 15, gives 0.
unsigned char CUTMainView::FilterNumberAt(unsigned char position) {
  return position < std::size(kFilterNumbers) ? kFilterNumbers[position] : 0;
}

void CUTMainView::SetFilterControl(CVQDControl* control) {
  if (control) control->SetControl(GetString(m_dualBoard ? 10134 : 10103), VQD_NO_HELP_ID);
}

// The reverse of FilterNumberAt: searches the table for the current context's filter and selects
// its position, so filter 13 selects position 4. Each number occurs once in the table, hence at
// most one selection is made. A number not in the table, or a COM error, leaves the selection as
// it was.
void CUTMainView::UpdateFilterControl(CVQDControl* control) {
  IGroupUTPtr group = Group(GetCurrentGroupIndex());
  if (!control || !group) return;
  try {
    const unsigned char filter = group->GetContextValue(group->GetCurrentContextValue())->GetFilterTypeValue();
    for (unsigned char position = 0; position < std::size(kFilterNumbers); ++position) {
      if (kFilterNumbers[position] == filter) control->SetListSelection(position);
    }
  } catch (const _com_error&) {
  }
}

// ---- CPAMainView ----------------------------------------------------------------------------

CPAMainView::CPAMainView() = default;
CPAMainView::~CPAMainView() = default;

void CPAMainView::Init() {
  m_applicationMode = 1;
  CVQDUTViewClass2::Init();
}

void CPAMainView::Uninit() { CVQDUTViewClass2::Uninit(); }

void CPAMainView::InitMenuID() { m_menuList = MenuList(kPAMenus); }
void CPAMainView::SetMenuControl(CVQDControl* menu) { DescribeMenu(menu, kPAMenus); }

void CPAMainView::SetSubMenuControlWizard() {
  SetSubMenuControlWizardGroup(GetSubMenuControl(0));
  // Focal Law takes index 1 here, which moves Calibration to 2; GetWizardCalibrationSubMenu of
  // this view returns 2 to match.
  GetSubMenuControl(1)->SetSubMenu(GetString(15276), 15276);
  SetSubMenuControlWizardCalibration(GetSubMenuControl(2));
  for (int i = 3; i < kSubMenus; ++i) SetEmptySubMenu(GetSubMenuControl(i));
}

void CPAMainView::EnterGroupWizardStep_Accept(const CString& title) {
  CVQDUTViewClass2::EnterGroupWizardStep_Accept(title);
  // Continue is put on after the base has set up the page, and LeaveGroupWizardStep_Accept takes
  // it off again before the base leaves the page.
  SetWizardControlContinue();
}

bool CPAMainView::LeaveGroupWizardStep_Accept(const EWizardEvent& event) {
  ResetWizardControlContinue();
  return CVQDUTViewClass2::LeaveGroupWizardStep_Accept(event);
}

void CPAMainView::LeaveGroupWizardAndContinueNextWizard() {
  CVQDUTViewClass2::LeaveGroupWizardAndContinueNextWizard();
  // The group wizard is over as after Finish; the focal-law wizard is entered from its own page
  // of the Wizard menu, where the user now stands.
  LeaveGroupWizard();
  OnHotKey(eMenu_Wizard, eSubMenu_2, eParam_1, false);
}

bool CPAMainView::GenerateLaw(IHXTIFF50* root, const unsigned long& group) {
  std::string reason;
  // Every use of the index is guarded by the kMaxGroups test, here and in the choice below, so an
  // index out of range reaches neither law maker and ends as a failure.
  const bool conventional = group < kMaxGroups && IsAConventionalUltrasoundGroup(group);
  const bool made = conventional ? sonoviews::MakeConventionalLaw(root, group, &reason)
                                 : group < kMaxGroups && sonoviews::GenerateGroupLaws(root, group, &reason);
  if (!made) {
    if (group >= kMaxGroups) reason = "no such group";
    // Group indices count from 0 but the user sees them from 1, so index 2 is reported as group 3.
    // The reason arrives as UTF-8 and is converted first; the temporary CString lives until Format
    // returns, which keeps the pointer valid.
    m_lastLawFailure.Format(u"The focal laws of group %lu cannot be made: %s.", group + 1,
                            static_cast<LPCTSTR>(CString(platform::FromUtf8(reason).c_str())));
    ReportProblem(kSource, __LINE__, m_lastLawFailure);
    return false;
  }
  // Success clears the text, so GetLastLawFailure is non-empty only when the latest attempt
  // failed.
  m_lastLawFailure.Empty();
  return true;
}

bool CPAMainView::InitGroupUltrasoundMode(IGroupUT* group) {
  if (!SetGroupMode(group, eGroupMode_PhasedArray)) return false;
  try {
    ICalculatorPtr calculator = group->GetCalculatorGroupValue();
    // Only a sectorial group whose start and stop angles are equal gets the default sector. With
    // both at 0 it becomes -30 to 30 by 1, which is 61 angles counting both ends; a sector of 40
    // to 70 is kept.
    if (group->GetLawConfigurationValue() == eLawConfiguration_Sectorial &&
        calculator->GetAngleStartValue() == calculator->GetAngleStopValue()) {
      if (FAILED(calculator->SetAngleStart(kSectorStart)) || FAILED(calculator->SetAngleStop(kSectorStop)) ||
          FAILED(calculator->SetAngleResolution(1)))
        return false;
    }
    return true;
  } catch (const _com_error&) {
    return false;
  }
}

long CPAMainView::GetDefaultLayout() const { return eLayoutID_A_S_Scan; }

unsigned long CPAMainView::ComputeOptimumPRF() { return IsScanAxisInTime(GetInspectionFile()) ? CUTMainView::kTimePRF : kMaxPRF; }

void CPAMainView::GetDefaultAScanPointQty(unsigned long* points, int* mode) {
  if (points) *points = kAScanPoints;
  if (mode) *mode = kPointQtyMode320;
}

bool CPAMainView::AddGroupToHXTIFF(long sourceGroup) {
  const IHXTIFF50Ptr& file = GetInspectionFile();
  if (!file) return false;
  try {
    ISetupPtr setup = file->GetSetupGroupValue();
    const ULONG before = setup->GetGroupUTQtyValue();
    // A negative source means the current group. The source must exist before the addition, so
    // with two groups 0 and 1 are accepted and 2 is refused.
    const long source = sourceGroup < 0 ? GetCurrentGroupIndex() : sourceGroup;
    // At least one group is required, because the new one takes its context range from the group
    // before it.
    if (before == 0 || before >= kMaxGroups || source >= static_cast<long>(before)) return false;
    setup->AddGroupUTValue();
    // The quantity is read back, since it is the evidence used here that exactly one group was
    // added.
    const ULONG quantity = setup->GetGroupUTQtyValue();
    if (quantity != before + 1) {
      ShowFatalError(kSource, __LINE__, nullptr);
      return false;
    }
    const ULONG k = quantity - 1;
    if (sourceGroup == -1) DefaultInitializeHXTIFFMaterialVelocity(static_cast<unsigned char>(k));
    IGroupUTPtr added = file->GetGroupUTPointerValue(k);
    // Contexts are numbered through the whole setup: if the previous group ends at 15, the new one
    // starts at 16.
    const ULONG first = file->GetGroupUTPointerValue(k - 1)->GetLastContextValue() + 1u;
    bool copied = false;
    // An explicit source is copied without a question; for a negative one the user is asked first,
    // and a refusal leaves copied false.
    if (sourceGroup >= 0 || AskYesNo(5504)) copied = CopyGroupWithinLimits(static_cast<unsigned char>(source), added, first);
    Put(added->SetCurrentContext(0));
    // Reached after a refusal as well as after a copy that did not go through; the group then
    // becomes a phased-array group whose context 0 is an array channel.
    if (!copied) {
      Put(added->SetGroupMode(eGroupMode_PhasedArray));
      Put(added->GetContextValue(0)->SetType(VqdUTContext_TYPE_PA));
    }
    Put(added->SetFirstContext(static_cast<unsigned short>(first)));
    // Computed after the copy, because that decides the context quantity. Starting at 16 with 32
    // contexts, the last is 16 + 32 - 1 = 47.
    Put(added->SetLastContext(static_cast<unsigned short>(first + added->GetContextQtyValue() - 1)));
    // The driver's context quantity is reset before the laws are sent for the enlarged setup. A
    // result other than S_OK is reported but does not stop the sending.
    if (m_drvLink && m_drvLink->ResetContextQty2Drv() != S_OK) ShowFatalError(kSource, __LINE__, nullptr);
    SendFocalLawToDSP(static_cast<unsigned char>(k), static_cast<unsigned char>(k));
    // False here does not mean that no group was added: the group exists, but was not filled from
    // the source.
    return copied;
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
    return false;
  }
}

void CPAMainView::ResumeAcquisition() { CVQDUTViewClass2::ResumeAcquisition(); }
