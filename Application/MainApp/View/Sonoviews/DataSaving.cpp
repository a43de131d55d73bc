// What the Save key does and how saved files are named: the save mode, the file-name template of
// each mode, the report file-name template and the report template, the next free names of data
// files, reports and indication captures, and the save itself.
//
// Every template is a name part typed by the user, read from a setup or sent from afar: it is
// checked when it comes in and again when a path is made of it, so that a name can only ever
// land in the folder it is meant for.
#include <iterator>

#include "Application/Foundation/Basekit/CFilenameUtil.h"
#include "Application/Foundation/Dialogkit/ShowFatalError.h"
#include "Application/Instrument/CInstrumentContainer.h"
#include "Application/MainApp/View/Menuframe/CStorageInformation.h"
#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"
#include "Platform/Mfc/ModuleState.h"

namespace {

constexpr WCHAR kSource[] = u"UTViewFile";
// These numbers are text ids handed to GetString. The two help constants below go to SetControl
// beside the caption and are not texts to be read here.
constexpr UINT kSaveModeText = 5113, kFileNameText = 5114, kIndicationNameText = 5132;
constexpr UINT kInternalMemoryFileTypes = 5664;
constexpr unsigned long kSaveModeHelp = 10187, kFileNameHelp = 10188;
// Upper limit on the characters a user can enter in the template control. It limits typing only; a
// template that comes from a setup does not pass through that control, so its acceptance rests on
// IsAcceptableTemplate.
constexpr unsigned char kTemplateCharacters = 100;

struct SSaveModeText {
  EUltrasoundSaveMode mode;
  const char16_t* text;
};
// The row order has no effect, because SaveModeText searches by mode. The order the user sees
// comes from m_offeredSaveModes. A mode added to the enumeration needs a row here, or its list
// entry has no caption.
constexpr SSaveModeText kSaveModeTexts[] = {
    {eUltrasoundSaveMode_Indication, u"Indication Table"},
    {eUltrasoundSaveMode_Screen, u"Screen"},
    {eUltrasoundSaveMode_Report, u"Report"},
    {eUltrasoundSaveMode_InspectionData, u"Inspection Data"},
};

// Gives nullptr for a mode without a row, so the caller must test the result before using it as
// text.
const char16_t* SaveModeText(EUltrasoundSaveMode mode) {
  for (const SSaveModeText& t : kSaveModeTexts)
    if (t.mode == mode) return t.text;
  return nullptr;
}

// Turns a failed HRESULT into a _com_error, which is what the control handlers in this file catch.
// Success codes other than S_OK, such as S_FALSE, pass without an exception because FAILED looks
// only at the failure bit.
void Put(HRESULT hr) {
  if (FAILED(hr)) _com_issue_error(hr);
}

// An empty _bstr_t converts to a null pointer, and CString takes that as an empty string, so an
// unset property comes out as empty text.
CString Text(const _bstr_t& text) { return CString(static_cast<const WCHAR*>(text)); }

// A template that may become a file name: one run of '#' at most, and a plain name part.
bool IsAcceptableTemplate(const CString& text) {
  return CFilenameUtil::IsSafeFilenamePart(text) &&
         CFilenameUtil::IsValidFilenameTemplate(text) == CFilenameUtil::eValid;
}

}  // namespace

// Without storage information the answer is false, so callers treat an unknown device like
// removable storage. The path builders test for that missing object themselves and then return an
// empty path.
bool CVQDUTViewClass::IsOnInternalMemory() {
  CStorageInformation* storage = GetStorageInformation();
  return storage && storage->GetStorageDevice() == CStorageInformation::eInternalMemory;
}

// Reads the mode from the setup's package on each call. The view keeps no copy, so a newly loaded
// setup takes effect at once.
EUltrasoundSaveMode CVQDUTViewClass::GetSaveMode() {
  return GetInspectionFile()->GetUTPackagePointerValue()->GetSaveModeValue();
}

void CVQDUTViewClass::SetSaveModeControl(CVQDControl* control) {
  if (!control) return;
  // The description is one comma-separated string: the caption, a 0, then the list items in
  // offered order. With Screen and Report offered it becomes the caption followed by
  // ",0,Screen,Report".
  CString description = GetString(kSaveModeText) + u",0";
  for (EUltrasoundSaveMode mode : m_offeredSaveModes) {
    const char16_t* text = SaveModeText(mode);
    // A mode without a caption still adds an empty item. Leaving it out would shift the later
    // items, and the item data set below by position would then belong to the wrong rows.
    description += CString(u",") + (text ? text : u"");
  }
  control->SetControl(description, kSaveModeHelp);
  // Each row carries its mode as item data, so selection is written and read by mode value and
  // does not depend on which modes are offered or in what order.
  for (size_t i = 0; i < m_offeredSaveModes.size(); ++i)
    control->SetListItemData(static_cast<unsigned char>(i), static_cast<unsigned long>(m_offeredSaveModes[i]));
  if (m_offeredSaveModes.empty() || IsOnInternalMemory()) control->SetReadOnly(true, eReadOnlyReason_None);
}

