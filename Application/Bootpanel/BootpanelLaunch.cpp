// The application list, the start of an application, the installation of a hardware kind into
// "\System", the handover of the keyboard controller and the platform shutdown.
#include <cstring>

#include "Application/Bootpanel/BootpanelResources.h"
#include "Application/Bootpanel/BootpanelSettings.h"
#include "Application/Bootpanel/CApplicationHardwareInit.h"
#include "Application/Bootpanel/CBootpanelDlg.h"
#include "Application/Bootpanel/Compatibility/CSystemCompatibilityCheck.h"
#include "Application/Bootpanel/Descriptors/CFileVersionReader.h"
#include "Application/Bootpanel/Installation/ProgramStart.h"
#include "Application/Foundation/Basekit/CDriverManager.h"
#include "Application/Foundation/Basekit/CWindowsRegistry.h"
#include "Application/Foundation/Dialogkit/CMessagesWrapper.h"
#include "Platform/Kernel/Files.h"
#include "System/Boardservices/CFatFileSystem.h"

namespace {

// A kind listed here runs from a copy installed in \System rather than from its own folder.
// InitialiseHardwareForApplication has a case for each of these numbers, so the two change
// together.
constexpr int kHardwareKinds[] = {25, 26, 28};
constexpr const char16_t* kInstalled = u"\\System";
// Written after the copying, so its absence on a later start means that no installation has run to
// its end.
constexpr const char16_t* kMarker = u"\\System\\System\\App.sys";
// Compared with full paths during deletion, so \System keeps these two folders. The marker lies in
// the second and therefore has to be deleted by name.
constexpr const char16_t* kKeptFolders[] = {u"\\System\\Registry", u"\\System\\System"};
constexpr DWORD kErrorAlreadyExists = 183;
constexpr UINT kNameCapacity = 512;

struct SInstalledFolder {
  const char16_t* name;
  UINT title;
};
// The names start with a backslash because they are appended to a folder path as they are. Custom
// is left out: UpdateCustomFolder handles it separately, with a check of the free space.
const SInstalledFolder kInstalledFolders[] = {
    {u"\\Bin", IDS_COPYING_SYSTEM},
    {u"\\Model", IDS_COPYING_MODELS},
    {u"\\Template", IDS_COPYING_TEMPLATES},
    {u"\\Material", IDS_COPYING_MATERIALS},
};

bool IsHardwareKind(int kind) { return std::find(std::begin(kHardwareKinds), std::end(kHardwareKinds), kind) != std::end(kHardwareKinds); }

CString WithBackslash(const CString& folder) {
  return folder.IsEmpty() || folder[folder.GetLength() - 1] != u'\\' ? folder + u"\\" : folder;
}

bool IsKeptFolder(const CString& path) {
  for (const char16_t* kept : kKeptFolders)
    if (path.CompareNoCase(kept) == 0) return true;
  return false;
}

// The fixed version block and the translations of a program; false when it has none.
struct SProgramVersion {
  VS_FIXEDFILEINFO fixed{};
  std::vector<CFileVersionReader::STranslation> translations;
};
bool ReadProgramVersion(const CString& path, SProgramVersion& version) {
  CFileVersionReader reader(path);
  if (!reader.GetFixedFileInfo(version.fixed)) return false;
  UINT count = 0;
  if (reader.GetTranslationCount(count) && count > 0) {
    version.translations.resize(count);
    // A failed read sets the count back to 0, so the resize leaves an empty list rather than blank
    // entries.
    if (!reader.GetTranslations(version.translations.data(), count)) count = 0;
    version.translations.resize(count);
  }
  return true;
}

bool SameVersionWords(const VS_FIXEDFILEINFO& a, const VS_FIXEDFILEINFO& b) {
  return a.dwFileVersionMS == b.dwFileVersionMS && a.dwFileVersionLS == b.dwFileVersionLS &&
         a.dwProductVersionMS == b.dwProductVersionMS && a.dwProductVersionLS == b.dwProductVersionLS;
}

// The marker is a raw VS_FIXEDFILEINFO as PrepareApplication wrote it. A short file counts as
// unreadable, and the block may then be partly filled, so use it only on true.
bool ReadMarker(VS_FIXEDFILEINFO& block) {
  HANDLE file = CreateFile(kMarker, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD read = 0;
  const bool whole = ReadFile(file, &block, sizeof block, &read, nullptr) && read == sizeof block;
  CloseHandle(file);
  return whole;
}

CMessagesWrapper* g_scanBox = nullptr;  // the scan's progress box while the scan runs
// Reaching 100 drops the box, so later calls touch no window and ScanInternalMemory can tell that
// the bar is already full.
BOOL ScanProgress(DWORD percent) {
  if (g_scanBox) {
    g_scanBox->SetProgressPos(static_cast<long>(percent));
    if (percent >= 100) g_scanBox = nullptr;
  }
  return TRUE;
}
BOOL ScanQuestion(LPWSTR, LPWSTR, BOOL) { return TRUE; }

}  // namespace

// Folders without a .WRP file are passed over. Where a folder has several, the first one found is
// used, as the inner search is closed at once.
void CBootpanelDlg::BuildApplicationList() {
  const CString apps = m_SystemRoot + u"\\App\\";
  WIN32_FIND_DATA data;
  HANDLE find = FindFirstFile(apps + u"*", &data);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    const CString name = data.cFileName;
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || name == u"." || name == u"..") continue;
    WIN32_FIND_DATA descriptor;
    HANDLE first = FindFirstFile(apps + name + u"\\*.WRP", &descriptor);
    if (first == INVALID_HANDLE_VALUE) continue;
    FindClose(first);
    AddApplication(apps + name + u"\\" + descriptor.cFileName);
  } while (FindNextFile(find, &data));
  FindClose(find);
}

