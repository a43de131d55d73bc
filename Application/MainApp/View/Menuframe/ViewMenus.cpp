// What the view base does itself of the File, Scan and Preferences menus and of the view
// gateway's requests: the start of a scan, the patch axes, the remote computer of the network
// share, and the save-data and load-setup requests.
#include "Application/Acqengine/CAcquisition.h"
#include "Application/Foundation/Basekit/CWindowsRegistry.h"
#include "Application/MainApp/View/Menuframe/CVQDViewClass.h"
#include "Platform/Mfc.h"
#include "System/Boardio/Boardio.h"

namespace {

const WCHAR* const kSource = u"Application\\MainApp\\View\\Menuframe\\ViewMenus";
constexpr const char16_t* kNetworkKey = u"SOFTWARE\\KestrixNDT\\Tessivor\\Network";
// The largest end of a patch axis, in metres.
constexpr double kLargestAxisEnd = 2147.483647;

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
  CWindowsRegistry registry;
  if (registry.Write(HKEY_LOCAL_MACHINE, kNetworkKey, u"RemotePCName", name)) return 1;
  if (!m_remoteControl) ReportProblem(kSource, __LINE__, u"The name of the remote computer could not be saved.");
  return 0;
}

bool CVQDViewClass::LoadSetup(CString name, const bool&, const bool&) {
  // Opening a setup belongs to the file menu of the application's view.
  CString text;
  text.Format(u"The setup %s cannot be loaded by this view.", static_cast<LPCTSTR>(name));
  ReportProblem(kSource, __LINE__, text);
  return false;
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