void CVQDUTViewClass::SetDataFilenameTemplateControl(CVQDControl* control) {
  if (!control) return;
  control->SetControl(GetString(kFileNameText), kFileNameHelp);
  control->SetCharMode(VQD_CHARMODE_TEXT);
  control->SetMaxCharQty(kTemplateCharacters);
  control->EnableAutoAccept();
  if (IsOnInternalMemory()) control->SetReadOnly(true, eReadOnlyReason_None);
}

void CVQDUTViewClass::UpdateSaveModeControl(CVQDControl* control) {
  if (!control) return;
  try {
    control->SelectListItemData(static_cast<unsigned long>(GetSaveMode()));
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

// Reacts to an accepted selection only, not to the steps of browsing the list. The menu is rebuilt
// only when the mode really differs, since the file-name template shown beside it belongs to the
// mode.
void CVQDUTViewClass::OnSaveModeSelectionChange(const unsigned char& accepted, CVQDControl* control) {
  if (!control || accepted != kEventAccept) return;
  try {
    const auto mode = static_cast<EUltrasoundSaveMode>(control->GetListItemData(control->GetListSelection()));
    if (mode != GetSaveMode() && SetSaveMode(mode)) UpdateParam(true);
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

// On internal memory the message informs the user but does not stop the change: the mode is stored
// all the same. A failure to store leaves by exception through Put, so the return value is true
// whenever the call returns.
bool CVQDUTViewClass::SetSaveMode(const EUltrasoundSaveMode& mode) {
  if (IsOnInternalMemory()) ShowOkMessage(GetString(kInternalMemoryFileTypes));
  Put(GetInspectionFile()->GetUTPackagePointerValue()->SetSaveMode(mode));
  return true;
}

void CVQDUTViewClass::UpdateDataFilenameTemplateControl(CVQDControl* control) {
  if (!control) return;
  try {
    // Indication mode has no typed template, because those names are built from the inspection
    // file's name. Calling GetFilenameTemplate in this mode would end in its fatal-error branch,
    // so the field is blanked and locked instead.
    if (GetSaveMode() == eUltrasoundSaveMode_Indication) {
      control->SetValue(CString());
      control->SetReadOnly(true, eReadOnlyReason_None);
    } else {
      CString text;
      GetFilenameTemplate(text);
      control->SetValue(text);
    }
    if (IsOnInternalMemory()) control->SetReadOnly(true, eReadOnlyReason_None);
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

void CVQDUTViewClass::ChangeDataFilenameTemplate(CVQDControl* control) {
  if (!control) return;
  try {
    // A refused name is not kept: the refresh shows the template in force again.
    SetFilenameTemplate(control->GetStringValue());
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

// Stores the text under the template property of the current mode, so the three modes keep
// separate names. The result tells whether anything was stored. The menu is refreshed for refused
// text as well as for stored text, but a failing Put throws before the refresh.
bool CVQDUTViewClass::SetFilenameTemplate(const CString& text) {
  const EUltrasoundSaveMode mode = GetSaveMode();
  bool stored = false;
  if (IsAcceptableTemplate(text)) {
    IUTPackagePtr package = GetInspectionFile()->GetUTPackagePointerValue();
    const _bstr_t value(text.GetString());
    // Set before the switch so that the three storing cases need no line of their own. The default
    // case takes it back, which covers Indication mode, where there is no template to write.
    stored = true;
    switch (mode) {
      case eUltrasoundSaveMode_Screen: Put(package->SetScreenFilenameTemplate(value)); break;
      case eUltrasoundSaveMode_Report: Put(package->SetReportFilenameTemplate(value)); break;
      case eUltrasoundSaveMode_InspectionData: Put(package->SetInspectionDataFilenameTemplate(value)); break;
      default: stored = false; break;
    }
  }
  UpdateParam(true);
  return stored;
}

// Callers must rule out Indication mode first: the default case empties the text and also reports
// a fatal error. UpdateDataFilenameTemplateControl and GetNextDataPathAndFilename both do so
// before they call.
void CVQDUTViewClass::GetFilenameTemplate(CString& text) {
  IUTPackagePtr package = GetInspectionFile()->GetUTPackagePointerValue();
  switch (GetSaveMode()) {
    case eUltrasoundSaveMode_Screen: text = Text(package->GetScreenFilenameTemplateValue()); break;
    case eUltrasoundSaveMode_Report: text = Text(package->GetReportFilenameTemplateValue()); break;
    case eUltrasoundSaveMode_InspectionData: text = Text(package->GetInspectionDataFilenameTemplateValue()); break;
    default:
      text.Empty();
      ShowFatalError(kSource, __LINE__, nullptr);
      break;
  }
}

void CVQDUTViewClass::UpdateReportFilenameTemplateControl(CVQDControl* control) {
  if (!control) return;
  try {
    control->SetValue(Text(GetInspectionFile()->GetUTPackagePointerValue()->GetReportFilenameTemplateValue()));
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

void CVQDUTViewClass::OnReportFilenameTemplateTextChange(CVQDControl* control) {
  if (!control) return;
  try {
    const CString text = control->GetStringValue();
    if (!IsAcceptableTemplate(text)) return;
    // A new template starts a new series of names, so numbering begins again at 1.
    // GetNextReportPathAndFilename takes its starting number from this member.
    m_nextReportNumber = 1;
    Put(GetInspectionFile()->GetUTPackagePointerValue()->SetReportFilenameTemplate(_bstr_t(text.GetString())));
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

void CVQDUTViewClass::UpdateReportTemplateControl(CVQDControl* control) {
  if (!control) return;
  try {
    control->SetListSelection(Text(GetInspectionFile()->GetUTPackagePointerValue()->GetReportTemplateNameValue()));
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

// The folder must end with its separator, because the file names are appended to it directly. One
// of the two files is enough for the folder to count as holding a template.
bool CVQDUTViewClass::IsReportTemplateSet(const CString& folder) {
  return CFilenameUtil::IsFileExist(folder + u"TemplateUT.htm") || CFilenameUtil::IsFileExist(folder + u"TemplatePA.htm");
}

void CVQDUTViewClass::OnReportTemplateSelectionChange(const unsigned char& accepted, CVQDControl* control) {
  if (!control || accepted != kEventAccept) return;
  try {
    // The template's name becomes a file name in the template folders.
    const CString name = control->GetStringValue();
    if (!CFilenameUtil::IsSafeFilenamePart(name)) return;
    Put(GetInspectionFile()->GetUTPackagePointerValue()->SetReportTemplateName(_bstr_t(name.GetString())));
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

bool CVQDUTViewClass::OnStorageDeviceSelectionChange(const CStorageInformation::TStorageDevice& device) {
  // The message does not block the choice. The base class carries out the selection afterwards,
  // and its result is what the caller gets.
  if (device == CStorageInformation::eInternalMemory) ShowOkMessage(GetString(kInternalMemoryFileTypes));
  return CVQDViewClass::OnStorageDeviceSelectionChange(device);
}

CString CVQDUTViewClass::GetNextDataPathAndFilename() {
  bool exists = false;
  return GetNextDataPathAndFilename(exists);
}

// Builds folder, template and extension from the current save mode and leaves the search for a
// free number to CFilenameUtil. An empty result means that no path could be made, so callers must
// test for it. The flag is cleared first and is therefore defined on the early returns too.
CString CVQDUTViewClass::GetNextDataPathAndFilename(bool& exists) {
  exists = false;
  CStorageInformation* storage = GetStorageInformation();
  if (!storage) return CString();
  constexpr auto kCurrent = CStorageInformation::eCurrentStorageDevice;
  CString folder;
  switch (GetSaveMode()) {
    case eUltrasoundSaveMode_Screen: folder = storage->GetUserScreenPath(kCurrent); break;
    case eUltrasoundSaveMode_Report: folder = storage->GetUserReportPath(kCurrent); break;
    case eUltrasoundSaveMode_InspectionData: folder = storage->GetUserDataPath(kCurrent); break;
    // Indication captures do not belong here; their paths come from GetNextDefectPathAndFilename.
    default: ShowFatalError(kSource, __LINE__, nullptr); return CString();
  }
  CString name;
  GetFilenameTemplate(name);
  if (!IsAcceptableTemplate(name)) return CString();
  // The search starts at 1 on each call, unlike the report search, which goes on from
  // m_nextReportNumber.
  long number = 1;
  return CFilenameUtil::GetNextPathAndFilename(folder + name + GetDataFileExtension(), &number, exists);
}

// The cases must match the folder choice in GetNextDataPathAndFilename, or a file would get the
// extension of another kind. This one is silent for other modes and returns an empty string.
CString CVQDUTViewClass::GetDataFileExtension() {
  CStorageInformation* storage = GetStorageInformation();
  if (!storage) return CString();
  switch (GetSaveMode()) {
    case eUltrasoundSaveMode_Screen: return storage->GetScreenFileExtension();
    case eUltrasoundSaveMode_Report: return storage->GetReportFileExtension();
    case eUltrasoundSaveMode_InspectionData: return storage->GetDataFileExtension();
    default: return CString();
  }
}

CString CVQDUTViewClass::GetNextReportPathAndFilename() {
  CStorageInformation* storage = GetStorageInformation();
  if (!storage) return CString();
  const CString name = Text(GetInspectionFile()->GetUTPackagePointerValue()->GetReportFilenameTemplateValue());
  if (!IsAcceptableTemplate(name)) return CString();
  // The search works on a local number that it may move forward. Writing it back afterwards lets
  // the next report continue from there instead of trying the earlier numbers again.
  long number = m_nextReportNumber;
  const CString path = CFilenameUtil::GetNextPathAndFilename(
      storage->GetUserReportPath(CStorageInformation::eCurrentStorageDevice) + name + storage->GetReportFileExtension(),
      &number);
  m_nextReportNumber = number;
  return path;
}

CString CVQDUTViewClass::GetNextDefectPathAndFilename() {
  CStorageInformation* storage = GetStorageInformation();
  CInstrumentContainer* instrument = GetInstrumentContainer();
  if (!storage || !instrument) return CString();
  // The name is the inspection file's name without extension, an underscore and a fixed text. For
  // an inspection file called Weld12 it begins with "Weld12_". The finished string is checked as a
  // whole, so both the file's name and the text have to pass.
  const CString name = CFilenameUtil::GetFilenameWithoutExtension(instrument->GetInspectionFilePathAndFilename()) +
                       u"_" + GetString(kIndicationNameText);
  if (!IsAcceptableTemplate(name)) return CString();
  IDefectTableUTPtr table = GetInspectionFile()->GetUTPackagePointerValue()->GetDefectTableUTGroupValue();
  // The number of indications already in the table is the starting point: with 3 entries the
  // search begins at 3.
  long number = static_cast<long>(table->GetDefectUTQtyValue());
  return CFilenameUtil::GetNextPathAndFilename(storage->GetUserIndicationPath(CStorageInformation::eCurrentStorageDevice) +
                                                   name + storage->GetIndicationFileExtension(),
                                               &number);
}

// A non-empty path on return means that the image was saved. Each failure after the null check
// leaves the path empty, so a caller can store it with an indication without linking to a file
// that was not written.
ESaveScreenShotError CVQDUTViewClass::SaveScreenShotForIndication(CString* path) {
  if (!path) return eSaveScreenShotError_Failed;
  *path = GetNextDefectPathAndFilename();
  if (path->IsEmpty()) return eSaveScreenShotError_Failed;
  // With the indication table on screen, only the upper display is captured; otherwise the whole
  // display is.
  const bool table = GetInspectionFile()->GetUTPackagePointerValue()->GetDisplayDefectTableValue() != 0;
  const ESaveScreenShotError result =
      SaveScreenShot(*path, table ? eScreenShot_UpperDisplay : eScreenShot_Display, true);
  if (result != eSaveScreenShotError_None) path->Empty();
  return result;
}

// Does nothing on internal memory. Otherwise the device model is set before the branch, so it is
// in place for each kind of save. The module handle is fetched once for the error reports of the
// two modes that save an image.
void CVQDUTViewClass::SaveData() {
  if (IsOnInternalMemory()) return;
  SetHXTIFFDeviceModel();
  const HMODULE library = AfxGetStaticModuleState()->m_hCurrentInstanceHandle;
  switch (GetSaveMode()) {
    case eUltrasoundSaveMode_Indication: {
      const int withImage = GetInspectionFile()->GetUTPackagePointerValue()->GetDefectUTImageValue();
      const ESaveScreenShotError result = AddIndication(withImage);
      // The list is refreshed before the result is looked at, so it shows the table's present
      // state even when the image could not be saved.
      ListIndications();
      if (result != eSaveScreenShotError_None) RaiseSaveError(kIndicationImageError, library);
      break;
    }
    case eUltrasoundSaveMode_Screen:
      if (SaveScreenShotForData() != eSaveScreenShotError_None) RaiseSaveError(kScreenSaveError, library);
      break;
    case eUltrasoundSaveMode_Report: OnBuildReportClick(false); break;
    case eUltrasoundSaveMode_InspectionData: SaveDataFile(); break;
    default: break;
  }
}