void CBootpanelDlg::AddApplication(const CString& descriptorPath) {
  // Null outside service mode, so nothing is reported then. In service mode the report is shown
  // whatever the outcome, so a refused descriptor gets a message too.
  CString* report = m_ServiceMode ? &m_ServiceReport : nullptr;
  SWrapperTrailer trailer{};
  bool compatible = false;
  try {
    CSystemCompatibilityCheck checker;
    compatible = checker.CheckFile(descriptorPath, report, &trailer);
  } catch (...) {
    compatible = false;  // an unreadable module or platform lists nothing
  }
  if (compatible) {
    const int cut = descriptorPath.ReverseFind(u'\\');
    SApplicationEntry entry;
    entry.Kind = static_cast<int>(trailer.componentId);
    entry.Folder = descriptorPath.Left(cut);
    CString file = descriptorPath.Mid(cut + 1);
    entry.Program = file.Left(file.GetLength() - 4);  // without ".WRP"
    CFileVersionReader reader(entry.ProgramPath());
    WCHAR text[kNameCapacity] = {};
    if (reader.GetString(reader.m_ProductName, text, kNameCapacity)) entry.Name = text;
    text[0] = 0;
    if (reader.GetString(reader.m_ProductVersion, text, kNameCapacity)) entry.Version = text;
    // A program without a product name stays off the list; a missing version is accepted.
    if (!entry.Name.IsEmpty()) {
      m_Applications.push_back(entry);
      if (report) {
        CString line;
        line.Format(u" Added application successfully \"%s\" [%s] (%s)\n", entry.Name.GetString(),
                    entry.Version.GetString(), entry.ProgramPath().GetString());
        *report += line;
      }
    } else if (report) {
      CString line;
      line.Format(u" ERROR adding application (%s)\n", entry.ProgramPath().GetString());
      *report += line;
    }
  }
  if (report) ShowMessage(*report, eMT_OK);
}

