// Saving: whether the current storage device takes a file, the warning that it will soon be
// full, writing the open setup document (with or without the acquired data) into a new file, the
// running software version stamped into it, and removing a folder with what it holds.
#include <string>

#include "Application/Acqengine/CAcquisition.h"
#include "Application/Acqengine/CECTAcquisition.h"
#include "Application/Acqengine/CUTAcquisition.h"
#include "Application/Foundation/Basekit/CFilenameUtil.h"
#include "Application/Foundation/Dialogkit/CMessagesWrapper.h"
#include "Application/Foundation/Dialogkit/ShowFatalError.h"
#include "Application/Instrument/CInstrumentContainer.h"
#include "Application/MainApp/View/Menuframe/CStorageInformation.h"
#include "Application/MainApp/View/Menuframe/CVQDViewClass.h"
#include "Platform/Com/ErrorInfo.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/FormatMessage.h"
#include "Platform/Mfc/ModuleState.h"
#include "System/Boardservices/CSystemInfo.h"

namespace iu = InstrumentUltrasound;

namespace {

const WCHAR* const kSource = u"Application\\MainApp\\View\\Menuframe\\View";

// What the internal memory always keeps free, and the margin below which the next data file is
// the last that fits.
constexpr unsigned long kInternalMemoryReserve = 1000000;
constexpr unsigned long kLastFileMargin = 2097152;

bool FreeSpaceOf(const CString& path, ULARGE_INTEGER& free) {
  ULARGE_INTEGER total{}, totalFree{};
  return ::GetDiskFreeSpaceEx(path, &free, &total, &totalFree) != FALSE;
}

// The copy of a setup goes to a name beside the target and takes its place in one step, so that
// the previous file stays whole until the new one is.
CString SideName(const CString& target) { return target + u"~"; }

// The failure raised with the error information its object gave.
template <class Interface>
void Check(Interface* callee, HRESULT hr) {
  if (FAILED(hr)) _com_issue_errorex(hr, callee, __uuidof(Interface));
}
template <class Pointer>
auto Check(const Pointer& callee, HRESULT hr) -> decltype(callee.GetInterfacePtr(), void()) {
  Check(callee.GetInterfacePtr(), hr);
}

// Only the engines say how large their data part is.
unsigned long DataPartSizeOf(CAcquisition* acquisition) {
  if (auto* ultrasound = dynamic_cast<CUTAcquisition*>(acquisition)) return ultrasound->GetDataPartSize();
  if (auto* eddy = dynamic_cast<CECTAcquisition*>(acquisition)) return eddy->GetDataPartSize();
  return 0;
}

}  // namespace

bool CVQDViewClass::CanSave(const eSaveType& kind, const unsigned long& size) {
  unsigned long needed = size;
  if (m_storageInformation && m_storageInformation->GetStorageDevice() == CStorageInformation::eInternalMemory) {
    if (kind == eSaveType_Data) return false;
    needed += kInternalMemoryReserve;
  }
  return IsThereEnoughSpaceToSave(needed);
}

bool CVQDViewClass::IsThereEnoughSpaceToSave(const unsigned long& size) {
  if (!m_storageInformation) return false;
  ULARGE_INTEGER free{};
  if (!FreeSpaceOf(m_storageInformation->GetStorageDevicePath(CStorageInformation::eCurrentStorageDevice), free))
    return false;
  return free.HighPart != 0 || free.LowPart > size;
}

uint32_t CVQDViewClass::GetAcquisitionDataFileSize() {
  const uint32_t setup = m_instrument ? m_instrument->GetInspectionFileSetupPartSize() : 0;
  CAcquisition* acquisition = GetAcquisition();
  const uint32_t data = static_cast<uint32_t>(DataPartSizeOf(acquisition));
  return setup + data;
}

void CVQDViewClass::ValidNextAcquisitionSave() {
  const uint32_t size = GetAcquisitionDataFileSize();
  ULARGE_INTEGER free{};
  if (!m_storageInformation ||
      !FreeSpaceOf(m_storageInformation->GetStorageDevicePath(CStorageInformation::eCurrentStorageDevice), free)) {
    ShowSaveMessage(500);
    return;
  }
  if (free.HighPart != 0) return;
  if (free.LowPart < size) {
    ShowSaveMessage(501);
  } else if (static_cast<uint64_t>(free.LowPart) < static_cast<uint64_t>(size) + kLastFileMargin) {
    ShowSaveMessage(502);
  }
}

void CVQDViewClass::ShowSaveMessage(UINT textId) {
  // An operation started from afar opens no box: the remote side has the status.
  if (m_remoteControl) {
    ::OutputDebugString(GetString(textId) + u"\n");
    return;
  }
  CMessagesWrapper wrapper(this);
  wrapper.Dialogkit(GetString(textId), eMT_OK);
}

