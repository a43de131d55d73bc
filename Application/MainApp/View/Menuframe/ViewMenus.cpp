// What the view base does itself of the File, Scan and Preferences menus and of the view
// gateway's requests: the start of a scan, the patch axes, the remote computer of the network
// share, and the save-data and load-setup requests.
#include "Application/Acqengine/CAcquisition.h"
#include <cmath>

#include "Application/Foundation/Basekit/CFilenameUtil.h"
#include "Application/Filedesk/FiledeskEntries.h"
#include "Application/Foundation/Basekit/CWindowsRegistry.h"
#include "Application/MainApp/View/Menuframe/CVQDViewClass.h"
#include "InstrumentUltrasound.h"
#include "Platform/Mfc.h"
#include "System/Boardio/Boardio.h"
#include "System/Boardservices/CNetwork.h"

namespace iu = InstrumentUltrasound;

namespace {

const WCHAR* const kSource = u"Application\\MainApp\\View\\Menuframe\\ViewMenus";
// The largest end of a patch axis, in metres.
constexpr double kLargestAxisEnd = 2147.483647;
// A patch value closer than this to the setup's is the same value.
constexpr double kPatchTolerance = 5e-10;
// A computer of the network: letters, digits, '-', '_' and '.', never a way up.
bool IsComputerName(const CString& name) {
  if (name.IsEmpty() || name.GetLength() > CVQDViewClass::kLongestRemotePCName || name.Find(u"..") >= 0) return false;
  for (int i = 0; i < name.GetLength(); ++i) {
    const char16_t c = name[i];
    const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                       c == u'-' || c == u'_' || c == u'.';
    if (!plain) return false;
  }
  return true;
}

}  // namespace

void CVQDViewClass::ResetEncoders() {
  ::ResetEncoder(0, 0);
  ::ResetEncoder(1, 0);
}

void CVQDViewClass::OnStart(int32_t mode) {
  CAcquisition* acquisition = GetAcquisition();
  if (acquisition && acquisition->IsInAnalysisMode()) return;
  switch (mode) {
    case eResetModeAll:
      ResetEncoders();
      AcqClear();
      break;
    case eResetModeEncoder:
      ResetEncoders();
      break;
    case eResetModeData:
      AcqClear();
      break;
    default:
      ReportProblem(kSource, __LINE__, u"The scan was asked to start in a way the view does not know.");
  }
}

void CVQDViewClass::OnStartClick() {
  IHXTIFF50Ptr file = GetInspectionFile();
  if (!file) _com_issue_error(E_POINTER);
  OnStart(file->GetTessivorPointerValue()->GetResetModeValue());
}

void CVQDViewClass::AdjustPatchAxisEnd(double* end, const double& resolution) {
  if (!end) return;
  *end += resolution;
  if (*end > kLargestAxisEnd) *end = kLargestAxisEnd;
}

bool CVQDViewClass::IsPatchAxisInTime(int axis) {
  IHXTIFF50Ptr file = GetInspectionFile();
  if (!file) _com_issue_error(E_POINTER);
  return file->GetPatchPointerValue()->GetAxisValue(static_cast<ULONG>(axis))->GetPositioningValue() ==
         eAxisPositioning_Time;
}

bool CVQDViewClass::IsPatchAxisInEncoder(int axis) {
  IHXTIFF50Ptr file = GetInspectionFile();
  if (!file) _com_issue_error(E_POINTER);
  const EAxisPositioning positioning =
      file->GetPatchPointerValue()->GetAxisValue(static_cast<ULONG>(axis))->GetPositioningValue();
  return positioning == eAxisPositioning_Encoder1 || positioning == eAxisPositioning_Encoder2;
}

int CVQDViewClass::ChangeRemotePCName(const CString& name) {
  if (!IsComputerName(name)) {
    if (!m_remoteControl) {
      ReportProblem(kSource, __LINE__,
                    u"The remote PC name must be 1 to 63 letters, digits, '-', '_' or '.', without \"..\".");
    }
    return 0;
  }
  CWindowsRegistry registry;
  if (registry.Write(HKEY_LOCAL_MACHINE, kNetworkKey, u"RemotePCName", name)) return 1;
  if (!m_remoteControl) ReportProblem(kSource, __LINE__, u"The name of the remote computer could not be saved.");
  return 0;
}

int CVQDViewClass::MapNetworkShare() {
  // The two accounts the instrument maps its share with are settings of the root: read, never
  // created, never logged or shown.
  CWindowsRegistry secrets;
  secrets.EnableEntryCreation(FALSE);
  const CString computer = secrets.Read(HKEY_LOCAL_MACHINE, kNetworkKey, u"RemotePCName", CString());
  if (!IsComputerName(computer)) {
    ReportProblem(kSource, __LINE__, u"No remote computer is named for the network share.");
    return 0;
  }
  // The second account when the first is refused.
  DWORD result = ERROR_BAD_NETPATH;
  CNetwork network;
  for (const char16_t* pair : {u"1", u"2"}) {
    const CString user = secrets.Read(HKEY_LOCAL_MACHINE, kNetworkKey, CString(u"ShareUserName") + pair, CString());
    const CString password = secrets.Read(HKEY_LOCAL_MACHINE, kNetworkKey, CString(u"SharePassword") + pair, CString());
    result = network.MapNetworkShare(kShareName, computer, kShareName, user, password);
    if (result == ERROR_SUCCESS) return 1;
  }
  CString text;
  text.Format(u"The network share of %s could not be mapped (error %lu).", static_cast<LPCTSTR>(computer),
              static_cast<unsigned long>(result));
  ReportProblem(kSource, __LINE__, text);
  return 0;
}