void CBootpanelDlg::StartApplication(const SApplicationEntry& entry) {
  SetStatusText(Text(IDS_STARTING, entry.Name.GetString()));
  ShowButtons(false);
  // Painted at once, because the installation and launch that follow run inside this call and
  // would delay a normal repaint.
  if (GetSafeHwnd()) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  if (IsHardwareKind(entry.Kind)) {
    // A folder \Card\App\Tool gives \Tool. PrepareApplication appends both names to paths as they
    // are, so they need the leading backslash.
    const int cut = entry.Folder.ReverseFind(u'\\');
    if (!PrepareApplication(u"\\" + entry.Folder.Mid(cut + 1), u"\\" + entry.Program)) {
      SetStatusText(CString());
      ShowButtons(true);
      return;
    }
    // Comes after PrepareApplication because it reads the version of the installed copy.
    InitialiseHardwareForApplication(entry);
    LaunchApplication(CString(kInstalled) + u"\\Bin\\" + entry.Program, entry, CString());
    return;
  }
  CString arguments;
  arguments.Format(u"%s -SYSROOT:\"%s\"", entry.ProgramPath().GetString(), m_SystemRoot.GetString());
  LaunchApplication(entry.ProgramPath(), entry, arguments);
}

void CBootpanelDlg::LaunchApplication(const CString& program, const SApplicationEntry& entry,
                                      const CString& arguments) {
  CWindowsRegistry registry;
  if (registry.KeyExist(HKEY_LOCAL_MACHINE, bootpanel::kOlderInstrumentKey) &&
      registry.KeyExist(HKEY_LOCAL_MACHINE, bootpanel::kInstrumentKey)) {
    registry.DeleteKey(HKEY_LOCAL_MACHINE, bootpanel::kOlderInstrumentKey);
    registry.DeleteKey(HKEY_LOCAL_MACHINE, bootpanel::kInstrumentKey);
  }
  // The keyboard is given up before the new process starts, so that the program can take it over;
  // a failed start claims it again below.
  ReleaseKeyboardDriver(false);
  if (CreateProcessWithRoot(program, arguments)) {
    registry.Write(HKEY_LOCAL_MACHINE, bootpanel::kStartupKey, u"Application", entry.ProgramPath());
    EndPanel();
    return;
  }
  // Fetched before InitKeyboardDriver, whose own calls can overwrite the last error.
  const DWORD error = GetLastError();
  InitKeyboardDriver();
  Say(eMT_OK, IDS_START_FAILED, program.GetString(), static_cast<int>(error));
  SetStatusText(CString());
  ShowButtons(true);
}

bool CBootpanelDlg::CreateProcessWithRoot(const CString& program, const CString& arguments) {
  CString line = arguments;
  if (m_AlternateBoot) line += u" -SYSROOT:\"" + m_SystemRoot + u"\"";
  return StartProgram(program, line);
}

