#include "System/Startup/Altboot/CAlternateBootSearch.h"

#include <cstdarg>

#include "Application/Bootpanel/Installation/ProgramStart.h"
#include "Application/Foundation/Basekit/CWindowsRegistry.h"
#include "Application/Foundation/Basekit/CWindowsRegistryFile.h"
#include "Platform/Kernel/Clock.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/WinError.h"
#include "Platform/Mfc/StringArray.h"
#include "Platform/Mfc/StringTable.h"
#include "Platform/Registry/Registry.h"
#include "Platform/Window/WindowManager.h"

namespace {

using Search = CAlternateBootSearch;

const platform::StringTableEntry kStrings[] = {
    {Search::IDS_EXPLANATION,
     u"No system was found on the Storage Card.\n\nHere are some possible causes:\n - The Storage Card is not inserted "
     u"properly or there is no Storage Card inserted.\n - The Storage Card connector is defect.\n - The Storage Card "
     u"model is not compatible with the Tessivor.\n - The Storage Card does not contain the required system "
     u"files.\n - The Storage Card structure is invalid. It can be repaired with \"Repair CompactFlash\".\n\nIt is "
     u"possible to start with an USB storage device that contain a valid Tessivor system such as a CompactFlash "
     u"card reader, an USB key, an USB Hard Disk, etc."},
    {Search::IDS_LOOKING, u"Looking for a system on USB devices..."},
    {Search::IDS_SEARCH_ERROR, u"Error encountered when looking for system."},
    {Search::IDS_FOUND, u"System found on : %s"},
    {Search::IDS_RESTART_FOR_FONTS, u"Restarting the system to load external fonts..."},
    {Search::IDS_RESTART_FOR_CONFIGURATION, u"Restarting the system to load new configuration..."},
    {Search::IDS_REPAIR, u"Repair CompactFlash"},
    {Search::IDS_NO_KEYBOARD, u" (The Tessivor keyboard is not activated)"},
    {Search::IDS_NO_REPAIR, u" (Unable to launch the repair application)"},
    {Search::IDS_RESTART_PROGRAM_MISSING,
     u"The application \"%s\" is not found and is required in order to restart the platform automatically.\n\n"
     u"Please restart the platform."},
    {Search::IDS_SHUTDOWN_PROGRAM_MISSING,
     u"The application \"%s\" is not found and is required in order to shutdown the platform properly.\n\nPlease "
     u"ensure that the system in use is complete."},
};
const platform::ModuleStringTable g_strings(kStrings);

constexpr const char16_t* kAlternateBootKey = u"SOFTWARE\\KestrixNDT\\Tessivor\\AlternateBoot";
constexpr const char16_t* kFontKey = u"SOFTWARE\\Microsoft\\FontPath";
constexpr const char16_t* kRegistryFolder = u"\\System\\AlternateBoot\\Registry";
constexpr const char16_t* kPlatformInit = u"\\System\\Startup\\Bootinit.exe";
constexpr int kCounterWrap = 100;

// The two values that tell which configuration the alternate boot's registry carries; 0 when
// missing, never created by the read.
void ReadIdentity(DWORD& language, DWORD& version) {
  CWindowsRegistry registry;
  registry.EnableEntryCreation(FALSE);
  language = registry.Read(HKEY_LOCAL_MACHINE, kAlternateBootKey, u"LanguageID", DWORD{0});
  version = registry.Read(HKEY_LOCAL_MACHINE, kAlternateBootKey, u"Version", DWORD{0});
}

CString FontPath() {
  CWindowsRegistry registry;
  registry.EnableEntryCreation(FALSE);
  return registry.Read(HKEY_LOCAL_MACHINE, kFontKey, u"FontPath", CString());
}

void Merge(const CString& file) {
  // The alternate boot's files configure the platform: the whole of the machine's registry.
  CStringArray allowed;
  allowed.Add(u"HKEY_LOCAL_MACHINE");
  allowed.Add(u"HKEY_CURRENT_USER");
  CWindowsRegistryFile().Merge(file, allowed);
}

}  // namespace

CString CAlternateBootSearch::Text(UINT id) {
  CString text;
  text.LoadString(id);
  return text;
}

CAlternateBootSearch::CAlternateBootSearch(IAltbootPanel& panel, const CString& programFolder,
                                           const CString& windowClass)
    : m_panel(panel), m_ProgramFolder(programFolder), m_WindowClass(windowClass) {}