bool CVQDViewClass::OnSaveData() {
  try {
    iu::IStorageControlPtr control;
    if (m_instrument) m_instrument->GetStorageControl(&control);
    if (!control) _com_issue_error(E_POINTER);
    iu::IStorageControlExPtr extended;
    const HRESULT found = control->QueryInterface(iu::IID_IStorageControlEx, reinterpret_cast<void**>(&extended));
    if (FAILED(found) && found != E_NOINTERFACE) _com_issue_errorex(found, control, iu::IID_IStorageControl);
    if (!extended) _com_issue_error(E_POINTER);
    Check(extended, extended->OnSaveDataRequest());
    ValidNextAcquisitionSave();
    return true;
  } catch (const _com_error& error) {
    ReportComError(kSource, __LINE__, error);
  } catch (CException* exception) {
    ShowFatalError(kSource, __LINE__, exception);
    exception->Delete();
  } catch (...) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
  return false;
}

bool CVQDViewClass::SaveDataFile() {
  CAcquisitionPause pause(*this);
  const CString path = GetNextDataPathAndFilename();
  if (path.IsEmpty()) return false;
  if (!CanSave(eSaveType_Data, GetAcquisitionDataFileSize())) {
    ShowSaveMessage(501);
    return false;
  }
  const BOOL saved = OnSaveHxtiff(path, true);
  ValidNextAcquisitionSave();
  return saved != FALSE;
}

void CVQDViewClass::RaiseSaveError(HRESULT code) { RaiseSaveError(code, AfxGetStaticModuleState()->m_hCurrentInstanceHandle); }

void CVQDViewClass::RaiseSaveError(HRESULT code, HMODULE own) {
  std::u16string text;
  if (platform::FormatMessageText(FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_IGNORE_INSERTS, own,
                                  static_cast<DWORD>(code), platform::InsertArgs::None(), text) != ERROR_SUCCESS &&
      platform::FormatMessageText(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                  static_cast<DWORD>(code), platform::InsertArgs::None(), text) != ERROR_SUCCESS) {
    const DWORD_PTR argument = static_cast<DWORD>(code);
    text.clear();
    platform::FormatInserts(text, u"Application error.  Code: %1!08x!", platform::InsertArgs::FromArray(&argument, 1));
  }
  if (!text.empty() && text.back() == u'\n') text.pop_back();
  if (!text.empty() && text.back() == u'\r') text.pop_back();
  ICreateErrorInfo* create = nullptr;
  IErrorInfo* info = nullptr;
  if (SUCCEEDED(::CreateErrorInfo(&create)) && create) {
    create->SetDescription(const_cast<LPOLESTR>(text.c_str()));
    create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info));
    create->Release();
  }
  if (info) ::SetErrorInfo(0, info);
  throw _com_error(code, info);
}