// Skips the copying when the source, the installed program and the marker agree on the version
// words. Returns false after a memory scan, when the platform is told to restart and the caller
// must not launch anything.
bool CBootpanelDlg::PrepareApplication(const CString& folderName, const CString& programName) {
  const CString sourceFolder = m_SystemRoot + u"\\App" + folderName;
  SProgramVersion source;
  bool copyNeeded = true;
  const bool sourceRead = ReadProgramVersion(sourceFolder + u"\\Bin" + programName, source);
  if (sourceRead) {
    SProgramVersion installed;
    // The list sizes are compared before std::equal, which reads as many installed entries as the
    // source has. Of a translation, only the language counts.
    if (ReadProgramVersion(CString(kInstalled) + u"\\Bin" + programName, installed) &&
        SameVersionWords(source.fixed, installed.fixed) &&
        installed.translations.size() == source.translations.size() &&
        std::equal(source.translations.begin(), source.translations.end(), installed.translations.begin(),
                   [](const auto& a, const auto& b) { return a.language == b.language; })) {
      VS_FIXEDFILEINFO marker{};
      copyNeeded = !ReadMarker(marker) || !SameVersionWords(marker, source.fixed);
    }
  }
  // Shutdown requests are ignored while \System is being changed. The paths below meet again at
  // the matching call with false; a return placed in between would leave the requests ignored.
  m_Keyboard.IgnoreShutdownRequest(true);
  bool scanned = false;
  if (copyNeeded) {
    if (GetFileAttributes(kMarker) == INVALID_FILE_ATTRIBUTES && Say(eMT_YES_NO, IDS_INTERRUPTED_INSTALLATION) == 0) {
      scanned = ScanInternalMemory();
    }
    Wrapper()->WaitDlg(AfxGetModuleState(), eWT_WAIT, 0);
    // The marker goes before any installed file is touched, so an interruption from here on leaves
    // none. DeleteFile fails on a read-only file, hence the attribute reset.
    SetFileAttributes(kMarker, FILE_ATTRIBUTE_NORMAL);
    DeleteFile(kMarker);
    DeleteFolderWithProgress(kInstalled, IDS_PREPARING_LAUNCH);
    for (const SInstalledFolder& folder : kInstalledFolders) {
      CopyFolderWithProgress(sourceFolder + folder.name, CString(kInstalled) + folder.name, 1, true, folder.title);
    }
    CreatePath(u"\\System\\System");
    HANDLE marker = CreateFile(kMarker, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (marker != INVALID_HANDLE_VALUE) {
      DWORD written = 0;
      WriteFile(marker, &source.fixed, sizeof source.fixed, &written, nullptr);
      CloseHandle(marker);
    }
    Wrapper()->WaitDone();
  }
  // The custom files are renewed even if the program itself was current. After a scan they are
  // left alone, as the restart follows.
  if (!scanned) UpdateCustomFolder(folderName);
  m_Keyboard.IgnoreShutdownRequest(false);
  if (scanned) {
    ShutdownPlatform(true);
    return false;
  }
  return true;
}

// Returns true whatever the scan reports, and the caller restarts the platform on true.
bool CBootpanelDlg::ScanInternalMemory() {
  CMessagesWrapper* wrapper = Wrapper();
  wrapper->ProgressDlg(AfxGetModuleState(), IDS_SCANNING, 0, 100);
  g_scanBox = wrapper;
  CFatFileSystem volumes;
  const int result = volumes.Scan(kInstalled, TRUE, &ScanProgress, &ScanQuestion);
  // Still set only if the scan ended without reporting 100; clearing it keeps the callback away
  // from a finished box.
  if (g_scanBox) {
    g_scanBox->SetProgressPos(100);
    g_scanBox = nullptr;
  }
  static const UINT kResults[] = {IDS_SCAN_DONE,   IDS_SCAN_NO_PARTITION,    IDS_SCAN_NOT_DISABLED,
                                  IDS_SCAN_NO_INFORMATION, IDS_SCAN_FAILED, IDS_SCAN_NOT_REACTIVATED};
  Say(eMT_OK, result >= 0 && result <= 5 ? kResults[result] : IDS_SCAN_UNKNOWN);
  return true;
}

void CBootpanelDlg::UpdateCustomFolder(const CString& folderName) {
  const CString source = m_SystemRoot + u"\\App" + folderName + u"\\Custom";
  const CString destination = CString(kInstalled) + u"\\Custom";
  // The old files go first: their space then counts as available below, and an application without
  // a Custom folder does not inherit those of the previous one. The folder itself stays, since
  // only its content is deleted.
  if (GetFileAttributes(destination) != INVALID_FILE_ATTRIBUTES) DeleteFolderWithProgress(destination, IDS_PREPARING_CUSTOM);
  if (GetFileAttributes(source) == INVALID_FILE_ATTRIBUTES) return;
  DWORD files = 0;
  uint64_t size = 0;  // summed in 64 bits: a 32-bit sum wraps on a large folder and passes the check
  if (!CountFolder(source, true, files, size)) {
    Say(eMT_OK, IDS_CUSTOM_SIZE);
    return;
  }
  ULARGE_INTEGER available{}, total{}, free{};
  if (!GetDiskFreeSpaceEx(kInstalled, &available, &total, &free)) {
    Say(eMT_OK, IDS_CUSTOM_FREE_SPACE);
    return;
  }
  if (size >= available.QuadPart) {
    Say(eMT_OK, IDS_CUSTOM_TOO_LARGE);
    return;
  }
  CreatePath(destination);
  CopyFolderWithProgress(source, destination, 1, true, IDS_COPYING_CUSTOM);
}

// Adds to the two totals, which the caller must set to 0 before the first call; the recursion
// relies on this. A missing folder counts as empty and returns true.
bool CBootpanelDlg::CountFolder(const CString& folder, bool recurse, DWORD& files, uint64_t& size) {
  const CString base = WithBackslash(folder);
  WIN32_FIND_DATA data;
  HANDLE find = FindFirstFile(base + u"*", &data);
  if (find == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_NO_MORE_FILES) return true;
    Say(eMT_OK, IDS_FOLDER_UNREADABLE, folder.GetString());
    return false;
  }
  bool ok = true;
  do {
    const CString name = data.cFileName;
    if (name == u"." || name == u"..") continue;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      if (recurse && !CountFolder(base + name, recurse, files, size)) {
        ok = false;
        break;
      }
    } else {
      ++files;
      // The cast comes before the shift, as a 32-bit value cannot be shifted by 32. High 1 and low
      // 5 give 4294967301 bytes.
      size += (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    }
  } while (FindNextFile(find, &data));
  // Read before FindClose can change the last error, and only if the loop ended through
  // FindNextFile.
  if (ok && GetLastError() != ERROR_NO_MORE_FILES) {
    Say(eMT_OK, IDS_FOLDER_UNREADABLE, folder.GetString());
    ok = false;
  }
  FindClose(find);
  return ok;
}