int CVQDViewClass::UnmapNetworkShare() {
  CNetwork network;
  const DWORD result = network.UnmapNetworkShare(kShareName, TRUE);
  if (result == ERROR_SUCCESS) return 1;
  CString text;
  text.Format(u"The network share could not be disconnected (error %lu).", static_cast<unsigned long>(result));
  ReportProblem(kSource, __LINE__, text);
  return 0;
}

void CVQDViewClass::ChangePatchAxis(int axis, const double& start, const double& end, const double& resolution,
                                    const iu::EPatchValue& which, bool* changed) {
  IHXTIFF50Ptr file = GetInspectionFile();
  if (!file) _com_issue_error(E_POINTER);
  IPatchPtr patch = file->GetPatchPointerValue();
  const bool scan = axis == 0;
  const double current = which == iu::Start ? (scan ? patch->GetScanStartValue() : patch->GetIndexStartValue())
                         : which == iu::End ? (scan ? patch->GetScanEndValue() : patch->GetIndexEndValue())
                                            : (scan ? patch->GetScanIncrementValue() : patch->GetIndexIncrementValue());
  const double wanted = which == iu::Start ? start : which == iu::End ? end : resolution;
  if (std::fabs(wanted - current) < kPatchTolerance) return;
  CAcquisitionPause pause(*this);
  if (scan) {
    ThrowIfFailed(patch->SetScanStart(start));
    ThrowIfFailed(patch->SetScanEnd(end));
    ThrowIfFailed(patch->SetScanIncrement(resolution));
  } else {
    ThrowIfFailed(patch->SetIndexStart(start));
    ThrowIfFailed(patch->SetIndexEnd(end));
    ThrowIfFailed(patch->SetIndexIncrement(resolution));
  }
  if (changed) *changed = true;
}

void CVQDViewClass::PatchScanChange(const double& start, const double& end, const double& resolution,
                                    const iu::EPatchValue& which, bool* changed) {
  ChangePatchAxis(0, start, end, resolution, which, changed);
}

void CVQDViewClass::PatchIndexChange(const double& start, const double& end, const double& resolution,
                                     const iu::EPatchValue& which, bool* changed) {
  ChangePatchAxis(1, start, end, resolution, which, changed);
}

void CVQDViewClass::GetFilenameTemplate(CString& text) {
  IHXTIFF50Ptr file = GetInspectionFile();
  if (!file) _com_issue_error(E_POINTER);
  text = static_cast<const WCHAR*>(file->GetUTPackagePointerValue()->GetInspectionDataFilenameTemplateValue());
}

bool CVQDViewClass::SetFilenameTemplate(const CString& text) {
  // The template names the data files inside the data folder: one plain name with one run of '#'.
  if (text.IsEmpty() || CFilenameUtil::IsValidFilenameTemplate(text) != CFilenameUtil::eValid) return false;
  IHXTIFF50Ptr file = GetInspectionFile();
  if (!file) _com_issue_error(E_POINTER);
  ThrowIfFailed(file->GetUTPackagePointerValue()->SetInspectionDataFilenameTemplate(_bstr_t(text.GetString())));
  return true;
}

// The gateway waits for these answers: nothing raised inside may reach it.
long CVQDViewClass::OnViewbrokerSaveData(WPARAM, LPARAM) {
  try {
    SaveData();
  } catch (CException* exception) {
    exception->Delete();
  } catch (...) {
  }
  return 0;
}

long CVQDViewClass::OnViewbrokerLoadSetup(WPARAM name, LPARAM flag) {
  try {
    // The text is the sender's and lives only during the call.
    const CString copy = name ? CString(*reinterpret_cast<const CString*>(name)) : CString();
    LoadSetup(copy, flag != 0, true);
  } catch (CException* exception) {
    exception->Delete();
  } catch (...) {
  }
  return 0;
}

// ---- the Preferences menu's service commands ----

void CVQDViewClass::GetImportExportItems(CImportExportItems&) {}

void CVQDViewClass::OnImportExport() {
  CImportExportItems items;
  GetImportExportItems(items);
  // The dialog only runs the operations: they are ours to delete, whatever it answered.
  struct SDeleteItems {
    CImportExportItems& items;
    ~SDeleteItems() {
      for (INT_PTR i = 0; i < items.GetSize(); ++i) delete items[i];
      items.RemoveAll();
    }
  } owner{items};
  filedesk_DisplayImportExport_Dlg(items);
}
