// The probe and wedge files that a setup's model names point to, and the compatibility check of a
// setup or data file before it replaces the open one.
#include "Application/Foundation/Basekit/CFilenameUtil.h"
#include "Application/Foundation/Dialogkit/CMessagesWrapper.h"
#include "Application/MainApp/Docframe/CVQDDocClass.h"
#include "Application/MainApp/View/Menuframe/CStorageInformation.h"
#include "Application/MainApp/View/Menuframe/CVQDViewClass.h"
#include "Application/Setupcheck/Sonosetupcheck/CSonosetupcheck.h"
#include "Platform/Kernel/Files.h"

namespace {

const WCHAR* const kSource = u"Application\\MainApp\\View\\Menuframe\\ViewFileCheck";

// A model name comes from a file: it names a file of a folder, never a path of its own.
CString FileNameOfModel(const CString& model) {
  CString name = model;
  name.Remove(u'\\');
  name.Remove(u'/');
  while (name.Replace(u"..", u"") > 0) {
  }
  return name;
}

bool IsFile(const CString& path) {
  const DWORD attributes = ::GetFileAttributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace

CString CVQDViewClass::GetProbePathAndFilename(unsigned char kind, const CString& model) {
  if (model.IsEmpty() || model.CompareNoCase(CVQDDocClass::GetUnknownStringConstant()) == 0) return CString();
  if (!m_storageInformation) return CString();
  return FindProbeOrWedgeFile(GetProvidedProbePath(kind),
                              m_storageInformation->GetUserProbePath(CStorageInformation::eCurrentStorageDevice), model,
                              GetProbeFileExtension(kind));
}

CString CVQDViewClass::FindProbeOrWedgeFile(const CString& provided, const CString& user, const CString& model,
                                            const CString& extension) {
  const CString name = FileNameOfModel(model);
  if (name.IsEmpty()) return CString();
  CString candidate = provided + name + extension;
  if (IsFile(candidate)) return candidate;
  // One level of folders below the factory files, a folder per probe family.
  WIN32_FIND_DATA entry{};
  HANDLE search = ::FindFirstFile(provided + u"*.*", &entry);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) continue;
      candidate = provided + entry.cFileName + u"\\" + name + extension;
      if (IsFile(candidate)) {
        ::FindClose(search);
        return candidate;
      }
    } while (::FindNextFile(search, &entry));
    ::FindClose(search);
  }
  candidate = user + name + extension;
  return IsFile(candidate) ? candidate : CString();
}

void CVQDViewClass::ShowCompatibilityMessage(const CString& text) { Wrapper()->Dialogkit(text, eMT_OK); }

bool CVQDViewClass::ValidateFileOptionsAndDeviceModel(IHXTIFF50Ptr file, CSonosetupcheck& check, CString path,
                                                      const bool& showWarnings) {
  check.pAlarm = m_alarm;
  check.pAlarmOutput = m_alarmOutput;
  check.pAnalogOutput = m_analogOutput;
  check.pDoc = m_document;
  CString model;
  if (!GetDeviceModelName(model)) {
    ReportProblem(kSource, __LINE__, u"The acquisition module's name could not be read.");
    model.Empty();
  }
  SModuleCapabilities capabilities;
  if (GetModuleCapabilities(capabilities)) check.SetModuleCapabilities(capabilities);
  CCompatibilityResults results;
  if (!check.IsSetupCompatible(file, model, CFilenameUtil::GetFileExtension(path), results))
    ReportProblem(kSource, __LINE__, u"The file could not be checked against the instrument.");

  struct SStep {
    eCompatibilityState state;
    bool refuses;
    bool everyResult;
  };
  const SStep steps[] = {{eCompatibilityState_ValidationError, true, false},
                         {eCompatibilityState_NotLoadable, true, true},
                         {eCompatibilityState_Modified, false, true},
                         {eCompatibilityState_ModuleAdjusted, false, true}};
  for (const SStep& step : steps) {
    const bool shown = step.refuses || showWarnings;
    bool found = false;
    long start = 0;
    long index = -1;
    while (CSetupcheck::FindResult(results, step.state, start, index) && index >= 0) {
      found = true;
      if (shown) ShowCompatibilityMessage(results[index].message);
      if (!step.everyResult) break;
      start = index + 1;
    }
    if (found && step.refuses) return false;
  }
  results.RemoveAll();
  return true;
}