BOOL CVQDViewClass::OnSaveHxtiff(const WCHAR* fileName, bool withData) {
  if (!fileName || !m_instrument || !m_storageInformation) _com_issue_error(E_POINTER);
  const CString name(fileName);
  SetSoftwareVersion();
  IHXTIFF50Ptr open = GetInspectionFile();
  if (!open) _com_issue_error(E_POINTER);
  IHXTIFF50Ptr saved;
  Check(saved, saved.CreateInstance(CLSID_HXTIFF50));

  // The file object writes beside its target and renames on a complete close: a data file never
  // shows under its name half-written. A setup is made in the temporary folder first.
  const CString target = withData ? name : m_storageInformation->GetTempSetupPathAndFilename();
  bool created = false;
  BOOL result = TRUE;
  try {
    const LONG network = m_storageInformation->GetStorageDevice() == CStorageInformation::eNetwork ? 1 : 0;
    Check(saved, saved->InitHXTIFF(m_instrument->GetAppFileVersion(), E_HXTIFF_MODE_FILE_SAVE,
                                            static_cast<E_HXTIFF_FILE_TYPE>(m_instrument->GetInspectionFileType()),
                                            E_DONT_NOTIFY_ON_MODIFICATION, 0, network));
    Check(saved, saved->SetMainWnd(this));
    ULONG names = 0, values = 0, closing = 0;
    Check(open, open->GetSize(&names, &values, &closing, 1));
    IHXTGroupPtr group(saved);
    if (!group) _com_issue_error(E_NOINTERFACE);
    IFilePtr file;
    Check(group, group->GetIFile(&file));
    Check(file, file->SetCalculedSize(names, values, closing));

    CAcquisition* acquisition = GetAcquisition();
    const ULONG dataSize = withData ? static_cast<ULONG>(DataPartSizeOf(acquisition)) : 0;
    Check(saved, saved->CreateFile(_bstr_t(target.GetString()), dataSize));
    created = true;
    Check(saved, saved->CreateStandardTree());
    Check(open, open->Transfert(saved, 0));
    IDataPtr data;
    Check(saved, saved->GetDataGroup(&data));
    if (!data) _com_issue_error(E_POINTER);
    Check(data, data->SetAScanPrimaryData(0));
    Check(data, data->SetCScanPrimaryData(0));
    Check(data, data->SetAScanSynchroData(0));

    if (withData) {
      // The extension is compared as written: another case is another kind of file.
      if (CFilenameUtil::GetFileExtension(name) != m_storageInformation->GetDataFileExtension())
        RaiseSaveError(kBadDataFileExtension);
      auto* ultrasound = dynamic_cast<CUTAcquisition*>(acquisition);
      if (!ultrasound || ultrasound->ExportRawData(saved, network) != 0) RaiseSaveError(kDataExportError);
    }
    // A close that does not complete has written nothing under the name: the save failed.
    const HRESULT closed = saved->CloseFile(1);
    if (closed != S_OK) _com_issue_error(FAILED(closed) ? closed : E_FAIL);
    saved = nullptr;
  } catch (const _com_error&) {
    if (saved) {
      try {
        saved->CloseFile(0);
      } catch (...) {
      }
      saved = nullptr;
    }
    // A data file's own name was never written (the file object removes what it wrote beside
    // it); the temporary setup goes.
    if (created && !withData) ::DeleteFile(target);
    throw;
  }

  if (!withData) {
    const CString side = SideName(name);
    const bool copied = ::CopyFile(target, side, FALSE) && ::MoveFileEx(side, name, MOVEFILE_REPLACE_EXISTING);
    if (!copied) {
      ::DeleteFile(side);
      result = FALSE;
    }
    ::DeleteFile(target);
    // The open document is that file only once the copy is there.
    if (copied) {
      m_instrument->SetInspectionFilePathAndFilename(name);
      open->ResetModifiedFlag();
    }
  }
  return result;
}

void CVQDViewClass::SetSoftwareVersion() {
  IHXTIFF50Ptr open = GetInspectionFile();
  if (!open) _com_issue_error(E_POINTER);
  DWORD major = 0, minor = 0, build = 0, revision = 0;
  CSystemInfo::GetCurrentApplicationVersion(major, minor, build, revision);
  IGeneralInformationPtr general;
  Check(open, open->GetGeneralInformationGroup(&general));
  if (!general) _com_issue_error(E_POINTER);
  Check(general, general->SetMajorVersion(major));
  Check(general, general->SetMinorVersion(minor));
  Check(general, general->SetRevisionVersion(revision));
  Check(general, general->SetBuildVersion(build));
  Check(general, general->SetFormatedSavingApplicationVersion(
      _bstr_t(CSystemInfo::GetFormatedCurrentApplicationVersion().GetString())));
  Check(general, general->SetFileFlags_ForOldApplicationVersionStandard(0xFFFFFFFF));
}

void CVQDViewClass::SetReadingSoftwareVersion(CReadingControl* reading) {
  if (!reading) return;
  reading->SetCaption(u"");
  reading->SetUnit(u"");
}

BOOL CVQDViewClass::EraseFolder(const CString& folder) {
  CString path = folder;
  if (path.IsEmpty() || path[path.GetLength() - 1] != u'\\') path += u"\\";
  WIN32_FIND_DATA found{};
  HANDLE find = ::FindFirstFile(path + u"*", &found);
  if (find == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_PATH_NOT_FOUND) return TRUE;
    if (error != ERROR_FILE_NOT_FOUND && error != ERROR_NO_MORE_FILES) return FALSE;
  } else {
    BOOL ok = TRUE;
    do {
      const CString entry(found.cFileName);
      if (entry == u"." || entry == u"..") continue;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        ok = EraseFolder(path + entry);
      } else {
        ok = ::SetFileAttributes(path + entry, FILE_ATTRIBUTE_NORMAL) && ::DeleteFile(path + entry);
      }
    } while (ok && ::FindNextFile(find, &found));
    const DWORD error = ::GetLastError();
    ::FindClose(find);
    if (!ok || error != ERROR_NO_MORE_FILES) return FALSE;
  }
  return ::RemoveDirectory(path.Left(path.GetLength() - 1));
}

void CVQDViewClass::DisplayFilenameUtilError(const CFilenameUtil::EErrorCode& code) {
  if (code == CFilenameUtil::eTooManyNumberFields) {
    ShowSaveMessage(102);
  } else if (code == CFilenameUtil::eForbiddenCharacter) {
    ShowSaveMessage(101);
  }
}