// Mode 1 overwrites and stops at the first failure, leaving the files copied so far. Mode 2
// replaces read-only targets and adds missing ones but leaves writable ones alone; other modes
// only add missing files. In those modes a failed CopyFile does not stop the loop, as an existing
// target is expected to cause one. The destination is created even if the source is missing.
bool CBootpanelDlg::CopyFolder(const CString& source, const CString& destination, int mode, bool recurse,
                               long* progress) {
  const CString from = WithBackslash(source), to = WithBackslash(destination);
  if (!CreatePath(to)) return false;
  WIN32_FIND_DATA data;
  HANDLE find = FindFirstFile(from + u"*", &data);
  if (find == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_NO_MORE_FILES) return true;
    Say(eMT_OK, IDS_FOLDER_UNREADABLE, source.GetString());
    return false;
  }
  bool ok = true;
  do {
    const CString name = data.cFileName;
    if (name == u"." || name == u"..") continue;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      if (recurse && !CopyFolder(from + name, to + name, mode, recurse, progress)) {
        ok = false;
        break;
      }
      continue;
    }
    const CString target = to + name;
    if (mode == 1) {
      // CopyFile cannot overwrite a read-only file. For a target that does not exist yet this call
      // fails, which does not matter.
      SetFileAttributes(target, FILE_ATTRIBUTE_NORMAL);
      if (!CopyFile(from + name, target, FALSE)) {
        ok = false;
        break;
      }
    } else if (mode == 2) {
      const DWORD attributes = GetFileAttributes(target);
      // INVALID_FILE_ATTRIBUTES has all its bits set, so without the first test a missing file
      // would look read-only.
      if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
        SetFileAttributes(target, FILE_ATTRIBUTE_NORMAL);
        CopyFile(from + name, target, FALSE);
      } else {
        CopyFile(from + name, target, TRUE);
      }
    } else {
      CopyFile(from + name, target, TRUE);
    }
    if (progress) {
      ++*progress;
      Wrapper()->SetProgressPos(*progress);
    }
  } while (FindNextFile(find, &data));
  FindClose(find);
  return ok;
}