void CAlternateBootSearch::Status(UINT id, ...) {
  CString text;
  va_list args;
  va_start(args, id);
  text.FormatV(Text(id), args);
  va_end(args);
  m_panel.ShowStatus(text);
}

bool CAlternateBootSearch::IsShiftHeld() { return (GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0; }

bool CAlternateBootSearch::StartProgram(const CString& path, const CString& commandLine) {
  return ::StartProgram(path, commandLine);
}

CAlternateBootSearch::eOutcome CAlternateBootSearch::OnSearchTimer() {
  ULARGE_INTEGER free{}, total{}, totalFree{};
  if (GetDiskFreeSpaceEx(m_SearchPath, &free, &total, &totalFree)) {
    if (StartPlatformInit(m_SearchPath)) {
      m_Found = true;
      Status(IDS_FOUND, m_SearchPath.GetString());
      m_panel.Repaint();
      return eFound;
    }
    if (m_Restarting) return eRestarting;
  } else if (GetLastError() != ERROR_PATH_NOT_FOUND) {
    Status(IDS_SEARCH_ERROR);
    return eStopped;
  }

  if (m_SearchState == 1) {
    m_SearchState = 2;
    m_SearchPath = kSecondVolume;
  } else {
    Sleep(kSecondVolumePauseMs);
    m_SearchState = 1;
    m_SearchPath = kFirstVolume;
  }
  if (++m_Counter > kCounterWrap) m_Counter = 0;
  m_panel.ShowProgress(m_Counter);

  if (!IsShiftHeld()) {
    m_ShiftHeld = false;
    return eSearching;
  }
  const DWORD now = GetTickCount();
  if (!m_ShiftHeld) {
    m_ShiftHeld = true;
    m_ShiftSince = now;
    return eSearching;
  }
  if (now - m_ShiftSince < kShellHoldMs) return eSearching;
  StartProgram(kShell, u"");
  return eShellStarted;
}

bool CAlternateBootSearch::StartPlatformInit(const CString& volume) {
  PrepareAlternateBoot(volume);
  if (m_Restarting) return false;
  if (m_FontRestart) {
    Status(IDS_RESTART_FOR_FONTS);
    m_panel.Repaint();
    Sleep(kRestartNoticeMs);
    if (RestartPlatform()) return false;
  }
  return StartProgram(volume + kPlatformInit, u"");
}

CAlternateBootSearch::eIdentity CAlternateBootSearch::CheckIdentity(const CString& registryFolder) {
  DWORD language = 0, version = 0;
  ReadIdentity(language, version);
  if (language == 0 && version == 0) return eFirstBoot;
  Merge(registryFolder + u"\\ID.reg");
  DWORD newLanguage = 0, newVersion = 0;
  ReadIdentity(newLanguage, newVersion);
  return newLanguage != language || newVersion != version ? eIdentityChanged : eIdentityUnchanged;
}

void CAlternateBootSearch::MergeFolder(const CString& folder) {
  WIN32_FIND_DATA data;
  HANDLE find = FindFirstFile(folder + u"\\*.reg", &data);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) Merge(folder + u"\\" + data.cFileName);
  } while (FindNextFile(find, &data));
  FindClose(find);
}

void CAlternateBootSearch::PrepareAlternateBoot(const CString& volume) {
  const CString registry = volume + kRegistryFolder;
  switch (CheckIdentity(registry)) {
    case eIdentityChanged:
      RegFlushKey(HKEY_LOCAL_MACHINE);
      Status(IDS_RESTART_FOR_CONFIGURATION);
      m_panel.Repaint();
      Sleep(kRestartNoticeMs);
      RestartPlatform();
      break;
    case eFirstBoot:
      MergeFolder(registry);
      MergeFolder(registry + (volume.CompareNoCase(kFirstVolume) == 0 ? u"\\SystemRoot1" : u"\\SystemRoot2"));
      if (!FontPath().IsEmpty()) m_FontRestart = true;
      break;
    case eIdentityUnchanged: break;
  }
}

bool CAlternateBootSearch::RestartPlatform() {
  const CString program = m_ProgramFolder + u"Poweroff.exe";
  if (!StartProgram(program, u"/R " + m_WindowClass)) {
    Status(IDS_RESTART_PROGRAM_MISSING, program.GetString());
    return false;
  }
  m_Restarting = true;
  return true;
}
