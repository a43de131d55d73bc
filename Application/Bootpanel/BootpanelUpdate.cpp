// The update program of the root, run when it is newer than the one last run, the countdown
// during which a key asks for an update from an external drive, and that update: the search for
// a source, the installation with its progress boxes and messages, and the end of the launcher
// when a new system waits to be copied.
#include "Application/Bootpanel/BootpanelResources.h"
#include "Application/Bootpanel/CBootpanelDlg.h"
#include "Application/Bootpanel/Descriptors/CFileVersionReader.h"
#include "Application/Bootpanel/Installation/CUpdateInstaller.h"
#include "Application/Foundation/Dialogkit/CMessagesWrapper.h"
#include "Application/Foundation/Dialogkit/ShowFatalError.h"
#include "Platform/Kernel/Clock.h"
#include "Platform/Kernel/Files.h"

namespace {

constexpr const char16_t* kUpdateMarker = u"\\System\\System\\Update.sys";
constexpr UINT kFatalUpdateStartLine = 1;

// The file version's four words, most significant first, as one number.
uint64_t FileVersion(const VS_FIXEDFILEINFO& block) {
  return (static_cast<uint64_t>(block.dwFileVersionMS) << 32) | block.dwFileVersionLS;
}

}  // namespace

void CBootpanelDlg::RunUpdateIfNewer(bool& completed) {
  completed = false;
  const CString program = m_SystemRoot + u"\\System\\Startup\\Update.exe";
  CFileVersionReader reader(program);
  VS_FIXEDFILEINFO current{};
  if (!reader.GetFixedFileInfo(current)) {
    Say(eMT_OK, IDS_UPDATE_MISSING);
    return;
  }
  bool newer = true;
  HANDLE marker = CreateFile(kUpdateMarker, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (marker != INVALID_HANDLE_VALUE) {
    VS_FIXEDFILEINFO last{};
    DWORD read = 0;
    if (ReadFile(marker, &last, sizeof last, &read, nullptr) && read == sizeof last) {
      newer = FileVersion(last) < FileVersion(current);
    }
    CloseHandle(marker);
  }
  if (!newer) return;
  ReleaseKeyboardDriver(false);
  std::vector<WCHAR> line(1, 0);
  PROCESS_INFORMATION info{};
  if (!CreateProcess(program, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info)) {
    ShowFatalError(u"Bootpanel", kFatalUpdateStartLine, nullptr);
    InitKeyboardDriver();
    return;
  }
  CloseHandle(info.hThread);
  WaitForSingleObject(info.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(info.hProcess, &code);
  CloseHandle(info.hProcess);
  if (code == kUpdateCompleted) {
    completed = true;
    return;
  }
  InitKeyboardDriver();
}

void CBootpanelDlg::StartUpdateCountdown() {
  m_CountdownStarted = true;
  SetTimer(kCountdownTimer, kCountdownPeriod, nullptr);
  OnCountdownTick();
}

void CBootpanelDlg::OnCountdownTick() {
  if (m_Countdown != 0) {
    SetStatusText(Text(IDS_UPDATE_COUNTDOWN, static_cast<int>(m_Countdown)));
    --m_Countdown;
    return;
  }
  SetStatusText(CString());
  SetEvent(m_CountdownDone);
  KillTimer(kCountdownTimer);
}

void CBootpanelDlg::OnUpdateFromUsb() {
  if (!m_CountdownStarted) return;
  DWORD exitCode = 0;
  const bool running = m_InitThread && GetExitCodeThread(m_InitThread, &exitCode) && exitCode == STILL_ACTIVE;
  const bool done = WaitForSingleObject(m_CountdownDone, 0) == WAIT_OBJECT_0;
  if (done && running) return;
  if (!done) {
    KillTimer(kCountdownTimer);
    SetStatusText(CString());
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  }
  {
    std::unique_ptr<CUpdateInstaller> installer = CreateUpdateInstaller();
    int type = CUpdateInstaller::eNoSource;
    if (SearchUpdateSource(*installer, type)) {
      const long answer = Say(eMT_YES_NO, IDS_UPDATE_FOUND, CUpdateInstaller::GetSourceRoot(type).GetString());
      Repaint();
      if (answer == 0) InstallUpdate(*installer, type);
    }
  }
  SetEvent(m_CountdownDone);
}

std::unique_ptr<CUpdateInstaller> CBootpanelDlg::CreateUpdateInstaller() { return std::make_unique<CUpdateInstaller>(); }

void CBootpanelDlg::OpenProgress(UINT formatId, long low, long high, LPCWSTR first, LPCWSTR second) {
  Wrapper()->ProgressFormatDlg(AfxGetModuleState(), low, high, formatId, first ? first : u"", second ? second : u"");
}

void CBootpanelDlg::SetProgress(long position) { Wrapper()->SetProgressPos(position); }

bool CBootpanelDlg::SearchUpdateSource(CUpdateInstaller& installer, int& type) {
  for (;;) {
    OpenProgress(IDS_UPDATE_SEARCHING, 0, kSearchPolls);
    int polls = 1;
    bool found = installer.FindFirstUpdateSource(type);
    while (!found && polls < kSearchPolls) {
      Sleep(kSearchPollPeriod);
      found = installer.FindFirstUpdateSource(type);
      ++polls;
      SetProgress(polls);
    }
    SetProgress(kSearchPolls);
    if (found) return true;
    if (Say(eMT_YES_NO, IDS_UPDATE_NOT_FOUND) != 0) return false;
  }
}

void CBootpanelDlg::InstallUpdate(CUpdateInstaller& installer, int type) {
  SetStatusText(IDS_UPDATING);
  ReleaseKeyboardDriver(true);
  m_StageBoxOpen = false;
  bool systemStaged = false;
  try {
    systemStaged = installer.InstallFromSource(
        type, [this](long position, int stage, const CString& name) { UpdateProgress(position, stage, name); },
        [this](const CString& name) { UpdateApplicationIncompatible(name); },
        [this](const CString& name, const CUpdateStorageCardException& error) { UpdateCheckError(name, error); },
        [this](const CString& name) { UpdateApplicationCorrupted(name); });
  } catch (const CUpdateStorageCardException& error) {
    ReportUpdateError(error);
    return;
  } catch (...) {
    ReportUpdateFailure();
    return;
  }
  if (systemStaged) {
    // The system copy program waits for this launcher to end; nothing else may start meanwhile.
    m_Stopping = true;
    EndPanel();
    return;
  }
  InitKeyboardDriver();
  SetStatusText(CString());
}

void CBootpanelDlg::ReportUpdateError(const CUpdateStorageCardException& error) {
  const int current = static_cast<int>(GetLastError());  // before the driver's calls change it
  InitKeyboardDriver();
  SetStatusText(CString());
  const int first = static_cast<int>(error.GetLastSystemError());
  const int second = error.GetValue();
  switch (error.GetCode()) {
    case CUpdateStorageCardException::eCheckFile: Say(eMT_OK, IDS_UPDATE_CHECK_ERROR, first, second); break;
    case CUpdateStorageCardException::eSystemCopyStart: Say(eMT_OK, IDS_UPDATE_SYSTEM_FILE_MISSING, first); break;
    case CUpdateStorageCardException::eSourceSystemMissing: Say(eMT_OK, IDS_UPDATE_SOURCE_GONE, first); break;
    case CUpdateStorageCardException::eCompareRead: Say(eMT_OK, IDS_UPDATE_COMPARE_ERROR, first); break;
    case CUpdateStorageCardException::eErase: Say(eMT_OK, IDS_UPDATE_REMOVE_ERROR, first); break;
    case CUpdateStorageCardException::eCopy: Say(eMT_OK, IDS_UPDATE_COPY_ERROR, first); break;
    case CUpdateStorageCardException::eStagedMismatch: Say(eMT_OK, IDS_UPDATE_SYSTEM_CORRUPTED); break;
    case CUpdateStorageCardException::eSystemIncompatible: Say(eMT_OK, IDS_UPDATE_SYSTEM_INCOMPATIBLE); break;
    case CUpdateStorageCardException::ePlatformIdentification: Say(eMT_OK, IDS_UPDATE_PLATFORM_UNREAD, second); break;
    case CUpdateStorageCardException::eModuleIdentification: Say(eMT_OK, IDS_UPDATE_MODULE_UNREAD, second); break;
    case CUpdateStorageCardException::eCompatibilityCheck:
      Say(eMT_OK, IDS_UPDATE_CHECK_FAILED, static_cast<unsigned>(second));
      break;
    default: Say(eMT_OK, IDS_UPDATE_FAILED, current); break;
  }
}

void CBootpanelDlg::ReportUpdateFailure() {
  const int error = static_cast<int>(GetLastError());
  InitKeyboardDriver();
  SetStatusText(CString());
  Say(eMT_OK, IDS_UPDATE_FAILED, error);
}

void CBootpanelDlg::UpdateProgress(long position, int stage, const CString& name) {
  if (!m_StageBoxOpen) {
    static const UINT kStages[] = {IDS_STAGE_VERIFYING, IDS_STAGE_COPYING, IDS_STAGE_UPDATING, IDS_STAGE_REMOVING};
    const CString what = stage >= 0 && stage < 4 ? Text(kStages[stage]) : CString();
    OpenProgress(IDS_STAGE_TITLE, 0, 100, name.GetString(), what.GetString());
    m_StageBoxOpen = true;
  }
  SetProgress(position);
  if (position >= 100) m_StageBoxOpen = false;
}

void CBootpanelDlg::UpdateApplicationIncompatible(const CString& name) {
  InitKeyboardDriver();
  Say(eMT_OK, IDS_APPLICATION_INCOMPATIBLE, name.GetString());
  Repaint();
  ReleaseKeyboardDriver(true);
}

void CBootpanelDlg::UpdateCheckError(const CString& name, const CUpdateStorageCardException& error) {
  InitKeyboardDriver();
  switch (error.GetCode()) {
    case CUpdateStorageCardException::eCheckFile:
      Say(eMT_OK, IDS_APPLICATION_CHECK_FILE_ERROR, name.GetString(), error.GetValue());
      break;
    case CUpdateStorageCardException::ePlatformIdentification:
      Say(eMT_OK, IDS_APPLICATION_PLATFORM_UNREAD, name.GetString(), error.GetValue());
      break;
    case CUpdateStorageCardException::eModuleIdentification:
      Say(eMT_OK, IDS_APPLICATION_MODULE_UNREAD, name.GetString(), error.GetValue());
      break;
    default:
      Say(eMT_OK, IDS_APPLICATION_CHECK_UNEXPECTED, name.GetString(), static_cast<int>(error.GetLastSystemError()));
      break;
  }
  Repaint();
  ReleaseKeyboardDriver(true);
}

void CBootpanelDlg::UpdateApplicationCorrupted(const CString& name) {
  InitKeyboardDriver();
  Say(eMT_OK, IDS_APPLICATION_CORRUPTED, name.GetString());
  Repaint();
  ReleaseKeyboardDriver(true);
}

void CBootpanelDlg::Repaint() {
  if (GetSafeHwnd()) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}