bool CBootpanelDlg::CopyFolderWithProgress(const CString& source, const CString& destination, int mode,
                                           bool recurse, UINT title) {
  DWORD files = 0;
  uint64_t size = 0;
  if (!CountFolder(source, recurse, files, size)) return false;
  CMessagesWrapper* wrapper = Wrapper();
  // The range is one longer than the file count: 10 files give 0 to 11, the copy reaches 10 and
  // the last step is set after it ends. An empty folder thus still has a range.
  wrapper->ProgressDlg(AfxGetModuleState(), title, 0, static_cast<long>(files) + 1);
  long done = 0;
  const bool copied = CopyFolder(source, destination, mode, recurse, &done);
  wrapper->SetProgressPos(static_cast<long>(files) + 1);
  return copied;
}

bool CBootpanelDlg::CreatePath(const CString& path) {
  int at = 1;
  for (;;) {
    const int next = path.Find(u'\\', at);
    const CString part = next < 0 ? path : path.Left(next);
    if (!part.IsEmpty() && part != u"\\" && !CreateDirectory(part, nullptr)) {
      const DWORD error = GetLastError();
      if (error != kErrorAlreadyExists && error != ERROR_ACCESS_DENIED) return false;
      // Access denied is accepted for a folder that is already there.
      if (error == ERROR_ACCESS_DENIED && GetFileAttributes(part) == INVALID_FILE_ATTRIBUTES) return false;
    }
    if (next < 0 || next + 1 >= path.GetLength()) return true;
    at = next + 1;
  }
}

// Empties the folder but does not remove it. Subfolders are collected and handled after FindClose,
// so this search is no longer open while they are removed. A file that cannot be deleted is
// reported and the loop goes on.
bool CBootpanelDlg::DeleteFolderContent(const CString& folder, long* progress) {
  const CString base = WithBackslash(folder);
  WIN32_FIND_DATA data;
  HANDLE find = FindFirstFile(base + u"*", &data);
  if (find == INVALID_HANDLE_VALUE) return true;
  std::vector<CString> folders;
  do {
    const CString name = data.cFileName;
    if (name == u"." || name == u"..") continue;
    const CString path = base + name;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      if (!IsKeptFolder(path)) folders.push_back(path);
      continue;
    }
    SetFileAttributes(path, FILE_ATTRIBUTE_NORMAL);
    if (!DeleteFile(path)) Say(eMT_OK, IDS_FILE_NOT_DELETED);
    if (progress) {
      ++*progress;
      Wrapper()->SetProgressPos(*progress);
    }
  } while (FindNextFile(find, &data));
  FindClose(find);
  for (const CString& path : folders) {
    DeleteFolderContent(path, progress);
    if (!RemoveDirectory(path)) Say(eMT_OK, IDS_FOLDER_NOT_REMOVED);
  }
  return true;
}

bool CBootpanelDlg::DeleteFolderWithProgress(const CString& folder, UINT title) {
  DWORD files = 0;
  uint64_t size = 0;
  if (!CountFolder(folder, true, files, size)) return false;
  CMessagesWrapper* wrapper = Wrapper();
  wrapper->ProgressDlg(AfxGetModuleState(), title, 0, static_cast<long>(files) + 1);
  long done = 0;
  // The count includes the kept folders, whose files are not deleted, so for \System the bar can
  // jump at the final step.
  DeleteFolderContent(folder, &done);
  wrapper->SetProgressPos(static_cast<long>(files) + 1);
  return true;
}

void CBootpanelDlg::InitKeyboardDriver() {
  WCHAR path[MAX_PATH] = {};
  GetModuleFileName(nullptr, path, MAX_PATH);
  CString folder = path;
  // \Boot\Panel.exe gives \Boot. Without a backslash ReverseFind returns -1, which is raised to 0
  // and gives an empty folder.
  folder = folder.Left(std::max(folder.ReverseFind(u'\\'), 0));
  const CDriverInitialisationResult result = m_DriverInitialisation.InitKeyboardDriver(folder);
  if (!result) {
    const CString text = m_DriverInitialisation.GetKeyboardDriverErrorMessage(result.GetManagerError());
    if (!text.IsEmpty()) ShowMessage(text, eMT_OK);
    return;
  }
  m_Keyboard.SetKeyboardHandle(m_DriverInitialisation.GetKeyboardDriverIOControlHandle());
  if (GetSafeHwnd()) m_Keyboard.AddClientNotification(m_hWnd);
  m_Keyboard.SetAutomaticShutdown(false);
}

// Does nothing without a handle, so a second call has no effect. The notification is removed
// before the driver is released, and the handle is reset even if the release fails, so that it is
// not used again.
void CBootpanelDlg::ReleaseKeyboardDriver(bool keep) {
  const HANDLE handle = m_Keyboard.GetKeyboardHandle();
  if (handle == INVALID_HANDLE_VALUE || handle == nullptr) return;
  if (GetSafeHwnd()) m_Keyboard.RemoveClientNotification(m_hWnd);
  const CDriverInitialisationResult result = m_DriverInitialisation.UnInitKeyboardDriver(!keep);
  m_Keyboard.SetKeyboardHandle(INVALID_HANDLE_VALUE);
  if (!result) {
    const CString text = m_DriverInitialisation.GetKeyboardDriverErrorMessage(result.GetManagerError());
    if (!text.IsEmpty()) ShowMessage(text, eMT_OK);
  }
}

void CBootpanelDlg::ShutdownPlatform(bool restart) {
  const CString program = m_SystemRoot + u"\\System\\Startup\\Poweroff.exe";
  WCHAR className[256] = {};
  if (GetSafeHwnd()) GetClassName(m_hWnd, className, 256);
  // The class name of the panel's window goes on the command line, after /R for a restart; without
  // a window it is empty.
  const CString line = CString(restart ? u"/R " : u"") + className;
  if (!StartProgram(program, line)) {
    Say(eMT_OK, IDS_POWEROFF_MISSING, program.GetString());
    m_Keyboard.ShutdownPlatform(0);
  }
  EndPanel();
}

void CBootpanelDlg::InitialiseHardwareForApplication(const SApplicationEntry& entry) {
  CFileVersionReader reader(CString(kInstalled) + u"\\Bin\\" + entry.Program);
  VS_FIXEDFILEINFO fixed{};
  // An unreadable version skips the preparation, but the caller still launches the program.
  if (!reader.GetFixedFileInfo(fixed)) return;
  WORD major = 0, minor = 0, build = 0, revision = 0;
  CFileVersionReader::SplitVersion(fixed.dwFileVersionMS, fixed.dwFileVersionLS, major, minor, build, revision);
  // Version 1.3 goes on to the preparation; 1.4 and 2.0 return here.
  if (major > 1 || minor >= 4) return;  // newer programs prepare their hardware themselves
  CApplicationHardwareInit hardware;
  HANDLE driver = nullptr, activation = nullptr;
  switch (entry.Kind) {
    case 25: hardware.InitialiseKind25(entry.Folder, &driver, &activation); break;
    case 26: hardware.InitialiseKind26(entry.Folder, &driver, &activation); break;
    case 28: hardware.InitialiseKind28(entry.Folder, &driver, &activation); break;
    default: break;
  }
  CDriverManager manager;
  manager.CloseHandleWrapper(&driver);  // the activated driver stays for the application
}
